#!/usr/bin/env python3
"""Times `lintavo import-copybook` of a 2,000-line copybook as the user meets it: the whole
command in a fresh process, start-up included, beside baselines of the same rounds.

Each round runs, one after the other (so a change in the machine's speed touches all alike):
  list    lintavo import-copybook --list big.cpy           (read and listed, nothing saved)
  import  lintavo import-copybook --type BENCH big.cpy     (read and saved: a fresh work folder
                                                            and config folder every run)
  help    lintavo import-copybook --help                   (the program's start alone)
  wc      wc -l big.cpy                                    (a process that reads the file)
The copybook is made by bench/make_copybook.py. Printed: the median, minimum and maximum
milliseconds of each, and the medians of the ratios to `help` and `wc` taken round by round.

Usage: bench/copybook_import.py [ROUNDS] [--program PATH]   (default 15 rounds, build/app/lintavo)
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def timed(command, cwd, env=None):
    """Milliseconds of one run of the command, its output thrown away; fails on a bad exit."""
    start = time.perf_counter()
    done = subprocess.run(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    elapsed = (time.perf_counter() - start) * 1000
    if done.returncode != 0:
        sys.exit("%s: exit status %d" % (" ".join(command), done.returncode))
    return elapsed


def main():
    args = sys.argv[1:]
    program = os.path.join(ROOT, "build", "app", "lintavo")
    if "--program" in args:
        at = args.index("--program")
        program = os.path.abspath(args[at + 1])
        del args[at:at + 2]
    rounds = int(args[0]) if args else 15
    if not os.access(program, os.X_OK):
        sys.exit("build first: %s is missing" % program)

    work = tempfile.mkdtemp(prefix="lintavo-copybook-bench-")
    try:
        copybook = os.path.join(work, "big.cpy")
        subprocess.run([sys.executable, os.path.join(ROOT, "bench", "make_copybook.py"), "2000",
                        copybook], check=True)
        times = {name: [] for name in ("list", "import", "help", "wc")}
        for round_number in range(rounds + 1):  # the first round warms the caches, not counted
            # A fresh work folder (FileTypes.txt is written in the current folder) and config
            # folder (the layout file) for each import: an existing type would be refused.
            run_dir = os.path.join(work, "run%d" % round_number)
            os.mkdir(run_dir)
            shutil.copy(copybook, run_dir)
            env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(run_dir, "config"))
            figures = {
                "list": timed([program, "import-copybook", "--list", "big.cpy"], work),
                "import": timed([program, "import-copybook", "--type", "BENCH", "big.cpy"],
                                run_dir, env),
                "help": timed([program, "import-copybook", "--help"], work),
                "wc": timed(["wc", "-l", "big.cpy"], work),
            }
            if round_number > 0:
                for name, value in figures.items():
                    times[name].append(value)
            shutil.rmtree(run_dir)
    finally:
        shutil.rmtree(work)

    print("lintavo import-copybook of bench/make_copybook.py 2000 big.cpy, %d rounds, "
          "whole processes, ms" % rounds)
    print("  %-8s %8s %8s %8s %10s %10s" % ("", "median", "min", "max", "/ help", "/ wc"))
    for name, values in times.items():
        to_help = statistics.median(v / h for v, h in zip(values, times["help"]))
        to_wc = statistics.median(v / w for v, w in zip(values, times["wc"]))
        print("  %-8s %8.1f %8.1f %8.1f %9.2fx %9.2fx" % (
            name, statistics.median(values), min(values), max(values), to_help, to_wc))


if __name__ == "__main__":
    main()
