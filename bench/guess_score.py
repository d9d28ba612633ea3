#!/usr/bin/env python3
"""Scores `lintavo guess` against a labelled set written by make_guess_set.py: for each kind of
file, the precision, recall and F1 of the inner boundaries found at the exact byte.

A file with several kinds of records is scored kind by kind (the guess's kind of the same first
byte; when the guess reports one kind, that one against each true kind).

Usage: guess_score.py LINTAVO SET_DIR [--verbose]
"""
import argparse
import glob
import json
import os
import re
import subprocess
import sys

ROW = re.compile(r"^\s*(\d+)\s+(\d+)\s")
KIND = re.compile(r'^kind "(.*)": \d+ records')


def guessed_boundaries(lintavo, path):
    run = subprocess.run([lintavo, "guess", path], capture_output=True)
    if run.returncode != 0:
        sys.exit(f"lintavo guess {path} failed ({run.returncode}): {run.stderr.decode()}")
    kinds, current = {}, None
    for line in run.stdout.decode("utf-8", "replace").splitlines():
        m = KIND.match(line)
        if m:
            current = m.group(1)
            kinds[current] = []
            continue
        m = ROW.match(line)
        if m:
            kinds.setdefault(current, []).append(int(m.group(1)) - 1)
    return {key: set(starts) - {0} for key, starts in kinds.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lintavo")
    parser.add_argument("set_dir")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    totals = {}
    for truth_path in sorted(glob.glob(os.path.join(args.set_dir, "*.json"))):
        with open(truth_path) as f:
            truth = json.load(f)
        guess = guessed_boundaries(args.lintavo, os.path.join(args.set_dir, truth["file"]))
        true_sets = truth["boundaries"]
        if not isinstance(true_sets, dict):
            true_sets = {None: true_sets}
        for key, true_list in true_sets.items():
            expected = set(true_list)
            found = guess.get(key, guess.get(None, next(iter(guess.values()), set())))
            tp, fp, fn = len(found & expected), len(found - expected), len(expected - found)
            t = totals.setdefault(truth["kind"], [0, 0, 0, 0])
            t[0] += tp
            t[1] += fp
            t[2] += fn
            t[3] += 1
            if args.verbose and (fp or fn):
                print(f"{truth['file']}{'' if key is None else ' kind ' + key}: "
                      f"missed {sorted(expected - found)}, extra {sorted(found - expected)}; "
                      f"fields {truth['fields'] if key is None else truth['fields'][key]}")
    print(f"{'kind':10} {'layouts':>7} {'TP':>5} {'FP':>5} {'FN':>5} {'precision':>9} "
          f"{'recall':>7} {'F1':>6}")
    all_t = [0, 0, 0, 0]
    for kind, (tp, fp, fn, n) in totals.items():
        all_t = [a + b for a, b in zip(all_t, (tp, fp, fn, n))]
        p = tp / (tp + fp) if tp + fp else 1.0
        r = tp / (tp + fn) if tp + fn else 1.0
        f1 = 2 * p * r / (p + r) if p + r else 0.0
        print(f"{kind:10} {n:7} {tp:5} {fp:5} {fn:5} {p:9.3f} {r:7.3f} {f1:6.3f}")
    tp, fp, fn, n = all_t
    p = tp / (tp + fp) if tp + fp else 1.0
    r = tp / (tp + fn) if tp + fn else 1.0
    print(f"{'all':10} {n:7} {tp:5} {fp:5} {fn:5} {p:9.3f} {r:7.3f} "
          f"{2 * p * r / (p + r) if p + r else 0:6.3f}")


if __name__ == "__main__":
    main()
