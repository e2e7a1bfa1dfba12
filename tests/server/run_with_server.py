"""Runs one command with the scripted update server up, inside the current
private network namespace; the command finds the server's control address in
QU_TEST_SERVER. Usage: run_with_server.py COMMAND [ARG]..."""

import os
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import update_server  # noqa: E402


def main():
    update_server.require_isolation()
    server = update_server.UpdateServer()
    env = dict(os.environ, QU_TEST_SERVER=server.control_address)
    # The client honours the configured proxy; the test talks to loopback only.
    for name in ("http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
        env.pop(name, None)
    return subprocess.call(sys.argv[1:], env=env)


if __name__ == "__main__":
    sys.exit(main())
