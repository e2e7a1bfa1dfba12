"""What every end-to-end run shares, the scenarios and the demo alike: the
fixture files, the server's offer, a fresh program folder, the driver script,
one Wine session per run and what is found on disk afterwards.

Runs only inside a private network namespace (scripts/isolated)."""

import hashlib
import io
import os
import shutil
import struct
import subprocess
import sys
import zipfile

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(TOP, "tests", "server"))
import update_server  # noqa: E402

PROBE_PAGE = "/kivcheck.htm"
CHECK_PAGE = "/kiv/checkupdate.php"
SERVER_HOST = "127.0.0.2"
SILENT_HOST = "127.0.0.9"  # nothing ever listens here
PRODUCT = "QuillarioPlus.exe"
UPDATER = "QuillarioUpdate.exe"
SESSION_TIMEOUT_S = 600
END_WITHIN_MS = 30000  # from the last click to the updater's end

# What the user reads: texts, titles, icons and buttons of the message boxes.
ADVICE = "\n\n업데이트 오류가 반복해서 발생하면, 퀼라리오 홈페이지에서 설치용 버전을 다운받아서 설치하시기 바랍니다."


def _box(title, text, icon, buttons="OK"):
    return (title, text, icon, buttons)


M1_NO_EXCEL = _box("오류", "마이크로소프트 엑셀 프로그램을 찾을 수 없습니다.\n엑셀 관련 기능은 사용할 수 없습니다.", "error")
M2_EXCEL_32 = _box(
    "오류",
    "설치된 퀼라리오 프로그램은 64비트 버전이지만 엑셀은 32비트입니다.\n현재 설치된 퀼라리오플러스를 제거하신 후\n"
    "퀼라리오 홈페이지에서 퀼라리오플러스 32비트 버전을 다운받으신 후, 설치해 주시기 바랍니다.",
    "error")
M4_NO_SERVER = _box("접속 오류", "지금은 업데이트를 수행할 수 없습니다.\n업데이트 서버에 접속할 수 없습니다.", "warning")
COMPLETED = _box("완료", "업데이트가 완료되었습니다.\n\n퀼라리오를 이용해 주셔서 감사합니다.", "information")
M6_NOTHING = _box("업데이트마침", "업데이트할 내용이 없습니다.", "information")
M7_EXCEL_RUNNING = _box(
    "엑셀 확인",
    "엑셀 프로그램이 지금 실행 중입니다.\n엑셀 프로그램이 실행 중일 때 업데이트를 수행하면, 업데이트 후에 시스템을 "
    "반드시 재시작해야 합니다.\n지금 엑셀 프로그램을 종료하신 다음, '확인' 버튼을 눌러주세요.",
    "warning", "OK+CANCEL")
RESTART_QUESTION = _box(
    "다시 시작", "업데이트를 완료하기 위하여 지금 시스템을 다시 시작해야 합니다.\n\n지금 다시 시작하시겠습니까?",
    "warning", "YES+NO")
RESTART_DECLINED = _box(
    "완료", "업데이트를 마칩니다.\n시스템을 재시작하면 업데이트가 완료됩니다.\n\n퀼라리오를 이용해 주셔서 감사합니다.",
    "information")


def failure_box(error_text):
    return _box("오류", error_text + ADVICE, "warning")


DOWNLOAD_FAILED = failure_box("다운로드가 실패하였습니다.")
DOWNLOAD_INCOMPLETE = failure_box("다운로드가 올바르게 되지 않았습니다.")
INSTALL_REFUSED = failure_box("설치를 수행할 수 없습니다.\n파일이 잘못되었거나, 시스템 이상입니다.")
REPLACE_FAILED = failure_box("파일을 교체할 수 없습니다. 업데이트를 중단합니다.")


def windows_path(path):
    """The Wine path of a Unix path: drive Z: is the Unix root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def file_version(data):
    """The file version of a program's bytes from its fixed version block, or None."""
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        return None
    most, least = struct.unpack_from("<II", data, at + 8)
    return "%d.%d.%d.%d" % (most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF)


class Fixtures:
    """The built programs and the data files the runs install and serve."""

    def __init__(self, build_dir):
        self.build_dir = os.path.abspath(build_dir)
        self.bin = os.path.join(self.build_dir, "bin")
        self.screenshots = os.path.join(self.build_dir, "screenshots")
        self.work = os.path.join(self.build_dir, "e2e")
        served = os.path.join(self.work, "served")
        os.makedirs(served, exist_ok=True)
        os.makedirs(self.screenshots, exist_ok=True)

        self.updater = self.program("QuillarioUpdate.exe")
        self.updater_next = self.program("e2e/QuillarioUpdateNext.signed.exe")
        self.driver = self.program("e2e_driver.exe")
        self.standin = self.program("e2e_standin.exe")
        self.setup = self.program("e2e/QuillarioSetup.signed.exe")
        self.product_1_0 = self.program("e2e_product_1_0.exe")
        self.product_1_1 = self.program("e2e/QuillarioPlus_1_1.signed.exe")
        self.excel_x86 = self.program("excel_x86.exe")
        self.trust_root = self.program("trust_test_root.exe")
        self.root_certificate = self.program("test_root.cer")

        self.samples_1_0 = self._write(served, "samples_1_0.dat", _sample_data(b"samples 1.0", 20000))
        self.samples_1_1 = self._write(served, "samples_1_1.dat", _sample_data(b"samples 1.1", 60000))
        self.core_1_0 = self._write(served, "core_1_0.dll", _sample_data(b"core 1.0", 9000))
        self.core_1_1 = self._write(served, "core_1_1.dll", _sample_data(b"core 1.1", 12000))
        self.core_1_2 = self._write(served, "core_1_2.dll", _sample_data(b"core 1.2", 15000))
        archive = io.BytesIO()
        with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
            # The item's own name differs: it lands under the entry's FILENAME.
            z.writestr("samples_release_1_1.dat", _read(self.samples_1_1))
        self.samples_zip = self._write(served, "samples_1_1.zip", archive.getvalue())

    def program(self, relative):
        return os.path.join(self.bin, relative)

    @staticmethod
    def _write(folder, name, data):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path


def _sample_data(tag, size):
    line = tag + b" \xc7\xf8\xb6\xf3\xb8\xae\xbf\xc0\r\n"
    return (line * (size // len(line) + 1))[:size]


def _read(path):
    with open(path, "rb") as f:
        return f.read()


class Entry:
    """One file of a component as the manifest offers it.

    size: "exact" (the file's size), a number, a function of the file's
          size, or None (no SIZE element).
    route: extra behaviour of its download (update_server.Response keys)."""

    def __init__(self, filename, source, actions, version=None, size="exact", route=None):
        self.filename, self.source, self.actions = filename, source, actions
        self.version, self.size, self.route = version, size, route or {}

    @property
    def url(self):
        return "/files/" + self.filename

    def xml(self, digest=False):
        """digest: with the file's SHA256, as a signed answer must give it."""
        size = self.size
        if size == "exact" or callable(size):
            real = os.path.getsize(self.source)
            size = real if size == "exact" else size(real)
        parts = ["<FILE><URL>%s</URL><FILENAME>%s</FILENAME>" % (self.url, self.filename)]
        if self.version:
            parts.append("<VERSION>%s</VERSION>" % self.version)
        if size is not None:
            parts.append("<SIZE>%d</SIZE>" % size)
        if digest:
            with open(self.source, "rb") as f:
                parts.append("<SHA256>%s</SHA256>" % hashlib.sha256(f.read()).hexdigest())
        parts += ["<ACTION>%s</ACTION>" % a for a in self.actions]
        parts.append("</FILE>")
        return "".join(parts)


class Component:
    def __init__(self, element, version, exename, entries):
        self.element, self.version, self.exename, self.entries = element, version, exename, entries

    def xml(self, digests=False):
        return '<%s VERSION="%s" EXENAME="%s">%s</%s>' % (
            self.element, self.version, self.exename, "".join(e.xml(digests) for e in self.entries), self.element)


class Release:
    """What the update server offers: its answer to the check and the files."""

    def __init__(self, date, components, platform="X64"):
        self.date, self.components, self.platform = date, components, platform

    def answer(self, digests=False):
        """digests: every file with its SHA256, as a signed answer must give it."""
        return ('<?xml version="1.0" encoding="euc-kr"?><QUILL><HEAD><RESULT>SUCCESS</RESULT><CODE>0</CODE>'
                "<MSG>OK</MSG><DATE>%s</DATE></HEAD><DATA><%s>%s</%s></DATA></QUILL>" % (
                    self.date, self.platform, "".join(c.xml(digests) for c in self.components), self.platform))

    def script(self):
        routes = {
            PROBE_PAGE: {"body": "<html>ok</html>"},
            CHECK_PAGE: {"content_type": "text/xml", "body": self.answer()},
        }
        for component in self.components:
            for entry in component.entries:
                routes[entry.url] = dict({"content_type": "application/octet-stream", "body_path": entry.source},
                                         **entry.route)
        return {"routes": routes}


class Script:
    """The driver's steps: tab-separated fields, CP949, \\n \\t \\\\ escaped."""

    def __init__(self):
        self.lines = []

    def add(self, *fields):
        escaped = (str(f).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n") for f in fields)
        self.lines.append("\t".join(escaped))

    def write(self, path):
        with open(path, "wb") as f:
            f.write("".join(line + "\n" for line in self.lines).encode("cp949"))


class Session:
    """What one Wine session's driver run reported."""

    def __init__(self, returncode, stdout, stderr):
        self.returncode, self.stdout, self.stderr = returncode, stdout, stderr
        self.measured = {}
        for line in stdout.splitlines():
            name, _, value = line.partition(" ")
            if value.isdigit():
                self.measured[name] = int(value)


class Run:
    """One run's world: a fresh folder with the program folder app/, its own
    screenshot, the programs log, and the script of its Wine session.

    nested: each session gets a Wine session of its own (scripts/isolated
    nested in the caller's namespace, ended afterwards: the next session is
    the next Windows start); otherwise the session is the caller's own."""

    def __init__(self, fixtures, server, name, prefix, nested=True, shot=None):
        self.fixtures, self.server, self.name, self.prefix, self.nested = fixtures, server, name, prefix, nested
        self.root = os.path.join(fixtures.work, name)
        shutil.rmtree(self.root, ignore_errors=True)
        self.app = os.path.join(self.root, "app")
        os.makedirs(self.app)
        self.log = os.path.join(self.root, "programs.log")
        self.shot = shot or os.path.join(fixtures.screenshots, "e2e-%s.png" % name)
        if os.path.exists(self.shot):
            os.remove(self.shot)
        self.script = Script()
        self.sessions = []
        # The machine's settings, written into the prefix when the updater starts.
        self.excel = "X64"  # Excel's bitness, or None for no Excel
        self.debug_host = SERVER_HOST
        self.env = {}  # more environment for the programs of the session

    # The machine before the updater starts.
    def place_program_folder(self, relative):
        """Puts the program folder at root/relative instead of root/app."""
        os.rmdir(self.app)
        self.app = os.path.join(self.root, relative)
        os.makedirs(self.app)

    def install(self, name, source):
        shutil.copyfile(source, os.path.join(self.app, name))

    def write_record(self, text):
        with open(os.path.join(self.app, "update.cfg"), "wb") as f:
            f.write(text.encode("cp949"))

    def serve(self, release, host=SERVER_HOST):
        self.server.reset()
        self.server.host(host, release.script())

    def _set_debug_host(self, host):
        for product_key in ("QuillarioPlus", "EXCEL_ADDIN"):
            self.script.add("reg", "HKCU", "Software\\QUILLARIO\\%s\\OPTION" % product_key, "DEBUGHOST", host)

    def _set_excel(self, bitness):
        """Excel's App Paths entry: "X64", "X86", or None for no Excel."""
        key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\excel.exe"
        if bitness is None:
            self.script.add("unreg", "HKLM", key)
            return
        source = self.fixtures.standin if bitness == "X64" else self.fixtures.excel_x86
        self.script.add("reg", "HKLM", key, "", windows_path(self._stand_in("office", "EXCEL.EXE", source)))

    def _stand_in(self, folder, name, source=None):
        path = os.path.join(self.root, folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        shutil.copyfile(source or self.fixtures.standin, path)
        return path

    def spawn_until(self, folder, name, signal, *options):
        """Starts a stand-in that runs until the file signal is touched."""
        program = self._stand_in(folder, name)
        ready = os.path.join(self.root, name + ".ready")
        self.script.add("spawn", windows_path(ready), windows_path(program), *options,
                        "--ready", windows_path(ready), "--until", windows_path(self.signal(signal)))

    def signal(self, name):
        return os.path.join(self.root, name + ".signal")

    def start_excel(self):
        """A running Excel that quits once the signal "excel-quit" is touched."""
        self.spawn_until("office", "EXCEL.EXE", "excel-quit")

    def slow_installer(self, milliseconds):
        """The installer run by SRCRUN takes this long; the "installer-running"
        signal appears once it has started."""
        self.env["QU_E2E_LINGER"] = "QuillarioSetup|%d|%s" % (milliseconds, windows_path(self.signal("installer-running")))

    def hold(self, name):
        """Keeps app/name open without sharing until "release" is touched."""
        self.spawn_until("holder", "FileHolder.exe", "release", "--hold", windows_path(os.path.join(self.app, name)))

    def start(self, *arguments):
        """Starts the updater as the product would: argument 1 the product,
        argument 2 the product's own path (the default), then any more."""
        if not arguments:
            arguments = ("", self.product_path())
        self.script.add("run", self.fixtures.trust_root, windows_path(self.fixtures.root_certificate))
        self._set_excel(self.excel)
        self._set_debug_host(self.debug_host)
        self.script.add("shot", self.shot)
        self.script.add("start", windows_path(os.path.join(self.app, UPDATER)), *arguments)

    def product_path(self):
        return windows_path(os.path.join(self.app, PRODUCT))

    # What the user does.
    def answer_box(self, box, button="OK"):
        self.script.add("box", *box)
        self.script.add("press", button)

    def step(self, *fields):
        self.script.add(*fields)

    def finish(self):
        """The updater ends; then every stand-in it may have started has run."""
        self.script.add("end", END_WITHIN_MS)
        # Wine's end of session (a restart) carries out the pending renames in wineboot.
        self.script.add("settle", PRODUCT, "QuillarioSetup.exe.tmp", "cmd.exe", UPDATER, "wineboot.exe")
        return self.session()

    def session(self):
        """Plays the script collected so far in a Wine session."""
        path = os.path.join(self.root, "session%d.txt" % len(self.sessions))
        self.script.write(path)
        self.script = Script()
        env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
        env.update(self.env, QU_WINE_PREFIX=self.prefix, QU_E2E_LOG=windows_path(self.log))
        command = [os.path.join(TOP, "scripts", "wine-run"), self.fixtures.driver, windows_path(path)]
        if self.nested:
            command.insert(0, os.path.join(TOP, "scripts", "isolated"))
        done = subprocess.run(command, capture_output=True, env=env, timeout=SESSION_TIMEOUT_S,
                              stdin=subprocess.DEVNULL)
        session = Session(done.returncode, done.stdout.decode("cp949", "replace"),
                          done.stderr.decode("cp949", "replace"))
        self.sessions.append(session)
        return session

    # What is found afterwards.
    def read(self, relative):
        path = os.path.join(self.app, relative)
        return _read(path) if os.path.exists(path) else None

    def started_programs(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log, "rb") as f:
            return [line.split(b" ")[0].decode("cp949") for line in f.read().splitlines()]

    def requests(self, host=SERVER_HOST):
        """Request lines the server received, in order."""
        return [r.split(b"\r\n", 1)[0].decode("latin-1") for r in self.server.requests(host)]


def start_server():
    update_server.require_isolation()
    return update_server.UpdateServer()


# The sample product: release 1.0 installed, release 1.1 offered.
OLD_DATE = "2026-01-15 18:00"
DATE = "2026-03-02 09:30"
PRODUCT_VERSION = "1.1.0.0"


def product_entry(fixtures, **options):
    """The product's program, replaced by COPY."""
    return Entry(PRODUCT, fixtures.product_1_1, ["COPY"], version=PRODUCT_VERSION, **options)


def samples_entry(fixtures, **options):
    """A data file that comes as a ZIP archive: unpacked, then put in place."""
    return Entry("samples.dat", fixtures.samples_zip, ["UNCOMPRESS", "COPY"], **options)


def setup_entry(fixtures, source=None, **options):
    """An installer that is run from the update folder."""
    return Entry("QuillarioSetup.exe", source or fixtures.setup, ["SRCRUN"], **options)


def product_component(*entries):
    return Component("QUILLARIOPLUS", PRODUCT_VERSION, PRODUCT, list(entries))


def release_1_1(fixtures, route=None):
    """The release: the program, the data file from a ZIP and a signed
    installer; route is added to each download's behaviour."""
    return Release(DATE, [product_component(product_entry(fixtures, route=route),
                                            samples_entry(fixtures, route=route),
                                            setup_entry(fixtures, route=route))])


def install_1_0(run):
    """A program folder as release 1.0 left it."""
    run.install(UPDATER, run.fixtures.updater)
    run.install(PRODUCT, run.fixtures.product_1_0)
    run.install("samples.dat", run.fixtures.samples_1_0)
    run.write_record(OLD_DATE)
