#!/usr/bin/env python3
# Writes an EBCDIC file of the records bench/custacct.cpy describes: a header, N details and a
# trailer of 120 bytes, with one bad packed BALANCE (detail 1,001) and one bad zoned LAST-PAYMENT
# (detail 20,001). With a third argument the trailer count is 7 too many.
# Usage: bench/make_custacct_data.py OUT [N] [bad]
import random, sys
random.seed(7)
n = int(sys.argv[2]) if len(sys.argv) > 2 else 50000
bad_count = len(sys.argv) > 3
def e(s): return s.encode('cp037')
def packed(v, digits):  # digits odd
    s = str(abs(v)).rjust(digits, '0')
    nib = [int(c) for c in s] + [0xD if v < 0 else 0xC]
    return bytes((nib[i] << 4) | nib[i+1] for i in range(0, len(nib), 2))
def zoned(v, digits):
    s = str(abs(v)).rjust(digits, '0')
    b = bytearray(e(s))
    b[-1] = (0xD0 if v < 0 else 0xC0) | (b[-1] & 0x0F)
    return bytes(b)
names = ["SMITH JOHN", "MUELLER ANNA", "GARCIA LUIS", "OKAFOR ADA", "NGUYEN MAI", "KOWALSKI PIOTR"]
out = bytearray()
hdr = e('H') + e('20261217') + e('CUSTACCT') + e('000042') + e(' ' * 97)
assert len(hdr) == 120
out += hdr
total = 0; hashsum = 0
for i in range(n):
    bal = random.randint(-2000000, 200000000)
    if i == 3: bal = 150684959
    total += bal
    cid = 1000000000 + i * 7
    hashsum += cid
    rec = (e('D') + e(str(cid)) + e(random.choice(names).ljust(30)) + packed(bal, 11)
           + packed(random.randint(0, 99999999), 9) + random.randint(0, 500).to_bytes(2, 'big', signed=True)
           + zoned(random.randint(-99999, 9999999), 9) + e('2019%02d%02d' % (random.randint(1,12), random.randint(1,28)))
           + e(random.choice('AC')) + e('%04d' % random.randint(1, 999)) + e(' ' * 44))
    assert len(rec) == 120, len(rec)
    if i == 1000:  # a bad packed value
        rec = rec[:41] + b'\x12\x34\x5A\x00\x00\x0C' + rec[47:]
    if i == 20000:  # a bad zoned value
        rec = rec[:56] + e('1:34') + rec[60:]
    out += rec
cnt = n + (7 if bad_count else 0)
trl = e('T') + e('%09d' % cnt) + packed(total, 15) + e('%015d' % (hashsum % 10**15)) + e(' ' * 87)
assert len(trl) == 120
out += trl
open(sys.argv[1], 'wb').write(out)
