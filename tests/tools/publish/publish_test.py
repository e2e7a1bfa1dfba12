"""quillario-publish against real fixture programs: what a published site
holds, the switch of the live release, and every refusal leaving the site
untouched.

Usage: publish_test.py QUILLARIO_PUBLISH FIXTURES_DIR [WINE_RUN TRUST_TEST_ROOT]
With WINE_RUN the tool is the Windows console program, run under Wine in a
prefix that TRUST_TEST_ROOT makes trust the fixtures' test root."""

import calendar
import hashlib
import io
import itertools
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

sys.dont_write_bytecode = True  # keep the source tree clean
from site_answer import parse_answer  # noqa: E402  (beside this file)

TOOL, FIXTURES = sys.argv[1], os.path.abspath(sys.argv[2])
WINE_RUN, TRUST_TEST_ROOT = (sys.argv[3:5] + [None, None])[:2]
RUN_TOOL = [WINE_RUN, TOOL] if WINE_RUN else [TOOL]
DATE = "2026-12-17 09:00"
SLUG = "2026-12-17-09-00"
STOP_AFTER = "QUILLARIO_PUBLISH_STOP_AFTER"
STOPPED = 75  # the tool's exit code when told to stop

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

[component X64 TOOLS]
exename = QuillarioTools.exe
program = {fixtures}/program-3000.exe

[entry]
file = notes.txt
filename = notes.txt
action = copy

[component X86 MAIN]
exename = Quillario.exe
program = {main}

# After an X64 component: the answer lists X86 first.
[entry]
file = main.dat
filename = main.dat
action = COPY
"""


ENTRY = """
[entry]
file = {file}
filename = {filename}
action = COPY
"""


def signer_expiry():
    """The end of the fixtures' signing certificate, as the tool prints it."""
    done = subprocess.run(["openssl", "x509", "-noout", "-enddate", "-in", os.path.join(FIXTURES, "pki", "signer.pem")],
                          capture_output=True, check=True, timeout=60)
    moment = time.strptime(done.stdout.decode().strip().split("=", 1)[1], "%b %d %H:%M:%S %Y GMT")
    return time.strftime("%Y-%m-%d %H:%M:%S UTC", moment)


def release_text(updater="program-2001.exe", main="program-3000.exe"):
    return RELEASE.format(fixtures=FIXTURES, updater=os.path.join(FIXTURES, updater),
                          main=os.path.join(FIXTURES, main))


def setUpModule():
    if WINE_RUN:
        subprocess.run([WINE_RUN, TRUST_TEST_ROOT, os.path.join(FIXTURES, "pki", "root.cer")], check=True,
                       timeout=120)


def zip_of(items):
    """A ZIP archive of (name, bytes) items, in order."""
    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in items:
            z.writestr(name, data)
    return archive.getvalue()


def fixture(name):
    with open(os.path.join(FIXTURES, name), "rb") as f:
        return f.read()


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
        self.site = os.path.join(self.work, "update site")
        with open(os.path.join(self.work, "notes.txt"), "wb") as f:
            f.write(b"release notes\n")
        with open(os.path.join(self.work, "main.dat"), "wb") as f:
            f.write(b"main data, longer than the notes\n")

    def tearDown(self):
        shutil.rmtree(self.work)

    def publish(self, text, date=DATE, timezone=None, options=("--listen", "127.0.0.1"), stop_after=None):
        """Exit code and error output; self.out holds the standard output."""
        path = os.path.join(self.work, "release.ini")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        env = dict(os.environ)
        env.pop(STOP_AFTER, None)
        if timezone:
            env["TZ"] = timezone
        if stop_after:
            env[STOP_AFTER] = str(stop_after)
        done = subprocess.run(RUN_TOOL + [path, "--date", date, "--out", self.site] + list(options),
                              capture_output=True, timeout=120, env=env)
        self.out = done.stdout.decode().replace("\r\n", "\n")
        return done.returncode, done.stderr.decode().replace("\r\n", "\n")

    def write(self, name, data):
        path = os.path.join(self.work, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def answer(self, *release):
        """The live answer, or a release's own one."""
        folder = os.path.join(self.site, "releases", *release) if release else self.site
        with open(os.path.join(folder, "checkupdate.xml"), "rb") as f:
            return parse_answer(f.read())

    def served(self, url):
        """What nginx serves for url under the generated configuration."""
        slug = url.split("/")[2]
        with open(os.path.join(self.site, "releases", slug, url.lstrip("/")), "rb") as f:
            return f.read()

    def urls(self, answer):
        return [entry.findtext("URL") for entry in answer.iter("FILE")]

    def test_site_holds_the_answer_the_files_and_the_server_config(self):
        status, err = self.publish(release_text())
        self.assertEqual((status, err), (0, ""))
        answer = self.answer()
        self.assertEqual(answer.tag, "QUILL")
        head = answer.find("HEAD")
        self.assertEqual([head.findtext(n) for n in ("RESULT", "CODE", "MSG", "DATE")],
                         ["SUCCESS", "0", "Quillario update", DATE])
        updater = answer.find("DATA/X64/UPDATER")
        self.assertEqual(updater.attrib, {"VERSION": "2.0.0.1", "EXENAME": "QuillarioUpdate.exe"})
        self.assertEqual(answer.find("DATA/X86/MAIN").attrib, {"VERSION": "3.0.0.0", "EXENAME": "Quillario.exe"})
        program, = list(updater)
        notes, = list(answer.find("DATA/X64/TOOLS"))
        self.assertEqual([a.text for a in program.findall("ACTION")], ["UNCOMPRESS", "COPY"])
        self.assertEqual([a.text for a in notes.findall("ACTION")], ["COPY"])
        self.assertEqual(program.findtext("VERSION"), "2.0.0.1")
        self.assertIsNone(notes.find("VERSION"))
        self.assertEqual(notes.findtext("FILENAME"), "notes.txt")
        for entry in answer.iter("FILE"):
            url = entry.findtext("URL")
            self.assertTrue(url.startswith("/files/" + SLUG + "/"), url)
            served = self.served(url)
            self.assertEqual(entry.findtext("SIZE"), str(len(served)), url)
            self.assertEqual(entry.findtext("SHA256"), hashlib.sha256(served).hexdigest(), url)
        for entry in (program, notes):
            served = self.served(entry.findtext("URL"))
            if entry is program:
                archive = zipfile.ZipFile(io.BytesIO(served))
                self.assertEqual(archive.namelist(), ["QuillarioUpdate.exe"])
                with open(os.path.join(FIXTURES, "program-2001.exe"), "rb") as f:
                    self.assertEqual(archive.read("QuillarioUpdate.exe"), f.read())
            else:
                self.assertEqual(served, b"release notes\n")
        self.assertTrue(os.path.isfile(os.path.join(self.site, "kivcheck.htm")))
        with open(os.path.join(self.site, "nginx.conf")) as f:
            config = f.read()
        site = ("Z:" if WINE_RUN else "") + os.path.realpath(self.site)
        self.assertIn("listen 127.0.0.1:80;", config)
        self.assertIn('alias "%s/checkupdate.xml";' % site, config)
        self.assertIn('location ~ "^/files/([A-Za-z0-9-]+)/" { root "%s/releases/$1"; }' % site, config)

    def test_names_and_message_reach_the_answer_in_code_page_949(self):
        # The updater reads the answer's bytes as code page 949 text; the release file is UTF-8.
        text = release_text().replace("filename = notes.txt", "filename = 읽어보기.txt").replace(
            "message = Quillario update", "message = 퀼라리오 업데이트")
        self.assertEqual(self.publish(text), (0, ""))
        with open(os.path.join(self.site, "checkupdate.xml"), "rb") as f:
            raw = f.read()
        self.assertIn("<FILENAME>읽어보기.txt</FILENAME>".encode("cp949"), raw)
        self.assertIn("<MSG>퀼라리오 업데이트</MSG>".encode("cp949"), raw)

    def test_next_release_goes_live_and_the_previous_ones_files_stay_served(self):
        self.assertEqual(self.publish(release_text())[0], 0)
        previous = self.answer()
        status, err = self.publish(release_text(updater="program-3000.exe"), date="2026-12-18")
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(self.answer().findtext("HEAD/DATE"), "2026-12-18")
        self.assertEqual(self.answer().find("DATA/X64/UPDATER").get("VERSION"), "3.0.0.0")
        # A client holding the previous answer still downloads what it names.
        for url, size in zip(self.urls(previous), [e.findtext("SIZE") for e in previous.iter("FILE")]):
            self.assertEqual(str(len(self.served(url))), size, url)
        self.assertEqual(ElementTree.tostring(self.answer(SLUG)), ElementTree.tostring(previous))
        self.assertEqual(sorted(os.listdir(self.site)),
                         ["checkupdate.xml", "kivcheck.htm", "logs", "nginx.conf", "releases", "retired-releases", "run"])
        self.assertEqual(sorted(os.listdir(os.path.join(self.site, "releases"))), [SLUG, "2026-12-18"])

    # The Windows program takes its arguments in the system's code page, not
    # UTF-8: a date in Hangul is for the Linux tool.
    @unittest.skipIf(WINE_RUN, "the Windows program reads no UTF-8 arguments")
    def test_a_date_in_hangul_is_published_once_and_its_live_release_kept(self):
        # The site finds its live release again from the answer's code page 949 date.
        date = "2026년 12월 17일"
        self.assertEqual(self.publish(release_text(), date=date), (0, ""))
        before = snapshot(self.site)
        status, err = self.publish(release_text(), date=date)
        self.assertEqual(status, 1)
        self.assertIn("already published", err)
        self.assertEqual(snapshot(self.site), before)

    def test_a_replaced_release_whose_folder_was_pruned_is_not_published_again(self):
        self.assertEqual(self.publish(release_text(), date="2026-12-01")[0], 0)
        self.assertEqual(self.publish(release_text())[0], 0)
        shutil.rmtree(os.path.join(self.site, "releases", "2026-12-01"))
        before = snapshot(self.site)
        status, err = self.publish(release_text(), date="2026-12-01")
        self.assertEqual(status, 1)
        self.assertIn("release 2026-12-01 is already published", err)
        self.assertEqual(snapshot(self.site), before)

    def test_what_an_interrupted_run_left_is_replaced(self):
        leftover = os.path.join(self.site, "releases", SLUG + ".unfinished", "files")
        os.makedirs(leftover)
        self.write(os.path.join(leftover, "half.zip"), b"PK")
        self.assertEqual(self.publish(release_text()), (0, ""))
        self.assertEqual(os.listdir(os.path.join(self.site, "releases")), [SLUG])
        for url in self.urls(self.answer()):
            self.served(url)

    def test_zipped_item_carries_its_source_time_and_the_same_bytes_make_the_same_archive(self):
        # The updater takes the DOS time as UTC and prefers the extended-time
        # field; a maker east of Greenwich must not shift the installed time.
        program = self.write("updater.exe", fixture("program-2001.exe"))
        moment = calendar.timegm((2025, 3, 4, 5, 6, 8))
        os.utime(program, (moment, moment))
        archives = []
        for date in (DATE, "2026-12-18"):
            self.assertEqual(self.publish(release_text(updater=program), date=date, timezone="KST-9"), (0, ""))
            archives.append(self.served(self.answer().find("DATA/X64/UPDATER/FILE").findtext("URL")))
        item = zipfile.ZipFile(io.BytesIO(archives[0])).infolist()[0]
        self.assertEqual(item.date_time, (2025, 3, 4, 5, 6, 8))
        self.assertEqual(item.extra, b"UT\x05\x00\x01" + struct.pack("<I", moment))
        self.assertEqual(archives[0], archives[1])

    def test_the_makers_own_archive_is_served_as_it_is(self):
        archive = zip_of([("QuillarioUpdate.exe", fixture("program-2001.exe")), ("readme.txt", b"more")])
        text = release_text().replace("file = " + os.path.join(FIXTURES, "program-2001.exe"),
                                      "file = " + self.write("own.zip", archive)).replace("zip = yes", "zip = no")
        self.assertEqual(self.publish(text), (0, ""))
        program = self.answer().find("DATA/X64/UPDATER/FILE")
        self.assertEqual(self.served(program.findtext("URL")), archive)
        self.assertEqual(program.findtext("VERSION"), "2.0.0.1")
        self.assertEqual(self.answer().find("DATA/X64/UPDATER").get("VERSION"), "2.0.0.1")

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
        numbers = itertools.count(1)

        def own_archive(items, damage=False):
            """The release with notes.txt replaced by this archive of the maker's own."""
            data = bytearray(zip_of(items))
            if damage:  # a byte of the deflated data, past the 30-byte header and the name
                data[30 + len(items[0][0]) + 5] ^= 0xFF
            path = self.write("own-%d.zip" % next(numbers), bytes(data))
            return good.replace("file = notes.txt", "file = " + path).replace(
                "action = copy", "action = UNCOMPRESS COPY")

        def main_actions(words):
            """The release with main.dat's ACTION words replaced."""
            return good.replace("filename = main.dat\naction = COPY", "filename = main.dat\naction = " + words)

        cases = [
            ("FILENAME leaving the folder", good.replace("filename = notes.txt", "filename = ..\\notes.txt"),
             "entry ..\\notes.txt"),
            ("absolute FILENAME", good.replace("filename = notes.txt", "filename = C:\\notes.txt"),
             "entry C:\\notes.txt"),
            ("device FILENAME", good.replace("filename = notes.txt", "filename = con.txt"),
             "entry con.txt"),
            ("FILENAME with a character code page 949 lacks",
             good.replace("filename = notes.txt", "filename = notes\u00e5\U0001F600.txt"), "entry notes\u00e5\U0001F600.txt"),
            ("FILENAME in a sub-folder", good.replace("filename = notes.txt", "filename = docs\\notes.txt"),
             "entry docs\\notes.txt"),
            ("EXENAME leaving the folder", good.replace("exename = Quillario.exe", "exename = ..\\Quillario.exe"),
             "component X86 MAIN"),
            ("missing file", good.replace("file = notes.txt", "file = gone.txt"), "entry notes.txt"),
            ("EXENAME program without a version", release_text(main="plain.exe"), "component X86 MAIN"),
            ("unsigned program", release_text(updater="unsigned.exe"), "entry QuillarioUpdate.exe"),
            ("program signed by another name", release_text(updater="other.exe"), "entry QuillarioUpdate.exe"),
            ("program signed under an untrusted root", release_text(updater="untrusted.exe"),
             "entry QuillarioUpdate.exe"),
            ("program signed with another key under the signer's certificate",
             release_text(updater="imposter.exe"), "entry QuillarioUpdate.exe"),
            ("unknown ACTION", good.replace("action = copy", "action = COPY RUN"), "entry notes.txt"),
            ("zipped entry without UNCOMPRESS", good.replace("action = UNCOMPRESS COPY", "action = COPY"),
             "entry QuillarioUpdate.exe"),
            ("UNCOMPRESS on a file that is no ZIP", good.replace("action = copy", "action = UNCOMPRESS COPY"),
             "entry notes.txt"),
            ("UNCOMPRESS after another ACTION", good.replace("action = copy", "action = COPY UNCOMPRESS"),
             "entry notes.txt"),
            ("own archive whose first item is a folder", own_archive([("docs/", b""), ("notes.txt", b"n")]),
             "entry notes.txt"),
            ("own archive whose first item leaves the folder", own_archive([("../notes.txt", b"n")]),
             "entry notes.txt"),
            ("own archive whose first item names a device", own_archive([("aux.txt", b"n")]),
             "entry notes.txt"),
            ("own archive whose first item is in a sub-folder", own_archive([("docs/notes.txt", b"n")]),
             "entry notes.txt"),
            ("own archive with damaged data", own_archive([("notes.txt", b"release notes " * 50)], damage=True),
             "entry notes.txt"),
            ("own archive holding an unsigned program", own_archive([("notes.exe", fixture("unsigned.exe"))]),
             "entry notes.txt"),
            ("updater component with another EXENAME",
             good.replace("[component X86 MAIN]", "[component X86 MAINUPDATE]"), "component X86 MAINUPDATE"),
            ("updater component whose VERSION is not its new updater's",
             good.replace("[component X64 UPDATER]\nexename = QuillarioUpdate.exe\n",
                          "[component X64 UPDATER]\nexename = QuillarioUpdate.exe\nprogram = %s\n"
                          % os.path.join(FIXTURES, "program-3000.exe")),
             "component X64 UPDATER", "every client hands over"),
            ("date that the answer would mangle", (good, "2026 <12>"), "date"),
            ("release already published", (good, DATE), "release " + SLUG),
            ("release that a later one replaced", (good, "2026-12-01"), "release 2026-12-01"),
            # Each row below fails on a client forever, whatever the updater's state.
            ("empty file", good.replace("file = notes.txt", "file = " + self.write("empty.txt", b"")),
             "entry notes.txt", "is empty"),
            ("SRCRUN of a file that is no program", good.replace("action = copy", "action = SRCRUN"),
             "entry notes.txt", "SRCRUN of a file that is no program"),
            ("DESTRUN of a signed installer package", good.replace(
                "file = notes.txt", "file = " + self.write("setup.msi", b"\xd0\xcf\x11\xe0" + b"\0" * 60)).replace(
                "action = copy", "action = COPY DESTRUN"), "entry notes.txt", "DESTRUN of a file that is no program"),
            ("DESTRUN of a zipped item that is no program", good.replace(
                "file = notes.txt\nfilename = notes.txt\naction = copy",
                "file = notes.txt\nfilename = notes.txt\naction = UNCOMPRESS COPY DESTRUN\nzip = yes"),
             "entry notes.txt", "DESTRUN of a file that is no program"),
            ("SRCRUN after COPY", main_actions("COPY SRCRUN"), "entry main.dat", "SRCRUN after COPY"),
            ("SRCDELETE after COPY", main_actions("COPY SRCDELETE"), "entry main.dat", "SRCDELETE after COPY"),
            ("UNCOMPRESS after COPY", main_actions("COPY UNCOMPRESS"), "entry main.dat", "UNCOMPRESS after COPY"),
            ("COPY twice", main_actions("COPY COPY"), "entry main.dat", "COPY after COPY"),
            ("two entries of one FILENAME in one component", good + ENTRY.format(file="notes.txt", filename="main.dat"),
             "entry main.dat", "the same file as the entry main.dat"),
            ("the same FILENAME in other letter case in another component of the platform",
             good + "\n[component X64 EXTRA]\nexename = Extra.exe\nprogram = {main}\n".format(
                 main=os.path.join(FIXTURES, "program-3000.exe")) + ENTRY.format(file="notes.txt", filename="NOTES.TXT"),
             "entry NOTES.TXT", "the same file as the entry notes.txt of platform X64"),
            ("the same FILENAME in full-width letters of other case",
             good.replace("filename = main.dat", "filename = \uff4d\uff41\uff49\uff4e.dat") +
             ENTRY.format(file="notes.txt", filename="\uff2d\uff21\uff29\uff2e.DAT"),
             "entry \uff2d\uff21\uff29\uff2e.DAT", "the same file"),
            ("the same FILENAME with a trailing dot", good + ENTRY.format(file="notes.txt", filename="main.dat."),
             "entry main.dat.", "the same file"),
            ("updater component with a second entry", good.replace(
                "[component X64 TOOLS]", ENTRY.format(file="notes.txt", filename="readme.txt") + "\n[component X64 TOOLS]"),
             "component X64 UPDATER", "must hold one entry"),
            ("updater entry without COPY", good.replace("action = UNCOMPRESS COPY", "action = UNCOMPRESS"),
             "component X64 UPDATER", "must hold one entry"),
            ("updater entry with a step after its COPY",
             good.replace("action = UNCOMPRESS COPY", "action = UNCOMPRESS COPY DESTRUN"),
             "component X64 UPDATER", "must hold one entry"),
            ("updater entry installing another file", good.replace(
                "filename = QuillarioUpdate.exe", "filename = QuillarioUpdate2.exe"),
             "component X64 UPDATER", "must hold one entry"),
            ("program signed without a timestamp", release_text(updater="unstamped.exe"), "entry QuillarioUpdate.exe",
             "has no timestamp, so Windows refuses the program once the signing certificate expires on " +
             signer_expiry()),
        ]
        self.assertEqual(self.publish(release_text(), date="2026-12-01")[0], 0)
        self.assertEqual(self.publish(release_text(), date=DATE)[0], 0)
        before = snapshot(self.site)
        for name, case, named, *why in cases:
            with self.subTest(name):
                text, date = case if isinstance(case, tuple) else (case, "2026-12-20")
                status, err = self.publish(text, date=date)
                self.assertEqual(status, 1, err)
                self.assertIn("refused: " + named, err)
                for reason in why:
                    self.assertIn(reason, err)
                self.assertEqual(snapshot(self.site), before)

    def test_steps_in_an_order_the_updater_carries_out_and_one_name_on_two_platforms_pass(self):
        setup = os.path.join(FIXTURES, "program-3000.exe")
        text = release_text() + "".join(
            "\n[entry]\nfile = %s\nfilename = %s\naction = %s\n%s" % (setup, name, actions, extra)
            for name, actions, extra in [
                ("setup.exe", "SRCRUN SRCDELETE", ""),
                ("zipped-setup.exe", "UNCOMPRESS SRCRUN", "zip = yes\n"),
                ("tool.exe", "COPY DESTRUN DESTDELETE", ""),
                ("notes.txt", "COPY", ""),  # as in X64 TOOLS, but for the other platform
            ])
        self.assertEqual(self.publish(text), (0, ""))
        main = self.answer().find("DATA/X86/MAIN")
        self.assertEqual([[a.text for a in entry.findall("ACTION")] for entry in main],
                         [["COPY"], ["SRCRUN", "SRCDELETE"], ["UNCOMPRESS", "SRCRUN"],
                          ["COPY", "DESTRUN", "DESTDELETE"], ["COPY"]])

    def test_unstamped_program_is_published_when_allowed_with_its_certificates_end(self):
        status, err = self.publish(release_text(updater="unstamped.exe"),
                                   options=("--listen", "127.0.0.1", "--allow-unstamped"))
        self.assertEqual(status, 0, err)
        self.assertEqual(err, "quillario-publish: warning: entry QuillarioUpdate.exe (component X64 UPDATER): its "
                              "signature has no timestamp, so Windows refuses the program once the signing "
                              "certificate expires on %s\n" % signer_expiry())
        self.assertEqual(self.answer().find("DATA/X64/UPDATER").get("VERSION"), "2.0.0.1")

    def nginx_conf(self):
        path = os.path.join(self.site, "nginx.conf")
        with open(path, "rb") as f:
            return f.read(), os.stat(path)

    def test_nginx_conf_is_rewritten_only_when_it_would_change_and_keeps_its_address(self):
        dates = iter("2026-12-%02d" % day for day in range(1, 10))
        self.assertEqual(self.publish(release_text(), date=next(dates), options=("--listen", "127.0.0.2"))[0], 0)
        first, written = self.nginx_conf()
        self.assertIn(b"listen 127.0.0.2:80;", first)
        # Without --listen: the file stays as it is, not even rewritten.
        self.assertEqual(self.publish(release_text(), date=next(dates), options=()), (0, ""))
        self.assertEqual(self.nginx_conf(), (first, written))
        self.assertNotIn("nginx.conf", self.out)
        # The same address again changes nothing either.
        self.assertEqual(self.publish(release_text(), date=next(dates), options=("--listen", "127.0.0.2"))[0], 0)
        self.assertEqual(self.nginx_conf(), (first, written))
        # Another address: a new file renamed over the old one, and remembered.
        self.assertEqual(self.publish(release_text(), date=next(dates), options=("--listen", "127.0.0.3"))[0], 0)
        moved, rewritten = self.nginx_conf()
        self.assertEqual(moved, first.replace(b"listen 127.0.0.2:80;", b"listen 127.0.0.3:80;"))
        self.assertNotEqual(rewritten.st_ino, written.st_ino)
        self.assertIn("listening on 127.0.0.3:80", self.out)
        self.assertEqual(self.publish(release_text(), date=next(dates), options=())[0], 0)
        self.assertEqual(self.nginx_conf()[0], moved)
        self.assertEqual([n for n in os.listdir(self.site) if n.endswith(".new")], [])

    def test_a_new_site_without_listen_says_where_it_listens(self):
        self.assertEqual(self.publish(release_text(), options=()), (0, ""))
        self.assertIn(b"listen 0.0.0.0:80;", self.nginx_conf()[0])
        self.assertIn("listening on 0.0.0.0:80 (--listen chooses another address)", self.out)

    def test_a_live_site_whose_address_is_lost_is_not_moved_to_every_address(self):
        self.assertEqual(self.publish(release_text(), options=("--listen", "127.0.0.2"))[0], 0)
        os.remove(os.path.join(self.site, "nginx.conf"))
        before = snapshot(self.site)
        status, err = self.publish(release_text(), date="2026-12-18", options=())
        self.assertEqual(status, 1)
        self.assertIn("refused: the site's nginx.conf names no listen address: give --listen", err)
        self.assertEqual(snapshot(self.site), before)

    def whole_live_release(self):
        """The live answer's date, once every file it names is there whole."""
        answer = self.answer()
        for entry in answer.iter("FILE"):
            served = self.served(entry.findtext("URL"))
            self.assertEqual(entry.findtext("SHA256"), hashlib.sha256(served).hexdigest(), entry.findtext("URL"))
        return answer.findtext("HEAD/DATE")

    def test_a_publish_stopped_after_any_step_leaves_one_whole_release_live_and_a_rerun_finishes_it(self):
        self.assertEqual(self.publish(release_text())[0], 0)
        base = os.path.join(self.work, "base site")
        shutil.copytree(self.site, base, symlinks=True)
        following = release_text(updater="program-3000.exe")
        lives = set()
        for step in itertools.count(1):
            with self.subTest(step=step):
                shutil.rmtree(self.site)
                shutil.copytree(base, self.site, symlinks=True)
                status, err = self.publish(following, date="2026-12-18", stop_after=step)
                if status == 0:
                    break
                self.assertEqual(status, STOPPED, err)
                live = self.whole_live_release()
                lives.add(live)
                rerun = self.publish(following, date="2026-12-18")
                if live == DATE:
                    self.assertEqual(rerun, (0, ""))
                else:  # stopped after the switch: nothing left to do
                    self.assertEqual(rerun, (1, "quillario-publish: refused: release 2026-12-18 is already published\n"))
                self.assertEqual(self.whole_live_release(), "2026-12-18")
                self.assertEqual(self.answer().find("DATA/X64/UPDATER").get("VERSION"), "3.0.0.0")
                self.assertEqual(sorted(os.listdir(os.path.join(self.site, "releases"))), [SLUG, "2026-12-18"])
                self.assertEqual(self.publish(following, date="2026-12-18")[0], 1)
        # Stops both before and after the switch were tried.
        self.assertEqual(lives, {DATE, "2026-12-18"})
        self.assertGreater(step, 8)

    def test_what_nginx_conf_cannot_carry_is_refused(self):
        for name, listen, site in [
            ("listen with more directives", "127.0.0.1:80; include /etc/passwd", "site"),
            ("listen with a blank", "127.0.0.1 ", "site"),
            ("site folder with a variable", "127.0.0.1", "site$uri"),
            ("site folder with a quote", "127.0.0.1", 'site"'),
        ]:
            with self.subTest(name):
                path = self.write("release.ini", release_text().encode())
                done = subprocess.run(RUN_TOOL + [path, "--date", DATE, "--out", os.path.join(self.work, site),
                                                  "--listen", listen], capture_output=True, timeout=120)
                self.assertEqual(done.returncode, 1)
                self.assertIn(b"refused: nginx.conf cannot name", done.stderr)
                self.assertEqual(sorted(os.listdir(self.work)), ["main.dat", "notes.txt", "release.ini"])

    def test_refusal_on_a_new_site_creates_no_folder(self):
        status, err = self.publish(release_text(updater="unsigned.exe"))
        self.assertEqual(status, 1, err)
        self.assertFalse(os.path.exists(self.site))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
