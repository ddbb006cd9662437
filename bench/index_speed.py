#!/usr/bin/env python3
"""Times the takeoff's index step (reading every sheet's title block) on a
large synthetic set, against a peer build in the same run:

    index_speed.py --cli BUILD/bin/varnolt-cli --peer OTHER/bin/varnolt-cli
                   [--sheets 50] [--runs 3] [--pdf PLANSET.pdf]

`varnolt-cli takeoff` prints its progress line by line, flushed, as each
step begins: the index step is the time from "Indexing title blocks" to the
next line ("Finding tags, schedules and call-outs"), read off the clock as
each line arrives. The set is bench/big_set.py's (36 x 24 in sheets of dense
drawing, each with its title block), or --pdf's. Prints each run's index
time of both builds, the medians, and the ratio cli / peer.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
START, NEXT = "Indexing title blocks", "Finding tags"


def index_seconds(cli, pdf, out):
    proc = subprocess.Popen([cli, "takeoff", pdf, "--out", out], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, bufsize=1)
    began = ended = None
    for line in proc.stdout:
        now = time.perf_counter()
        if line.startswith(START):
            began = now
        elif began is not None and ended is None:
            ended = now
    err = proc.stderr.read()
    if proc.wait() != 0 or began is None or ended is None:
        sys.exit(f"index_speed: {cli} failed on {pdf}: {err.strip()}")
    return ended - began


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--cli", default=os.path.join(ROOT, "build-release", "bin", "varnolt-cli"))
    ap.add_argument("--peer", required=True, help="the build to compare with")
    ap.add_argument("--sheets", type=int, default=50)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--pdf", help="time this plan set instead of a synthetic one")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as scratch:
        pdf = args.pdf or os.path.join(scratch, "set.pdf")
        if not args.pdf:
            subprocess.run([sys.executable, os.path.join(ROOT, "bench", "big_set.py"), str(args.sheets), pdf],
                           check=True, stdout=subprocess.DEVNULL)
        times = {"cli": [], "peer": []}
        for k in range(args.runs):
            # Alternate the two so that a busy machine weighs on both alike.
            for name, cli in (("cli", args.cli), ("peer", args.peer)):
                times[name].append(index_seconds(cli, pdf, os.path.join(scratch, f"{name}-{k}")))
            print(f"run {k + 1}: index {times['cli'][-1]:.3f} s, peer {times['peer'][-1]:.3f} s")
    cli, peer = statistics.median(times["cli"]), statistics.median(times["peer"])
    what = os.path.basename(args.pdf) if args.pdf else f"{args.sheets} sheets"
    print(f"{what}: index step {cli:.3f} s, peer {peer:.3f} s (medians of {args.runs}); "
          f"ratio {cli / peer:.2f}")


if __name__ == "__main__":
    main()
