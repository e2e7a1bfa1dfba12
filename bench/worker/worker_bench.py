"""Driver of run-worker-bench; runs inside scripts/isolated.
Usage: worker_bench.py WINE_RUN NET_BENCH_EXE WORKER_BENCH_EXE"""

import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "server"))
sys.path.insert(0, os.path.join(HERE, "..", "net"))
import download_bench  # noqa: E402
import update_server  # noqa: E402

MIB = 1024 * 1024
ROUNDS = 3


def run_worker(wine_run, bench_exe, path, size, folder, *options):
    """Runs worker_bench once into folder; its figures (key=value)."""
    appdir = "Z:" + folder.replace("/", "\\")
    env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
    done = subprocess.run([wine_run, bench_exe, download_bench.HOST, path, str(size), appdir, *options],
                          capture_output=True, text=True, env=env)
    if done.returncode != 0:
        sys.exit("worker run failed: %s %s" % (done.stdout, done.stderr))
    figures = dict(item.split("=") for item in done.stdout.split())
    fetched = os.path.join(folder, "Update", "bench.bin.tmp")
    if os.path.getsize(fetched) != size:
        sys.exit("worker download incomplete: %s" % done.stdout)
    os.remove(fetched)
    return figures


def best(runs):
    return min(runs, key=lambda figures: float(figures["seconds"]))


def main():
    wine_run, net_exe, worker_exe = sys.argv[1], sys.argv[2], sys.argv[3]
    update_server.require_isolation()
    server = update_server.UpdateServer()
    sizes = [("16 MiB", "/small.bin", 16 * MIB), ("256 MiB", "/big.bin", 256 * MIB)]
    server.host(download_bench.HOST, {"routes": {path: {"content_type": "application/octet-stream", "body_size": size}
                                                 for _, path, size in sizes}})
    results = []
    with tempfile.TemporaryDirectory() as folder:
        for name, path, size in sizes:
            net_runs, worker_runs, unpumped_runs = [], [], []
            for _ in range(ROUNDS):
                net_runs.append(download_bench.run_download_file(wine_run, net_exe, path, size, folder))
                worker_runs.append(run_worker(wine_run, worker_exe, path, size, folder))
                unpumped_runs.append(run_worker(wine_run, worker_exe, path, size, folder, "--no-pump"))
            results.append((name, size, best(net_runs), best(worker_runs), best(unpumped_runs)))

    print("Update worker against DownloadFile alone, over loopback under Wine (best of %d; MB = 10^6 bytes)" % ROUNDS)
    print("  %-8s %14s %22s %22s %12s %9s %9s"
          % ("file", "DownloadFile", "worker, dialog's pump", "worker, bar only", "worker total", "progress", "bar"))
    for name, size, net, worker, unpumped in results:
        net_s = float(net["seconds"])
        print("  %-8s %7.2f s %4.0f %s %s %10.2f s %9s %9s"
              % (name, net_s, size / 1e6 / net_s, ratio_column(worker, size, net_s),
                 ratio_column(unpumped, size, net_s), float(worker["total_seconds"]),
                 worker["progress_messages"], worker["bar"]))
    print("  (each time with its MB/s and its ratio to DownloadFile alone; worker total includes the")
    print("   500 ms pause before the finish)")
    for name, _, net, worker, _ in results:
        print("  peak memory, %7s file: DownloadFile working set %.1f MiB (pagefile %.1f MiB),"
              " worker working set %.1f MiB (pagefile %.1f MiB)"
              % (name, int(net["peak_working_set"]) / MIB, int(net["peak_pagefile"]) / MIB,
                 int(worker["peak_working_set"]) / MIB, int(worker["peak_pagefile"]) / MIB))


def ratio_column(figures, size, net_seconds):
    seconds = float(figures["seconds"])
    return "%7.2f s %4.0f %5.2fx" % (seconds, size / 1e6 / seconds, seconds / net_seconds)


if __name__ == "__main__":
    main()
