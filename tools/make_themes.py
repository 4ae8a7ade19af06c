#!/usr/bin/env python3
"""Makes the four environment themes: a road texture, a sky material, scenery materials, a theme icon and a
scenery template of engine primitives (floating islands, rocks, trees, crystals, clouds) for each, and puts
the theme list and the shared road materials on the game scene's EnvironmentManager.

The scenery floats over the roads, beside them and far below (the tracks rise and dip up to 30 m around
y = 0), clear of every track, so it never meets a car; it carries no colliders. Layouts come from a fixed seed per theme, so reruns give the same
files. Run from anywhere: python3 tools/make_themes.py
"""
import json
import math
import os
import random
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

THEMES = [
    {
        "key": "Meadow", "name": "Meadow Isles", "seed": 11,
        "sky": {"_SkyColor": [0.22, 0.50, 0.92], "_HorizonColor": [0.80, 0.90, 0.98], "_GroundColor": [0.55, 0.66, 0.72],
                "_SunColor": [1.0, 0.94, 0.78]},
        "fog": [0.76, 0.86, 0.96], "fogStart": 60, "fogEnd": 420, "side": [0.93, 0.42, 0.25],
        "road": {"base": (70, 74, 82), "line": (245, 245, 240), "edge": (235, 70, 60), "edge2": (250, 250, 250)},
        "ground": [0.36, 0.72, 0.30], "rock": [0.55, 0.42, 0.32], "accent": [0.20, 0.55, 0.22], "trunk": [0.45, 0.30, 0.18],
        "cloud": [1, 1, 1], "props": "trees",
    },
    {
        "key": "Canyon", "name": "Sunset Canyon", "seed": 22,
        "sky": {"_SkyColor": [0.55, 0.30, 0.62], "_HorizonColor": [1.0, 0.66, 0.38], "_GroundColor": [0.70, 0.44, 0.30],
                "_SunColor": [1.0, 0.72, 0.40]},
        "fog": [0.98, 0.70, 0.48], "fogStart": 50, "fogEnd": 380, "side": [0.80, 0.45, 0.20],
        "road": {"base": (96, 74, 60), "line": (250, 220, 120), "edge": (250, 200, 60), "edge2": (60, 40, 30)},
        "ground": [0.86, 0.55, 0.30], "rock": [0.72, 0.36, 0.20], "accent": [0.95, 0.72, 0.40], "trunk": [0.35, 0.55, 0.28],
        "cloud": [1.0, 0.82, 0.70], "props": "mesas",
    },
    {
        "key": "Frost", "name": "Frost Peaks", "seed": 33,
        "sky": {"_SkyColor": [0.55, 0.72, 0.90], "_HorizonColor": [0.92, 0.96, 1.0], "_GroundColor": [0.80, 0.86, 0.92],
                "_SunColor": [1.0, 1.0, 0.96]},
        "fog": [0.88, 0.93, 0.98], "fogStart": 40, "fogEnd": 340, "side": [0.35, 0.62, 0.90],
        "road": {"base": (150, 160, 175), "line": (255, 255, 255), "edge": (70, 140, 220), "edge2": (255, 255, 255)},
        "ground": [0.94, 0.97, 1.0], "rock": [0.55, 0.62, 0.72], "accent": [0.60, 0.85, 0.98], "trunk": [0.25, 0.45, 0.35],
        "cloud": [0.96, 0.98, 1.0], "props": "ice",
    },
    {
        "key": "Neon", "name": "Neon Night", "seed": 44,
        "sky": {"_SkyColor": [0.03, 0.02, 0.12], "_HorizonColor": [0.30, 0.10, 0.45], "_GroundColor": [0.06, 0.04, 0.14],
                "_SunColor": [0.85, 0.55, 1.0]},
        "fog": [0.16, 0.07, 0.28], "fogStart": 40, "fogEnd": 360, "side": [0.95, 0.15, 0.75],
        "road": {"base": (34, 30, 48), "line": (60, 240, 255), "edge": (255, 40, 200), "edge2": (30, 20, 40)},
        "ground": [0.18, 0.14, 0.30], "rock": [0.26, 0.20, 0.40], "accent": [0.20, 0.95, 1.0], "trunk": [0.95, 0.20, 0.80],
        "cloud": [0.45, 0.30, 0.65], "props": "crystals",
    },
]


def write_png(path, width, height, pixel):
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            row.extend(pixel(x, y))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def write_json(relative, data, indent=None):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=indent)
        f.write("\n")


def road_texture(theme):
    """Across u: kerb stripes at both edges, grainy asphalt, a dashed centre line along v."""
    c = theme["road"]
    rnd = random.Random(theme["seed"])
    grain = [rnd.randint(-9, 9) for _ in range(256 * 256)]
    size = 256

    def pixel(x, y):
        u = x / size
        if u < 0.06 or u > 0.94:
            stripe = (y // 32) % 2 == 0
            r, g, b = c["edge"] if stripe else c["edge2"]
        elif 0.485 < u < 0.515 and (y // 48) % 2 == 0:
            r, g, b = c["line"]
        else:
            n = grain[y * size + x]
            r, g, b = (max(0, min(255, v + n)) for v in c["base"])
        return (r, g, b, 255)

    write_png(os.path.join(ROOT, "textures/track/Road%s.png" % theme["key"]), size, size, pixel)


def icon(theme):
    """A round badge: the theme's sky above its ground colour, with a light rim."""
    size = 128
    top = [int(255 * v) for v in theme["sky"]["_SkyColor"]]
    mid = [int(255 * v) for v in theme["sky"]["_HorizonColor"]]
    ground = [int(255 * v) for v in theme["ground"]]

    def pixel(x, y):
        dx, dy = x - 63.5, y - 63.5
        d = math.hypot(dx, dy)
        a = max(0.0, min(1.0, 60.5 - d))
        if d > 54:
            col = (255, 255, 255)
        elif y > 80 + 6 * math.sin(x / 9.0):
            col = ground
        else:
            t = min(1.0, y / 86.0)
            col = [int(top[i] * (1 - t) + mid[i] * t) for i in range(3)]
        return (col[0], col[1], col[2], int(255 * a))

    write_png(os.path.join(ROOT, "textures/ui/themes/%s.png" % theme["key"]), size, size, pixel)
    write_json("sprites/themes/%s.json" % theme["key"], {"texture": "textures/ui/themes/%s.png" % theme["key"]})


def materials(theme):
    k = theme["key"]
    sky = {"shader": "Sky", "color": theme["sky"]["_SkyColor"] + [1],
           "colors": {n: v + [1] for n, v in theme["sky"].items()}, "floats": {"_SunSize": 0.04}}
    write_json("materials/track/Sky%s.json" % k, sky)
    glow = k == "Neon"
    for part in ("ground", "rock", "accent", "trunk", "cloud"):
        m = {"shader": "Lit", "color": theme[part] + [1]}
        if part == "cloud":
            m = {"shader": "Unlit", "color": theme[part] + [0.9], "blend": "Transparent"}
        if glow and part in ("accent", "trunk"):
            m["emission"] = [v * 0.9 for v in theme[part]]
        write_json("materials/env/%s%s.json" % (k, part.capitalize()), m)


def node(name, mesh, material, pos, scale, rot=(0, 0, 0)):
    return {"name": name, "position": [round(v, 2) for v in pos], "rotation": [round(v, 1) for v in rot],
            "scale": [round(v, 2) for v in scale],
            "components": [{"type": "MeshRenderer", "mesh": "primitives/" + mesh, "material": material,
                            "shadowCastingMode": 0, "receiveShadows": False}]}


def island(theme, rnd, i, x, y, z, r):
    """A flat-topped island: a grassy cap over a rocky underside tapering down, with props on top."""
    k = theme["key"]
    mat = lambda part: "materials/env/%s%s.json" % (k, part)
    parts = [node("Top", "cylinder", mat("Ground"), (0, 0, 0), (2 * r, 2.0, 2 * r)),
             node("Under", "sphere", mat("Rock"), (0, -r * 0.55, 0), (2 * r * 0.95, r * 1.3, 2 * r * 0.95)),
             node("Tip", "sphere", mat("Rock"), (0, -r * 1.15, 0), (r * 0.8, r * 1.1, r * 0.8))]
    for j in range(rnd.randint(1, 3)):
        a = rnd.uniform(0, 2 * math.pi)
        d = rnd.uniform(0, r * 0.7)
        px, pz = math.cos(a) * d, math.sin(a) * d
        h = rnd.uniform(0.7, 1.4)
        style = theme["props"]
        # Trunks and mesas are open tubes: their feet stand on the cap and their tops are buried in the crown
        # or the mesa's rim, so their ends never show.
        if style == "trees":
            parts.append(node("Trunk%d" % j, "tube", mat("Trunk"), (px, 1 + 2 * h, pz), (0.8 * h, 4 * h, 0.8 * h)))
            parts.append(node("Crown%d" % j, "sphere", mat("Accent"), (px, 1 + 5 * h, pz), (4.5 * h, 4 * h, 4.5 * h)))
        elif style == "mesas":
            parts.append(node("Mesa%d" % j, "tube", mat("Rock"), (px, 1 + 4 * h, pz), (3 * h, 8 * h, 3 * h)))
            parts.append(node("Cap%d" % j, "cylinder", mat("Accent"), (px, 1 + 8.2 * h, pz), (3.4 * h, 0.6, 3.4 * h)))
            parts.append(node("Cactus%d" % j, "cylinder", mat("Trunk"), (px + 3, 1 + 1.5 * h, pz), (0.6, 3 * h, 0.6)))
        elif style == "ice":
            parts.append(node("Peak%d" % j, "box", mat("Accent"), (px, 1 + 3 * h, pz), (2.5 * h, 6 * h, 2.5 * h),
                              (rnd.uniform(-12, 12), rnd.uniform(0, 90), 45)))
            parts.append(node("Pine%d" % j, "sphere", mat("Trunk"), (px + 3, 1 + 3 * h, pz), (2.2 * h, 6 * h, 2.2 * h)))
        else:
            parts.append(node("Crystal%d" % j, "box", mat("Accent"), (px, 1 + 4 * h, pz), (1.6 * h, 8 * h, 1.6 * h),
                              (rnd.uniform(-15, 15), rnd.uniform(0, 90), rnd.uniform(-15, 15))))
            parts.append(node("Shard%d" % j, "box", mat("Trunk"), (px + 2.5, 1 + 2 * h, pz), (1 * h, 4 * h, 1 * h),
                              (20, rnd.uniform(0, 90), 10)))
    return {"name": "Island%d" % i, "position": [round(x, 1), round(y, 1), round(z, 1)],
            "rotation": [0, round(rnd.uniform(0, 360), 1), 0], "children": parts}


def cloud(theme, rnd, i, x, y, z):
    mat = "materials/env/%sCloud.json" % theme["key"]
    puffs = []
    for j in range(rnd.randint(3, 5)):
        s = rnd.uniform(8, 16)
        puffs.append(node("Puff%d" % j, "sphere", mat, (j * 9 - 18 + rnd.uniform(-3, 3), rnd.uniform(-2, 3), rnd.uniform(-5, 5)),
                          (s * 1.5, s * 0.7, s)))
    return {"name": "Cloud%d" % i, "position": [round(x, 1), round(y, 1), round(z, 1)], "children": puffs}


def track_paths():
    """Every shipped level's waypoint chain, (x, y, z) in the level's space (the level objects sit at the origin,
    so the tracks of all levels share one space, each over its own stretch of it)."""
    with open(os.path.join(ROOT, "scenes/Game.json")) as f:
        scene = json.load(f)
    levels = next(o for o in scene["objects"] if o["name"] == "LevelObjects")
    paths = []
    for level in levels["children"]:
        track = next(c for c in level.get("children", []) if c["name"] == "Track")
        points = next(c for c in track["children"] if c["name"] == "Waypoints")
        paths.append([tuple(w["position"]) for w in points["children"]])
    return paths


def nearest(x, z, path):
    """Horizontal distance from (x, z) to a track's centre line, and the road's height there."""
    best, height = 1e9, 0.0
    for (ax, ay, az), (bx, by, bz) in zip(path, path[1:]):
        dx, dz = bx - ax, bz - az
        t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / max(1e-6, dx * dx + dz * dz)))
        d = math.hypot(x - ax - t * dx, z - az - t * dz)
        if d < best:
            best, height = d, ay + t * (by - ay)
    return best, height


def clearance(x, z, paths):
    """Horizontal distance from (x, z) to the nearest stretch of any track."""
    return min(nearest(x, z, p)[0] for p in paths)


def clear_above(x, y_bottom, z, r, paths, gap):
    """True when every road within r + 30 m (horizontally) of (x, z) runs at least `gap` metres under y_bottom."""
    for p in paths:
        d, h = nearest(x, z, p)
        if d < r + 30 and h + gap > y_bottom:
            return False
    return True


def beside(rnd, path, lo, hi):
    """A point lo..hi metres to one side of a random stretch of the track."""
    i = rnd.randrange(len(path) - 1)
    (ax, _, az), (bx, _, bz) = path[i], path[i + 1]
    t = rnd.random()
    x, z = ax + t * (bx - ax), az + t * (bz - az)
    length = max(1e-6, math.hypot(bx - ax, bz - az))
    nx, nz = -(bz - az) / length, (bx - ax) / length
    side = rnd.choice((-1, 1)) * rnd.uniform(lo, hi)
    return x + nx * side, z + nz * side


def scenery(theme, paths):
    """What the chase camera shows around any level, whichever theme dresses it:
    - sky islands over and beside every track, 45 to 85 m up and always at least 22 m over any road below them
      (the portrait screen's upper half is sky, and the islands fill it);
    - islands at road level in the gaps between the tracks (at least 10 m clear of every road's edge), the
      nearest gaps first;
    - a few large islands sunk far below, and clouds high above and below the roads.
    The tracks of all levels share one space, so every piece is clear of all of them. At most 90 islands, so
    the scenery stays cheap to draw."""
    rnd = random.Random(theme["seed"])
    sky = []
    for i in range(150):
        if len(sky) >= 3 * len(paths):
            break
        path = paths[i % len(paths)]
        x, z = beside(rnd, path, 0, 110)
        r = rnd.uniform(6, 12)
        y = rnd.uniform(45, 85)
        if clear_above(x, y - 2.1 * r, z, r, paths, 22) and all(math.hypot(x - a, z - c) > 2.5 * (r + q) or
                                                                abs(y - b) > 3 * (r + q) for a, b, c, q in sky):
            sky.append((x, y, z, r))
    near, low = [], []
    for gx in range(-650, 650, 35):
        for gz in range(-400, 1100, 35):
            x, z, r = gx + rnd.uniform(-12, 12), gz + rnd.uniform(-12, 12), rnd.uniform(7, 14)
            gap = clearance(x, z, paths)
            if gap > r + 22.5 and gap < 160:
                near.append((gap + rnd.uniform(0, 40), (x, rnd.uniform(-14, 4), z, r)))
            elif gap > 160 and rnd.random() < 0.03:
                low.append((x, rnd.uniform(-150, -70), z, r * 1.6))
    near.sort()
    spaced = []
    for _, (x, y, z, r) in near:
        if len(spaced) >= 90 - len(sky) - 10:
            break
        if all(math.hypot(x - a, z - c) > r + q + 25 for a, _, c, q in spaced):
            spaced.append((x, y, z, r))
    chosen = sky + spaced + low[:10]
    children = [island(theme, rnd, i, x, y, z, r) for i, (x, y, z, r) in enumerate(chosen)]
    for c in range(22):
        x, z = beside(rnd, paths[c % len(paths)], 30, 200)
        y = rnd.uniform(-70, -45) if c % 2 else rnd.uniform(60, 95)
        children.append(cloud(theme, rnd, c, x, y, z))
    write_json("templates/env/%s.json" % theme["key"], {"name": "Scenery" + theme["key"], "children": children})


def theme_entry(theme):
    k = theme["key"]
    return {"themeName": theme["name"], "themeIcon": "sprites/themes/%s.json" % k,
            "themeContainer": "Managers/Environment", "environmentPrefab": "templates/env/%s.json" % k,
            "roadTexture": "textures/track/Road%s.png" % k, "roadSideColor": theme["side"] + [1],
            "skyBoxMaterial": "materials/track/Sky%s.json" % k, "fogColor": theme["fog"] + [1],
            "fogStartDistance": theme["fogStart"], "fogEndDistance": theme["fogEnd"]}


def theme_progress():
    """The win view's theme progress: the current theme's icon, the bar filling toward the next theme, its icon."""
    rect = lambda x, w, h, anchor=(0.5, 0.5): {"type": "RectTransform", "anchorMin": list(anchor),
                                               "anchorMax": list(anchor), "pivot": [0.5, 0.5], "sizeDelta": [w, h]}
    base = "UI/Win/ThemeProgress/"
    return {"name": "ThemeProgress", "position": [0, -40, 0],
            "components": [rect(0, 980, 160),
                           {"type": "EnvProgHelper", "progSlider": base + "Bar", "currentThemeIcon": base + "Current",
                            "nextThemeIcon": base + "Next"}],
            "children": [
                {"name": "Bar", "position": [0, 0, 0],
                 "components": [rect(0, 600, 44), {"type": "Image", "color": [0, 0, 0, 0.45]},
                                {"type": "Slider", "interactable": False, "fillRect": base + "Bar/Fill"}],
                 "children": [{"name": "Fill", "components": [
                     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0.5, 0.5],
                      "sizeDelta": [0, 0]},
                     {"type": "Image", "color": [0.35, 0.85, 1, 1], "raycastTarget": False}]}]},
                {"name": "Current", "position": [-400, 0, 0],
                 "components": [rect(0, 140, 140), {"type": "Image", "raycastTarget": False}]},
                {"name": "Next", "position": [400, 0, 0],
                 "components": [rect(0, 140, 140), {"type": "Image", "raycastTarget": False}]}]}


def patch_scene():
    path = os.path.join(ROOT, "scenes/Game.json")
    with open(path) as f:
        scene = json.load(f)
    managers = next(o for o in scene["objects"] if o["name"] == "Managers")
    env = next(c for c in managers["children"] if c["name"] == "Environment")
    comp = next(c for c in env["components"] if c["type"] == "EnvironmentManager")
    comp.clear()
    comp.update({"type": "EnvironmentManager", "themes": [theme_entry(t) for t in THEMES], "themeCycleLenght": 5,
                 "roadUpperMaterial": "materials/track/RoadTop.json",
                 "roadSideMaterial": "materials/track/RoadSide.json"})
    scene["render"]["skybox"] = "materials/track/Sky%s.json" % THEMES[0]["key"]
    ui = next(o for o in scene["objects"] if o["name"] == "UI")
    win = next(c for c in ui["children"] if c["name"] == "Win")
    # Where the UI's own layout put the display (tools/make_ui.py places the win view's rows, from the top) stays:
    # its position and its rectangle's anchors.
    old = next((c for c in win.get("children", []) if c["name"] == "ThemeProgress"), None)
    progress = theme_progress()
    if old and "position" in old:
        progress["position"] = old["position"]
    old_rect = next((c for c in (old or {}).get("components", []) if c["type"] == "RectTransform"), None)
    if old_rect:
        rect = next(c for c in progress["components"] if c["type"] == "RectTransform")
        for key in ("anchorMin", "anchorMax"):
            if key in old_rect:
                rect[key] = old_rect[key]
    win["children"] = [c for c in win.get("children", []) if c["name"] != "ThemeProgress"] + [progress]
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


def main():
    paths = track_paths()
    for t in THEMES:
        road_texture(t)
        icon(t)
        materials(t)
        scenery(t, paths)
    write_json("materials/track/RoadTop.json",
               {"shader": "Lit", "color": [1, 1, 1, 1], "mainTexture": "textures/track/Road%s.png" % THEMES[0]["key"],
                "tiling": [1, 2], "glossiness": 0.15})
    write_json("materials/track/RoadSide.json", {"shader": "Lit", "color": THEMES[0]["side"] + [1]})
    patch_scene()


if __name__ == "__main__":
    main()
