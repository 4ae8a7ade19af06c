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
NAV_MARGIN = 3.5  # the AI's paths keep this far from the road's edges, metres
FALL_OFF_COMPONENTS = ["Out"]  # the game's rule on what falls in: AI cars stop, knock-outs count
OWNED = {"Track", "Finish", "Brake Zones", "Grid", "Island", "Road", "Curb Left", "Curb Right"}
STEP = 0.25  # metres per turtle step


def smooth(t):
    return t * t * (3 - 2 * t)


class Course:
    """A track as a turtle drives it. Headings in radians: 0 is +z, positive turns right (toward +x)."""

    def __init__(self, name, target_score, width=25, banking=10, spacing=30, walls=0, start_apron=50,
                 run_off=100, thickness=2.5, max_waypoints=50):
        self.name = name
        self.max_waypoints = max_waypoints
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
        self.ai_pace = 1.0  # the AI field's speed on this track, times the drivers' own (brake zones' caps stay)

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
            # The player's zone over the approach; the AI's cap holds on round the turn, in overlapping pieces
            # that follow the curve (only the first is the player's, so its enter and exit stay one each).
            self.brakes.append((self.along - 35, self.along + min(8, length * 0.25), brake, True))
            pieces = max(1, math.ceil(length / 20))
            for k in range(pieces):
                a = self.along + length * k / pieces
                self.brakes.append((a - 2, a + length / pieces + 2, brake, False))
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
        if not 15 <= n <= self.max_waypoints:
            errors.append(f"{n} waypoints (15 to {self.max_waypoints} wanted)")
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
                f"heights {min(ys):.0f} to {max(ys):.0f} m, {sum(1 for b in self.brakes if b[3])} brake zones, "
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
                   "wallHeight": 2, "startApron": self.start_apron, "runOff": self.run_off, "thickness": self.thickness,
                   "roadMaterial": ROAD_MATERIAL, "sideMaterial": SIDE_MATERIAL, "navAgentRadius": NAV_MARGIN,
                   "fallOffComponents": FALL_OFF_COMPONENTS}
        track = {"name": "Track", "components": [builder], "children": [
            {"name": "Waypoints", "components": [{"type": "WaypointContainer", "roadWidth": self.width,
                                                  "aiPace": self.ai_pace,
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
                                "center": [0, 4, 0]}, {"type": "FinishPlatform"}],
                "children": [post("Post Left", -half), post("Post Right", half),
                             {"name": "Banner", "position": [0, 6.6, 0], "scale": [2 * half, 1.6, 0.4],
                              "components": [{"type": "MeshRenderer", "mesh": "primitives/box",
                                              "material": FINISH_BANNER_MATERIAL}]}]}

    def brake_zones(self):
        zones = []
        for k, (a0, a1, speed, player) in enumerate(self.brakes):
            p0, _ = self.at(a0)
            p1, _ = self.at(a1)
            mid = [(p0[i] + p1[i]) / 2 for i in range(3)]
            dx, dy, dz = p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]
            length = math.sqrt(dx * dx + dy * dy + dz * dz)
            yaw = math.degrees(math.atan2(dx, dz))
            pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
            zone = {"name": f"Brake Zone {k + 1}", "tag": "PlayerBreakZone", "layer": IGNORE_RAYCAST,
                          "position": rounded(mid), "rotation": [round(pitch, 2), round(yaw, 2), 0],
                          "components": [{"type": "BoxCollider", "isTrigger": True,
                                          "size": [self.width + 4, 10, round(length, 2)], "center": [0, 3, 0]},
                                         {"type": "Vexa_AIBrakeZone", "targetSpeed": speed}]}
            if not player:
                zone["name"] = f"AI Brake Zone {k + 1}"
                del zone["tag"]
            zones.append(zone)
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
    c = Course("First Flight", target_score=150, max_waypoints=25)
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


def cloud_steps():
    """Level 2: rolling crests on a long right-hand sweep, a banked left, a shortcut corner and a dip home."""
    c = Course("Cloud Steps", target_score=175, banking=12)
    c.straight(60)
    c.straight(60, rise=8)
    c.straight(60, rise=-8)
    c.turn(60, 110, rise=6)
    c.straight(60, rise=-6)
    c.turn(-90, 60, brake=75)
    c.straight(60, rise=10)
    c.straight(60, rise=-10)
    c.turn(95, 55, brake=60, shortcut=42)
    c.straight(70, rise=-6)
    c.turn(-40, 120)
    c.straight(90, rise=6)
    return c


def sky_hook():
    """Level 3: the first hairpin (walled on its outside, braked before), a chicane and a climb."""
    c = Course("Sky Hook", target_score=200, banking=12)
    c.straight(90)
    c.turn(-45, 80)
    c.straight(60, rise=6)
    c.turn(180, 26, brake=45, walls=3)
    c.straight(60, rise=-4)
    c.turn(-40, 50)
    c.turn(40, 50)
    c.straight(40)
    c.turn(-100, 55, brake=60, shortcut=42)
    c.straight(60, rise=8)
    c.turn(60, 90)
    c.straight(80, rise=-8)
    return c


def narrow_ridge():
    """Level 4: the road narrows to a ridge over the crest, banked sweepers, a dip and a right-hand shortcut."""
    c = Course("Narrow Ridge", target_score=225, banking=15)
    c.straight(60)
    c.turn(50, 90, rise=4)
    c.straight(60, rise=8, width=16)
    c.straight(60, rise=-4, width=16)
    c.turn(-70, 70, width=16, brake=65)
    c.straight(50, rise=-10)
    c.turn(110, 55, brake=55, shortcut=42)
    c.straight(60)
    c.turn(-90, 45, brake=50, walls=2)
    c.straight(60, rise=6, width=18)
    c.turn(45, 100)
    c.straight(80)
    return c


def big_loop():
    """Level 5: out and up, round a hairpin and back alongside the start on a narrow high stretch, a second
    hairpin down, a shortcut and home."""
    c = Course("Big Loop", target_score=250, banking=14)
    c.straight(90)
    c.straight(60, rise=6)
    c.turn(180, 30, rise=6, brake=45, walls=3)
    c.straight(60, rise=4)
    c.straight(60, rise=2, width=16)
    c.straight(60, width=16)
    c.straight(60, rise=-2)
    c.turn(-180, 30, rise=-8, brake=45, walls=3)
    c.straight(40, rise=-4)
    c.turn(80, 60, brake=60, shortcut=40)
    c.straight(90, rise=-4)
    return c


def tailwind():
    """Level 6: fast sweepers on steep banking, a long crest and a tight right to finish."""
    c = Course("Tailwind", target_score=275, banking=18)
    c.straight(90)
    c.turn(70, 120)
    c.straight(60, rise=8)
    c.turn(-90, 100, rise=-4)
    c.straight(90, rise=-4)
    c.turn(80, 110)
    c.straight(60, rise=10)
    c.straight(60, rise=-10)
    c.turn(-120, 60, brake=65, shortcut=42)
    c.straight(60)
    c.turn(90, 45, brake=55)
    c.straight(90)
    return c


def switchbacks():
    """Level 7: three hairpins, left, right, left, climbing up the sky and dropping back down."""
    c = Course("Switchbacks", target_score=300, banking=14)
    c.straight(90)
    c.turn(-180, 26, rise=6, brake=42, walls=3)
    c.straight(90, rise=6)
    c.turn(180, 26, rise=6, brake=42, walls=3)
    c.straight(90, rise=6)
    c.turn(-180, 26, rise=6, brake=42, walls=3)
    c.straight(60, walls=3)
    c.turn(90, 50, brake=55, shortcut=40)
    c.straight(90, rise=-16)
    c.turn(-45, 90)
    c.straight(90, rise=-8)
    return c


def needle():
    """Level 8: a narrow needle without walls, a walled S of tight bends, a wide shortcut corner, a fast run."""
    c = Course("Needle", target_score=325, width=22, banking=12)
    c.straight(60)
    c.turn(40, 80)
    c.straight(60, width=16)
    c.turn(-60, 60, brake=50, walls=3)
    c.turn(60, 50, width=19, walls=3)
    c.straight(60, rise=6, width=16)
    c.turn(-110, 55, brake=55, shortcut=40)
    c.straight(60, rise=-6)
    c.turn(70, 60, rise=4)
    c.straight(60, width=16)
    c.turn(-90, 40, width=19, brake=50, walls=3)
    c.straight(90, rise=-4)
    return c


def corkscrew():
    """Level 9: a long spiral that climbs 22 m round three quarters of a turn and crosses over its own
    approach, then a dive through S-bends."""
    c = Course("Corkscrew", target_score=350, banking=16)
    c.straight(120)
    c.turn(90, 60, rise=4)
    c.turn(90, 60, rise=6, brake=60)
    c.turn(90, 60, rise=8)
    c.straight(60, rise=6)
    c.straight(60)
    c.turn(-70, 55, rise=-6, brake=55)
    c.turn(70, 55, rise=-6)
    c.straight(60, rise=-6)
    c.turn(-100, 55, brake=55, shortcut=42)
    c.straight(90, rise=-4)
    return c


def storm_run():
    """Level 10: the long one: hairpins, a narrow ridge, a crest, banked sweepers and two shortcuts."""
    c = Course("Storm Run", target_score=375, banking=15)
    c.straight(90)
    c.turn(-60, 90)
    c.straight(60, rise=8, width=16, walls=3)
    c.straight(60, rise=-8, width=16, walls=3)
    c.turn(180, 28, brake=42, walls=3)
    c.straight(90, rise=6, walls=3)
    c.turn(-100, 55, brake=55, shortcut=40)
    c.straight(60, rise=-6)
    c.turn(80, 70)
    c.straight(60, width=16, walls=3)
    c.turn(-180, 28, rise=4, brake=42, walls=3)
    c.straight(60, rise=4)
    c.turn(95, 55, brake=55, shortcut=40)
    c.straight(90, rise=-8)
    return c


def quick_drop():
    """Level 11: a short fast course that drops 20 m in steps, with a shortcut at the bottom."""
    c = Course("Quick Drop", target_score=300, banking=12)
    c.straight(60)
    c.straight(60, rise=-6)
    c.turn(-60, 90, rise=-4)
    c.straight(60, rise=-6)
    c.turn(80, 80, rise=-4)
    c.straight(60)
    c.turn(-100, 55, brake=60, shortcut=42)
    c.straight(60, rise=4)
    c.turn(60, 90)
    c.straight(90, rise=2)
    return c


def ribbon():
    """Level 12: S-bends on a ribbon that narrows and widens, a hairpin and a long banked sweeper."""
    c = Course("Ribbon", target_score=325, banking=14)
    c.straight(60)
    c.turn(50, 60, width=18)
    c.turn(-50, 60, width=16)
    c.turn(50, 60, width=18)
    c.straight(60, rise=6)
    c.turn(-180, 27, brake=42, walls=3)
    c.straight(60, rise=-6)
    c.turn(100, 55, brake=55, shortcut=42)
    c.straight(60, width=16)
    c.turn(-120, 110)
    c.straight(90)
    return c


def high_wire():
    """Level 13: high and narrow: a long 14 m wire between two hairpins, no walls anywhere."""
    c = Course("High Wire", target_score=350, width=22, banking=12)
    c.straight(90, rise=6)
    c.turn(90, 60, rise=6)
    c.straight(60, width=16, walls=3)
    c.straight(60, rise=4, width=16, walls=3)
    c.turn(-180, 28, brake=40, walls=3)
    c.straight(60, width=16, walls=3)
    c.turn(100, 55, brake=55, shortcut=38)
    c.straight(60, rise=-6, width=16, walls=3)
    c.turn(-80, 60, brake=60)
    c.straight(90, rise=-8)
    return c


def twin_peaks():
    """Level 14: two big crests with a banked valley between, a hairpin at the top of the second."""
    c = Course("Twin Peaks", target_score=375, banking=12)
    c.straight(60)
    c.straight(60, rise=12)
    c.straight(60, rise=-10)
    c.turn(-80, 70, rise=-2)
    c.straight(60, rise=14)
    c.turn(180, 28, brake=42, walls=3)
    c.straight(60, rise=-6, walls=3)
    c.straight(60, rise=-8)
    c.turn(-100, 55, brake=55, shortcut=42)
    c.straight(60)
    c.turn(70, 80)
    c.straight(90)
    return c


def last_light():
    """Level 15: the hardest: narrow hairpins both ways, a wire, a spiral climb and a drop to the line."""
    c = Course("Last Light", target_score=400, banking=12)
    c.straight(90)
    c.turn(-180, 28, brake=40, walls=3)
    c.straight(60, rise=6, width=16, walls=3)
    c.turn(180, 28, rise=4, brake=40, walls=3)
    c.straight(60, width=16, walls=3)
    c.turn(-100, 55, brake=55, shortcut=38)
    c.turn(90, 60, rise=6)
    c.turn(90, 60, rise=6, brake=60)
    c.straight(60, width=16, walls=3)
    c.turn(-70, 55, rise=-8, brake=55)
    c.straight(90, rise=-10)
    return c


# Levels per cycle, and the authored cycles (level numbers in play order): each grows harder to its end.
CYCLE_LENGTH = 5
# The AI field's pace on each authored level (its top, corner and brake-zone speeds, times the drivers' own),
# measured rather than worked out from a level's place: the course sets most of how far the field trails the
# player (its corners, brake zones and run to the line), so each level has the pace that puts its cycle's first
# level clearly easiest and its last the hardest. tools/difficulty_curve.py measures the curve (--sweep: every level's
# lead at a list of paces); calibrate with it over many seeds (40: a level's median over 5 seeds moves by seconds).
AI_PACE = {1: 0.6, 2: 0.5, 3: 0.55, 4: 1.0, 5: 1.5,
           6: 1.15, 7: 0.8, 8: 1.3, 9: 1.05, 10: 1.6,
           11: 0.5, 12: 0.6, 13: 0.8, 14: 0.9, 15: 1.8}
CYCLES = [("First Flight", [1, 2, 3, 4, 5]), ("Cloud Hopper", [6, 7, 8, 9, 10]), ("Night Wind", [11, 12, 13, 14, 15])]

COURSES = [first_flight, cloud_steps, sky_hook, narrow_ridge, big_loop, tailwind, switchbacks, needle,
           corkscrew, storm_run, quick_drop, ribbon, high_wire, twin_peaks, last_light]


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


def write_preview(course, path, scale=1.0):
    """A top view of the course for a quick look: the road in grey, lighter where higher, the waypoints in red,
    brake zones in yellow, the start in green; one pixel per `scale` metres."""
    xs = [p[0] for (p, _, _, _) in course.path]
    zs = [p[2] for (p, _, _, _) in course.path]
    ys = [p[1] for (p, _, _, _) in course.path]
    margin = 40
    x0, x1, z0, z1 = min(xs) - margin, max(xs) + margin, min(zs) - margin, max(zs) + margin
    w, h = int((x1 - x0) / scale) + 1, int((z1 - z0) / scale) + 1
    img = [[(150, 170, 200)] * w for _ in range(h)]
    y0, y1 = min(ys), max(ys) + 1e-6

    def dot(x, z, r, colour):
        cx, cz = (x - x0) / scale, (z1 - z) / scale
        rr = r / scale
        for j in range(max(0, int(cz - rr)), min(h, int(cz + rr) + 1)):
            for i in range(max(0, int(cx - rr)), min(w, int(cx + rr) + 1)):
                if (i - cx) ** 2 + (j - cz) ** 2 <= rr * rr:
                    img[j][i] = colour

    for (p, _, _, wd) in course.path[::8]:
        g = int(60 + 120 * (p[1] - y0) / (y1 - y0))
        dot(p[0], p[2], wd / 2, (g, g, g))
    for (a0, a1, _, _) in course.brakes:
        for k in range(int(a0), int(a1), 2):
            p, _ = course.at(k)
            dot(p[0], p[2], 2.5, (230, 200, 40))
    for pt in course.points:
        dot(pt["position"][0], pt["position"][2], 1.8, (200, 40, 40))
    dot(0, 0, 4, (40, 180, 60))
    rows = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in img)
    png = b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += _chunk(b"IDAT", zlib.compress(rows, 6)) + _chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def placed_field(parent):
    """The cars placed on Level 1's grid, slot by slot: every level without cars of its own gets the same field."""
    first = next((o for o in parent["children"] if o["name"] == "Level1"), None)
    grid = next((c for c in (first or {}).get("children", []) if c["name"] == "Grid"), None)
    return {slot["name"]: slot["children"] for slot in (grid or {}).get("children", []) if slot.get("children")}


def keep_placed(made, old_children, field):
    """What others put into the objects this script makes survives a new layout: the cars on the grid's slots
    (or, on a grid without cars, Level 1's field), and components and children added to the finish (its
    FinishPlatform and its effects)."""
    old = {c["name"]: c for c in old_children}
    for obj in made:
        before = old.get(obj["name"])
        if obj["name"] == "Grid":
            slots = {s["name"]: s for s in (before or {}).get("children", [])}
            has_cars = any(s.get("children") for s in slots.values())
            for slot in obj["children"]:
                cars = slots.get(slot["name"], {}).get("children") if has_cars else field.get(slot["name"])
                if cars:
                    slot["children"] = json.loads(json.dumps(cars))
        elif before is not None:
            ours = {c["type"]: c for c in obj.setdefault("components", [])}
            for c in before.get("components", []):
                if c["type"] in ours:
                    # Fields others set on a component of ours (the finish's effect list) stay.
                    for key, value in c.items():
                        ours[c["type"]].setdefault(key, value)
                else:
                    obj["components"].append(c)
            # ... and the children others hung on it (the finish's confetti cannons and sparks).
            names = {c["name"] for c in obj.get("children", [])}
            extra = [c for c in before.get("children", []) if c["name"] not in names]
            if extra:
                obj["children"] = obj.get("children", []) + extra


def write_shots(courses, out):
    """An automation script for the game: each level in turn made the active one (its track builds as it
    wakes), the menus hidden and the camera held high above the whole course looking down, one picture each."""
    os.makedirs(out, exist_ok=True)
    aspect = 9 / 16  # portrait
    lines = [{"cmd": "wait", "seconds": 1.5}, {"cmd": "setActive", "path": "UI", "value": False},
             {"cmd": "set", "path": "Race Camera", "component": "ChaseCamera", "field": "enabled", "value": False},
             {"cmd": "set", "path": "Race Camera/Main Camera", "component": "Camera", "field": "farClipPlane",
              "value": 3000},
             {"cmd": "set", "path": "Race Camera/Main Camera", "component": "Camera", "field": "fieldOfView",
              "value": 64}]
    for i, c in enumerate(courses):
        xs = [p[0] for (p, _, _, _) in c.path]
        zs = [p[2] for (p, _, _, _) in c.path]
        cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
        half_v = (max(zs) - min(zs)) / 2 + 60
        half_h = (max(xs) - min(xs)) / 2 + 60
        fov = 32 * math.pi / 180  # half the camera's vertical field of view
        height = max(half_v / math.tan(fov), half_h / (math.tan(fov) * aspect))
        lines += [{"cmd": "setActive", "path": f"LevelObjects/Level{k + 1}", "value": k == i}
                  for k in range(len(courses))]
        lines += [{"cmd": "set", "path": "Race Camera/Main Camera", "component": "Transform", "field": "position",
                   "value": [round(cx, 1), round(height, 1), round(cz, 1)]},
                  {"cmd": "set", "path": "Race Camera/Main Camera", "component": "Transform",
                   "field": "eulerAngles", "value": [90, 0, 0]},
                  {"cmd": "wait", "frames": 2},
                  {"cmd": "screenshot", "path": os.path.abspath(os.path.join(out, f"Level{i + 1}.png"))}]
    lines.append({"cmd": "quit"})
    with open(os.path.join(out, "shots.jsonl"), "w") as f:
        f.write("".join(json.dumps(line) + "\n" for line in lines))
    write_page(courses, out)


def write_page(courses, out):
    """docs/levels/README.md: every level's figures beside its picture from above."""
    rows = ["# The levels", "",
            "The fifteen tracks as `tools/make_tracks.py` lays them out, seen from straight above in the game's",
            "renderer (fog off): `python3 tools/make_tracks.py --shots docs/levels`, then",
            "`sky-derby --automation docs/levels/shots.jsonl` with the fog switched off in a copy of the assets.",
            f"Cycles of {CYCLE_LENGTH}: " + "; ".join(f"{n} ({', '.join(map(str, levels))})" for n, levels in CYCLES) +
            ", then random cycles.", "",
            "| level | name | length | waypoints | heights | brake zones | shortcuts | |",
            "|---|---|---|---|---|---|---|---|"]
    for i, c in enumerate(courses):
        ys = [p["position"][1] for p in c.points]
        zones = sum(1 for b in c.brakes if b[3])
        rows.append(f"| {i + 1} | {c.name} | {c.along:.0f} m | {len(c.points)} | {min(ys):.0f} to {max(ys):.0f} m "
                    f"| {zones} | {len(c.shortcuts)} | ![Level {i + 1}](Level{i + 1}.png) |")
    rows += ["", "Each course's own description is the docstring of its function in the script."]
    with open(os.path.join(out, "README.md"), "w") as f:
        f.write("\n".join(rows) + "\n")


def ai_pace(level):
    """The AI field's pace on a level: the calibrated one of an authored level, the drivers' own elsewhere."""
    return AI_PACE.get(level, 1.0)


def write_scene(courses):
    with open(SCENE) as f:
        scene = json.load(f)
    managers = next(o for o in scene["objects"] if o["name"] == "Managers")
    levels = next(o for o in managers["children"] if o["name"] == "Levels")
    manager = next(c for c in levels["components"] if c["type"] == "LevelManager")
    manager["cycleLength"] = CYCLE_LENGTH
    manager["levelCycleData"] = [{"cycleName": name, "cycleIndex": i, "levelNumbers": numbers}
                                 for i, (name, numbers) in enumerate(CYCLES)]
    parent = next(o for o in scene["objects"] if o["name"] == "LevelObjects")
    field = placed_field(parent)
    for i, course in enumerate(courses):
        course.ai_pace = ai_pace(i + 1)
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
        made = course.objects("LevelObjects/" + name)
        keep_placed(made, level.get("children", []), field)
        level["children"] = made + kept
    with open(SCENE, "w") as f:
        f.write(json.dumps(scene, indent=1) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="validate and print figures only")
    parser.add_argument("--preview", metavar="DIR", help="also draw a top view of each course into DIR")
    parser.add_argument("--shots", metavar="DIR",
                        help="write an automation script (DIR/shots.jsonl) that photographs each level from above "
                             "with the game's renderer into DIR")
    args = parser.parse_args()
    courses = [make() for make in COURSES]
    failed = False
    for c in courses:
        print(c.figures())
        for e in c.check():
            print(f"  {c.name}: {e}", file=sys.stderr)
            failed = True
    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        for i, c in enumerate(courses):
            write_preview(c, os.path.join(args.preview, f"Level{i + 1}.png"), scale=2.0)
    if args.shots:
        write_shots(courses, args.shots)
    if failed:
        sys.exit(1)
    if not args.check:
        write_scene(courses)
        write_checker()
        print(f"wrote {len(courses)} tracks into {os.path.relpath(SCENE, ROOT)}")


if __name__ == "__main__":
    main()
