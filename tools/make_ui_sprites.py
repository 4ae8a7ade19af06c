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


def speaker(size, muted):
    """A speaker cone with sound waves, or with a cross when muted."""
    c = size / 2

    def inside(px, py):
        x, y = px / size, py / size
        if 0.14 <= x <= 0.3 and 0.38 <= y <= 0.62:
            return True  # the magnet
        if 0.3 <= x <= 0.5 and abs(y - 0.5) <= 0.12 + (x - 0.3) * 1.2:
            return True  # the cone
        if muted:
            dx, dy = x - 0.74, y - 0.5
            return abs(dx) <= 0.16 and abs(dy) <= 0.16 and (abs(dx - dy) <= 0.05 or abs(dx + dy) <= 0.05)
        d = ((px - c * 1.0) ** 2 + (py - c) ** 2) ** 0.5 / size
        front = x > 0.56 and abs(y - 0.5) <= (x - 0.5) * 1.3
        return front and (0.14 <= d <= 0.2 or 0.28 <= d <= 0.34)
    return inside


def gear(size):
    """A cog: a ring with eight teeth round a hole."""
    import math
    c = size / 2

    def inside(px, py):
        dx, dy = px - c, py - c
        d = (dx * dx + dy * dy) ** 0.5
        a = math.atan2(dy, dx)
        tooth = (math.cos(a * 8) > 0.3)
        outer = size * (0.47 if tooth else 0.37)
        return size * 0.16 <= d <= outer
    return inside


def gauge_dial(size):
    """The start-turbo dial: the needle's travel as a grey arc from its rest (50 degrees clockwise from up)
    round to 220 degrees, and the window (136 to 181 degrees) in green. Coloured, not tinted."""
    import math
    c = size / 2

    def pixel(x, y):
        hits_arc = hits_win = 0
        n = 4
        for sy in range(n):
            for sx in range(n):
                px, py = x + (sx + 0.5) / n, y + (sy + 0.5) / n
                dx, dy = px - c, py - c
                d = (dx * dx + dy * dy) ** 0.5
                # Clockwise angle from up, image y pointing down.
                a = math.degrees(math.atan2(dx, -dy)) % 360
                if size * 0.40 <= d <= size * 0.49 and 136 <= a <= 181:
                    hits_win += 1
                elif size * 0.42 <= d <= size * 0.47 and 50 <= a <= 220:
                    hits_arc += 1
                elif d <= size * 0.06:
                    hits_arc += 1
        total = n * n
        aw, aa = hits_win / total, hits_arc / total
        a = aw + aa
        if a == 0:
            return (0, 0, 0, 0)
        r = (60 * aw + 235 * aa) / a
        g = (230 * aw + 235 * aa) / a
        b = (90 * aw + 245 * aa) / a
        return (int(r), int(g), int(b), int(round(min(a, 1) * 255)))
    return pixel


def coin(size):
    """A gold coin with a rim and a star-less face: two golds and a highlight."""
    c = size / 2

    def pixel(x, y):
        a = coverage(lambda px, py: (px - c) ** 2 + (py - c) ** 2 <= (size * 0.48) ** 2, x, y)
        d = ((x + 0.5 - c) ** 2 + (y + 0.5 - c) ** 2) ** 0.5 / size
        if d > 0.38:
            col = (214, 150, 20)
        elif d > 0.33:
            col = (255, 214, 80)
        else:
            col = (246, 186, 36)
        if 0.1 <= (x / size) <= 0.9 and abs((x - y) / size) < 0.05 and d < 0.3:
            col = (255, 236, 150)
        return (*col, int(round(a * 255)))
    return pixel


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
    write_png("sound_on.png", 128, 128, white(speaker(128, False)))
    write_png("sound_off.png", 128, 128, white(speaker(128, True)))
    write_png("gear.png", 128, 128, white(gear(128)))
    write_png("gauge.png", 256, 256, gauge_dial(256))
    write_png("coin.png", 96, 96, coin(96))
    for name, border in (("rounded", 24), ("rounded_shaded", 24)):
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump({"texture": "textures/ui/" + name + ".png", "border": [border] * 4}, f, indent=2)
            f.write("\n")


if __name__ == "__main__":
    main()
