#!/usr/bin/env python3
"""Test signals and sample comparison for the Windows build's checks.

  wavtool.py signal OUT.wav RATE CHANNELS SECONDS   writes a 32-bit float test signal
  wavtool.py compare A.wav B.wav TOLERANCE          prints the largest sample difference;
                                                    exits 1 when it exceeds TOLERANCE or
                                                    the files differ in shape
"""
import array
import math
import random
import struct
import sys

FLOAT = 3
EXTENSIBLE = 0xFFFE


def write_float_wav(path, rate, channels, frames):
    data = array.array("f", (s for frame in frames for s in frame))
    if sys.byteorder != "little":
        data.byteswap()
    payload = data.tobytes()
    fmt = struct.pack("<HHIIHH", FLOAT, channels, rate, rate * channels * 4, channels * 4, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(payload)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(payload)) + payload)


def read_float_wav(path):
    """(rate, channels, interleaved samples) of a 32-bit float WAV file."""
    with open(path, "rb") as f:
        raw = f.read()
    if raw[:4] != b"RIFF" or raw[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(raw):
        tag, size = raw[pos:pos + 4], struct.unpack("<I", raw[pos + 4:pos + 8])[0]
        body = raw[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = body
        elif tag == b"data":
            data = body
        pos += 8 + size + (size & 1)
    if fmt is None or data is None:
        raise ValueError(f"{path}: no fmt or data chunk")
    tag, channels, rate, _, _, bits = struct.unpack("<HHIIHH", fmt[:16])
    if tag == EXTENSIBLE:
        tag = struct.unpack("<H", fmt[24:26])[0]
    if tag != FLOAT or bits != 32:
        raise ValueError(f"{path}: not 32-bit float (format {tag}, {bits} bits)")
    samples = array.array("f")
    samples.frombytes(data[:len(data) // 4 * 4])
    if sys.byteorder != "little":
        samples.byteswap()
    return rate, channels, samples


def test_signal(rate, channels, seconds):
    """Bass tones, a low sweep, a step and some noise: every stage of the chain gets work,
    and the channels differ so that linking and the stereo paths show."""
    rng = random.Random(1)
    n = int(rate * seconds)
    for i in range(n):
        t = i / rate
        sweep = 0.3 * math.sin(2 * math.pi * (30 * t + 60 * t * t / seconds))
        left = 0.25 * math.sin(2 * math.pi * 55 * t) + sweep + 0.05 * (rng.random() - 0.5)
        right = 0.35 * math.sin(2 * math.pi * 82.4 * t + 0.7) - 0.5 * sweep
        if n // 2 <= i < n // 2 + rate // 20:
            left, right = left + 0.4, right - 0.4
        yield (left, right)[:channels]


def main(args):
    if len(args) == 5 and args[0] == "signal":
        rate, channels, seconds = int(args[2]), int(args[3]), float(args[4])
        write_float_wav(args[1], rate, channels, test_signal(rate, channels, seconds))
        return 0
    if len(args) == 4 and args[0] == "compare":
        tolerance = float(args[3])
        rate_a, channels_a, a = read_float_wav(args[1])
        rate_b, channels_b, b = read_float_wav(args[2])
        if (rate_a, channels_a, len(a)) != (rate_b, channels_b, len(b)):
            print(f"shape differs: {rate_a} Hz x {channels_a} x {len(a)} against "
                  f"{rate_b} Hz x {channels_b} x {len(b)}")
            return 1
        worst = max((abs(x - y) for x, y in zip(a, b)), default=0.0)
        peak = max((abs(x) for x in a), default=0.0)
        print(f"max difference {worst:.3g} over {len(a) // channels_a} frames (peak {peak:.3g})")
        finite = all(math.isfinite(x) for x in a) and all(math.isfinite(x) for x in b)
        return 0 if finite and worst <= tolerance else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
