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
    M6_NOTHING, M7_EXCEL_RUNNING, OLD_DATE, PRODUCT, RESTART_DECLINED, RESTART_QUESTION, SERVER_HOST, SILENT_HOST,
    UPDATER,
    Component, Entry, Fixtures, Release, Run, install_1_0, product_component, product_entry, release_1_1,
    samples_entry, setup_entry, start_server, windows_path)

CORE = "QuillarioCore.dll"
LATER_DATE = "2026-04-20 11:00"
LATER_HOST = "127.0.0.3"
NEXT_UPDATER_VERSION = "1.4.2.2"
CANCEL_LIMIT_MS = 2000
# Slow enough that cancel comes while the first download runs.
TRICKLE = {"chunk": 4096, "delay_ms": 250}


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
        self.equal("left in the update folder", [], sorted(os.listdir(folder)) if os.path.isdir(folder) else [])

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


def _nothing_to_update(run, check):
    f = run.fixtures
    for name, source in installed_1_1(f).items():
        run.install(name, source)
    run.serve(release_1_1(f))
    run.start()
    run.answer_box(M6_NOTHING)
    check.session(run.finish())
    check.files(installed_1_1(f))
    check.record(None)
    check.downloads([])
    check.opened(1)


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


def _failed_download(product_options, samples_options, box):
    """A download that fails or comes short: nothing is installed, the record stays."""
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
    return scenario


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
        check.record(DATE)
        check.opened(0 if restart else 1)
        check.files({PRODUCT: f.product_1_1, CORE: f.core_1_1 if restart else f.core_1_0})
        if not restart:
            check.session(run.session(), exit_code=None)
            check.files({CORE: f.core_1_1})
        check.update_folder_empty()
    return scenario


def _scheduled_then_failed_run(run, check):
    """A replacement left for the next start (restart declined), then a run
    in the same Windows session fetches the same FILENAME and gets it cut
    short: the next start still installs the complete file of the first."""
    f = run.fixtures
    install_1_0(run)
    run.install(CORE, f.core_1_0)
    later = Release(LATER_DATE, [Component("QUILLARIOPLUS", "1.2.0.0", PRODUCT, [
        Entry(CORE, f.core_1_1, ["COPY"], route={"cut_after": 5000})])])
    run.server.reset()
    run.server.host(SERVER_HOST, core_release(f).script())
    run.server.host(LATER_HOST, later.script())
    run.hold(CORE)
    run.start()
    run.step("box", *RESTART_QUESTION)
    run.step("press", "NO")
    run.answer_box(RESTART_DECLINED)
    run.step("end", END_WITHIN_MS)
    run.debug_host = LATER_HOST
    run.start()
    run.answer_box(DOWNLOAD_INCOMPLETE)
    check.session(run.finish())
    check.equal("downloads of the later run", ["/files/" + CORE],
                [line.split(" ")[1] for line in run.requests(LATER_HOST) if line.startswith("GET /files/")])
    check.files({CORE: f.core_1_0})
    check.session(run.session(), exit_code=None)
    check.files({PRODUCT: f.product_1_1, CORE: f.core_1_1})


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
    # The batch took the new updater from a staging folder of its own, then
    # removed it: only the batch stays.
    app_updater = windows_path(os.path.join(run.app, UPDATER))
    update_folder = windows_path(os.path.join(run.app, "Update"))
    batch = (run.read("Update/update.bat") or b"").decode("cp949")
    copy_line = r'^copy /y "%s\\[0-9a-f]{16}\\%s\.tmp" "%s\.new" > nul\r$' % (
        re.escape(update_folder), re.escape(UPDATER), re.escape(app_updater))
    check.equal("update.bat copies from a staging folder", True, re.search(copy_line, batch, re.MULTILINE) is not None)
    relaunch = '\r\n:relaunch\r\n"%s" "PLUS" "%s" 1\r\nexit\r\n' % (app_updater, run.product_path())
    check.equal("update.bat ends by starting the updater", True, batch.endswith(relaunch))
    check.equal("left in the update folder", ["update.bat"], sorted(os.listdir(os.path.join(run.app, "Update"))))


def _cancel_slow_download(run, check):
    f = run.fixtures
    install_1_0(run)
    run.serve(release_1_1(f, route=TRICKLE))
    run.start()
    run.step("cancel", CANCEL_LIMIT_MS)
    check.session(run.finish())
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
    "download-failure": _failed_download({"route": {"status": 404}}, {}, DOWNLOAD_FAILED),
    "size-mismatch": _failed_download({}, {"size": lambda real: real + 1}, DOWNLOAD_INCOMPLETE),
    "file-in-use-restart-declined": _file_in_use(restart=False),
    "file-in-use-restart": _file_in_use(restart=True),
    "scheduled-then-failed-run": _scheduled_then_failed_run,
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
