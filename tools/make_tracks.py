#!/usr/bin/env python3
"""Lays out the game's floating tracks and writes them into the game scene, assets/scenes/Game.json.

A track is written here as a course: straights and turns driven like a turtle from the start, each with its
rise or fall, width and walls, turns with their radius, an optional brake zone before them and an optional
shortcut (a corner wide enough to cut inside its checkpoint). From a course the script places the level's
objects the way the game reads them: the waypoints (20 to 40 m apart) under their WaypointContainer, the
TrackBuilder that makes the road, its volumes and its navigation mesh from them when the level loads, the
finish trigger ("FN") with its arch, the brake zones (tagged "PlayerBreakZone" and carrying Vexa_AIBrakeZone)
and the starting grid's slots behind the first waypoint. Objects of a level that the script does not own (the
cars placed on the grid, the theme's environment holder) are kept as they are.

    python3 tools/make_tracks.py           # writes the scene
    python3 tools/make_tracks.py --check   # validates the courses and prints their figures, writes nothing

The output is committed; run the script again after changing a course.
"""
import argparse
import json
import math
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCENE = os.path.join(ROOT, "assets", "scenes", "Game.json")

WAYPOINT_TYPE = "Vexa_Waypoint"
ROAD_MATERIAL = "materials/track/RoadTop.json"
SIDE_MATERIAL = "materials/track/RoadSide.json"
FINISH_POST_MATERIAL = "materials/showcase/Chrome.json"
FINISH_BANNER_MATERIAL = "materials/track/FinishBanner.json"
IGNORE_RAYCAST = 2  # layer of trigger volumes
OWNED = {"Track", "Finish", "Brake Zones", "Grid", "Island", "Road", "Curb Left", "Curb Right"}
STEP = 0.25  # metres per turtle step


def smooth(t):
    return t * t * (3 - 2 * t)


class Course:
    """A track as a turtle drives it. Headings in radians: 0 is +z, positive turns right (toward +x)."""

    def __init__(self, name, target_score, width=25, banking=10, spacing=30, walls=0, start_apron=50,
                 run_off=100, thickness=2.5):
        self.name = name
        self.target_score = target_score
        self.width = width
        self.banking = banking
        self.spacing = spacing
        self.walls = walls
        self.start_apron = start_apron
        self.run_off = run_off
        self.thickness = thickness
        self.pos = [0.0, 0.0, 0.0]
        self.heading = 0.0
        self.along = 0.0
        self.points = [self._point(None, None)]  # waypoints: dicts with position, heading, width, walls
        self.path = [(tuple(self.pos), self.heading, self.along, width)]  # the fine path, with widths
        self.brakes = []  # (start along, end along, target speed)
        self.shortcuts = []  # waypoint indices of wide corners
        self.notes = []

    def _point(self, width, walls):
        return {"position": tuple(self.pos), "heading": self.heading, "width": width, "walls": walls, "shift": 0}

    def straight(self, length, rise=0, width=None, walls=None):
        self._run(length, 0, rise, width, walls)
        return self

    def turn(self, degrees, radius, rise=0, width=None, walls=None, brake=None, shortcut=None):
        """A turn of `degrees` (positive right) on `radius` metres. brake: the AI's speed cap (km/h) in a zone
        over the 35 m before the turn. shortcut: the corner's width at its apex (wider than the road), so a
        car cutting inside misses the apex waypoint's checkpoint."""
        length = abs(math.radians(degrees)) * radius
        if brake:
            self.brakes.append((self.along - 35, self.along + min(8, length * 0.25), brake))
        # A shortcut corner's apex waypoint sits at mid-turn: an even count of steps, four when they fit.
        segments = (4 if length / 4 >= 20 else 2) if shortcut else None
        first = len(self.points)
        self._run(length, math.radians(degrees), rise, width, walls, segments)
        if shortcut:
            # Widened to the inside only, most at mid-turn: the outer edge stays where it is and the waypoints'
            # checkpoints cover the outer part, so a car cutting inside misses them.
            base = width or self.width
            for k in range(1, segments):
                extra = (shortcut - base) * math.sin(math.pi * k / segments)
                point = self.points[first + k - 1]
                point["width"] = round(base + extra, 2)
                point["shift"] = math.copysign(extra / 2, degrees)
            self.shortcuts.append(first + segments // 2 - 1)
            turned = [e for e in self.path if e[2] > self.along - length - 1e-6]
            for i, e in enumerate(self.path):
                if e in turned:
                    self.path[i] = (e[0], e[1], e[2], max(e[3], shortcut))
        return self

    def _run(self, length, turn, rise, width, walls, segments=None):
        n = segments or max(1, round(length / self.spacing))
        while length / n > 40:
            n += 1
        while n > 1 and length / n < 20:
            n -= 1
        if length / n < 20 or length / n > 40:
            raise ValueError(f"{self.name}: a piece of {length:.0f} m cannot be cut into 20 to 40 m steps")
        y0 = self.pos[1]
        steps = max(1, round(length / STEP))
        ds = length / steps
        for k in range(1, steps + 1):
            self.heading += turn / steps / 2
            self.pos[0] += math.sin(self.heading) * ds
            self.pos[2] += math.cos(self.heading) * ds
            self.heading += turn / steps / 2
            self.along += ds
            self.pos[1] = y0 + rise * smooth(k / steps)
            self.path.append((tuple(self.pos), self.heading, self.along, width or self.width))
            if k * n // steps > (k - 1) * n // steps:
                self.points.append(self._point(width, walls))

    # ---- queries on the laid-out course ----

    def at(self, along):
        """Position and heading on the fine path at `along` metres (before the start: on the start apron)."""
        if along <= 0:
            p, h, _, _ = self.path[0]
            return (p[0] + math.sin(h) * along, p[1], p[2] + math.cos(h) * along), h
        for (p, h, a, _) in self.path:
            if a >= along:
                return p, h
        p, h, a, _ = self.path[-1]
        d = along - a
        return (p[0] + math.sin(h) * d, p[1], p[2] + math.cos(h) * d), h

    def width_at(self, i):
        return self.points[i]["width"] or self.width

    def check(self):
        errors = []
        n = len(self.points)
        if not 15 <= n <= 25:
            errors.append(f"{n} waypoints (15 to 25 wanted)")
        for i in range(1, n):
            d = dist(self.points[i]["position"], self.points[i - 1]["position"])
            if not 19.5 <= d <= 40.5:
                errors.append(f"waypoints {i} and {i + 1} are {d:.1f} m apart")
        # Stretches of road far apart along the track must be far apart in space too, or a checkpoint box or a
        # road trigger of one would catch cars on the other.
        samples = [(p, a, w) for (p, _, a, w) in self.path[::16]]
        for i, (p, a, wa) in enumerate(samples):
            for (q, b, wb) in samples[i + 1:]:
                if b - a < 80:
                    continue
                flat = math.hypot(p[0] - q[0], p[2] - q[2])
                if flat < (wa + wb) / 2 + 14 and abs(p[1] - q[1]) < 12:
                    errors.append(f"the road at {a:.0f} m comes within {flat:.0f} m of the road at {b:.0f} m")
                    break
        return errors

    def figures(self):
        n = len(self.points)
        gaps = [dist(self.points[i]["position"], self.points[i - 1]["position"]) for i in range(1, n)]
        ys = [p["position"][1] for p in self.points]
        return (f"{self.name}: {n} waypoints {min(gaps):.0f}-{max(gaps):.0f} m apart, {self.along:.0f} m, "
                f"heights {min(ys):.0f} to {max(ys):.0f} m, {len(self.brakes)} brake zones, "
                f"{len(self.shortcuts)} shortcuts")

    # ---- scene objects ----

    def objects(self, level_path):
        track_path = level_path + "/Track"
        waypoints = []
        paths = []
        for i, p in enumerate(self.points):
            name = f"WP{i + 1}"
            comp = {"type": WAYPOINT_TYPE}
            if p["width"]:
                comp["width"] = p["width"]
            if p["walls"] is not None:
                comp["walls"] = p["walls"]
            if p["shift"]:
                comp["shift"] = round(p["shift"], 2)
            waypoints.append({"name": name, "position": rounded(p["position"]),
                              "rotation": [0, round(math.degrees(p["heading"]), 2), 0], "components": [comp]})
            paths.append(f"{track_path}/Waypoints/{name}")
        builder = {"type": "TrackBuilder", "banking": self.banking, "sideWalls": self.walls,
                   "startApron": self.start_apron, "runOff": self.run_off, "thickness": self.thickness,
                   "roadMaterial": ROAD_MATERIAL, "sideMaterial": SIDE_MATERIAL}
        track = {"name": "Track", "components": [builder], "children": [
            {"name": "Waypoints", "components": [{"type": "WaypointContainer", "roadWidth": self.width,
                                                  "waypoints": paths}], "children": waypoints}]}
        return [track, self.finish(), self.brake_zones(), self.grid()]

    def finish(self):
        last = self.points[-1]
        w = self.width_at(len(self.points) - 1)
        half = w / 2 + 1.2
        post = lambda name, x: {"name": name, "position": [x, 3.5, 0], "scale": [0.8, 7, 0.8], "components": [
            {"type": "MeshRenderer", "mesh": "primitives/box", "material": FINISH_POST_MATERIAL}]}
        return {"name": "Finish", "tag": "FN", "layer": IGNORE_RAYCAST, "position": rounded(last["position"]),
                "rotation": [0, round(math.degrees(last["heading"]), 2), 0],
                "components": [{"type": "BoxCollider", "isTrigger": True, "size": [w + 6, 8, 3],
                                "center": [0, 4, 0]}],
                "children": [post("Post Left", -half), post("Post Right", half),
                             {"name": "Banner", "position": [0, 6.6, 0], "scale": [2 * half, 1.6, 0.4],
                              "components": [{"type": "MeshRenderer", "mesh": "primitives/box",
                                              "material": FINISH_BANNER_MATERIAL}]}]}

    def brake_zones(self):
        zones = []
        for k, (a0, a1, speed) in enumerate(self.brakes):
            p0, _ = self.at(a0)
            p1, _ = self.at(a1)
            mid = [(p0[i] + p1[i]) / 2 for i in range(3)]
            dx, dy, dz = p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]
            length = math.sqrt(dx * dx + dy * dy + dz * dz)
            yaw = math.degrees(math.atan2(dx, dz))
            pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
            zones.append({"name": f"Brake Zone {k + 1}", "tag": "PlayerBreakZone", "layer": IGNORE_RAYCAST,
                          "position": rounded(mid), "rotation": [round(pitch, 2), round(yaw, 2), 0],
                          "components": [{"type": "BoxCollider", "isTrigger": True,
                                          "size": [self.width + 4, 10, round(length, 2)], "center": [0, 3, 0]},
                                         {"type": "Vexa_AIBrakeZone", "targetSpeed": speed}]})
        return {"name": "Brake Zones", "children": zones}

    def grid(self):
        """Eight slots in staggered pairs behind the first waypoint (the first row 6 m behind it): the player's
        in the third row, the AI cars' in the others."""
        slots = []
        h = self.points[0]["heading"]
        fwd = (math.sin(h), math.cos(h))
        right = (math.cos(h), -math.sin(h))
        order = ["AI1", "AI2", "AI3", "AI4", "Player", "AI5", "AI6", "AI7"]
        for k, name in enumerate(order):
            row, side = divmod(k, 2)
            back = 6 + 7 * row + 2 * side
            across = -4.5 if side == 0 else 4.5
            x = fwd[0] * -back + right[0] * across
            z = fwd[1] * -back + right[1] * across
            slots.append({"name": name, "position": rounded((x, self.points[0]["position"][1], z)),
                          "rotation": [0, round(math.degrees(h), 2), 0]})
        return {"name": "Grid", "children": slots}


def dist(a, b):
    return math.sqrt(sum((a[i] - b[i]) ** 2 for i in range(3)))


def rounded(p):
    return [round(v, 2) + 0.0 for v in p]


# ---- the courses ----

def first_flight():
    """Level 1: a gentle right, a left up over a hill and down into a dip, a wide right-hand corner to cut
    inside (the shortcut), a long left and the run home."""
    c = Course("First Flight", target_score=150)
    c.straight(60)
    c.turn(50, 80)
    c.straight(40, rise=4)
    c.turn(-70, 60, rise=8)
    c.straight(30, rise=-4)
    c.straight(30, rise=-10, width=20)
    c.turn(100, 55, brake=60, shortcut=42)
    c.straight(60, rise=2)
    c.turn(-45, 90)
    c.straight(90)
    return c


COURSES = [first_flight]


def write_checker():
    """The finish banner's chequered texture: 16 x 4 squares, 8 pixels each."""
    w, h, cell = 128, 32, 8
    rows = b"".join(b"\x00" + bytes(
        v for x in range(w) for v in ((235, 235, 235) if (x // cell + y // cell) % 2 else (25, 25, 28)))
        for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(ROOT, "assets", "textures", "track", "Checker.png"), "wb") as f:
        f.write(png)


def write_scene(courses):
    with open(SCENE) as f:
        scene = json.load(f)
    parent = next(o for o in scene["objects"] if o["name"] == "LevelObjects")
    for i, course in enumerate(courses):
        name = f"Level{i + 1}"
        level = next((o for o in parent["children"] if o["name"] == name), None)
        if level is None:
            level = {"name": name, "active": False, "rotation": [0, 0, 0],
                     "components": [{"type": "LevelConfig", "targetScore": course.target_score}], "children": []}
            parent["children"].append(level)
        for comp in level.get("components", []):
            if comp["type"] == "LevelConfig":
                comp["targetScore"] = course.target_score
        kept = [c for c in level.get("children", []) if c["name"] not in OWNED]
        if not any(c["name"] == "Environment" for c in kept):
            kept.append({"name": "Environment", "tag": "CurLevEnv"})
        level["children"] = course.objects("LevelObjects/" + name) + kept
    with open(SCENE, "w") as f:
        f.write(json.dumps(scene, indent=1, ensure_ascii=False) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="validate and print figures only")
    args = parser.parse_args()
    courses = [make() for make in COURSES]
    failed = False
    for c in courses:
        print(c.figures())
        for e in c.check():
            print(f"  {c.name}: {e}", file=sys.stderr)
            failed = True
    if failed:
        sys.exit(1)
    if not args.check:
        write_scene(courses)
        write_checker()
        print(f"wrote {len(courses)} tracks into {os.path.relpath(SCENE, ROOT)}")


if __name__ == "__main__":
    main()
