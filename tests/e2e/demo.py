"""The demo: release 1.0 of the sample product is installed in a fresh
program folder, the bundled test server offers release 1.1 (a program
replaced by COPY, a data file from a ZIP archive, a signed installer run by
SRCRUN) in a signed answer, and QuillarioUpdate.exe is started as the product
starts it. The installed updater is the build that trusts the test key "old"
(made at build time), as a maker's updater trusts the maker's key. Nobody
clicks; the demo only closes the final message after its screenshot.

Usage: demo.py BUILD_DIR   (inside scripts/isolated, whose Wine prefix it uses)"""

import os
import re
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import (CHECK_PAGE, COMPLETED, PRODUCT, SERVER_HOST, UPDATER, Fixtures, Run, file_version,  # noqa: E402
                 install_1_0, release_1_1, start_server)
from answer_signer import signed_answer  # noqa: E402

# Slow enough that the bar is seen half-way, quick enough for a demo.
TRICKLE = {"chunk": 8192, "delay_ms": 60}


def describe(folder):
    """Each file of the folder with its file version, or its size."""
    found = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not os.path.isfile(path) or name == "update.cfg":
            continue
        with open(path, "rb") as f:
            data = f.read()
        version = file_version(data)
        found[name] = "version " + version if version else "%d bytes" % len(data)
    return found


def main():
    fixtures = Fixtures(sys.argv[1])
    shots = fixtures.screenshots
    run = Run(fixtures, start_server(), "demo", os.environ["WINEPREFIX"], nested=False,
              shot=os.path.join(shots, "demo-complete.png"))
    install_1_0(run)
    run.install(UPDATER, fixtures.program("QuillarioUpdateKeyOld.exe"))
    before = describe(run.app)
    record_before = run.read("update.cfg")

    release = release_1_1(fixtures, route=TRICKLE)
    script = release.script()
    # A serial above any this prefix accepted in an earlier demo.
    script["routes"][CHECK_PAGE]["body"] = signed_answer(
        release.answer(digests=True), os.path.join(fixtures.build_dir, "answer-test-keys"), serial=int(time.time()))
    run.server.reset()
    run.server.host(SERVER_HOST, script)
    run.start()
    run.step("midway", os.path.join(shots, "demo-download.png"))
    run.answer_box(COMPLETED)
    session = run.finish()
    if session.returncode != 0:
        sys.exit("demo: the run did not go as expected: " + session.stderr.strip())

    after = describe(run.app)
    print("demo: program folder %s" % run.app)
    for name in sorted(set(before) | set(after)):
        print("  %-22s %-18s -> %s" % (name, before.get(name, "(none)"), after.get(name, "(none)")))
    print("  update.cfg: %r -> %r" % (record_before.decode("cp949"), (run.read("update.cfg") or b"").decode("cp949")))
    verdict = re.search(rb"answer verdict [^\r\n]*", run.read("Update/update.log") or b"")
    print("  the answer's signature: %s" % (verdict.group(0).decode() if verdict else "(not in the run log)"))
    started = run.started_programs()
    print("  installer run: %s; product opened: %s" % (
        "yes" if "QuillarioSetup.exe.tmp" in started else "no", "yes" if PRODUCT in started else "no"))
    print("demo: screenshots %s and %s" % (os.path.join(shots, "demo-download.png"), run.shot))


if __name__ == "__main__":
    main()
