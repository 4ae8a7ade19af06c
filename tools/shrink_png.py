#!/usr/bin/env python3
"""Rewrites PNG pictures of the game smaller, losslessly: an opaque RGBA picture becomes RGB, each row gets the
PNG filter that suits it best, and the data is compressed at zlib's highest level.

    tools/shrink_png.py FILE...
"""
import struct
import sys
import zlib


def read(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + ": not a PNG"
    i, idat = 8, b""
    while i < len(data):
        n, = struct.unpack(">I", data[i:i + 4])
        kind, body = data[i + 4:i + 8], data[i + 8:i + 8 + n]
        i += 12 + n
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, path + ": not 8-bit RGB(A)"
        elif kind == b"IDAT":
            idat += body
    bpp = 4 if colour == 6 else 3
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev, p = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[p], bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, bpp, rows


def paeth(a, b, c):
    pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def filtered(line, prev, bpp):
    """The row under each of the five filters; the one with the smallest sum of signed bytes wins."""
    n = len(line)
    left = bytes(bpp) + bytes(line[:n - bpp])
    upleft = bytes(bpp) + bytes(prev[:n - bpp])
    options = [bytes(line),
               bytes((line[x] - left[x]) & 255 for x in range(n)),
               bytes((line[x] - prev[x]) & 255 for x in range(n)),
               bytes((line[x] - ((left[x] + prev[x]) >> 1)) & 255 for x in range(n)),
               bytes((line[x] - paeth(left[x], prev[x], upleft[x])) & 255 for x in range(n))]
    cost = [sum(v if v < 128 else 256 - v for v in o) for o in options]
    best = cost.index(min(cost))
    return bytes([best]) + options[best]


def write(path, width, height, bpp, rows):
    colour = 6 if bpp == 4 else 2
    prev, raw = bytes(width * bpp), []
    for line in rows:
        raw.append(filtered(line, prev, bpp))
        prev = line

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(raw), 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def shrink(path):
    width, height, bpp, rows = read(path)
    if bpp == 4 and all(line[x] == 255 for line in rows for x in range(3, len(line), 4)):
        rows = [bytearray(b for x, b in enumerate(line) if x % 4 != 3) for line in rows]
        bpp = 3
    write(path, width, height, bpp, rows)


if __name__ == "__main__":
    for f in sys.argv[1:]:
        shrink(f)
