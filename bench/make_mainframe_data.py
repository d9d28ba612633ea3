#!/usr/bin/env python3
"""Writes a file of fixed-length 100-byte EBCDIC (code page 037) records without line breaks,
and the layout that describes it, for the benchmarks and the screenshots.

Each record holds 15 elements: 5 text, 5 packed decimal, 3 zoned decimal and 2 binary. The values
are known: element 5 (COUNTER, packed 7 digits) holds the record's number from 0, the others
come from a fixed pseudo-random sequence of 10,000 records that repeats. Record 2 has an all-blank
AMOUNT and record 4 a RATE with a bad zone, so the first screen shows two invalid cells.

Usage: make_mainframe_data.py RECORDS DATA_FILE LAYOUT_FILE
"""
import random
import sys

RECORD = 100
# name, kind, start (from 1), length, digits, scale
ELEMENTS = [
    ("NAME", "text", 1, 10, 0, 0),
    ("AMOUNT", "packed", 11, 5, 9, 2),
    ("QUANTITY", "zoned", 16, 7, 7, 0),
    ("STREET", "text", 23, 20, 0, 0),
    ("COUNTER", "packed", 43, 4, 7, 0),
    ("BRANCH", "binary", 47, 4, 9, 0),
    ("CITY", "text", 51, 8, 0, 0),
    ("BALANCE", "packed", 59, 6, 11, 2),
    ("RATE", "zoned", 65, 5, 5, 2),
    ("DAYS", "binary", 70, 2, 4, 0),
    ("CODE", "packed", 72, 3, 5, 0),
    ("COUNTRY", "text", 75, 12, 0, 0),
    ("GRADE", "zoned", 87, 3, 3, 0),
    ("LIMIT", "packed", 90, 5, 9, 2),
    ("STATUS", "text", 95, 6, 0, 0),
]
assert sum(e[3] for e in ELEMENTS) == RECORD

WORDS = ["SMITH", "JONES", "MILLER", "GARCIA", "MUELLER", "ROSSI", "DUBOIS", "NOVAK", "SILVA",
         "KOWALSKI", "OKAFOR", "TANAKA", "HANSEN", "MURPHY", "LOPEZ", "BERG"]
STATUSES = ["OPEN", "CLOSED", "HOLD", "ACTIVE"]


def text(value, length):
    return value[:length].ljust(length).encode("cp037")


def packed(value, digits, length):
    sign = "D" if value < 0 else "C"
    nibbles = str(abs(value)).rjust(2 * length - 1, "0") + sign
    assert len(nibbles) == 2 * length and len(str(abs(value))) <= digits
    return bytes.fromhex(nibbles)


def zoned(value, length):
    digits = str(abs(value)).rjust(length, "0")
    assert len(digits) == length
    body = bytes(0xF0 + int(d) for d in digits[:-1])
    last = (0xD0 if value < 0 else 0xC0) + int(digits[-1])
    return body + bytes([last])


def binary(value, length):
    return value.to_bytes(length, "big", signed=True)


def record(rng, number):
    name = rng.choice(WORDS)
    parts = [
        text(name, 10),
        packed(rng.randint(-9999999, 99999999), 9, 5),
        zoned(rng.randint(-999999, 9999999), 7),
        text(f"{rng.randint(1, 999)} {rng.choice(WORDS)} STREET", 20),
        packed(number % 10000000, 7, 4),
        binary(rng.randint(-99999999, 999999999), 4),
        text(rng.choice(["LONDON", "PARIS", "MADRID", "OSLO", "TOKYO", "LAGOS"]), 8),
        packed(rng.randint(-99999999999, 99999999999), 11, 6),
        zoned(rng.randint(-9999, 99999), 5),
        binary(rng.randint(-9999, 9999), 2),
        packed(rng.randint(0, 99999), 5, 3),
        text(rng.choice(["UK", "FRANCE", "SPAIN", "NORWAY", "JAPAN", "NIGERIA"]), 12),
        zoned(rng.randint(0, 999), 3),
        packed(rng.randint(0, 999999999), 9, 5),
        text(rng.choice(STATUSES), 6),
    ]
    data = b"".join(parts)
    assert len(data) == RECORD
    return data


def layout_text():
    lines = ["[General]", f"NumCols={len(ELEMENTS)}", "[ColNames]"]
    lines += [f"ElCaption{k}={e[0]}" for k, e in enumerate(ELEMENTS, 1)]
    lines += ["[ColWidths]"]
    lines += [f"ElWidth{k}={max(70, 7 * e[3])}" for k, e in enumerate(ELEMENTS, 1)]
    lines += ["[ColStartingPoints]"]
    lines += [f"ElStart{k}={e[2]}" for k, e in enumerate(ELEMENTS, 1)]
    lines += ["[ColNumChars]"]
    lines += [f"ElNumChars{k}={e[3]}" for k, e in enumerate(ELEMENTS, 1)]
    lines += ["[Records]", "Format=fixed", f"Length={RECORD}", "CodePage=037", "[ElementTypes]"]
    for k, (name, kind, start, length, digits, scale) in enumerate(ELEMENTS, 1):
        if kind == "text":
            continue
        entry = f"{kind} start={start} length={length} digits={digits} scale={scale}"
        if kind == "zoned":
            entry += " sign=trailing"
        lines.append(f"Element{k}={entry}")
    return "\r\n".join(lines) + "\r\n"


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    count = int(sys.argv[1])
    rng = random.Random(20261216)
    block_records = min(count, 10000)
    template = [record(rng, n) for n in range(block_records)]
    # Two invalid values on the first screen.
    if block_records > 4:
        template[2] = template[2][:10] + b"\x40" * 5 + template[2][15:]
        template[4] = template[4][:64] + b"\xF1\x40\xF2\xF3\xC4" + template[4][69:]
    counter = ELEMENTS[4]
    first, length = counter[2] - 1, counter[3]
    with open(sys.argv[2], "wb") as out:
        written = 0
        while written < count:
            block = bytearray(b"".join(template[: min(block_records, count - written)]))
            for i in range(len(block) // RECORD):
                at = i * RECORD + first
                block[at:at + length] = packed((written + i) % 10000000, 7, length)
            out.write(block)
            written += len(block) // RECORD
    with open(sys.argv[3], "w", newline="") as out:
        out.write(layout_text())


if __name__ == "__main__":
    main()
