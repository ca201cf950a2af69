#!/usr/bin/env python3
"""Draws data/pictures/foldmark.png, the folder picker's tree button: a
closed folder with a tab, 20 x 16 pixels, in plain colours."""
import struct
import sys
import zlib
from pathlib import Path

W, H = 20, 16
CLEAR = (0, 0, 0, 0)
EDGE = (128, 96, 16, 255)
BODY = (250, 206, 80, 255)
LIGHT = (255, 232, 150, 255)
TAB = (232, 180, 56, 255)


def pixel(x, y):
    # The tab on the upper left, the body below it, a lighter front flap.
    if 2 <= y <= 3 and 1 <= x <= 8:
        if y == 2 and (x == 1 or x == 8):
            return CLEAR
        return EDGE if y == 2 or x in (1, 8) else TAB
    if 4 <= y <= 14 and 1 <= x <= 18:
        if y in (4, 14) or x in (1, 18):
            return EDGE
        if y == 7 and x >= 2:
            return EDGE
        return LIGHT if y >= 8 else BODY
    return CLEAR


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data/pictures/foldmark.png"
    out.write_bytes(png(W, H, [[pixel(x, y) for x in range(W)] for y in range(H)]))


if __name__ == "__main__":
    main()
