"""quillario-publish against real fixture programs: what a published site
holds, the switch of the live release, and every refusal leaving the site
untouched. Usage: publish_test.py QUILLARIO_PUBLISH FIXTURES_DIR"""

import hashlib
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

TOOL, FIXTURES = sys.argv[1], os.path.abspath(sys.argv[2])
DATE = "2026-12-17 09:00"
SLUG = "2026-12-17-09-00"

RELEASE = """\
# a release
publisher = QUILLARIO
ca = {fixtures}/pki/root.pem
message = Quillario update

[component X64 UPDATER]
exename = QuillarioUpdate.exe

[entry]
file = {updater}
filename = QuillarioUpdate.exe
action = UNCOMPRESS COPY
zip = yes

[entry]
file = notes.txt
filename = docs\\notes.txt
action = copy

[component X86 MAIN]
exename = Quillario.exe
program = {main}
"""


def release_text(updater="program-2001.exe", main="program-3000.exe"):
    return RELEASE.format(fixtures=FIXTURES, updater=os.path.join(FIXTURES, updater),
                          main=os.path.join(FIXTURES, main))


def snapshot(folder):
    """Every path below folder with its bytes or link target."""
    found = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            if os.path.islink(path):
                found[path] = "-> " + os.readlink(path)
            elif os.path.isfile(path):
                with open(path, "rb") as f:
                    found[path] = f.read()
            else:
                found[path] = "dir"
    return found


class PublishTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="publish-test.")
        self.site = os.path.join(self.work, "site")
        with open(os.path.join(self.work, "notes.txt"), "wb") as f:
            f.write(b"release notes\n")

    def tearDown(self):
        shutil.rmtree(self.work)

    def publish(self, text, date=DATE):
        path = os.path.join(self.work, "release.ini")
        with open(path, "w") as f:
            f.write(text)
        done = subprocess.run([TOOL, path, "--date", date, "--out", self.site, "--listen", "127.0.0.1"],
                              capture_output=True, timeout=120)
        return done.returncode, done.stderr.decode()

    def live(self, *parts):
        return os.path.join(self.site, "live", *parts)

    def test_site_holds_the_answer_the_files_and_the_server_config(self):
        status, err = self.publish(release_text())
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(os.readlink(os.path.join(self.site, "live")), os.path.join("releases", SLUG))
        with open(self.live("checkupdate.xml"), "rb") as f:
            answer = ElementTree.fromstring(f.read())
        self.assertEqual(answer.tag, "QUILL")
        head = answer.find("HEAD")
        self.assertEqual([head.findtext(n) for n in ("RESULT", "CODE", "MSG", "DATE")],
                         ["SUCCESS", "0", "Quillario update", DATE])
        updater = answer.find("DATA/X64/UPDATER")
        self.assertEqual(updater.attrib, {"VERSION": "2.0.0.1", "EXENAME": "QuillarioUpdate.exe"})
        self.assertEqual(answer.find("DATA/X86/MAIN").attrib, {"VERSION": "3.0.0.0", "EXENAME": "Quillario.exe"})
        program, notes = list(updater)
        self.assertEqual([a.text for a in program.findall("ACTION")], ["UNCOMPRESS", "COPY"])
        self.assertEqual([a.text for a in notes.findall("ACTION")], ["COPY"])
        self.assertEqual(program.findtext("VERSION"), "2.0.0.1")
        self.assertIsNone(notes.find("VERSION"))
        self.assertEqual(notes.findtext("FILENAME"), "docs\\notes.txt")
        for entry in (program, notes):
            url = entry.findtext("URL")
            self.assertTrue(url.startswith("/files/" + SLUG + "/"), url)
            with open(self.live(url.lstrip("/")), "rb") as f:
                served = f.read()
            self.assertEqual(entry.findtext("SIZE"), str(len(served)))
            self.assertEqual(entry.findtext("SHA256"), hashlib.sha256(served).hexdigest())
            if entry is program:
                archive = zipfile.ZipFile(io.BytesIO(served))
                self.assertEqual(archive.namelist(), ["QuillarioUpdate.exe"])
                with open(os.path.join(FIXTURES, "program-2001.exe"), "rb") as f:
                    self.assertEqual(archive.read("QuillarioUpdate.exe"), f.read())
            else:
                self.assertEqual(served, b"release notes\n")
        self.assertTrue(os.path.isfile(self.live("kivcheck.htm")))
        with open(os.path.join(self.site, "nginx.conf")) as f:
            config = f.read()
        self.assertIn("listen 127.0.0.1:80;", config)
        self.assertIn("root " + os.path.realpath(self.site) + "/live;", config)

    def test_next_release_goes_live_and_the_previous_one_stays(self):
        self.assertEqual(self.publish(release_text())[0], 0)
        status, err = self.publish(release_text(updater="program-3000.exe"), date="2026-12-18")
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(os.readlink(os.path.join(self.site, "live")), os.path.join("releases", "2026-12-18"))
        self.assertTrue(os.path.isfile(os.path.join(self.site, "releases", SLUG, "checkupdate.xml")))
        self.assertEqual(sorted(os.listdir(self.site)), ["live", "logs", "nginx.conf", "releases", "run"])

    def test_changed_program_with_the_same_version_is_published_with_a_warning(self):
        self.assertEqual(self.publish(release_text())[0], 0)
        status, err = self.publish(release_text(updater="program-2001b.exe"), date="2026-12-18")
        self.assertEqual(status, 0)
        self.assertIn("warning: entry QuillarioUpdate.exe changed but its version 2.0.0.1 did not", err)
        # Unchanged bytes under the same version are no reason to warn.
        status, err = self.publish(release_text(updater="program-2001b.exe"), date="2026-12-19")
        self.assertEqual((status, err), (0, ""))

    def test_refusals_name_the_entry_and_write_nothing(self):
        good = release_text()
        cases = [
            ("FILENAME leaving the folder", good.replace("filename = docs\\notes.txt", "filename = ..\\notes.txt"),
             "entry ..\\notes.txt"),
            ("absolute FILENAME", good.replace("filename = docs\\notes.txt", "filename = C:\\notes.txt"),
             "entry C:\\notes.txt"),
            ("device FILENAME", good.replace("filename = docs\\notes.txt", "filename = docs\\con.txt"),
             "entry docs\\con.txt"),
            ("EXENAME leaving the folder", good.replace("exename = Quillario.exe", "exename = ..\\Quillario.exe"),
             "component X86 MAIN"),
            ("missing file", good.replace("file = notes.txt", "file = gone.txt"), "entry docs\\notes.txt"),
            ("EXENAME program without a version", release_text(main="plain.exe"), "component X86 MAIN"),
            ("unsigned program", release_text(updater="unsigned.exe"), "entry QuillarioUpdate.exe"),
            ("program signed by another name", release_text(updater="other.exe"), "entry QuillarioUpdate.exe"),
            ("program signed under an untrusted root", release_text(updater="untrusted.exe"),
             "entry QuillarioUpdate.exe"),
            ("program signed with another key under the signer's certificate",
             release_text(updater="imposter.exe"), "entry QuillarioUpdate.exe"),
            ("unknown ACTION", good.replace("action = copy", "action = COPY RUN"), "entry docs\\notes.txt"),
            ("zipped entry without UNCOMPRESS", good.replace("action = UNCOMPRESS COPY", "action = COPY"),
             "entry QuillarioUpdate.exe"),
            ("UNCOMPRESS on a plain entry", good.replace("action = copy", "action = UNCOMPRESS COPY"),
             "entry docs\\notes.txt"),
            ("updater component with another EXENAME",
             good.replace("[component X86 MAIN]", "[component X86 MAINUPDATE]"), "component X86 MAINUPDATE"),
            ("date that the answer would mangle", (good, "2026 <12>"), "date"),
            ("release already published", (good, DATE), "release " + SLUG),
        ]
        self.assertEqual(self.publish(release_text(), date="2026-12-01")[0], 0)
        self.assertEqual(self.publish(release_text(), date=DATE)[0], 0)
        before = snapshot(self.site)
        for name, case, named in cases:
            with self.subTest(name):
                text, date = case if isinstance(case, tuple) else (case, "2026-12-20")
                status, err = self.publish(text, date=date)
                self.assertEqual(status, 1, err)
                self.assertIn("refused: " + named, err)
                self.assertEqual(snapshot(self.site), before)

    def test_refusal_on_a_new_site_creates_no_folder(self):
        status, err = self.publish(release_text(updater="unsigned.exe"))
        self.assertEqual(status, 1, err)
        self.assertFalse(os.path.exists(self.site))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
