"""End-to-end scenarios of QuillarioUpdate.exe: each in a fresh Wine session
of the e2e prefix, against the scripted update server, driven like a user
would through e2e_driver.exe. Prints one line per scenario with its time.

Usage: scenarios.py BUILD_DIR [SCENARIO...]   (inside scripts/isolated)"""

import os
import re
import sys
import time
import zipfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import (  # noqa: E402
    REPLACE_FAILED, COMPLETED, DATE, DOWNLOAD_FAILED, END_WITHIN_MS, DOWNLOAD_INCOMPLETE, INSTALL_REFUSED, M1_NO_EXCEL, M2_EXCEL_32, M4_NO_SERVER,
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
# Longer than the dialog ever waits for a worker stuck in a download.
SLOW_INSTALLER_MS = 3000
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

    def update_folder_holds(self, *names):
        """The update folder holds these names besides the run log, nothing else."""
        folder = os.path.join(self.run.app, "Update")
        left = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        self.equal("left in the update folder", sorted(names), [name for name in left if name != "update.log"])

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


def _cancel_while_installer_runs(run):
    """Cancel while the installer, the run's last step, takes its time."""
    run.slow_installer(SLOW_INSTALLER_MS)
    run.step("await", windows_path(run.signal("installer-running")))
    run.step("stop")


def _full_update(cancel_during_installer=False):
    """The release installed whole. Cancelled while the last step runs, the
    step ends the run: the dialog waits for it and ends as after any run."""
    def scenario(run, check):
        f = run.fixtures
        install_1_0(run)
        run.serve(release_1_1(f))
        run.start()
        if cancel_during_installer:
            _cancel_while_installer_runs(run)
        run.answer_box(COMPLETED)
        check.session(run.finish())
        check.files(installed_1_1(f))
        check.record(DATE)
        check.update_folder_holds()
        check.equal("programs started", ["QuillarioSetup.exe.tmp", PRODUCT], run.started_programs())
        check.log(r"^entry samples\.dat \(URL /files/samples\.dat, VERSION \"\"\): fetched, no VERSION given$",
                  r"^verify samples\.dat: SIZE \"\d+\" matches, SHA256 not given$",
                  r"^unpack .*\\Update\\samples\.dat\.tmp: first item written to .*samples_release_1_1\.dat$",
                  r"^signature .*QuillarioSetup\.exe\.tmp: accepted, signer \"[^\"]+\"$",
                  r"^step SRCRUN QuillarioSetup\.exe: done, in place 1$",
                  r"^update\.cfg written: DATE \"%s\"$" % DATE,
                  r"^worker end: finished, failed 0, restart needed 0, update\.cfg given the DATE, error \"\"$",
                  r"^final message: completed$", r"^run end: opening ")
    return scenario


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


def _cut_short_log(f):
    return [r"^download /files/QuillarioPlus\.exe: HTTP status 200, announced 100000 bytes, received 40000 bytes, "
            r"result 40000, complete 0$"]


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
        check.log(r"^backup: move aside .*\\QuillarioCore\.dll: error \d+ \(.+\)$",
                  r"^move at next start .*\\QuillarioCore\.dll: done$", r"^final message: restart question$",
                  r"^restart question answered %s$" % ("yes" if restart else "no"),
                  r"^run end: %s" % ("Windows restarts" if restart else "opening"))
        check.record(DATE)
        check.opened(0 if restart else 1)
        check.files({PRODUCT: f.product_1_1, CORE: f.core_1_1 if restart else f.core_1_0})
        if not restart:
            check.session(run.session(), exit_code=None)
            check.files({CORE: f.core_1_1})
        check.update_folder_holds()
    return scenario


def _declined_then_later_run(run, core_entry, release_held_file=False):
    """The core file held, so its replacement is left for the next start and
    the restart declined; then, in the same Windows session (the file let go
    first when release_held_file), the next run starts against a later
    release whose one entry is core_entry."""
    f = run.fixtures
    install_1_0(run)
    run.install(CORE, f.core_1_0)
    later = Release(LATER_DATE, [Component("QUILLARIOPLUS", "1.2.0.0", PRODUCT, [core_entry])])
    run.server.reset()
    run.server.host(SERVER_HOST, core_release(f).script())
    run.server.host(LATER_HOST, later.script())
    run.hold(CORE)
    run.start()
    run.step("box", *RESTART_QUESTION)
    run.step("press", "NO")
    run.answer_box(RESTART_DECLINED)
    run.step("end", END_WITHIN_MS)
    if release_held_file:
        run.step("touch", windows_path(run.signal("release")))
        run.step("settle", "FileHolder.exe")
    run.debug_host = LATER_HOST
    run.start()


def _scheduled_then_failed_run(run, check):
    """A replacement left for the next start (restart declined), then a run
    in the same Windows session fetches the same FILENAME and gets it cut
    short: the next start still installs the complete file of the first."""
    f = run.fixtures
    _declined_then_later_run(run, Entry(CORE, f.core_1_1, ["COPY"], route={"cut_after": 5000}))
    # Shorter than its Content-Length: a failed download.
    run.answer_box(DOWNLOAD_FAILED)
    check.session(run.finish())
    check.equal("downloads of the later run", ["/files/" + CORE],
                [line.split(" ")[1] for line in run.requests(LATER_HOST) if line.startswith("GET /files/")])
    check.files({CORE: f.core_1_0})
    check.session(run.session(), exit_code=None)
    check.files({PRODUCT: f.product_1_1, CORE: f.core_1_1})


def _scheduled_then_newer_release(run, check):
    """A replacement left for the next start (restart declined); the file is
    free again when a newer release brings the same FILENAME. Put in place at
    once, it would be overwritten at the next start by the older file, so it
    waits for that start too, recorded after the older one: the newer file
    is what stays installed."""
    f = run.fixtures
    _declined_then_later_run(run, Entry(CORE, f.core_1_2, ["COPY"]), release_held_file=True)
    run.step("box", *RESTART_QUESTION)
    run.step("press", "NO")
    run.answer_box(RESTART_DECLINED)
    check.session(run.finish())
    check.log(r"^move now .*\\QuillarioCore\.dll: waits behind a move at the next start$",
              r"^move at next start .*\\QuillarioCore\.dll: done$")
    check.record(LATER_DATE)
    check.files({CORE: f.core_1_0})
    check.session(run.session(), exit_code=None)
    check.files({PRODUCT: f.product_1_1, CORE: f.core_1_2})
    check.update_folder_holds()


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
    check.update_folder_holds("update.bat")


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


def _no_backup_left(check):
    """No run folder of the install phase (journal, backups) is left behind."""
    folder = os.path.join(check.run.app, "Update")
    left = [name for name in (os.listdir(folder) if os.path.isdir(folder) else [])
            if os.path.exists(os.path.join(folder, name, "install.journal"))]
    check.equal("journals left in the update folder", [], left)


def _refused_installer_after_copies(run, check):
    """Two files replaced, then the installer fails its signature check
    before it starts: both are put back byte for byte, update.cfg stays."""
    f = run.fixtures
    install_1_0(run)
    run.install(CORE, f.core_1_0)
    run.serve(Release(DATE, [product_component(product_entry(f), Entry(CORE, f.core_1_1, ["COPY"]),
                                               setup_entry(f, source=f.standin))]))
    run.start()
    run.answer_box(INSTALL_REFUSED)
    check.session(run.finish())
    check.files(dict(installed_1_0(f), **{CORE: f.core_1_0}))
    check.record(OLD_DATE)
    check.equal("programs started", [PRODUCT], run.started_programs())
    check.log(r"^step COPY QuillarioCore\.dll: done, in place 1$",
              r"^step SRCRUN QuillarioSetup\.exe: failed, in place 1$",
              r"^install phase failed: the changes not kept are undone$",
              r"^rollback: 2 changes undone in .*\\Update\\[0-9a-f]{16}$")
    _no_backup_left(check)


SESSION_MANAGER = "System\\CurrentControlSet\\Control\\Session Manager"
PENDING_MOVES = "PendingFileRenameOperations"


def _scheduling_refused_after_copies(run, check):
    """The third file is held open, so its replacement must wait for the
    next start; but the system's list of moves is damaged (not a list of
    strings) and refuses it. The whole phase is put back: the two files
    already replaced are the old ones again, no restart is asked, and
    update.cfg keeps its date."""
    f = run.fixtures
    install_1_0(run)
    run.install(CORE, f.core_1_0)
    run.serve(Release(DATE, [product_component(product_entry(f), samples_entry(f),
                                               Entry(CORE, f.core_1_1, ["COPY"]))]))
    run.hold(CORE)
    run.step("reg", "HKLM", SESSION_MANAGER, PENDING_MOVES, "damaged")
    run.start()
    run.answer_box(REPLACE_FAILED)
    run.step("unset", "HKLM", SESSION_MANAGER, PENDING_MOVES)
    check.session(run.finish())
    check.files(dict(installed_1_0(f), **{CORE: f.core_1_0}))
    check.record(OLD_DATE)
    check.opened(1)
    check.log(r"^step COPY samples\.dat: done, in place 1$",
              r"^move at next start .*\\QuillarioCore\.dll: .+$",
              r"^install phase failed: the changes not kept are undone$",
              r"^rollback: \d+ changes undone in .*\\Update\\[0-9a-f]{16}$")
    # Whatever stopped before the value was taken away, the next session
    # must not inherit it.
    run.step("unset", "HKLM", SESSION_MANAGER, PENDING_MOVES)
    check.session(run.session(), exit_code=None)
    check.files(dict(installed_1_0(f), **{CORE: f.core_1_0}))
    _no_backup_left(check)


# An archive whose one item takes long to unpack: ends the run while it does.
HUGE_ITEM_BYTES = 1 << 30


def _huge_archive(run):
    path = os.path.join(run.root, "huge.zip")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as archive:
        with archive.open("huge.dat", "w", force_zip64=False) as item:
            zeros = bytes(1 << 20)
            for _ in range(HUGE_ITEM_BYTES >> 20):
                item.write(zeros)
    return path


def _killed_mid_install(run, check):
    """Killed while it unpacks, after two files were replaced: the next
    start puts both back before anything else, silently."""
    f = run.fixtures
    install_1_0(run)
    run.install(CORE, f.core_1_0)
    run.serve(Release(DATE, [product_component(product_entry(f), Entry(CORE, f.core_1_1, ["COPY"]),
                                               Entry("huge.dat", _huge_archive(run), ["UNCOMPRESS", "COPY"]))]))
    run.start()
    run.step("killon", windows_path(os.path.join(run.app, RUN_LOG)), "step COPY QuillarioCore.dll: done")
    check.session(run.session(), exit_code=None)
    check.equal("huge.dat installed", False, run.read("huge.dat") is not None)
    run.debug_host = SILENT_HOST
    run.start()
    run.answer_box(M4_NO_SERVER)
    check.session(run.finish())
    check.files(dict(installed_1_0(f), **{CORE: f.core_1_0}))
    check.record(OLD_DATE)
    check.log(r"^install journal found in .*\\Update\\[0-9a-f]{16}$",
              r"^rollback: 3 changes undone in ")
    _no_backup_left(check)
    for name in os.listdir(os.path.join(run.app, "Update")):
        if name.startswith("huge"):
            os.remove(os.path.join(run.app, "Update", name))


def _cancel_during_last_install_restart(run, check):
    """Cancelled while the last step runs, with a replacement left for the
    next start: the restart question comes; declined, the file is replaced
    at the next start."""
    f = run.fixtures
    install_1_0(run)
    run.install(CORE, f.core_1_0)
    run.serve(Release(DATE, [product_component(product_entry(f), Entry(CORE, f.core_1_1, ["COPY"]),
                                               setup_entry(f))]))
    run.hold(CORE)
    run.start()
    _cancel_while_installer_runs(run)
    run.answer_box(RESTART_QUESTION, "NO")
    run.answer_box(RESTART_DECLINED)
    check.session(run.finish())
    check.record(DATE)
    check.opened(1)
    check.files({PRODUCT: f.product_1_1, CORE: f.core_1_0})
    check.session(run.session(), exit_code=None)
    check.files({CORE: f.core_1_1})


def _second_updater(run, check):
    """The add-in starts an updater while the product's runs: the second
    shows nothing, opens the product and ends; the first updates alone."""
    f = run.fixtures
    install_1_0(run)
    run.serve(Release(DATE, [product_component(product_entry(f, route=TRICKLE), samples_entry(f),
                                               setup_entry(f))]))
    run.start()
    run.step("midway", os.path.join(run.root, "first-downloading.png"))
    run.step("run", windows_path(os.path.join(run.app, UPDATER)), "excel", run.product_path())
    run.answer_box(COMPLETED)
    check.session(run.finish())
    check.files(installed_1_1(f))
    check.record(DATE)
    check.opened(2)
    check.equal("update checks", 1, run.requests().count("POST /kiv/checkupdate.php HTTP/1.0"))
    check.downloads(["/files/" + PRODUCT, "/files/samples.dat", "/files/QuillarioSetup.exe"])


SCENARIOS = {
    "nothing-to-update": _nothing_to_update,
    "relaunched-nothing-left": _record_is_current("1", COMPLETED),
    "empty-third-argument": _record_is_current("", M6_NOTHING),
    "no-reachable-host": _ends_at_start(_no_reachable_host),
    "excel-32-bit": _ends_at_start(_excel_32_bit),
    "no-excel": _ends_at_start(_no_excel),
    "excel-running-addin": _excel_running_addin,
    "full-update": _full_update(),
    "download-failure": _failed_download({"route": {"status": 404}}, {}, DOWNLOAD_FAILED, _not_found_log),
    "size-mismatch": _failed_download({}, {"size": lambda real: real + 1}, DOWNLOAD_INCOMPLETE, _size_mismatch_log),
    "download-cut-short": _failed_download({"size": None, "route": {"content_length": 100000, "cut_after": 40000}},
                                           {}, DOWNLOAD_FAILED, _cut_short_log),
    "file-in-use-restart-declined": _file_in_use(restart=False),
    "file-in-use-restart": _file_in_use(restart=True),
    "scheduled-then-failed-run": _scheduled_then_failed_run,
    "scheduled-then-newer-release": _scheduled_then_newer_release,
    "unsigned-installer": _unsigned_installer,
    "self-update": _self_update,
    "cancel-slow-download": _cancel_slow_download,
    "cancel-during-last-install": _full_update(cancel_during_installer=True),
    "cancel-during-last-install-restart": _cancel_during_last_install_restart,
    "second-updater": _second_updater,
    "refused-installer-after-copies": _refused_installer_after_copies,
    "scheduling-refused-after-copies": _scheduling_refused_after_copies,
    "killed-mid-install": _killed_mid_install,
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
