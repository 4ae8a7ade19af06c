#!/usr/bin/env python3
"""Draws the shop's steering-wheel pictures and the AI racers' flags, and writes the racer identities.

  assets/textures/wheels/Wheel<Name>.png   256x256 RGBA steering wheels (sprite files in assets/sprites/wheels/)
  assets/textures/flags/<code>.png         96x64 flags with a soft frame (sprite files in assets/sprites/flags/)
  assets/racers/identities.json            the AI racers: a name and a flag sprite each
  assets/scenes/Game.json                  ... the same racers as the race manager's pool of identities

Shapes are sampled 4x4 per pixel, so their edges are smooth. Standard library only; the output is the same byte
for byte on every run. Run from anywhere: python3 tools/make_wheels_and_flags.py
"""
import json
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
SAMPLES = 4


def write_png(path, width, height, rgba_rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def render(width, height, shade):
    """shade(x, y) -> (r, g, b) in 0..1 or None (empty) at a point in pixel units; averaged over the samples."""
    rows = []
    for py in range(height):
        row = bytearray()
        for px in range(width):
            r = g = b = 0.0
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = shade(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    if c is None:
                        continue
                    r, g, b, hits = r + c[0], g + c[1], b + c[2], hits + 1
            if hits == 0:
                row.extend((0, 0, 0, 0))
                continue
            row.extend((int(r / hits * 255 + 0.5), int(g / hits * 255 + 0.5), int(b / hits * 255 + 0.5),
                        int(hits * 255 / (SAMPLES * SAMPLES) + 0.5)))
        rows.append(row)
    return rows


def hexc(h):
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


def scale(c, k):
    return tuple(max(0.0, min(1.0, v * k)) for v in c)


def mixc(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def sprite(kind, name, texture):
    path = os.path.join(ROOT, "sprites", kind, name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump({"texture": texture}, f)
        f.write("\n")


# ---------------------------------------------------------------------------------------------------------------
# steering wheels: a rim, spokes and a hub, lit from the top left

WHEELS = {
    # rim colour, rim accent (grips or marker), spoke colour, hub colour, spoke angles (degrees, 0 = right,
    # 90 = down), flat bottom, top marker
    "Classic": dict(rim="#1d1e22", accent="#1d1e22", spoke="#b9bec6", hub="#2c2e33", spokes=(0, 180, 90),
                    flat=False, marker=False),
    "Sport": dict(rim="#18181a", accent="#d8262e", spoke="#3a3c42", hub="#d8262e", spokes=(0, 180, 90),
                  flat=False, marker=True),
    "Rally": dict(rim="#1f4fa8", accent="#ffd23f", spoke="#ffd23f", hub="#142f66", spokes=(20, 160, 90),
                  flat=False, marker=True),
    "Wood": dict(rim="#8a5426", accent="#6b3c17", spoke="#d4d8de", hub="#1d1e22", spokes=(45, 135, 225, 315),
                 flat=False, marker=False, grain=True),
    "Racer": dict(rim="#ff7a1a", accent="#2b2d33", spoke="#2b2d33", hub="#ff7a1a", spokes=(0, 180),
                  flat=True, marker=True),
    "Royal": dict(rim="#e3b23c", accent="#fff1b8", spoke="#e3b23c", hub="#7a1f6e", spokes=(0, 60, 120, 180, 240, 300),
                  flat=False, marker=False),
}


def wheel_shader(size, w):
    c = size / 2
    outer, inner = size * 0.47, size * 0.37
    hub_r, spoke_half = size * 0.12, size * 0.04
    rim, accent, spoke, hub = hexc(w["rim"]), hexc(w["accent"]), hexc(w["spoke"]), hexc(w["hub"])
    flat_y = size * 0.37  # the flat bottom's line below the centre

    def rim_shape(dx, dy, d):
        if w["flat"] and dy > flat_y:
            return False
        if w["flat"] and dy > flat_y - (outer - inner):
            # The flat part of the rim: a bar between the two arcs.
            return d <= outer and dy <= flat_y
        return inner <= d <= outer

    def shade(x, y):
        dx, dy = x - c, y - c
        d = math.hypot(dx, dy)
        angle = math.degrees(math.atan2(dy, dx)) % 360
        light = 1.0 - 0.35 * ((dx + dy) / (size * 0.7))  # brighter toward the top left
        if rim_shape(dx, dy, d):
            # The rim's round cross-section: bright along its middle, darker at its edges.
            bar_top = flat_y - (outer - inner)
            if w["flat"] and dy > bar_top:
                across = (dy - bar_top) / (outer - inner)
            else:
                across = (d - inner) / (outer - inner)
            tube = 0.75 + 0.35 * math.sin(math.pi * min(1.0, max(0.0, across)))
            colour = rim
            if w.get("grain"):
                colour = mixc(rim, accent, 0.5 + 0.5 * math.sin(d * 0.9 + 3 * math.sin(angle / 20)))
            if w["marker"] and abs(angle - 270) < 6:
                colour = accent
            elif accent != rim and not w.get("grain") and (abs(angle - 180) < 25 or angle < 25 or angle > 335):
                colour = accent  # the grips at quarter to three
            return scale(colour, tube * light)
        if d <= hub_r:
            ring = 0.85 if d > hub_r * 0.8 else 1.05
            return scale(hub, ring * light)
        if d < inner + 2:
            for a in w["spokes"]:
                ra = math.radians(a)
                along = dx * math.cos(ra) + dy * math.sin(ra)
                side = -dx * math.sin(ra) + dy * math.cos(ra)
                width = spoke_half * (1.25 - 0.45 * along / inner)  # wider at the hub
                if along > 0 and abs(side) <= width:
                    return scale(spoke, (0.85 + 0.3 * (1 - abs(side) / width)) * light)
        return None
    return shade


# ---------------------------------------------------------------------------------------------------------------
# flags: simple national flags, drawn in a 3:2 field with a soft dark frame and rounded corners

def h_bands(*colours, weights=None):
    weights = weights or [1] * len(colours)
    total = float(sum(weights))

    def f(u, v):
        acc = 0.0
        for c, w in zip(colours, weights):
            acc += w / total
            if v < acc:
                return hexc(c)
        return hexc(colours[-1])
    return f


def v_bands(*colours):
    def f(u, v):
        return hexc(colours[min(len(colours) - 1, int(u * len(colours)))])
    return f


def nordic(field, cross, border=None):
    def f(u, v):
        x, y = u * 18, v * 12  # the usual 18 x 12 layout, the cross's upright at 6..8
        if border:
            if 6 <= x < 8 or 5 <= y < 7:
                return hexc(cross)
            if 5 <= x < 9 or 4 <= y < 8:
                return hexc(border)
            return hexc(field)
        if 5 <= x < 8 or 4.5 <= y < 7.5:
            return hexc(cross)
        return hexc(field)
    return f


def disc(field, colour, cx=0.5, r=0.3):
    def f(u, v):
        if math.hypot((u - cx) * 1.5, v - 0.5) < r:
            return hexc(colour)
        return hexc(field)
    return f


def centred_cross(field, colour, arm=0.1):
    def f(u, v):
        if abs(u - 0.5) < arm * 0.67 or abs(v - 0.5) < arm:
            return hexc(colour)
        return hexc(field)
    return f


def swiss(u, v):
    x, y = (u - 0.5) * 1.5, v - 0.5
    if (abs(x) < 0.09 and abs(y) < 0.3) or (abs(y) < 0.09 and abs(x) < 0.3):
        return hexc("#ffffff")
    return hexc("#d52b1e")


def greece(u, v):
    if u < 0.37 and v < 5 / 9:
        x, y = u / 0.37, v / (5 / 9)
        return hexc("#ffffff") if abs(x - 0.5) < 0.1 or abs(y - 0.5) < 0.1 else hexc("#0d5eaf")
    return hexc("#0d5eaf") if int(v * 9) % 2 == 0 else hexc("#ffffff")


def czech(u, v):
    if u < 0.5 * (1 - abs(v - 0.5) * 2):
        return hexc("#11457e")
    return hexc("#ffffff") if v < 0.5 else hexc("#d7141a")


def brazil(u, v):
    x, y = (u - 0.5) * 1.5, v - 0.5
    if math.hypot(x, y) < 0.19:
        return hexc("#002776")
    if abs(x) / 0.66 + abs(y) / 0.42 < 1:
        return hexc("#ffdf00")
    return hexc("#009c3b")


def sunburst(u, v):
    # Light blue, white, light blue with a golden sun.
    if math.hypot((u - 0.5) * 1.5, v - 0.5) < 0.1:
        return hexc("#f6b40e")
    return hexc("#ffffff") if 1 / 3 <= v < 2 / 3 else hexc("#74acdf")


FLAGS = {
    "de": h_bands("#000000", "#dd0000", "#ffce00"),
    "ru": h_bands("#ffffff", "#0039a6", "#d52b1e"),
    "nl": h_bands("#ae1c28", "#ffffff", "#21468b"),
    "at": h_bands("#ed2939", "#ffffff", "#ed2939"),
    "hu": h_bands("#ce2939", "#ffffff", "#477050"),
    "ee": h_bands("#0072ce", "#000000", "#ffffff"),
    "lt": h_bands("#fdb913", "#006a44", "#c1272d"),
    "bg": h_bands("#ffffff", "#00966e", "#d62612"),
    "ua": h_bands("#0057b7", "#ffd700"),
    "pl": h_bands("#ffffff", "#dc143c"),
    "id": h_bands("#ce1126", "#ffffff"),
    "co": h_bands("#fcd116", "#003893", "#ce1126", weights=[2, 1, 1]),
    "am": h_bands("#d90012", "#0033a0", "#f2a800"),
    "ye": h_bands("#ce1126", "#ffffff", "#000000"),
    "ga": h_bands("#009e60", "#fcd116", "#3a75c4"),
    "sl": h_bands("#1eb53a", "#ffffff", "#0072c6"),
    "lv": h_bands("#9e3039", "#ffffff", "#9e3039", weights=[2, 1, 2]),
    "th": h_bands("#a51931", "#f4f5f8", "#2d2a4a", "#f4f5f8", "#a51931", weights=[1, 1, 2, 1, 1]),
    "es": h_bands("#aa151b", "#f1bf00", "#aa151b", weights=[1, 2, 1]),
    "ar": sunburst,
    "fr": v_bands("#0055a4", "#ffffff", "#ef4135"),
    "it": v_bands("#009246", "#ffffff", "#ce2b37"),
    "be": v_bands("#000000", "#fae042", "#ed2939"),
    "ie": v_bands("#169b62", "#ffffff", "#ff883e"),
    "ml": v_bands("#14b53a", "#fcd116", "#ce1126"),
    "ng": v_bands("#008751", "#ffffff", "#008751"),
    "ro": v_bands("#002b7f", "#fcd116", "#ce1126"),
    "pe": v_bands("#d91023", "#ffffff", "#d91023"),
    "se": nordic("#006aa7", "#fecc00"),
    "dk": nordic("#c8102e", "#ffffff"),
    "fi": nordic("#ffffff", "#002f6c"),
    "no": nordic("#ba0c2f", "#00205b", border="#ffffff"),
    "is": nordic("#02529c", "#dc1e35", border="#ffffff"),
    "jp": disc("#ffffff", "#bc002d"),
    "bd": disc("#006a4e", "#f42a41", cx=0.45),
    "pw": disc("#4aadd6", "#ffde00", cx=0.45),
    "ch": swiss,
    "en": centred_cross("#ffffff", "#ce1124"),
    "gr": greece,
    "cz": czech,
    "br": brazil,
}


def flag_shader(width, height, field):
    frame, radius = 2.0, 6.0

    def shade(x, y):
        # Rounded corners.
        cx = min(max(x, radius), width - radius)
        cy = min(max(y, radius), height - radius)
        d = math.hypot(x - cx, y - cy)
        if d > radius:
            return None
        if d > radius - frame or x < frame or y < frame or x > width - frame or y > height - frame:
            return (0.1, 0.1, 0.12)
        u, v = (x - frame) / (width - 2 * frame), (y - frame) / (height - 2 * frame)
        c = field(u, v)
        # A faint sheen across the cloth.
        return scale(c, 1.04 - 0.1 * v)
    return shade


# ---------------------------------------------------------------------------------------------------------------
# the racers: names as players pick them online, each with a flag

RACERS = [
    ("Max Turbo", "de"), ("Lina_V", "lt"), ("DriftQueen", "se"), ("Koji88", "jp"), ("Pierre.R", "fr"),
    ("Gianni", "it"), ("NitroNina", "no"), ("Big Ben", "en"), ("Olek", "pl"), ("Sofia Rush", "es"),
    ("Tomas K", "cz"), ("Aino", "fi"), ("Rafa_GP", "br"), ("Mateo", "ar"), ("Oksana", "ua"),
    ("Dimitri", "gr"), ("Freya", "dk"), ("Bram", "nl"), ("Liesl", "at"), ("Zsofi", "hu"),
    ("Kaspar", "ee"), ("Nikolai", "bg"), ("Ayu", "id"), ("Camila", "co"), ("Aram", "am"),
    ("Siobhan", "ie"), ("Chidi", "ng"), ("Andrei", "ro"), ("Valentina", "pe"), ("Somchai", "th"),
    ("Jonas B", "be"), ("Luca.CH", "ch"), ("Rahim", "bd"), ("Gunnar", "is"), ("Ilze", "lv"),
    ("Moussa", "ml"), ("Yara", "ye"), ("Kofi", "sl"), ("Nadia G", "ga"), ("Ruby", "pw"),
]


def main():
    for name, w in WHEELS.items():
        size = 256
        write_png(os.path.join(ROOT, "textures", "wheels", "Wheel%s.png" % name), size, size,
                  render(size, size, wheel_shader(size, w)))
        sprite("wheels", "Wheel" + name, "textures/wheels/Wheel%s.png" % name)
    for code, field in FLAGS.items():
        write_png(os.path.join(ROOT, "textures", "flags", code + ".png"), 96, 64, render(96, 64, flag_shader(96, 64, field)))
        sprite("flags", code, "textures/flags/%s.png" % code)
    for _, code in RACERS:
        assert code in FLAGS, code
    path = os.path.join(ROOT, "racers", "identities.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump({"identities": [{"name": name, "flag": "sprites/flags/%s.json" % code} for name, code in RACERS]},
                  f, indent=1)
        f.write("\n")
    write_scene_racers()


def write_scene_racers():
    """The game scene's race manager draws each AI car's name and flag from its pool: the racers above."""
    path = os.path.join(ROOT, "scenes", "Game.json")
    with open(path) as f:
        scene = json.load(f)
    pool = [{"name": name, "flag": "sprites/flags/%s.json" % code} for name, code in RACERS]
    found = False
    stack = list(scene["objects"])
    while stack:
        o = stack.pop()
        stack += o.get("children", [])
        for c in o.get("components", []):
            if c["type"] == "RaceManager":
                c["aiIdentities"] = pool
                found = True
    assert found, "the game scene has no RaceManager"
    with open(path, "w") as f:
        f.write(json.dumps(scene, indent=1) + "\n")


if __name__ == "__main__":
    main()
