#!/usr/bin/env python3
"""Draws the AI racers' flags as small RGBA PNGs into assets/textures/flags/. Each flag is three bands (across
or down) with an optional disc or stripe, in the colours below; the race manager's identities in
the game scene name them as their flag pictures.

Run from anywhere: python3 tools/make_flags.py
"""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
WIDTH, HEIGHT = 64, 40

RED, WHITE, BLUE = (214, 40, 40), (245, 245, 245), (30, 80, 200)
GREEN, YELLOW, BLACK = (20, 150, 70), (250, 205, 30), (25, 25, 30)
ORANGE, PURPLE, TEAL, PINK = (245, 130, 30), (120, 60, 170), (20, 160, 170), (240, 110, 170)

# name: (bands, direction, emblem, emblem colour)
FLAGS = {
    "Flag01": ((RED, WHITE, RED), "across", None, None),
    "Flag02": ((BLUE, YELLOW, BLUE), "down", None, None),
    "Flag03": ((GREEN, WHITE, ORANGE), "down", None, None),
    "Flag04": ((BLACK, RED, YELLOW), "across", None, None),
    "Flag05": ((WHITE, WHITE, WHITE), "across", "disc", RED),
    "Flag06": ((TEAL, WHITE, TEAL), "across", "disc", ORANGE),
    "Flag07": ((PURPLE, PURPLE, PURPLE), "across", "stripe", YELLOW),
    "Flag08": ((ORANGE, WHITE, GREEN), "across", None, None),
    "Flag09": ((BLUE, WHITE, RED), "down", None, None),
    "Flag10": ((YELLOW, BLACK, YELLOW), "down", "disc", WHITE),
    "Flag11": ((PINK, WHITE, PINK), "across", "stripe", BLUE),
    "Flag12": ((GREEN, YELLOW, GREEN), "across", "disc", BLUE),
}


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def flag_pixel(bands, direction, emblem, colour, x, y):
    along = y / HEIGHT if direction == "across" else x / WIDTH
    base = bands[min(2, int(along * 3))]
    cx, cy = x + 0.5 - WIDTH / 2, y + 0.5 - HEIGHT / 2
    if emblem == "disc" and cx * cx + cy * cy <= (HEIGHT * 0.28) ** 2:
        base = colour
    if emblem == "stripe" and abs(cx * HEIGHT / WIDTH + cy) <= HEIGHT * 0.12:
        base = colour
    return base + (255,)


def main():
    textures = os.path.join(ROOT, "textures", "flags")
    os.makedirs(textures, exist_ok=True)
    for name, (bands, direction, emblem, colour) in FLAGS.items():
        pixels = [[flag_pixel(bands, direction, emblem, colour, x, y) for x in range(WIDTH)] for y in range(HEIGHT)]
        write_png(os.path.join(textures, name + ".png"), pixels)


if __name__ == "__main__":
    main()
