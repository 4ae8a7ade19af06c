#!/usr/bin/env python3
"""Draws the UI's basic sprites as white RGBA PNGs (tinted by the images that use them) into
assets/textures/ui/, with sprite files giving the nine-slice borders of the panels.

Shapes are anti-aliased by coverage sampling, so edges stay smooth when stretched or tinted.
Run from anywhere: python3 tools/make_ui_sprites.py
"""
import json
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "textures", "ui")


def write_png(name, width, height, pixel):
    rows = []
    for y in range(height):
        row = bytearray([0])  # no filter
        for x in range(width):
            row.extend(pixel(x, y))
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(png)


def coverage(inside, x, y, samples=4):
    hits = 0
    for sy in range(samples):
        for sx in range(samples):
            if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                hits += 1
    return hits / (samples * samples)


def rounded_rect(size, radius):
    def inside(px, py):
        cx = min(max(px, radius), size - radius)
        cy = min(max(py, radius), size - radius)
        return (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius
    return inside


def ring(size, outer, inner):
    c = size / 2

    def inside(px, py):
        d = ((px - c) ** 2 + (py - c) ** 2) ** 0.5
        return inner <= d <= outer
    return inside


def steering_wheel(size):
    """A rim with a hub and three spokes (left, right, down), as the on-screen wheel shows."""
    c = size / 2
    outer, inner, hub, spoke = size * 0.48, size * 0.38, size * 0.11, size * 0.035

    def inside(px, py):
        dx, dy = px - c, py - c
        d = (dx * dx + dy * dy) ** 0.5
        if inner <= d <= outer or d <= hub:
            return True
        if d > inner:
            return False
        # Spokes: the horizontal bar through the hub, and the one from the hub down (image y grows down).
        return abs(dy) <= spoke or (dy >= 0 and abs(dx) <= spoke)
    return inside


def white(inside, shade=None):
    def pixel(x, y):
        a = coverage(inside, x, y)
        v = 255 if shade is None else shade(x, y)
        return (v, v, v, int(round(a * 255)))
    return pixel


def main():
    os.makedirs(OUT, exist_ok=True)
    # A rounded panel for buttons and cards: 24-pixel corners, kept by the nine-slice borders.
    write_png("rounded.png", 64, 64, white(rounded_rect(64, 24)))
    # The same with a soft top-to-bottom shade, for buttons that want a little depth.
    write_png("rounded_shaded.png", 64, 64, white(rounded_rect(64, 24), lambda x, y: int(255 - 40 * y / 63)))
    write_png("circle.png", 64, 64, white(rounded_rect(64, 32)))
    write_png("ring.png", 64, 64, white(ring(64, 31, 25)))
    write_png("wheel.png", 256, 256, white(steering_wheel(256)))
    for name, border in (("rounded", 24), ("rounded_shaded", 24)):
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump({"texture": "textures/ui/" + name + ".png", "border": [border] * 4}, f, indent=2)
            f.write("\n")


if __name__ == "__main__":
    main()
