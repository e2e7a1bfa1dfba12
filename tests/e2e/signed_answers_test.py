"""Signed answers end to end: a release signed by quillario-publish with the
build's test keys, served by nginx on 127.0.0.1, and altered answers served by
a man in the middle on the update host's address (127.0.0.2, the scripted
server). The updater trusts only the test key "old" (or only "new"); every
attack ends as an unreachable server: M4, the product opened, nothing
downloaded, nothing installed, update.cfg as it was.

Usage: signed_answers_test.py BUILD_DIR QUILLARIO_PUBLISH QUILLARIOCHECK_KEY_OLD PUBLISHER
(inside scripts/isolated)"""

import os
import re
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import (CHECK_PAGE, COMPLETED, M4_NO_SERVER, OLD_DATE, PROBE_PAGE, PRODUCT, SERVER_HOST, UPDATER,  # noqa: E402
                 Fixtures, Run, install_1_0, start_server, windows_path)
from published_site_test import README, publish, start_nginx  # noqa: E402
from scenarios import Checks, installed_1_0  # noqa: E402
from answer_signer import PRODUCT_FAMILY, Signer  # noqa: E402

NGINX_HOST = "127.0.0.1"  # where publish() makes nginx listen
DATE = "2027-01-05 09:00"
SERIAL_KEY = "Software\\QUILLARIO\\QuillarioPlus\\OPTION"



def split(answer):
    at = answer.index(b"<!--QUSIG ")
    return answer[:at], answer[at:]


def with_facts(body, **changes):
    """The body with facts attributes replaced (values as text)."""
    for name, value in changes.items():
        body, count = re.subn(rb' %s="[^"]*"' % name.encode(), b' %s="%s"' % (name.encode(), value.encode()), body)
        assert count == 1, name
    return body


class Table:
    def __init__(self, fixtures, server, prefix, work):
        self.fixtures, self.server, self.prefix, self.work = fixtures, server, prefix, work
        site = os.path.join(work, "site")
        self.failures = []
        # The man in the middle serves the site's files too, for the rows that install.
        self.files = {}
        for top, _, names in os.walk(os.path.join(site, "releases")):
            for name in names:
                path = os.path.join(top, name)
                served = os.path.relpath(path, os.path.join(site, "releases"))
                if served.split(os.sep)[1:2] == ["files"]:
                    url = "/" + "/".join(served.split(os.sep)[1:])
                    self.files[url] = {"content_type": "application/octet-stream", "body_path": path}

    def run(self, name, updater, answer=None, installs=True, fresh_serial=False):
        """One row: the updater variant against nginx (answer None) or the
        man in the middle serving answer. installs: the valid outcome."""
        began = time.monotonic()
        run = Run(self.fixtures, self.server, "signed-" + name, self.prefix)
        check = Checks(run)
        install_1_0(run)
        run.install(UPDATER, updater)
        if fresh_serial:
            run.step("unreg", "HKCU", SERIAL_KEY)
        self.server.reset()
        if answer is None:
            run.debug_host = NGINX_HOST
        else:
            run.debug_host = SERVER_HOST
            self.server.host(SERVER_HOST, {"routes": dict(self.files, **{
                PROBE_PAGE: {"body": "<html>ok</html>"},
                CHECK_PAGE: {"content_type": "text/xml", "body": answer.decode("latin-1")}})})
        run.start()
        run.answer_box(COMPLETED if installs else M4_NO_SERVER)
        check.session(run.finish())
        f = self.fixtures
        if installs:
            check.files({UPDATER: updater, PRODUCT: f.product_1_1, "samples.dat": f.samples_1_1,
                         README: os.path.join(self.work, "readme.txt")})
            check.record(DATE)
        else:
            check.files(dict(installed_1_0(f), **{UPDATER: updater, README: None}))
            check.record(OLD_DATE)
            check.downloads([])
            check.update_folder_holds()
        check.opened(1)
        status = "ok" if not check.failures else "FAILED"
        print("%-34s %-6s %5.1f s" % (name, status, time.monotonic() - began), flush=True)
        self.failures += ["%s: %s" % (name, failure) for failure in check.failures]
        if not check.failures:
            shutil.rmtree(run.root, ignore_errors=True)


def main():
    build_dir, tool, check_program, publisher = sys.argv[1:5]
    fixtures = Fixtures(build_dir)
    keys_dir = os.path.join(fixtures.build_dir, "answer-test-keys")
    signer = Signer(keys_dir)
    old_only = fixtures.program("QuillarioUpdateKeyOld.exe")
    new_only = fixtures.program("QuillarioUpdateKeyNew.exe")
    server = start_server()
    prefix = os.path.join(fixtures.build_dir, "e2e-prefix")
    work = os.path.join(fixtures.work, "signed-site")
    shutil.rmtree(work, ignore_errors=True)
    # Signed with both keys, as during a rotation.
    site = publish(tool, fixtures, publisher, work, DATE, signed_product=PRODUCT_FAMILY,
                   keys=[os.path.join(keys_dir, "old.key"), os.path.join(keys_dir, "new.key")])
    with open(os.path.join(site, "checkupdate.xml"), "rb") as f:
        live = f.read()
    body, block = split(live)
    serial = int(re.search(rb'SERIAL="(\d+)"', body).group(1))
    now = int(time.time())

    table = Table(fixtures, server, prefix, work)
    nginx = start_nginx(site)
    try:
        env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
        done = subprocess.run([os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "wine-run"),
                               check_program, NGINX_HOST], capture_output=True, env=env, timeout=300)
        verdict = "answer verdict=accepted signed=1 serial=%d" % serial
        if done.returncode != 0 or verdict.encode() not in done.stdout:
            table.failures.append("QuillarioCheck: expected %r, found %d %r" % (verdict, done.returncode, done.stdout))
        # The rotation rows first, each from a fresh record of serials.
        table.run("valid-new-key-client", new_only, fresh_serial=True)
        table.run("valid-old-key-client", old_only, fresh_serial=True)

        # The old-key client has now accepted `serial`.
        altered = bytearray(body)
        altered[len(altered) // 2] ^= 0x01
        component = re.search(rb'<QUILLARIOPLUS VERSION="([0-9.]+)"', body).group(0)
        downgraded = body.replace(component, b'<QUILLARIOPLUS VERSION="0.9.0.0"')
        # Refused answers with a serial far above any the cron job reaches:
        # had one raised the accepted floor, the re-signed answer below
        # would be refused as a replay.
        far = str(now + 10 ** 6)
        rows = [
            ("one-byte-changed", bytes(altered) + block),
            ("signature-block-removed", body),
            ("unknown-key", signer.sign(with_facts(body, SERIAL=far), "other")),
            ("other-product", signer.sign(with_facts(body, PRODUCT="OTHERPRODUCT", SERIAL=far), "old")),
            ("expired", signer.sign(with_facts(body, SIGNED=str(now - 7200), EXPIRES=str(now - 3600), SERIAL=far),
                                    "old")),
            ("downgrade-without-rollback-mark", signer.sign(with_facts(downgraded, SERIAL=far), "old")),
            ("entry-without-sha256", signer.sign(
                with_facts(re.sub(rb"<SHA256>[0-9a-f]+</SHA256>", b"", body, count=1), SERIAL=far), "old")),
            ("trailing-bytes", live + b"\n"),
        ]
        for name, answer in rows:
            table.run(name, old_only, answer, installs=False)

        # The cron job's re-signing: a higher serial goes live and is
        # accepted; then the first answer, replayed, is refused.
        subprocess.run([tool, "resign", "--out", site, "--key", os.path.join(keys_dir, "old.key"),
                        "--key", os.path.join(keys_dir, "new.key"), "--days", "7"], check=True, timeout=60)
        with open(os.path.join(site, "checkupdate.xml"), "rb") as f:
            resigned = split(f.read())[0]
        resigned_serial = int(re.search(rb'SERIAL="(\d+)"', resigned).group(1))
        table.failures += [] if resigned_serial > serial else ["resign: serial not raised"]
        table.run("resigned-answer-accepted", old_only)
        table.run("older-serial-replayed", old_only, live, installs=False)
        # The marked rollback passes where the unmarked one failed.
        table.run("downgrade-with-rollback-mark", old_only,
                  signer.sign(with_facts(downgraded, SERIAL=str(resigned_serial + 1), ROLLBACK="YES"), "old"))
    finally:
        nginx.terminate()
        nginx.wait(timeout=30)

    for failure in table.failures:
        print("    " + failure, flush=True)
    return 1 if table.failures else 0


if __name__ == "__main__":
    sys.exit(main())
