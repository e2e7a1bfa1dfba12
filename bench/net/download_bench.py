"""Driver of run-download-bench; runs inside scripts/isolated.
Usage: download_bench.py WINE_RUN BENCH_EXE"""

import os
import resource
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "server"))
import update_server  # noqa: E402

HOST = "127.0.0.1"
MIB = 1024 * 1024


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def wineserver_cpu():
    """CPU seconds of the session's wineserver, which carries Wine's socket calls."""
    total = 0.0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/stat" % pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            with open("/proc/%s/comm" % pid) as comm:
                if not comm.read().startswith("wineserver"):
                    continue
        except OSError:
            continue
        total += (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    return total


def run_download_file(wine_run, bench_exe, path, size, folder):
    """Runs net_download_bench once; its figures (key=value) and the wineserver's CPU."""
    dest = "Z:" + os.path.join(folder, "download.bin").replace("/", "\\")
    env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
    server_before = wineserver_cpu()
    done = subprocess.run([wine_run, bench_exe, HOST, path, dest], capture_output=True, text=True, env=env)
    if done.returncode != 0:
        sys.exit("download failed: %s %s" % (done.stdout, done.stderr))
    figures = dict(item.split("=") for item in done.stdout.split())
    if int(figures["result"]) != size or os.path.getsize(os.path.join(folder, "download.bin")) != size:
        sys.exit("download incomplete: %s" % done.stdout)
    figures["wineserver_cpu"] = wineserver_cpu() - server_before
    return figures


def run_curl(path, size):
    before = children_cpu()
    start = time.monotonic()
    done = subprocess.run(["curl", "-s", "--noproxy", "*", "-o", "/dev/null", "-w", "%{size_download}",
                           "http://%s%s" % (HOST, path)], capture_output=True, text=True)
    seconds = time.monotonic() - start
    if done.returncode != 0 or int(done.stdout) != size:
        sys.exit("curl failed: %s" % done.stdout)
    return seconds, children_cpu() - before


def main():
    wine_run, bench_exe = sys.argv[1], sys.argv[2]
    update_server.require_isolation()
    server = update_server.UpdateServer()
    sizes = {"/small.bin": 16 * MIB, "/big.bin": 256 * MIB}
    server.host(HOST, {"routes": {path: {"content_type": "application/octet-stream", "body_size": size}
                                  for path, size in sizes.items()}})
    with tempfile.TemporaryDirectory() as folder:
        small = run_download_file(wine_run, bench_exe, "/small.bin", sizes["/small.bin"], folder)
        big = run_download_file(wine_run, bench_exe, "/big.bin", sizes["/big.bin"], folder)
    curl_seconds, curl_cpu = run_curl("/big.bin", sizes["/big.bin"])

    megabytes = sizes["/big.bin"] / 1e6
    seconds = float(big["seconds"])
    print("256 MiB over loopback (MB = 10^6 bytes)")
    print("  DownloadFile (Wine): %7.1f MB/s  %5.2f s  CPU %.2f s/100 MB in the process"
          " (+%.2f s/100 MB in wineserver)  %s progress messages"
          % (megabytes / seconds, seconds, float(big["cpu"]) * 100 / megabytes,
             big["wineserver_cpu"] * 100 / megabytes, big["progress_messages"]))
    print("  curl:                %7.1f MB/s  %5.2f s  CPU %.2f s/100 MB"
          % (megabytes / curl_seconds, curl_seconds, curl_cpu * 100 / megabytes))
    for name, figures in (("16 MiB", small), ("256 MiB", big)):
        print("  peak memory of the Windows process, %7s file: working set %.1f MiB, pagefile %.1f MiB"
              % (name, int(figures["peak_working_set"]) / MIB, int(figures["peak_pagefile"]) / MIB))


if __name__ == "__main__":
    main()
