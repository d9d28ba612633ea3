#!/usr/bin/env python3
"""Writes a labelled set for `lintavo guess`: data files whose layouts are known, each with a
JSON file beside it giving its kind, record format and true inner boundaries.

Every file's layout is drawn at random from field makers of its kind (the seed decides), so the
set tests the rules rather than one layout. Kinds:

  touching  numbers and text fields touching (a digit run meeting a letter run, codes)
  zeropad   zero-padded numbers touching each other (0004200017)
  sparse    sparse columns, a column blank in the first 1,000 records, filler
  dates     dates YYYYMMDD, YYYY-MM-DD and DDMMYYYY, signed amounts with a point
  header    a header line of captions, lines with trailing blanks cut off (short last lines)
  ebcdic    fixed-length EBCDIC (037) records without breaks: text, packed, zoned, binary
  twokinds  two kinds of records told apart by their first byte, each its own layout

Boundaries are byte positions from 0 where a field starts, the first field's 0 left out.

Usage: make_guess_set.py OUT_DIR [--files-per-kind N] [--records N] [--seed S]
"""
import argparse
import datetime
import json
import os
import random

WORDS = ["SMITH", "JONES", "MILLER", "GARCIA", "MUELLER", "ROSSI", "DUBOIS", "NOVAK", "SILVA",
         "KOWALSKI", "OKAFOR", "TANAKA", "HANSEN", "MURPHY", "LOPEZ", "BERG", "NEW YORK",
         "PARIS", "OSLO", "LIMA", "ANN ARBOR", "QUEBEC", "WIDGET", "BOLT", "NUT", "GEAR",
         "Ann", "Bo", "Christina", "Dale", "Eve", "Frank", "Zoe", "Mary Ann", "Lee"]


def lognum(rng, digits):
    """A value whose size is spread over its digits, so small values (zero padding) are common."""
    top = rng.randint(1, digits)
    return rng.randint(0, 10 ** top - 1)


# Each maker returns (kind_name, width, value(rng, i) -> str of exactly width).
def text_left(rng):
    width = rng.randint(6, 16)

    def value(r, i):
        if r.random() < 0.04:
            return "".join(r.choice("ABCDEFGHIJKLMNOPRSTUVWXYZ") for _ in range(width))
        words = " ".join(r.choice(WORDS) for _ in range(r.choice([1, 1, 1, 2])))
        return words[:width].ljust(width)
    return "text", width, value


def code_letters(rng):
    width = rng.randint(2, 4)
    return "code", width, lambda r, i: "".join(r.choice("ABCDEFGHKLMNPQRSTWXZ") for _ in range(width))


def zero_num(rng):
    width = rng.randint(4, 9)
    return "zero", width, lambda r, i: str(lognum(r, width)).rjust(width, "0")


def right_num(rng):
    width = rng.randint(5, 10)
    return "right", width, lambda r, i: str(lognum(r, width - 1)).rjust(width)


def signed_amount(rng):
    whole = rng.randint(4, 8)
    width = whole + 4
    lead = rng.random() < 0.5

    def value(r, i):
        number = f"{lognum(r, whole)}".rjust(whole, "0") + "." + f"{r.randint(0, 99):02d}"
        sign = r.choice("+-")
        return sign + number if lead else number + sign
    return "amount", width, value


def date_of(r):
    return datetime.date(1990, 1, 1) + datetime.timedelta(days=r.randint(0, 14000))


def date_ymd(rng):
    return "date", 8, lambda r, i: date_of(r).strftime("%Y%m%d")


def date_iso(rng):
    return "date", 10, lambda r, i: date_of(r).strftime("%Y-%m-%d")


def date_dmy(rng):
    return "date", 8, lambda r, i: date_of(r).strftime("%d%m%Y")


def sparse(rng):
    width = rng.randint(3, 8)

    def value(r, i):
        if r.random() < 0.93:
            return " " * width
        return "".join(r.choice("ABCDEFGH") for _ in range(r.randint(2, width))).ljust(width)
    return "sparse", width, value


def late(rng):
    width = rng.randint(4, 8)
    return "late", width, lambda r, i: (" " * width if i < 1000 else
                                        str(lognum(r, width)).rjust(width, "0"))


def filler(rng):
    width = rng.randint(1, 6)
    return "filler", width, lambda r, i: " " * width


# Which field may follow which: a pair that no byte of the data tells apart (text after a code
# of letters, a right-aligned number after text) is not drawn.
def may_follow(before, after):
    if before is None:
        return True
    if after == "right":
        return before in ("zero", "date", "code")
    if before == "code" and after in ("text", "code", "sparse"):
        return False
    if before in ("filler", "sparse", "late") and after in ("filler", "sparse", "late"):
        return False
    if before == "text" and after in ("sparse",):
        return False
    if before == "right" and after in ("zero", "late", "date", "amount"):
        return False
    if before == "date" and after == "date":
        return False
    return True


KIND_MAKERS = {
    "touching": [text_left, code_letters, zero_num, right_num, text_left],
    "zeropad": [zero_num, zero_num, zero_num, text_left, code_letters],
    "sparse": [text_left, sparse, late, filler, zero_num],
    "dates": [date_ymd, date_iso, date_dmy, signed_amount, text_left, zero_num],
    "header": [text_left, zero_num, date_ymd, signed_amount],
}


def draw_layout(rng, makers, count):
    fields = []
    while len(fields) < count:
        name, width, value = rng.choice(makers)(rng)
        if may_follow(fields[-1][0] if fields else None, name):
            fields.append((name, width, value))
    return fields


def boundaries_of(fields, offset=0):
    out, at = [], offset
    for _, width, _ in fields[:-1]:
        at += width
        out.append(at)
    return out


def write_text_kind(path, kind, rng, records):
    fields = draw_layout(rng, KIND_MAKERS[kind], rng.randint(5, 9))
    if kind == "sparse" and not any(f[0] == "late" for f in fields):
        fields[rng.randrange(1, len(fields))] = late(rng)
        fields = [f for i, f in enumerate(fields)
                  if i == 0 or may_follow(fields[i - 1][0], f[0]) or f[0] == "late"]
    rows = []
    for i in range(records):
        rows.append("".join(f[2](rng, i) for f in fields))
    eol = rng.choice(["\n", "\r\n"])
    with open(path, "w", newline="") as out:
        if kind == "header":
            captions = "".join(("COL%d_" % n + "NAME")[:f[1]].ljust(f[1]) if f[1] >= 4 else
                               "C%d" % n if f[1] >= 2 else "C"
                               for n, f in enumerate(fields, 1))
            out.write(captions.rstrip() + eol)
        for row in rows:
            out.write((row.rstrip() if kind == "header" else row) + eol)
    return {"kind": kind, "format": "lines", "boundaries": boundaries_of(fields),
            "fields": [[f[0], f[1]] for f in fields]}


def ebcdic_field(rng):
    kind = rng.choice(["text", "packed", "packed", "zoned", "zoned_unsigned", "binary"])
    if kind == "text":
        width = rng.randint(5, 14)

        def value(r, i):
            if r.random() < 0.04:
                return "".join(r.choice("ABCDEFGHIJKLMNOPRSTUVWXYZ") for _ in range(width)).encode("cp037")
            return r.choice(WORDS).upper()[:width].ljust(width).encode("cp037")
        return kind, width, value
    if kind == "packed":
        width = rng.randint(2, 8)

        def value(r, i):
            v = lognum(r, 2 * width - 1) * r.choice([1, 1, -1])
            return bytes.fromhex(str(abs(v)).rjust(2 * width - 1, "0") + ("D" if v < 0 else "C"))
        return kind, width, value
    if kind == "zoned":
        width = rng.randint(3, 9)

        def value(r, i):
            v = lognum(r, width) * r.choice([1, -1])
            digits = str(abs(v)).rjust(width, "0")
            return bytes(0xF0 + int(d) for d in digits[:-1]) + bytes(
                [(0xD0 if v < 0 else 0xC0) + int(digits[-1])])
        return kind, width, value
    if kind == "zoned_unsigned":
        width = rng.randint(3, 9)
        return kind, width, lambda r, i: str(lognum(r, width)).rjust(width, "0").encode("cp037")
    width = rng.choice([2, 4])
    return kind, width, lambda r, i: r.randint(0, 2 ** (8 * width - 2)).to_bytes(width, "big")


def ebcdic_may_follow(before, after):
    if before is None:
        return True
    if before == "zoned_unsigned" and after in ("zoned", "zoned_unsigned"):
        return False
    if before == "binary" and after == "binary":
        return False
    if before == "text" and after == "text":
        return False
    return True


def write_ebcdic(path, rng, records):
    fields = []
    while len(fields) < rng.randint(6, 10):
        f = ebcdic_field(rng)
        if ebcdic_may_follow(fields[-1][0] if fields else None, f[0]):
            fields.append(f)
    with open(path, "wb") as out:
        for i in range(records):
            out.write(b"".join(f[2](rng, i) for f in fields))
    return {"kind": "ebcdic", "format": "fixed",
            "length": sum(f[1] for f in fields), "boundaries": boundaries_of(fields),
            "fields": [[f[0], f[1]] for f in fields]}


def write_two_kinds(path, rng, records):
    layouts = {}
    for key in "HD":
        fields = draw_layout(rng, [text_left, zero_num, date_ymd, signed_amount, code_letters],
                             rng.randint(4, 7))
        while fields[0][0] in ("code", "text"):
            fields = draw_layout(rng, [text_left, zero_num, date_ymd, signed_amount],
                                 rng.randint(4, 7))
        layouts[key] = [("type", 1, lambda r, i, k=key: k)] + fields
    with open(path, "w", newline="") as out:
        for i in range(records):
            key = "H" if rng.random() < 0.3 else "D"
            out.write("".join(f[2](rng, i) for f in layouts[key]) + "\n")
    return {"kind": "twokinds", "format": "lines",
            "boundaries": {k: boundaries_of(v) for k, v in layouts.items()},
            "fields": {k: [[f[0], f[1]] for f in v] for k, v in layouts.items()}}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out_dir")
    parser.add_argument("--files-per-kind", type=int, default=4)
    parser.add_argument("--records", type=int, default=5000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    os.makedirs(args.out_dir, exist_ok=True)
    kinds = list(KIND_MAKERS) + ["ebcdic", "twokinds"]
    for kind in kinds:
        for n in range(args.files_per_kind):
            rng = random.Random(f"{args.seed}-{kind}-{n}")
            base = os.path.join(args.out_dir, f"{kind}_{n}")
            if kind == "ebcdic":
                truth = write_ebcdic(base + ".dat", rng, args.records)
            elif kind == "twokinds":
                truth = write_two_kinds(base + ".txt", rng, args.records)
            else:
                truth = write_text_kind(base + ".txt", kind, rng, args.records)
            truth["file"] = os.path.basename(base + (".dat" if kind == "ebcdic" else ".txt"))
            with open(base + ".json", "w") as out:
                json.dump(truth, out, indent=1)


if __name__ == "__main__":
    main()
