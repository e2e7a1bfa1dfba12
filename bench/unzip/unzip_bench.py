"""Driver of run-unzip-bench; runs inside scripts/isolated.
Usage: unzip_bench.py WINE_RUN BENCH_EXE FOLDER"""

import os
import random
import re
import subprocess
import sys
import time
import zipfile

WINE_RUN, BENCH_EXE, FOLDER = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
MIB = 1024 * 1024
ITEM = "payload.bin"
RUNS = 3


def make_archive(size):
    """A deflated item that compresses about as well as a program file does."""
    path = os.path.join(FOLDER, "item-%d.zip" % (size // MIB))
    if os.path.exists(path):
        return path
    rng = random.Random(size)
    alphabet = bytes(range(32, 32 + 96)) * 2 + bytes(64)  # 256 bytes: skewed towards zeros
    block = rng.randbytes(MIB).translate(alphabet)
    with zipfile.ZipFile(path + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=6) as archive:
        with archive.open(ITEM, "w", force_zip64=False) as item:
            for i in range(size // MIB):
                # Each MiB differs, so the deflater cannot fall back on one long match.
                item.write(block[i % 97:] + block[:i % 97])
    os.replace(path + ".part", path)
    return path


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def run_quillario(archive, size):
    target = os.path.join(FOLDER, "out")
    os.makedirs(target, exist_ok=True)
    done = subprocess.run([WINE_RUN, BENCH_EXE, windows_path(archive), windows_path(target)],
                          capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("unzip_bench failed: %s %s" % (done.stdout, done.stderr))
    figures = dict(item.split("=", 1) for item in done.stdout.split())
    unpacked = os.path.join(target, ITEM)
    if os.path.getsize(unpacked) != size:
        sys.exit("unzip_bench wrote %d bytes" % os.path.getsize(unpacked))
    os.remove(unpacked)
    return float(figures["seconds"]), int(figures["peak_working_set"])


def run_unzip(archive, size):
    output = os.path.join(FOLDER, "unzip-out.bin")
    start = time.monotonic()
    with open(output, "wb") as out:
        done = subprocess.run(["/usr/bin/time", "-v", "unzip", "-p", archive, ITEM], stdout=out,
                              stderr=subprocess.PIPE, text=True)
    seconds = time.monotonic() - start
    if done.returncode != 0 or os.path.getsize(output) != size:
        sys.exit("unzip failed: %s" % done.stderr)
    os.remove(output)
    peak_kib = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr).group(1))
    return seconds, peak_kib * 1024


def best(runs):
    """Best time of the runs, and the largest peak memory seen."""
    return min(r[0] for r in runs), max(r[1] for r in runs)


def main():
    if os.environ.get("QU_ISOLATED") != "netns":
        sys.exit("run through scripts/isolated")
    sizes = [16 * MIB, 256 * MIB]
    results = {}
    for size in sizes:
        archive = make_archive(size)
        ours = best([run_quillario(archive, size) for _ in range(RUNS)])
        theirs = best([run_unzip(archive, size) for _ in range(RUNS)])
        results[size] = (os.path.getsize(archive), ours, theirs)

    print("UNCOMPRESS of one deflated item (best of %d runs; MB = 10^6 bytes)" % RUNS)
    print("  %-8s %9s  %-26s %-26s %6s" % ("item", "archive", "UnpackFirstItem (Wine)", "unzip -p (native)",
                                            "ratio"))
    for size in sizes:
        archive_size, (our_s, our_peak), (their_s, their_peak) = results[size]
        print("  %3d MiB  %6.1f MB  %6.2f s  peak %6.1f MB    %6.2f s  peak %6.1f MB    %5.2fx"
              % (size // MIB, archive_size / 1e6, our_s, our_peak / 1e6, their_s, their_peak / 1e6,
                 our_s / their_s))
    small_peak, big_peak = results[sizes[0]][1][1], results[sizes[1]][1][1]
    print("  peak working set, 256 MiB item minus 16 MiB item: %+.1f MB" % ((big_peak - small_peak) / 1e6))


if __name__ == "__main__":
    main()
