"""Start-up benchmark driver, run inside scripts/isolated: the update host at
127.0.0.2 answers the probe and the check with one pending component, Excel
is registered as a 64-bit program and the debug host points at 127.0.0.2.
Then the updater and the trivial dialog are started RUNS times each, in
turns, and compared turn by turn. Then the same answer, signed with the
build's test key "old", is served to the updater without keys (which reads
it as ever) and to the one trusting that key (which verifies it first),
again in turns: their difference is the cost of the verification.
Usage: startup_bench.py WINE_RUN BIN_DIR KEYS_DIR [RUNS]"""

import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(top, "tests", "server"))
sys.path.insert(0, os.path.join(top, "tests", "e2e"))
import update_server  # noqa: E402
from answer_signer import signed_answer  # noqa: E402

HOST = "127.0.0.2"
ANSWER = ('<?xml version="1.0"?><QUILL><HEAD><RESULT>SUCCESS</RESULT><CODE>0</CODE><MSG>ok</MSG>'
          '<DATE>bench</DATE></HEAD><DATA><X64><QUILLARIOPLUS VERSION="9.9.9.9" EXENAME="absent.exe">'
          '<FILE><URL>/f/absent.exe</URL><FILENAME>absent.exe</FILENAME>'
          '<SHA256>0000000000000000000000000000000000000000000000000000000000000000</SHA256>'
          '<ACTION>COPY</ACTION></FILE></QUILLARIOPLUS></X64></DATA></QUILL>')


def serve(server, answer):
    server.reset()
    server.host(HOST, {"routes": {
        "/kivcheck.htm": {"body": "<html>ok</html>"},
        "/kiv/checkupdate.php": {"content_type": "text/xml", "body": answer},
    }})


def wine(wine_run, *args):
    return subprocess.run([wine_run, *args], check=True, capture_output=True, text=True,
                          errors="replace").stdout


def main():
    wine_run, bin_dir, keys_dir = sys.argv[1:4]
    runs = sys.argv[4] if len(sys.argv) > 4 else "15"
    update_server.require_isolation()
    server = update_server.UpdateServer()
    serve(server, ANSWER)
    excel = "Z:" + os.path.join(bin_dir, "EXCEL.EXE").replace("/", "\\")
    wine(wine_run, "reg", "add", r"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\excel.exe",
         "/ve", "/d", excel, "/f")
    wine(wine_run, "reg", "add", r"HKCU\Software\QUILLARIO\QuillarioPlus\OPTION", "/v", "DEBUGHOST",
         "/d", HOST, "/f")
    bench = os.path.join(bin_dir, "startup_bench.exe")

    def compare(first, second, labels):
        """Both programs in turns; each one's median and best, and the median
        of the second's time over the first's in the same turn."""
        lines = wine(wine_run, bench, runs, *("Z:" + os.path.join(bin_dir, name).replace("/", "\\")
                                                for name in (first, second))).splitlines()
        for label, line in zip(labels, lines):
            print("%-38s %s ms" % (label, line.replace("median=", "median ").replace("min=", "best ")))
        return float(lines[2].split("=")[1])

    extra = compare("trivial_dialog.exe", "QuillarioUpdate.exe", ("trivial_dialog.exe", "QuillarioUpdate.exe"))
    print("start-up cost over a trivial dialog: %.1f ms (goal: at most 150 ms)" % extra)
    # A serial above any this prefix accepted in an earlier run.
    serve(server, signed_answer(ANSWER, keys_dir, serial=int(time.time())))
    cost = compare("QuillarioUpdate.exe", "QuillarioUpdateKeyOld.exe",
                   ("QuillarioUpdate.exe, signed answer", "QuillarioUpdateKeyOld.exe, verified"))
    print("verification of the signed answer, start to start: %.1f ms (goal: at most 5 ms)" % cost)
    # The starts above vary by tens of milliseconds under Wine; the check
    # itself, timed inside fresh processes, shows what it adds.
    answer_file = os.path.join(tempfile.mkdtemp(prefix="qu-bench-"), "answer.xml")
    with open(answer_file, "w", encoding="latin-1") as f:
        f.write(signed_answer(ANSWER, keys_dir, serial=int(time.time())))
    checks = sorted(float(wine(wine_run, os.path.join(bin_dir, "answer_check_bench.exe"),
                               "Z:" + answer_file.replace("/", "\\"),
                               "Z:" + bin_dir.replace("/", "\\")).split()[0].split("=")[1])
                    for _ in range(int(runs)))
    print("verification of the signed answer, in the process: median %.2f ms, worst %.2f ms (goal: at most 5 ms)"
          % (checks[len(checks) // 2], checks[-1]))


if __name__ == "__main__":
    main()
