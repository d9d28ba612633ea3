#!/usr/bin/env python3
"""Writes a COBOL copybook of about 2,000 lines in fixed form (sequence numbers in columns 1-6,
identification in 73-80), for timing `lintavo import-copybook`: groups three levels deep, every
USAGE the reader takes, OCCURS, REDEFINES, SYNC, 88 levels, VALUE clauses and comments.

Usage: make_copybook.py LINES OUT.cpy
"""
import sys

USAGES = [
    "PIC X(12).",
    "PIC S9(7)V99 COMP-3.",
    "PIC S9(4) COMP.",
    "PIC 9(9) BINARY SYNC.",
    "PIC S9(5)V99 SIGN LEADING SEPARATE.",
    "PIC ZZ,ZZ9.99-.",
    "PIC N(6).",
    "COMP-2 SYNC.",
    "PIC X(30) VALUE 'A VALUE. WITH A PERIOD'.",
    "PIC S9(18) COMP-5.",
]


def main():
    target = int(sys.argv[1])
    body = ["* Generated copybook for the import benchmark.", " 01  BENCH-RECORD."]
    group = 0
    while len(body) + 21 <= target:
        group += 1
        body.append(" 05  GROUP-%04d." % group)
        for sub in range(3):
            body.append(" 10  SUB-%04d-%d%s." % (group, sub, " OCCURS 2 TIMES" if sub == 2 else ""))
            for k in range(4):
                usage = USAGES[(group + sub + k) % len(USAGES)]
                body.append(" 15  FLD-%04d-%d-%d  %s" % (group, sub, k, usage))
            body.append(" 88  SUB-%04d-%d-SET VALUE 'Y'." % (group, sub))
        body.append("* the end of group %d" % group)
        body.append(" 05  ALT-%04d REDEFINES GROUP-%04d PIC X(10)." % (group, group))
    while len(body) < target:
        body.append("* padding to the line count asked for")
    with open(sys.argv[2], "w") as out:
        for number, line in enumerate(body, 1):
            indicator, text = (line[0], line[1:]) if line[0] in "*-/" else (" ", line[1:])
            row = ("%06d" % (number * 10)) + indicator + "    " + text
            out.write(row[:72].ljust(72) + "BENCH%03d" % (number % 1000) + "\n")


if __name__ == "__main__":
    main()
