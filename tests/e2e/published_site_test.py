"""A release published by quillario-publish and served by nginx with the
configuration it generates: QuillarioCheck.exe finds the pending update, and
QuillarioUpdate.exe under Wine carries it out to the completion message.

Usage: published_site_test.py BUILD_DIR QUILLARIO_PUBLISH QUILLARIOCHECK_EXE PUBLISHER
(inside scripts/isolated: nginx listens on 127.0.0.1:80 of the namespace)"""

import hashlib
import http.client
import itertools
import os
import shutil
import socket
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "publish"))
from e2e import COMPLETED, END_WITHIN_MS, PRODUCT, UPDATER, Fixtures, Run, install_1_0, windows_path  # noqa: E402
import update_server  # noqa: E402  (on the path through e2e)
from scenarios import Checks  # noqa: E402
from site_answer import parse_answer  # noqa: E402

HOST = "127.0.0.1"
DATE = "2026-12-17 09:00"
SLUG = "2026-12-17-09-00"  # the release folder the tool names after DATE
NEXT_DATE = "2026-12-18 09:00"
MESSAGE = "Quillario Plus 1.1"
START_WITHIN_S = 20
STOP_AFTER = "QUILLARIO_PUBLISH_STOP_AFTER"  # the tool stops after that many steps
STOPPED = 75

RELEASE = """\
publisher = {publisher}
ca = {ca}
message = {message}

[component X64 QUILLARIOPLUS]
exename = {product}

[entry]
file = {product_file}
filename = {product}
action = COPY

[entry]
file = {samples_file}
filename = samples.dat
action = UNCOMPRESS COPY
zip = yes

[entry]
file = {readme_file}
filename = {readme}
action = COPY
"""

# A Hangul file name: the answer must carry it in code page 949.
README = "읽어보기.txt"

UPDATER_COMPONENT = """
[component X64 QUILLARIOUPDATE]
exename = {updater}

[entry]
file = {updater_file}
filename = {updater}
action = COPY
"""


def publish(tool, fixtures, publisher, folder, date, new_updater=False, stop_after=None, signed_product=None,
            keys=()):
    """Publishes into folder/site; with stop_after, the tool stops after that
    step and the exit code is returned instead of checked. signed_product and
    keys: the release signed for that product with those key files."""
    os.makedirs(folder, exist_ok=True)
    release = os.path.join(folder, "release-%s.ini" % date.split()[0])
    text = (("signed_product = %s\n" % signed_product) if signed_product else "") + RELEASE + (
        UPDATER_COMPONENT if new_updater else "")
    readme_file = os.path.join(folder, "readme.txt")
    with open(readme_file, "wb") as f:
        f.write("퀼라리오 플러스 1.1\r\n".encode("cp949"))
    with open(release, "w", encoding="utf-8") as f:
        f.write(text.format(publisher=publisher, ca=os.path.join(fixtures.build_dir, "test-pki", "root.pem"),
                            message=MESSAGE, product=PRODUCT, product_file=fixtures.product_1_1,
                            samples_file=fixtures.samples_1_1, readme_file=readme_file, readme=README, updater=UPDATER,
                            updater_file=fixtures.updater_next))
    site = os.path.join(folder, "site")
    env = {k: v for k, v in os.environ.items() if k != STOP_AFTER}
    if stop_after:
        env[STOP_AFTER] = str(stop_after)
    # The e2e programs are signed without a timestamp.
    command = [tool, release, "--date", date, "--out", site, "--listen", HOST, "--allow-unstamped"]
    for key in keys:
        command += ["--key", key]
    done = subprocess.run(command, env=env, stderr=subprocess.DEVNULL, timeout=120)
    if stop_after:
        return done.returncode
    done.check_returncode()
    return site


def fetch(method, path):
    """Status and body of one request to the site."""
    connection = http.client.HTTPConnection(HOST, 80, timeout=30)
    try:
        connection.request(method, path, body=b"" if method == "POST" else None)
        response = connection.getresponse()
        return response.status, response.read()
    finally:
        connection.close()


def next_release_goes_live(tool, fixtures, publisher, folder, failures):
    """Publishes the next release while nginx serves the first: the live
    answer is the new one, and every file the first answer names is still
    served whole."""
    previous = os.path.join(folder, "site", "releases", SLUG, "checkupdate.xml")
    with open(previous, "rb") as f:
        files = list(parse_answer(f.read()).iter("FILE"))
    publish(tool, fixtures, publisher, folder, NEXT_DATE, new_updater=True)
    status, body = fetch("POST", "/kiv/checkupdate.php")
    date = parse_answer(body).findtext("HEAD/DATE") if status == 200 else None
    if (status, date) != (200, NEXT_DATE):
        failures.append("live answer after the switch: expected 200 %s, found %d %s" % (NEXT_DATE, status, date))
    for entry in files:
        status, body = fetch("GET", entry.findtext("URL"))
        if (status, str(len(body))) != (200, entry.findtext("SIZE")):
            failures.append("previous release's %s: expected 200 with %s bytes, found %d with %d" % (
                entry.findtext("URL"), entry.findtext("SIZE"), status, len(body)))


def served_release(failures, what):
    """The DATE of the answer nginx gives, once every file it names is
    served whole; None after a failure."""
    status, body = fetch("POST", "/kiv/checkupdate.php")
    if status != 200:
        failures.append("%s: the answer came with %d" % (what, status))
        return None
    answer = parse_answer(body)
    for entry in answer.iter("FILE"):
        status, data = fetch("GET", entry.findtext("URL"))
        if (status, hashlib.sha256(data).hexdigest()) != (200, entry.findtext("SHA256")):
            failures.append("%s: %s came with %d and other bytes" % (what, entry.findtext("URL"), status))
            return None
    return answer.findtext("HEAD/DATE")


def publish_stopped_after_each_step(tool, fixtures, publisher, folder, failures):
    """Publishes the next release again and again, the tool stopped after
    each step in turn as a crash would stop it: nginx then answers with the
    previous release or the next one, each whole, and running the same
    command again makes the next one live."""
    publish(tool, fixtures, publisher, folder, DATE)
    site = os.path.join(folder, "site")
    base = os.path.join(folder, "base")
    shutil.copytree(site, base)
    lives = set()
    for step in itertools.count(1):
        shutil.rmtree(site)
        shutil.copytree(base, site)
        status = publish(tool, fixtures, publisher, folder, NEXT_DATE, new_updater=True, stop_after=step)
        if status == 0:
            break
        if status != STOPPED:
            failures.append("stop after step %d: the tool ended with %d" % (step, status))
            break
        nginx = start_nginx(site)
        try:
            live = served_release(failures, "stopped after step %d" % step)
            lives.add(live)
            if live == DATE:  # stopped before the switch
                publish(tool, fixtures, publisher, folder, NEXT_DATE, new_updater=True)
            live = served_release(failures, "run again after a stop after step %d" % step)
            if live != NEXT_DATE:
                failures.append("run again after a stop after step %d: %s is live" % (step, live))
        finally:
            stop_nginx(nginx)
    if lives != {DATE, NEXT_DATE}:
        failures.append("stops after %d steps left %s live, not the previous release and the next" % (step, lives))
    print("publish stopped after each of %d steps" % (step - 1), flush=True)


def start_nginx(site):
    """nginx in the foreground with the generated configuration, once it accepts."""
    nginx = subprocess.Popen(["nginx", "-c", os.path.join(site, "nginx.conf"), "-p", site, "-g", "daemon off;"])
    deadline = time.monotonic() + START_WITHIN_S
    while time.monotonic() < deadline:
        if nginx.poll() is not None:
            raise RuntimeError("nginx ended with %d" % nginx.returncode)
        try:
            socket.create_connection((HOST, 80), timeout=1).close()
            return nginx
        except OSError:
            time.sleep(0.05)
    nginx.terminate()
    raise RuntimeError("nginx did not accept within %d s" % START_WITHIN_S)


def stop_nginx(nginx):
    nginx.terminate()
    nginx.wait(timeout=30)


def main():
    build_dir, tool, check_program, publisher = sys.argv[1:5]
    if not os.path.isfile(tool):
        sys.exit("published_site_test: %s is missing: build the native build's quillario-publish" % tool)
    update_server.require_isolation()
    fixtures = Fixtures(build_dir)
    run = Run(fixtures, None, "published-site", os.path.join(fixtures.build_dir, "e2e-prefix"))
    run.debug_host = HOST
    install_1_0(run)
    # nginx.conf must carry a folder with a blank and a ';'.
    folder = os.path.join(run.root, "publish site;1")
    site = publish(tool, fixtures, publisher, folder, DATE)
    nginx = start_nginx(site)
    failures = []
    try:
        env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
        began = time.monotonic()
        done = subprocess.run([os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "wine-run"),
                               check_program, "--appdir", windows_path(run.app), "--platform", "X64", HOST],
                              capture_output=True, env=env, timeout=300)
        expected = ("host %s\ncheck result=1 answered=1\nmsg %s\npending result=1 steps=3 self=0\n" % (
            HOST, MESSAGE)).encode()
        out = done.stdout.replace(b"\r\n", b"\n")
        if (done.returncode, out) != (0, expected):
            failures.append("QuillarioCheck: expected %r, found %d %r" % (expected, done.returncode, out))
        print("QuillarioCheck %.1f s" % (time.monotonic() - began), flush=True)

        began = time.monotonic()
        check = Checks(run)
        run.start()
        run.answer_box(COMPLETED)
        check.session(run.finish())
        check.files({PRODUCT: fixtures.product_1_1, "samples.dat": fixtures.samples_1_1,
                     README: os.path.join(folder, "readme.txt")})
        check.record(DATE)
        check.update_folder_holds()
        failures += check.failures
        print("update under Wine %.1f s" % (time.monotonic() - began), flush=True)

        next_release_goes_live(tool, fixtures, publisher, folder, failures)
        began = time.monotonic()
        check = Checks(run)
        run.start("plus", run.product_path())
        # The first run hands over to update.bat, which starts the new updater.
        run.step("end", END_WITHIN_MS)
        run.answer_box(COMPLETED)
        check.session(run.finish())
        check.files({UPDATER: fixtures.updater_next, PRODUCT: fixtures.product_1_1,
                     "samples.dat": fixtures.samples_1_1})
        # The new updater found nothing left to install, so no run rewrote the record.
        check.record(DATE)
        check.equal("new updater left in the update folder", None, run.read("Update/" + UPDATER + ".tmp"))
        failures += check.failures
        print("self-update under Wine %.1f s" % (time.monotonic() - began), flush=True)
    finally:
        stop_nginx(nginx)
    publish_stopped_after_each_step(tool, fixtures, publisher, os.path.join(run.root, "stopped publish"), failures)
    for failure in failures:
        print("    " + failure, flush=True)
    if not failures:
        shutil.rmtree(run.root, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
