#!/usr/bin/env python3
"""frames.py FILE: the byte offset of every unit of an AC3 or E-AC3 stream,
one a line. frames.py FILE slice A B: the bytes an output of units A up to
B (B may be the unit count: the end of the file) must hold, with the
leading bytes in front when it does not start at the first unit.

The units are found the slow and obvious way: step frame by frame from each
header's own size; where no frame follows, look at every byte after it.
A frame counts when its header is valid and the next frame, or the end of
the file, follows it, or its CRCs hold; an E-AC3 unit starts at an
independent frame of substream 0."""
import sys

RATES = [32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640]


def frame_size(data, at):
    """Size and whether it starts a unit, for a valid header at `at`."""
    if at + 8 > len(data) or data[at] != 0x0B or data[at + 1] != 0x77:
        return None
    bsid = data[at + 5] >> 3
    if bsid <= 10:
        fscod, code = data[at + 4] >> 6, data[at + 4] & 0x3F
        if fscod == 3 or code >= 38:
            return None
        rate = RATES[code // 2]
        words = [2 * rate, 96000 * rate // 44100 + (code & 1), 3 * rate][fscod]
        return 2 * words, True
    if bsid <= 16:
        strmtyp, substream = data[at + 2] >> 6, (data[at + 2] >> 3) & 7
        size = (((data[at + 2] & 7) << 8 | data[at + 3]) + 1) * 2
        if strmtyp == 3 or size < 8 or (data[at + 4] >> 6 == 3 and (data[at + 4] >> 4) & 3 == 3):
            return None
        return size, strmtyp in (0, 2) and substream == 0
    return None


def crc(data):
    """x^16 + x^15 + x^2 + 1, most significant bit first, from 0."""
    value = 0
    for byte in data:
        value ^= byte << 8
        for _ in range(8):
            value = ((value << 1) ^ 0x8005 if value & 0x8000 else value << 1) & 0xFFFF
    return value


def crcs_hold(data, at, size):
    frame = data[at:at + size]
    if len(frame) < size:
        return False
    if data[at + 5] >> 3 > 10:
        return crc(frame[2:]) == 0
    words = size // 2
    split = 2 * (words // 2 + words // 8)
    return crc(frame[2:split]) == 0 and crc(frame[split:]) == 0


def real(data, at):
    found = frame_size(data, at)
    if found is None:
        return None
    end = at + found[0]
    if end >= len(data) or frame_size(data, end) is not None or crcs_hold(data, at, found[0]):
        return found
    return None


def units(data):
    at, out = 0, []
    while at < len(data):
        found = real(data, at)
        if found is None:
            at += 1
            continue
        if found[1]:
            out.append(at)
        at += found[0]
    return out


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    starts = units(data)
    if len(sys.argv) == 5 and sys.argv[2] == "slice":
        first, last = int(sys.argv[3]), int(sys.argv[4])
        begin = 0 if first == 0 else starts[first]
        end = len(data) if last >= len(starts) else starts[last]
        head = data[:starts[0]] if begin != 0 else b""
        sys.stdout.buffer.write(head + data[begin:end])
    else:
        for offset in starts:
            print(offset)
