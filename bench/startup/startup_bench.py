"""Start-up benchmark driver, run inside scripts/isolated: the update host at
127.0.0.2 answers the probe and the check with one pending component, Excel
is registered as a 64-bit program and the debug host points at 127.0.0.2.
Then the updater and the trivial dialog are each started RUNS times and the
medians compared. Then the same answer, signed with the build's test key
"old", is served to the updater without keys (which reads it as ever) and to
the one trusting that key (which verifies it first): their difference is
the cost of the verification.
Usage: startup_bench.py WINE_RUN BIN_DIR KEYS_DIR [RUNS]"""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(top, "tests", "server"))
sys.path.insert(0, os.path.join(top, "tests", "e2e"))
import update_server  # noqa: E402
from signed_answers_test import Signer  # noqa: E402

HOST = "127.0.0.2"
ANSWER = ('<?xml version="1.0"?><QUILL><HEAD><RESULT>SUCCESS</RESULT><CODE>0</CODE><MSG>ok</MSG>'
          '<DATE>bench</DATE></HEAD><DATA><X64><QUILLARIOPLUS VERSION="9.9.9.9" EXENAME="absent.exe">'
          '<FILE><URL>/f/absent.exe</URL><FILENAME>absent.exe</FILENAME>'
          '<SHA256>0000000000000000000000000000000000000000000000000000000000000000</SHA256>'
          '<ACTION>COPY</ACTION></FILE></QUILLARIOPLUS></X64></DATA>')


def signed_answer(keys_dir):
    """ANSWER in the signed form, valid for a year."""
    now = int(time.time())
    body = ANSWER + ('\n<QUSIGNED PRODUCT="QUILLARIOPLUS" PLATFORMS="X64" SERIAL="1" SIGNED="%d" EXPIRES="%d" '
                     'ROLLBACK="NO"/>\n</QUILL>\n' % (now, now + 365 * 86400))
    return Signer(keys_dir).sign(body.encode(), "old").decode("latin-1")


def serve(server, answer):
    server.reset()
    server.host(HOST, {"routes": {
        "/kivcheck.htm": {"body": "<html>ok</html>"},
        "/kiv/checkupdate.php": {"content_type": "text/xml", "body": answer},
    }})


def wine(wine_run, *args):
    return subprocess.run([wine_run, *args], check=True, capture_output=True, text=True,
                          errors="replace").stdout


def main():
    wine_run, bin_dir, keys_dir = sys.argv[1:4]
    runs = sys.argv[4] if len(sys.argv) > 4 else "15"
    update_server.require_isolation()
    server = update_server.UpdateServer()
    serve(server, ANSWER + "</QUILL>")
    excel = "Z:" + os.path.join(bin_dir, "EXCEL.EXE").replace("/", "\\")
    wine(wine_run, "reg", "add", r"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\excel.exe",
         "/ve", "/d", excel, "/f")
    wine(wine_run, "reg", "add", r"HKCU\Software\QUILLARIO\QuillarioPlus\OPTION", "/v", "DEBUGHOST",
         "/d", HOST, "/f")
    bench = os.path.join(bin_dir, "startup_bench.exe")

    def median(name, label):
        line = wine(wine_run, bench, runs, "Z:" + os.path.join(bin_dir, name).replace("/", "\\")).strip()
        print("%-34s %s ms" % (label, line))
        return float(line.split()[0].split("=")[1])

    trivial = median("trivial_dialog.exe", "trivial_dialog.exe")
    plain = median("QuillarioUpdate.exe", "QuillarioUpdate.exe")
    print("start-up cost over a trivial dialog: %.1f ms (goal: at most 150 ms)" % (plain - trivial))
    serve(server, signed_answer(keys_dir))
    unverified = median("QuillarioUpdate.exe", "QuillarioUpdate.exe, signed answer")
    verified = median("QuillarioUpdateKeyOld.exe", "QuillarioUpdateKeyOld.exe, verified")
    print("verification of the signed answer: %.1f ms (goal: at most 5 ms)" % (verified - unverified))


if __name__ == "__main__":
    main()
