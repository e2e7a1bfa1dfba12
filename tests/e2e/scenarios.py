"""End-to-end scenarios of QuillarioUpdate.exe: each in a fresh Wine session
of the e2e prefix, against the scripted update server, driven like a user
would through e2e_driver.exe. Prints one line per scenario with its time.

Usage: scenarios.py BUILD_DIR [SCENARIO...]   (inside scripts/isolated)"""

import os
import re
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import (  # noqa: E402
    COMPLETED, DATE, DOWNLOAD_FAILED, END_WITHIN_MS, DOWNLOAD_INCOMPLETE, INSTALL_REFUSED, M1_NO_EXCEL, M2_EXCEL_32, M4_NO_SERVER,
    M6_NOTHING, M7_EXCEL_RUNNING, OLD_DATE, PRODUCT, RESTART_DECLINED, RESTART_QUESTION, SILENT_HOST, UPDATER,
    Component, Entry, Fixtures, Release, Run, install_1_0, product_component, product_entry, release_1_1,
    samples_entry, setup_entry, start_server, windows_path)

CORE = "QuillarioCore.dll"
NEXT_UPDATER_VERSION = "1.4.2.2"
CANCEL_LIMIT_MS = 2000
# Slow enough that cancel comes while the first download runs.
TRICKLE = {"chunk": 4096, "delay_ms": 250}
RUN_LOG = "Update/update.log"
LOG_LINE = re.compile(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[\d+\] (.*)")
LOG_LIMIT = 256 * 1024


class Checks:
    """Collects every difference instead of stopping at the first."""

    def __init__(self, run):
        self.run = run
        self.failures = []

    def equal(self, what, expected, actual):
        if expected != actual:
            self.failures.append("%s: expected %r, found %r" % (what, expected, actual))

    def session(self, session, exit_code=0):
        if session.returncode != 0:
            self.failures.append("driver: " + (session.stderr.strip() or "failed with %d" % session.returncode))
            return
        if exit_code is not None:
            self.equal("updater exit code", exit_code, session.measured.get("exit"))

    def files(self, expected):
        """expected: installed name -> source whose bytes it must hold, or None for absent."""
        for name, source in expected.items():
            actual = self.run.read(name)
            if source is None:
                self.equal(name + " exists", False, actual is not None)
                continue
            with open(source, "rb") as f:
                wanted = f.read()
            if actual != wanted:
                self.failures.append("%s: not the bytes of %s" % (name, os.path.basename(source)))

    def record(self, text):
        data = self.run.read("update.cfg")
        self.equal("update.cfg", text, None if data is None else data.decode("cp949"))

    def opened(self, times):
        self.equal("times the product was opened", times, self.run.started_programs().count(PRODUCT))

    def update_folder_empty(self):
        folder = os.path.join(self.run.app, "Update")
        left = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        self.equal("left in the update folder", [], [name for name in left if name != "update.log"])

    def log(self, *patterns):
        """The last run's lines of the run log: each carries its stamp, and
        each pattern (a regular expression) matches one of their messages."""
        data = self.run.read(RUN_LOG)
        if data is None:
            self.failures.append("no run log")
            return
        lines = data.decode("cp949").split("\r\n")
        self.equal("the run log's last line end", "", lines.pop())
        messages = []
        for line in lines:
            match = LOG_LINE.fullmatch(line)
            if not match:
                self.failures.append("run log line without its stamp: %r" % line)
                continue
            if match.group(1).startswith("run start "):
                messages = []
            messages.append(match.group(1))
        for pattern in patterns:
            if not any(re.search(pattern, message) for message in messages):
                self.failures.append("run log: no line matches %r in\n        %s" % (
                    pattern, "\n        ".join(messages)))

    def downloads(self, expected):
        """The paths fetched from the server after the check, in order."""
        self.equal("downloads", expected,
                   [line.split(" ")[1] for line in self.run.requests() if line.startswith("GET /files/")])


def installed_1_0(f):
    return {UPDATER: f.updater, PRODUCT: f.product_1_0, "samples.dat": f.samples_1_0}


def installed_1_1(f):
    return {UPDATER: f.updater, PRODUCT: f.product_1_1, "samples.dat": f.samples_1_1}


def _ends_at_start(box_steps):
    """A start-up check that ends the dialog: nothing changes, the product is opened."""
    def scenario(run, check):
        install_1_0(run)
        run.serve(release_1_1(run.fixtures))
        box_steps(run)
        check.session(run.finish())
        check.files(installed_1_0(run.fixtures))
        check.record(OLD_DATE)
        check.downloads([])
        check.opened(1)
    return scenario


def _earlier_runs_log(size):
    """A run log of earlier runs' lines, at least size bytes."""
    lines = []
    while sum(len(line) for line in lines) < size:
        lines.append(b"2026-01-15 18:00:00.000 [7] old line %d\r\n" % len(lines))
    return b"".join(lines)


def _nothing_to_update(run, check):
    f = run.fixtures
    for name, source in installed_1_1(f).items():
        run.install(name, source)
    # A log past its bound: the start cuts it to its later half.
    old_log = _earlier_runs_log(300 * 1024)
    os.makedirs(os.path.join(run.app, "Update"))
    with open(os.path.join(run.app, RUN_LOG), "wb") as log:
        log.write(old_log)
    run.serve(release_1_1(f))
    run.start()
    run.answer_box(M6_NOTHING)
    check.session(run.finish())
    check.files(installed_1_1(f))
    check.record(None)
    check.downloads([])
    check.opened(1)
    check.log(r"^run start QuillarioUpdate 1\.4\.\d+\.\d+, 64-bit, product \"\", program \".*QuillarioPlus\.exe\"",
              r"^excel: bitness 1 ", r"^probe 127\.0\.0\.2: answered$",
              r"^check: HTTP status 200, content type \"text/xml\", answer \d+ bytes$",
              r"^pending: component QUILLARIOPLUS, VERSION \"1\.1\.0\.0\", EXENAME \"QuillarioPlus\.exe\" "
              r"installed \"1\.1\.0\.0\": up to date",
              r"^end at start: \"업데이트할 내용이 없습니다\.\"$", r"^run end: opening ")
    log = run.read(RUN_LOG)
    kept = log[:log.find(b"] run start ")]
    kept = kept[:kept.rfind(b"\r\n") + 2]
    check.equal("the log cut below its bound", True, len(log) < LOG_LIMIT)
    check.equal("the earlier lines kept: the later half, from a line start", True,
                len(old_log) // 2 - 64 < len(kept) <= len(old_log) // 2 and old_log.endswith(kept)
                and old_log[-len(kept) - 2:-len(kept)] == b"\r\n")


def _record_is_current(third_argument, box):
    """update.cfg holds the answer's DATE: nothing is compared; argument 3 chooses the message."""
    def scenario(run, check):
        install_1_0(run)
        run.write_record(DATE)
        run.serve(release_1_1(run.fixtures))
        run.start("", run.product_path(), third_argument)
        run.answer_box(box)
        check.session(run.finish())
        check.files(installed_1_0(run.fixtures))
        check.record(DATE)
        check.downloads([])
        check.opened(1)
    return scenario


def _no_reachable_host(run):
    run.debug_host = SILENT_HOST
    run.start()
    run.answer_box(M4_NO_SERVER)


def _excel_32_bit(run):
    run.excel = "X86"
    run.start()
    run.answer_box(M2_EXCEL_32)


def _no_excel(run):
    run.excel = None
    run.start()
    run.answer_box(M1_NO_EXCEL)
    run.answer_box(M2_EXCEL_32)


def _full_update(run, check):
    f = run.fixtures
    install_1_0(run)
    run.serve(release_1_1(f))
    run.start()
    run.answer_box(COMPLETED)
    check.session(run.finish())
    check.files(installed_1_1(f))
    check.record(DATE)
    check.update_folder_empty()
    check.equal("programs started", ["QuillarioSetup.exe.tmp", PRODUCT], run.started_programs())
    check.log(r"^entry samples\.dat \(URL /files/samples\.dat, VERSION \"\"\): fetched, no VERSION given$",
              r"^verify samples\.dat: SIZE \"\d+\" matches, SHA256 not given$",
              r"^unpack .*\\Update\\samples\.dat\.tmp: first item written to .*samples_release_1_1\.dat$",
              r"^signature .*QuillarioSetup\.exe\.tmp: accepted, signer \"[^\"]+\"$",
              r"^step SRCRUN QuillarioSetup\.exe: done, in place 1$",
              r"^update\.cfg written: DATE \"%s\"$" % DATE,
              r"^worker end: finished, failed 0, restart needed 0, update\.cfg given the DATE, error \"\"$",
              r"^final message: completed$", r"^run end: opening ")


def _excel_running_addin(run, check):
    """The add-in waits for Excel: M7 again while it runs, the update once it is closed."""
    f = run.fixtures
    install_1_0(run)
    run.serve(release_1_1(f))
    run.start_excel()
    run.start("excel", run.product_path())
    run.answer_box(M7_EXCEL_RUNNING)
    run.step("box", *M7_EXCEL_RUNNING)
    run.step("touch", windows_path(run.signal("excel-quit")))
    run.step("settle", "EXCEL.EXE")
    run.step("press", "OK")
    run.answer_box(COMPLETED)
    check.session(run.finish())
    check.files(installed_1_1(f))
    check.record(DATE)
    check.opened(1)


def _failed_download(product_options, samples_options, box, log):
    """A download that fails or comes short: nothing is installed, the record
    stays. log(fixtures) gives the patterns the run log must show."""
    def scenario(run, check):
        f = run.fixtures
        install_1_0(run)
        run.serve(Release(DATE, [product_component(product_entry(f, **product_options),
                                                   samples_entry(f, **samples_options), setup_entry(f))]))
        run.start()
        run.answer_box(box)
        check.session(run.finish())
        check.files(installed_1_0(f))
        check.record(OLD_DATE)
        check.equal("programs started", [PRODUCT], run.started_programs())
        check.log(*log(f), r"^worker end: finished, failed 1, restart needed 0, update\.cfg left as it was, error ",
                  r"^final message: %s$" % re.escape(box[1].split("\n")[0]))
    return scenario


def _not_found_log(f):
    return [r"^download /files/QuillarioPlus\.exe: HTTP status 404, announced 0 bytes, received 0 bytes, result 0, "
            r"complete 0$"]


def _size_mismatch_log(f):
    size = os.path.getsize(f.samples_zip)
    return [r"^download /files/samples\.dat: HTTP status 200, announced %d bytes, received %d bytes, result %d, "
            r"complete 1$" % (size, size, size),
            r"^verify samples\.dat: SIZE \"%d\" differs, SHA256 not tested$" % (size + 1)]


def core_release(f):
    return Release(DATE, [product_component(product_entry(f), Entry(CORE, f.core_1_1, ["COPY"]))])


def _file_in_use(restart):
    """A file held open: the restart question. No: the product opens and the
    file is replaced at the next Windows start. Yes (the file released
    first): Windows restarts, the file is replaced, the product stays closed."""
    def scenario(run, check):
        f = run.fixtures
        install_1_0(run)
        run.install(CORE, f.core_1_0)
        run.serve(core_release(f))
        run.hold(CORE)
        run.start()
        run.step("box", *RESTART_QUESTION)
        if restart:
            run.step("touch", windows_path(run.signal("release")))
            run.step("settle", "FileHolder.exe")
            run.step("press", "YES")
        else:
            run.step("press", "NO")
            run.answer_box(RESTART_DECLINED)
        check.session(run.finish())
        check.log(r"^move now .*\\QuillarioCore\.dll: error \d+ \(.+\)$",
                  r"^move at next start .*\\QuillarioCore\.dll: done$", r"^final message: restart question$",
                  r"^restart question answered %s$" % ("yes" if restart else "no"),
                  r"^run end: %s" % ("Windows restarts" if restart else "opening"))
        check.record(DATE)
        check.opened(0 if restart else 1)
        check.files({PRODUCT: f.product_1_1, CORE: f.core_1_1 if restart else f.core_1_0})
        if not restart:
            check.session(run.session(), exit_code=None)
            check.files({CORE: f.core_1_1})
        check.update_folder_empty()
    return scenario


def _unsigned_installer(run, check):
    f = run.fixtures
    install_1_0(run)
    run.serve(Release(DATE, [product_component(setup_entry(f, source=f.standin))]))
    run.start()
    run.answer_box(INSTALL_REFUSED)
    check.session(run.finish())
    check.files(installed_1_0(f))
    check.record(OLD_DATE)
    check.equal("programs started", [PRODUCT], run.started_programs())
    check.log(r"^signature .*\\Update\\QuillarioSetup\.exe\.tmp: refused, error 0x800B0100 \(.+\), signer \"\"$",
              r"^step SRCRUN QuillarioSetup\.exe: failed, in place 1$",
              r"^worker end: finished, failed 1, restart needed 0, update\.cfg left as it was, error ")


def _self_update(run, check):
    """The updater replaces itself through update.bat, which starts the new
    updater; that run installs the rest and opens the product."""
    f = run.fixtures
    # Where programs usually live: the batch must cope with blanks and Hangul.
    run.place_program_folder("Program Files/퀼라리오 플러스")
    install_1_0(run)
    updater = Component("QUILLARIOUPDATE", NEXT_UPDATER_VERSION, UPDATER,
                        [Entry(UPDATER, f.updater_next, ["COPY"], version=NEXT_UPDATER_VERSION)])
    run.serve(Release(DATE, [updater, product_component(product_entry(f))]))
    run.start("plus", run.product_path())
    # The first run hands over to update.bat and ends without a message.
    run.step("end", END_WITHIN_MS)
    run.answer_box(COMPLETED)
    check.session(run.finish())
    check.files({UPDATER: f.updater_next, PRODUCT: f.product_1_1})
    check.record(DATE)
    check.opened(1)
    check.equal("update checks", 2, run.requests().count("POST /kiv/checkupdate.php HTTP/1.0"))
    update_folder = windows_path(os.path.join(run.app, "Update"))
    app_updater = windows_path(os.path.join(run.app, UPDATER))
    source = update_folder + "\\" + UPDATER + ".tmp"
    batch = ('@ping 1.1.1.1 -n 1 -w 3000 > nul\r\nCOPY "%s" "%s"\r\nDEL "%s"\r\n"%s" "PLUS" "%s" 1\r\nexit\r\n' % (
        source, app_updater, source, app_updater, run.product_path()))
    check.equal("update.bat", batch.encode("cp949"), run.read("Update/update.bat"))
    check.equal("new updater left in the update folder", None, run.read("Update/" + UPDATER + ".tmp"))


def _cancel_slow_download(run, check):
    f = run.fixtures
    install_1_0(run)
    run.serve(release_1_1(f, route=TRICKLE))
    run.start()
    run.step("cancel", CANCEL_LIMIT_MS)
    check.session(run.finish())
    check.log(r"^cancel: the worker is asked to stop$", r"^run end: opening ")
    check.files(installed_1_0(f))
    check.record(OLD_DATE)
    check.opened(1)


SCENARIOS = {
    "nothing-to-update": _nothing_to_update,
    "relaunched-nothing-left": _record_is_current("1", COMPLETED),
    "empty-third-argument": _record_is_current("", M6_NOTHING),
    "no-reachable-host": _ends_at_start(_no_reachable_host),
    "excel-32-bit": _ends_at_start(_excel_32_bit),
    "no-excel": _ends_at_start(_no_excel),
    "excel-running-addin": _excel_running_addin,
    "full-update": _full_update,
    "download-failure": _failed_download({"route": {"status": 404}}, {}, DOWNLOAD_FAILED, _not_found_log),
    "size-mismatch": _failed_download({}, {"size": lambda real: real + 1}, DOWNLOAD_INCOMPLETE, _size_mismatch_log),
    "file-in-use-restart-declined": _file_in_use(restart=False),
    "file-in-use-restart": _file_in_use(restart=True),
    "unsigned-installer": _unsigned_installer,
    "self-update": _self_update,
    "cancel-slow-download": _cancel_slow_download,
}


def main():
    build_dir, chosen = sys.argv[1], sys.argv[2:]
    unknown = [name for name in chosen if name not in SCENARIOS]
    if unknown:
        sys.exit("scenarios.py: unknown scenario %s" % ", ".join(unknown))
    fixtures = Fixtures(os.path.join(build_dir))
    server = start_server()
    prefix = os.path.join(fixtures.build_dir, "e2e-prefix")
    began = time.monotonic()
    failed = []
    for name, scenario in SCENARIOS.items():
        if chosen and name not in chosen:
            continue
        run = Run(fixtures, server, name, prefix)
        check = Checks(run)
        started = time.monotonic()
        try:
            scenario(run, check)
        except Exception as error:  # a broken scenario fails alone
            check.failures.append("%s: %s" % (type(error).__name__, error))
        seconds = time.monotonic() - started
        status = "ok" if not check.failures else "FAILED"
        print("%-30s %-6s %5.1f s" % (name, status, seconds), flush=True)
        for session in run.sessions:
            for key, value in session.measured.items():
                if key != "exit":
                    print("    %s %d" % (key, value), flush=True)
        for failure in check.failures:
            print("    " + failure, flush=True)
        if check.failures:
            failed.append(name)
    print("%d scenarios, %d failed, %.1f s in all" % (
        len(chosen) if chosen else len(SCENARIOS), len(failed), time.monotonic() - began))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
