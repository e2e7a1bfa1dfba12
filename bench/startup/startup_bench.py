"""Start-up benchmark driver, run inside scripts/isolated: the update host at
127.0.0.2 answers the probe and the check with one pending component, Excel
is registered as a 64-bit program and the debug host points at 127.0.0.2.
Then the updater and the trivial dialog are each started RUNS times and the
medians compared. Usage: startup_bench.py WINE_RUN BIN_DIR [RUNS]"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True
top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(top, "tests", "server"))
import update_server  # noqa: E402

HOST = "127.0.0.2"
ANSWER = ('<?xml version="1.0"?><QUILL><HEAD><RESULT>SUCCESS</RESULT><CODE>0</CODE><MSG>ok</MSG>'
          '<DATE>bench</DATE></HEAD><DATA><X64><QUILLARIOPLUS VERSION="9.9.9.9" EXENAME="absent.exe">'
          '<FILE><URL>/f/absent.exe</URL><FILENAME>absent.exe</FILENAME><ACTION>COPY</ACTION></FILE>'
          '</QUILLARIOPLUS></X64></DATA></QUILL>')


def wine(wine_run, *args):
    return subprocess.run([wine_run, *args], check=True, capture_output=True, text=True,
                          errors="replace").stdout


def main():
    wine_run, bin_dir = sys.argv[1], sys.argv[2]
    runs = sys.argv[3] if len(sys.argv) > 3 else "15"
    update_server.require_isolation()
    server = update_server.UpdateServer()
    server.host(HOST, {"routes": {
        "/kivcheck.htm": {"body": "<html>ok</html>"},
        "/kiv/checkupdate.php": {"content_type": "text/xml", "body": ANSWER},
    }})
    excel = "Z:" + os.path.join(bin_dir, "EXCEL.EXE").replace("/", "\\")
    wine(wine_run, "reg", "add", r"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\excel.exe",
         "/ve", "/d", excel, "/f")
    wine(wine_run, "reg", "add", r"HKCU\Software\QUILLARIO\QuillarioPlus\OPTION", "/v", "DEBUGHOST",
         "/d", HOST, "/f")
    bench = os.path.join(bin_dir, "startup_bench.exe")
    figures = {}
    for name in ("trivial_dialog.exe", "QuillarioUpdate.exe"):
        line = wine(wine_run, bench, runs, "Z:" + os.path.join(bin_dir, name).replace("/", "\\")).strip()
        figures[name] = float(line.split()[0].split("=")[1])
        print("%-22s %s ms" % (name, line))
    extra = figures["QuillarioUpdate.exe"] - figures["trivial_dialog.exe"]
    print("start-up cost over a trivial dialog: %.1f ms (goal: at most 150 ms)" % extra)


if __name__ == "__main__":
    main()
