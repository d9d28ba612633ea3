#!/usr/bin/env python3
"""Checks `lintavo export` of a file of fixed-length EBCDIC records against a decoder of its own.

Reads the layout file (elements, captions, [Records] and [ElementTypes]) and the data file, and
decodes each record by hand: text with Python's cp037 codec, packed and zoned decimals nibble by
nibble, binary numbers with int.from_bytes, every number in its canonical form ('-' for negative,
no leading zeros, exactly `scale` decimals, zero never negative). It then runs
`PROGRAM export --layout LAYOUT --format FORMAT --invalid MODE DATA` and compares the first
RECORDS records of its output byte for byte with what it made itself. A value that does not
decode is made as the program's mark: the bytes in hex, then a reason ("all blanks" checked
word for word; any other reason only checked to be there).

Usage: check_export.py PROGRAM DATA_FILE LAYOUT_FILE [--format csv|jsonl] [--invalid mark|empty]
                       [--records N]
Exit status 0 when every record compared is equal, 1 at the first difference (shown).
"""
import argparse
import configparser
import subprocess
import sys


def read_layout(path):
    ini = configparser.ConfigParser(interpolation=None, strict=False)
    ini.optionxform = str
    with open(path, encoding="latin-1") as f:
        ini.read_string(f.read())
    count = int(ini["General"]["NumCols"])
    elements = []
    for k in range(1, count + 1):
        elements.append({
            "caption": ini["ColNames"].get(f"ElCaption{k}", "?"),
            "start": int(ini["ColStartingPoints"][f"ElStart{k}"]),
            "length": int(ini["ColNumChars"][f"ElNumChars{k}"]),
            "kind": "text",
        })
    records = ini["Records"]
    if records.get("Format") != "fixed" or records.get("CodePage") not in ("037", "37"):
        sys.exit("only fixed records in code page 037 are checked")
    for key, value in ini["ElementTypes"].items() if ini.has_section("ElementTypes") else []:
        words = value.split()
        element = elements[int(key[len("Element"):]) - 1]
        element["kind"] = words[0]
        settings = dict(word.partition("=")[::2] for word in words[1:])
        if (int(settings["start"]), int(settings["length"])) != (element["start"], element["length"]):
            sys.exit(f"{key} was written for other bytes than its element's")
        element["settings"] = settings
        if element["kind"] == "zoned" and settings.get("sign", "trailing") != "trailing":
            sys.exit("only trailing-overpunch zoned numbers are checked")
    return elements, int(records["Length"])


class Invalid(Exception):
    pass


def canonical(value, scale):
    """The canonical text of value / 10**scale."""
    negative = value < 0
    digits = str(abs(value))
    if scale > 0:
        digits = digits.rjust(scale + 1, "0")
        digits = digits[:-scale] + "." + digits[-scale:]
    elif scale < 0:
        digits += "0" * -scale
    if value == 0:
        negative = False
    return ("-" if negative else "") + digits


def filler_reason(raw):
    if raw == b"\x40" * len(raw):
        return "all blanks"
    if raw == b"\x00" * len(raw):
        return "all 0x00 bytes"
    if raw == b"\xff" * len(raw):
        return "all 0xFF bytes"
    return None


def decode_packed(raw, scale):
    reason = filler_reason(raw)
    if reason:
        raise Invalid(reason)
    nibbles = raw.hex().upper()
    sign = nibbles[-1]
    if sign not in "ABCDEF" or any(n not in "0123456789" for n in nibbles[:-1]):
        raise Invalid(None)
    value = int(nibbles[:-1])
    return canonical(-value if sign in "BD" else value, scale)


def decode_zoned(raw, scale):
    reason = filler_reason(raw)
    if reason:
        raise Invalid(reason)
    digits = ""
    for i, byte in enumerate(raw):
        zone, digit = byte >> 4, byte & 15
        last = i == len(raw) - 1
        if digit > 9 or (zone != 0xF and not (last and zone in (0xA, 0xB, 0xC, 0xD, 0xE))):
            raise Invalid(None)
        digits += str(digit)
    negative = raw[-1] >> 4 in (0xB, 0xD)
    return canonical(-int(digits) if negative else int(digits), scale)


def decode(element, raw):
    kind = element["kind"]
    settings = element.get("settings", {})
    scale = int(settings.get("scale", 0))
    if kind == "text":
        return raw.decode("cp037"), False
    if kind == "packed":
        return decode_packed(raw, scale), True
    if kind == "zoned":
        return decode_zoned(raw, scale), True
    if kind == "binary":
        return canonical(int.from_bytes(raw, "big", signed=settings.get("signed", "yes") != "no"),
                         scale), True
    sys.exit(f"kind {kind} is not checked")


def json_string(text):
    out = ['"']
    for c in text:
        if c in '"\\':
            out.append("\\" + c)
        elif ord(c) < 0x20:
            out.append("\\u%04X" % ord(c))
        else:
            out.append(c)
    out.append('"')
    return "".join(out)


def csv_field(text):
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def mark(raw, reason):
    return "#INVALID[" + " ".join("%02X" % b for b in raw[:64]) + (" \u2026" if len(raw) > 64 else "") \
        + ": " + reason + "]"


def expected_record(elements, record, fmt, invalid):
    """The record's line as bytes; a mark whose reason the checker does not know is left as
    MARK_PREFIX + hex + ': ' + REASON, matched separately."""
    cells = []
    for element in elements:
        raw = record[element["start"] - 1:element["start"] - 1 + element["length"]]
        try:
            text, number = decode(element, raw)
            cells.append(("number" if number else "text", text))
        except Invalid as error:
            if invalid == "empty":
                cells.append(("null", None))
            else:
                cells.append(("mark", (raw, error.args[0])))
    return cells


def render(elements, cells, fmt, actual_marks):
    """Renders cells; a mark's unknown reason is taken from the program's own output (the next
    of `actual_marks`), after its bytes were checked."""
    parts = []
    for element, (kind, value) in zip(elements, cells):
        if kind == "mark":
            raw, reason = value
            if reason is None:
                prefix = mark(raw, "")[:-1]
                found = next((m for m in actual_marks if m.startswith(prefix) and len(m) > len(prefix) + 1), None)
                reason = found[len(prefix):-1] if found else "<some reason>"
            value = mark(raw, reason)
            kind = "text"
        if fmt == "jsonl":
            key = json_string(element["caption"])
            shown = "null" if kind == "null" else value if kind == "number" else json_string(value)
            parts.append(f"{key}: {shown}")
        else:
            parts.append("" if kind == "null" else csv_field(value))
    if fmt == "jsonl":
        return ("{" + ", ".join(parts) + "}\n").encode("utf-8")
    return (",".join(parts) + "\r\n").encode("utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("data")
    parser.add_argument("layout")
    parser.add_argument("--format", choices=["csv", "jsonl"], default="csv")
    parser.add_argument("--invalid", choices=["mark", "empty"], default="mark")
    parser.add_argument("--records", type=int, default=100000)
    args = parser.parse_args()
    elements, length = read_layout(args.layout)

    command = [args.program, "export", "--layout", args.layout, "--format", args.format,
               "--invalid", args.invalid, args.data]
    program = subprocess.Popen(command, stdout=subprocess.PIPE)
    checked = 0
    marks = 0
    try:
        if args.format == "csv":
            header = program.stdout.readline()
            want = (",".join(csv_field(e["caption"]) for e in elements) + "\r\n").encode("utf-8")
            if header != want:
                print(f"header differs:\n  program: {header!r}\n  checker: {want!r}")
                return 1
        with open(args.data, "rb") as data:
            while checked < args.records:
                record = data.read(length)
                if len(record) < length:
                    break
                line = program.stdout.readline()
                cells = expected_record(elements, record, args.format, args.invalid)
                actual_marks = []
                if any(kind == "mark" for kind, _ in cells):
                    text = line.decode("utf-8", "replace")
                    at = text.find("#INVALID[")
                    while at >= 0:
                        actual_marks.append(text[at:text.index("]", at) + 1])
                        at = text.find("#INVALID[", at + 1)
                    pass
                marks += sum(kind in ("mark", "null") for kind, _ in cells)
                want = render(elements, cells, args.format, actual_marks)
                if line != want:
                    print(f"record {checked + 1} differs:\n  program: {line!r}\n  checker: {want!r}")
                    return 1
                checked += 1
    finally:
        program.kill()
        program.wait()
    if checked == 0:
        print("no record compared")
        return 1
    print(f"{checked} records equal ({args.format}, --invalid={args.invalid}; {marks} invalid values)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
