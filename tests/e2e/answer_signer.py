"""Signs update answers as quillario-publish does (ECDSA P-256 over SHA-256,
raw r||s in a QUSIG comment line), with the build's test keys, through the
openssl command: for the tests, the demo and the benchmarks."""

import os
import subprocess
import time

PRODUCT_FAMILY = "QUILLARIOPLUS"
YEAR = 365 * 86400


class Signer:
    """Signs crafted bodies as the tool does (ECDSA P-256 over SHA-256, raw
    r||s), with the build's test keys, through the openssl command."""

    def __init__(self, keys_dir):
        self.keys_dir = keys_dir

    def key_id(self, name):
        with open(os.path.join(self.keys_dir, name + ".entry")) as f:
            return f.read().split(":")[0]

    def line(self, name, body):
        der = subprocess.run(["openssl", "dgst", "-sha256", "-sign", os.path.join(self.keys_dir, name + ".key")],
                             input=body, capture_output=True, check=True).stdout
        return ("<!--QUSIG %s %s-->\n" % (self.key_id(name), raw_signature(der).hex())).encode()

    def sign(self, body, *names):
        return body + b"".join(self.line(name, body) for name in names)


def raw_signature(der):
    """r||s, 32 bytes each, from DER's SEQUENCE of two INTEGERs."""
    assert der[0] == 0x30 and der[1] == len(der) - 2
    halves, at = [], 2
    for _ in range(2):
        assert der[at] == 0x02
        length = der[at + 1]
        halves.append(der[at + 2:at + 2 + length].lstrip(b"\0").rjust(32, b"\0"))
        at += 2 + length
    return b"".join(halves)


def signed_answer(answer, keys_dir, serial, platforms="X64", key="old"):
    """answer (the XML text of an unsigned answer, ending with </QUILL>) in
    its signed form: valid from now for a year, signed with the named test
    key. Returned as the server's text (latin-1 for the bytes)."""
    now = int(time.time())
    head = answer[:answer.rindex("</QUILL>")]
    body = head + ('\n<QUSIGNED PRODUCT="%s" PLATFORMS="%s" SERIAL="%d" SIGNED="%d" EXPIRES="%d" '
                   'ROLLBACK="NO"/>\n</QUILL>\n' % (PRODUCT_FAMILY, platforms, serial, now, now + YEAR))
    return Signer(keys_dir).sign(body.encode("cp949"), key).decode("latin-1")
