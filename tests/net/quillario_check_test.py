"""QuillarioCheck.exe against the scripted update server: the printed lines
and the exit status. Runs inside the test run's private network namespace.
Usage: quillario_check_test.py WINE_RUN QUILLARIOCHECK_EXE"""

import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
import update_server  # noqa: E402

WINE_RUN, PROGRAM = sys.argv[1], sys.argv[2]
CHECK = "/kiv/checkupdate.php"
HOST_A, HOST_B = "127.0.0.2", "127.0.0.3"


def answer(result, message):
    body = b"<QUILL><HEAD><RESULT>" + result + b"</RESULT><MSG>" + message + b"</MSG></HEAD></QUILL>"
    return {"routes": {CHECK: {"content_type": "text/xml", "body": body.decode("latin-1")}}}


MANIFEST = (b"<QUILL><HEAD><RESULT>SUCCESS</RESULT><MSG>ok</MSG><DATE>2026-12-01 10:00</DATE></HEAD>"
            b"<DATA><X64><UPDATER VERSION=\"1.4.2.2\" EXENAME=\"QuillarioUpdate.exe\">"
            b"<F><URL>/f/a</URL><FILENAME>a.dll</FILENAME></F><F><URL>/f/b</URL><FILENAME>b.dll</FILENAME></F>"
            b"</UPDATER></X64><X86><MAIN VERSION=\"2.0.0.0\" EXENAME=\"Quillario.exe\"><F/></MAIN></X86>"
            b"</DATA></QUILL>")


def windows_path(path):
    """The Wine path of a Unix folder: drive Z: is the Unix root."""
    return "Z:" + path.replace("/", "\\")


class QuillarioCheckTest(unittest.TestCase):
    server = None

    @classmethod
    def setUpClass(cls):
        cls.server = update_server.UpdateServer()

    def setUp(self):
        self.server.reset()

    def run_check(self, *hosts):
        env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
        done = subprocess.run([WINE_RUN, PROGRAM, *hosts], capture_output=True, env=env, timeout=120)
        return done.returncode, done.stdout.replace(b"\r\n", b"\n")

    def test_success_on_the_second_host_prints_the_message_bytes_unchanged(self):
        # The message is CP949 text ("최신 버전"); it is passed through as bytes.
        message = "최신 버전".encode("cp949")
        self.server.host(HOST_B, answer(b"SUCCESS", message))
        status, out = self.run_check(HOST_A, HOST_B)
        self.assertEqual(out, b"host 127.0.0.3\ncheck result=1 answered=1\nmsg " + message + b"\n")
        self.assertEqual(status, 0)

    def test_refusing_server_prints_its_message_and_fails(self):
        self.server.host(HOST_A, answer(b"FAIL", b"try\r\nlater"))
        status, out = self.run_check(HOST_A)
        self.assertEqual(out, b"host 127.0.0.2\ncheck result=0 answered=1\nmsg try  later\n")
        self.assertEqual(status, 1)

    def test_unusable_answer_prints_no_message(self):
        self.server.host(HOST_A, {"routes": {CHECK: {"status": 500, "body": "oops"}}})
        status, out = self.run_check(HOST_A)
        self.assertEqual(out, b"host 127.0.0.2\ncheck result=0 answered=0\n")
        self.assertEqual(status, 1)

    def test_no_answering_host(self):
        status, out = self.run_check(HOST_A, "9nohost.example.invalid")
        self.assertEqual(out, b"host -\ncheck result=0 answered=0\n")
        self.assertEqual(status, 1)

    def test_dry_run_prints_the_decision_and_writes_nothing(self):
        self.server.host(HOST_A, {"routes": {CHECK: {"content_type": "text/xml", "body": MANIFEST.decode("latin-1")}}})
        cases = [
            # (platform, update.cfg content or None, expected decision line)
            ("X64", None, b"pending result=1 steps=2 self=1"),
            ("X86", None, b"pending result=1 steps=1 self=0"),
            ("X64", b"2026-12-01 10:00", b"pending result=0 steps=0 self=0"),
            ("X64", b"2026-11-01 10:00", b"pending result=1 steps=2 self=1"),
        ]
        for platform, record, expected in cases:
            with self.subTest(platform=platform, record=record), tempfile.TemporaryDirectory() as folder:
                if record is not None:
                    with open(os.path.join(folder, "update.cfg"), "wb") as f:
                        f.write(record)
                status, out = self.run_check("--appdir", windows_path(folder), "--platform", platform, HOST_A)
                self.assertEqual(out, b"host 127.0.0.2\ncheck result=1 answered=1\nmsg ok\n" + expected + b"\n")
                self.assertEqual(status, 0)
                self.assertEqual(sorted(os.listdir(folder)), [] if record is None else ["update.cfg"])
                if record is not None:
                    with open(os.path.join(folder, "update.cfg"), "rb") as f:
                        self.assertEqual(f.read(), record)

    def test_dry_run_is_not_printed_after_a_failed_check(self):
        self.server.host(HOST_A, answer(b"FAIL", b"no"))
        with tempfile.TemporaryDirectory() as folder:
            status, out = self.run_check("--appdir", windows_path(folder), "--platform", "X64", HOST_A)
        self.assertEqual(out, b"host 127.0.0.2\ncheck result=0 answered=1\nmsg no\n")
        self.assertEqual(status, 1)

    def test_log_prints_the_last_runs_lines_as_they_are(self):
        def line(message):
            return b"2026-03-02 09:30:00.000 [42] " + message + b"\r\n"
        earlier = line(b"run start QuillarioUpdate 1.4.2.1, 32-bit") + line(b"download /a: HTTP status 404")
        # A message that only begins like a start is not one.
        last = (line(b"run start QuillarioUpdate 1.4.2.2, 32-bit") + line(b"run started elsewhere") +
                line("final message: 다운로드가 실패하였습니다.".encode("cp949")))
        with tempfile.TemporaryDirectory() as folder:
            os.makedirs(os.path.join(folder, "Update"))
            with open(os.path.join(folder, "Update", "update.log"), "wb") as f:
                f.write(earlier + last)
            status, out = self.run_check("--log", windows_path(folder))
        self.assertEqual(out, last.replace(b"\r\n", b"\n"))
        self.assertEqual(status, 0)

    def test_log_without_a_run_log_fails(self):
        with tempfile.TemporaryDirectory() as folder:
            status, out = self.run_check("--log", windows_path(folder))
        self.assertEqual(out, b"")
        self.assertEqual(status, 1)

    def test_no_host_given_prints_usage(self):
        status, out = self.run_check()
        self.assertEqual(out, b"")
        self.assertEqual(status, 1)


if __name__ == "__main__":
    update_server.require_isolation()
    unittest.main(argv=sys.argv[:1])
