#!/usr/bin/env python3
"""Builds the game's cars: a low-poly glTF 2.0 model per car (assets/models/cars/<Name>.gltf with its .bin) and
the car's template (assets/templates/cars/Car<Name>.json) with the vehicle package's components and the car's
handling.

Each model is one node tree, in metres, standing on the ground at y = 0 with its nose toward +z:
  <Name>            the car
    Body            the lower shell with bumpers, lights and trim (vertex colours, glossy paint)
      Cabin         the glasshouse and roof
    WheelFL, WheelFR, WheelRL, WheelRR
                    the wheels, each centred on its hub so it can spin and steer
The models are made in the game's frame (x right) and written in glTF's (x toward the car's left); the game's
loader mirrors them back. Colours are written linear, as glTF wants them.

Meshes that no node places stand in for the parts, named in each part's mesh "extras": the wheel's coarser
stand-ins for cars down the road (fewer triangles, within a pixel of the full wheel where they are drawn), and
for Body, Cabin and the wheels the meshes drawn into the sun's shadow map (the outline without the trim that
stands a centimetre or two proud of it, each corner shared by its triangles; the wheel's is its tyre alone).

The template also carries the car's sounds: its own engine loop (assets/sounds/engines/, made by make_sounds.py)
and the tyre squeal, played by Vexa_CarAudio with the pitch following the car's speed, and its impacts and boost.

The template hangs each wheel model under a wheel mount (the Vexa_Wheel) at its suspension's top, so the
vehicle package moves the wheel with the spring, spins and steers it. Its handling follows the car's size class
(small: light and nimble, large: heavy, strong and hard to shove), with each car's own character on top.

Also writes the shop's sprite files (assets/sprites/cars/Car<Name>.json) over the car pictures in
assets/textures/cars/, which the game's own renderer draws: after changing a car, run
    SKY_CAR_PICTURES=$PWD/assets/textures/cars build/release/tests/platform/render/platform_render_tests \
        --gtest_filter='CarPictures*'
and a table of the roster into assets/models/cars/README.md.

Standard library only; the output is the same byte for byte on every run. Run from anywhere:
    python3 tools/make_cars.py
"""
import json
import math
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
MODELS = os.path.join(ROOT, "models", "cars")
TEMPLATES = os.path.join(ROOT, "templates", "cars")
SPRITES = os.path.join(ROOT, "sprites", "cars")

SMALL, MEDIUM, LARGE = 0, 1, 2
GRAVITY = 9.81


# ---------------------------------------------------------------------------------------------------------------
# colours

def hex_colour(h):
    """An sRGB colour as the game shows it, from "#rrggbb"."""
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


def to_linear(c):
    return tuple(round(v ** 2.2, 5) for v in c)


# ---------------------------------------------------------------------------------------------------------------
# geometry: flat-shaded triangles in the game's frame (x right, y up, z forward)

def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def normalise(v):
    n = math.sqrt(dot(v, v))
    return (0.0, 1.0, 0.0) if n < 1e-12 else (v[0] / n, v[1] / n, v[2] / n)


class MeshBuilder:
    def __init__(self):
        self.positions = []
        self.normals = []
        self.colours = []

    def triangle(self, a, b, c, colour, outward):
        """One triangle whose front faces `outward` (the game's front: the side cross(b - a, c - a) points to)."""
        n = cross(sub(b, a), sub(c, a))
        if dot(n, n) < 1e-14:
            return
        if dot(n, outward) < 0:
            b, c = c, b
            n = (-n[0], -n[1], -n[2])
        n = normalise(n)
        for p in (a, b, c):
            self.positions.append(p)
            self.normals.append(n)
            self.colours.append(colour)

    def quad(self, a, b, c, d, colour, outward):
        self.triangle(a, b, c, colour, outward)
        self.triangle(a, c, d, colour, outward)

    def box(self, centre, size, colour, colour_fn=None):
        """An axis-aligned box; colour_fn(normal) may pick a colour per face."""
        cx, cy, cz = centre
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        faces = [((1, 0, 0), [(hx, -hy, -hz), (hx, hy, -hz), (hx, hy, hz), (hx, -hy, hz)]),
                 ((-1, 0, 0), [(-hx, -hy, -hz), (-hx, -hy, hz), (-hx, hy, hz), (-hx, hy, -hz)]),
                 ((0, 1, 0), [(-hx, hy, -hz), (-hx, hy, hz), (hx, hy, hz), (hx, hy, -hz)]),
                 ((0, -1, 0), [(-hx, -hy, -hz), (hx, -hy, -hz), (hx, -hy, hz), (-hx, -hy, hz)]),
                 ((0, 0, 1), [(-hx, -hy, hz), (hx, -hy, hz), (hx, hy, hz), (-hx, hy, hz)]),
                 ((0, 0, -1), [(-hx, -hy, -hz), (-hx, hy, -hz), (hx, hy, -hz), (hx, -hy, -hz)])]
        for normal, corners in faces:
            pts = [(cx + p[0], cy + p[1], cz + p[2]) for p in corners]
            self.quad(*pts, colour_fn(normal) if colour_fn else colour, normal)

    def prism(self, profile, half_width, colour_fn, x_offset=0.0):
        """A side profile (z, y) extruded across x. profile runs counter-clockwise seen from the car's right
        (+z right, +y up). half_width(y) narrows the shape with height (tumblehome). colour_fn(normal, y) picks
        each face's colour."""
        n = len(profile)
        right = [(x_offset + half_width(y), y, z) for z, y in profile]
        left = [(x_offset - half_width(y), y, z) for z, y in profile]
        for i in range(n):
            j = (i + 1) % n
            dz, dy = profile[j][0] - profile[i][0], profile[j][1] - profile[i][1]
            outward = (0.0, -dz, dy)  # the right-hand normal of a counter-clockwise edge
            a, b, c, d = right[i], right[j], left[j], left[i]
            mid_y = (profile[i][1] + profile[j][1]) / 2
            face_n = normalise(cross(sub(b, a), sub(d, a)))
            if dot(face_n, outward) < 0:
                face_n = (-face_n[0], -face_n[1], -face_n[2])
            self.quad(a, b, c, d, colour_fn(face_n, mid_y), outward)
        for tri in ear_clip(profile):
            for side, pts in ((1.0, right), (-1.0, left)):
                a, b, c = (pts[k] for k in tri)
                self.triangle(a, b, c, colour_fn((side, 0.0, 0.0), (a[1] + b[1] + c[1]) / 3), (side, 0.0, 0.0))

    def cylinder_x(self, centre, radius, width, segments, side_colour, cap_colour_fn, phase=0.0, walls=True):
        """A cylinder along x (a wheel or a lamp); cap_colour_fn(segment, ring) colours the caps' two rings.
        Without walls only its two end caps."""
        cx, cy, cz = centre
        hw = width / 2
        ring = [(cy + radius * math.cos(phase + 2 * math.pi * k / segments),
                 cz + radius * math.sin(phase + 2 * math.pi * k / segments)) for k in range(segments)]
        for k in range(segments):
            m = (k + 1) % segments
            (y0, z0), (y1, z1) = ring[k], ring[m]
            mid = ((y0 + y1) / 2 - cy, (z0 + z1) / 2 - cz)
            colour = side_colour(k) if callable(side_colour) else side_colour
            if walls:
                self.quad((cx + hw, y0, z0), (cx + hw, y1, z1), (cx - hw, y1, z1), (cx - hw, y0, z0), colour,
                          (0.0, mid[0], mid[1]))
            for side in (1.0, -1.0):
                x = cx + side * hw
                self.triangle((x, cy, cz), (x, y0, z0), (x, y1, z1), cap_colour_fn(k), (side, 0.0, 0.0))

    def welded(self):
        """The triangles with each corner position written once, for the shadow map, which needs positions
        alone: (positions, triangles as index triples, each facing as this mesh's does)."""
        positions, index, triangles = [], {}, []
        for t in range(0, len(self.positions), 3):
            corners = []
            for p in self.positions[t:t + 3]:
                key = tuple(round(v, 6) for v in p)
                if key not in index:
                    index[key] = len(positions)
                    positions.append(p)
                corners.append(index[key])
            triangles.append(tuple(corners))
        return positions, triangles

    def bounds(self):
        lo = [min(p[i] for p in self.positions) for i in range(3)]
        hi = [max(p[i] for p in self.positions) for i in range(3)]
        return lo, hi


def ear_clip(poly):
    """Triangles (index triples) of a simple counter-clockwise polygon in 2D."""
    idx = list(range(len(poly)))

    def area2(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])

    def inside(p, a, b, c):
        return area2(a, b, p) >= 0 and area2(b, c, p) >= 0 and area2(c, a, p) >= 0

    tris = []
    guard = 0
    while len(idx) > 3 and guard < 10000:
        guard += 1
        for k in range(len(idx)):
            i0, i1, i2 = idx[k - 1], idx[k], idx[(k + 1) % len(idx)]
            a, b, c = poly[i0], poly[i1], poly[i2]
            if area2(a, b, c) <= 1e-12:
                continue
            if any(inside(poly[j], a, b, c) for j in idx if j not in (i0, i1, i2)):
                continue
            tris.append((i0, i1, i2))
            idx.pop(k)
            break
        else:
            raise ValueError("profile is not a simple counter-clockwise polygon")
    tris.append(tuple(idx))
    return tris


# ---------------------------------------------------------------------------------------------------------------
# the cars

class Car:
    """One car's shape, colours and handling."""

    def __init__(self, name, size_class, **kw):
        self.name = name
        self.size_class = size_class
        self.__dict__.update(kw)


def body_profile(c):
    """The lower shell's side outline, counter-clockwise from the rear bottom."""
    L, y0 = c.length, c.ground_clearance
    zf, zr = L / 2, -L / 2
    return [(zr + 0.05, y0), (zf - 0.05, y0),                          # floor
            (zf, y0 + 0.08), (zf, y0 + c.nose_height),                  # front face
            (zf - c.nose_round, y0 + c.hood_height),                    # nose to bonnet
            (c.cabin_front + 0.05, c.belt),                             # bonnet to windscreen base
            (c.cabin_rear - 0.05, c.belt),                              # under the cabin
            (zr + c.tail_round, y0 + c.tail_height),                    # rear deck
            (zr, y0 + c.tail_height - 0.08), (zr, y0 + 0.08)]           # rear face


def grown(profile, by):
    """The outline scaled about its box's centre so that it stands `by` proud of the original all round."""
    zs, ys = [p[0] for p in profile], [p[1] for p in profile]
    cz, cy = (min(zs) + max(zs)) / 2, (min(ys) + max(ys)) / 2
    sz = ((max(zs) - min(zs)) / 2 + by) / ((max(zs) - min(zs)) / 2)
    sy = ((max(ys) - min(ys)) / 2 + by) / ((max(ys) - min(ys)) / 2)
    return [(cz + (z - cz) * sz, cy + (y - cy) * sy) for z, y in profile]


def cabin_profile(c):
    return [(c.cabin_rear, c.belt), (c.cabin_front, c.belt),
            (c.cabin_front - c.screen_slope, c.roof), (c.cabin_rear + c.rear_slope, c.roof)]


def build_body(c, shadow=False):
    """The lower shell; for the shadow map (shadow=True) without the lights, grille and stripe, which stand
    two centimetres or less proud of it, under a shadow-map texel."""
    m = MeshBuilder()
    paint, trim, accent = c.paint, c.trim, c.accent
    y0 = c.ground_clearance
    hw = c.width / 2

    def shell_half_width(y):
        # The sides lean in above the waist.
        t = max(0.0, (y - (y0 + 0.35 * (c.belt - y0))) / max(0.01, c.belt - y0))
        return hw - 0.12 * t

    def shell_colour(normal, y):
        if normal[1] < -0.5:
            return trim
        if y < y0 + 0.14 and abs(normal[1]) < 0.5:
            return trim  # sill and lower bumper line
        return paint

    m.prism(body_profile(c), shell_half_width, shell_colour)
    zf, zr = c.length / 2, -c.length / 2
    # Bumpers, a little proud of the shell.
    m.box((0, y0 + 0.1, zf - 0.02), (c.width - 0.1, 0.16, 0.14), trim)
    m.box((0, y0 + 0.1, zr + 0.02), (c.width - 0.1, 0.16, 0.14), trim)
    # Head and tail lights on the faces.
    lamp_y = y0 + c.nose_height * 0.72
    for side in (-1, 1):
        if shadow:
            break
        m.box((side * (hw - 0.28), lamp_y, zf + 0.005), (0.3, 0.1, 0.04), c.headlight)
        m.box((side * (hw - 0.24), y0 + c.tail_height * 0.7, zr - 0.005), (0.28, 0.1, 0.04), c.taillight)
    # Grille.
    if not shadow:
        m.box((0, y0 + c.nose_height * 0.45, zf + 0.004), (c.width * 0.36, 0.1, 0.03), trim)
    # Dark wheel arches behind the wheels, so the tyres read against the paint (on a tall car they reach below
    # the shell: they cast too).
    for z in (c.axle_front, c.axle_rear):
        for side in (-1, 1):
            m.box((side * (hw - 0.02), c.wheel_radius + 0.04, z), (0.06, c.wheel_radius * 1.3, c.wheel_radius * 2.3),
                  trim)
    if shadow:
        return build_body_outline_extras(c, m)
    if c.stripe:
        # A racing stripe from nose to tail: the shell's outline grown a little, narrow across.
        m.prism(grown(body_profile(c), 0.012), lambda y: 0.17, lambda n, y: accent)
    return build_body_outline_extras(c, m)


def build_body_outline_extras(c, m):
    """The body's parts that change its outline: spoiler, bull bar, load bed."""
    y0 = c.ground_clearance
    hw = c.width / 2
    zf, zr = c.length / 2, -c.length / 2
    paint, trim, accent = c.paint, c.trim, c.accent
    if c.spoiler:
        top = y0 + c.tail_height + 0.22
        m.box((0, top, zr + 0.22), (c.width - 0.2, 0.05, 0.3), accent)
        for side in (-1, 1):
            m.box((side * (hw - 0.35), top - 0.11, zr + 0.24), (0.06, 0.2, 0.12), trim)
    if c.bull_bar:
        m.box((0, y0 + 0.32, zf + 0.12), (c.width * 0.7, 0.07, 0.07), trim)
        m.box((0, y0 + 0.16, zf + 0.12), (c.width * 0.7, 0.07, 0.07), trim)
        for side in (-1, 1):
            m.box((side * c.width * 0.3, y0 + 0.24, zf + 0.12), (0.07, 0.3, 0.07), trim)
    if c.bed:
        # A pickup's load bed: side walls and a tailgate behind the cabin.
        bed_front, bed_rear = c.cabin_rear - 0.02, zr + 0.02
        top = c.belt + 0.18
        mid = (bed_front + bed_rear) / 2
        for side in (-1, 1):
            m.box((side * (hw - 0.06), top - 0.09, mid), (0.1, 0.2, bed_front - bed_rear), paint)
        m.box((0, top - 0.09, bed_rear + 0.05), (c.width - 0.02, 0.2, 0.1), paint)
        m.box((0, c.belt + 0.01, mid), (c.width - 0.22, 0.02, bed_front - bed_rear - 0.1), trim)
    return m


def build_cabin(c, shadow=False):
    """The glasshouse; for the shadow map (shadow=True) without the stripe and lamps, a centimetre or two proud
    of the rest, under a shadow-map texel."""
    m = MeshBuilder()
    hw = c.width / 2 - 0.14

    def cabin_half_width(y):
        t = (y - c.belt) / max(0.01, c.roof - c.belt)
        return hw - c.cabin_taper * t

    def cabin_colour(normal, y):
        if normal[1] > 0.8:
            return c.roof_colour
        return c.glass

    m.prism(cabin_profile(c), cabin_half_width, cabin_colour)
    # The roof panel, a little proud of the glass all round.
    roof_front, roof_rear = c.cabin_front - c.screen_slope, c.cabin_rear + c.rear_slope
    m.box((0, c.roof + 0.02, (roof_front + roof_rear) / 2),
          (2 * cabin_half_width(c.roof) + 0.05, 0.05, roof_front - roof_rear + 0.05), c.roof_colour)
    if c.stripe and not shadow:
        m.box((0, c.roof + 0.05, (roof_front + roof_rear) / 2), (0.34, 0.012, roof_front - roof_rear + 0.05),
              c.accent)
    if c.light_bar:
        m.box((0, c.roof + 0.06, c.cabin_front - c.screen_slope - 0.15), (c.width * 0.6, 0.1, 0.12), c.trim)
        for k in range(0 if shadow else 4):
            x = (k - 1.5) * c.width * 0.13
            m.box((x, c.roof + 0.06, c.cabin_front - c.screen_slope - 0.085), (0.1, 0.07, 0.02), c.headlight)
    if c.roof_scoop:
        m.box((0, c.roof + 0.05, (c.cabin_front - c.screen_slope + c.cabin_rear + c.rear_slope) / 2),
              (0.36, 0.1, 0.4), c.accent)
    return m


def straddling(segments):
    """How much wider than the round wheel a ring of `segments` corners is made so that its corners stand as far
    outside the circle as its sides' middles fall inside: it strays half as far as one with its corners on it."""
    return 2 / (1 + math.cos(math.pi / segments))


# The wheel's coarser stand-ins, drawn where a wheel spans few pixels on screen (cars down the road). Each takes
# over below the span at which its tyre, a ring straddling the round one, strays 0.7 px from it (a 10-, 8- and
# 6-sided tyre below 55, 35 and 19 px). The rim keeps its 14 spokes, which show the spin, until they would be
# under 3 px each; then it is one disc of their average grey. A wheel that small shows no wall a centimetre deep,
# nor the hub, which is that grey too.
WHEEL_STAND_INS = [dict(segments=10, rim_segments=14, rim_walls=True, hub=True),
                   dict(segments=8, rim_segments=14, rim_walls=False, hub=True),
                   dict(segments=6, rim_segments=6, rim_walls=False, hub=False)]
ROUND_PIXELS = 0.7


def build_wheel(c, segments=14, rim_segments=14, rim_walls=True, hub=True):
    """The full wheel with its defaults; a coarser stand-in with fewer segments, its tyre straddling the circle."""
    m = MeshBuilder()
    r, w = c.wheel_radius, c.tyre_width
    tyre_r = r * straddling(segments) if segments != 14 else r
    tread = [c.tyre, c.tyre_dark]
    plain = tuple((a + b) / 2 for a, b in zip(c.rim, c.rim_dark))

    def cap(k):
        if rim_segments != 14:
            return plain
        return c.rim if k % 2 == 0 else c.rim_dark

    # The tyre with alternating tread blocks, and on each face an inset rim whose spokes show the spin.
    m.cylinder_x((0, 0, 0), tyre_r, w, segments, lambda k: tread[k % 2], lambda k: c.tyre)
    m.cylinder_x((0, 0, 0), r * 0.62, w + 0.02, rim_segments, c.rim_dark, cap, phase=math.pi / rim_segments,
                 walls=rim_walls)
    if hub:
        m.cylinder_x((0, 0, 0), r * 0.18, w + 0.04, 6, c.rim_dark, lambda k: c.hub, walls=segments == 14)
    return m


def wheel_stand_in_below(segments):
    return round(2 * ROUND_PIXELS / (straddling(segments) - 1), 1)


def build_wheel_shadow(c):
    """What a wheel casts into the shadow map: the tyre alone (the rim and hub stand a centimetre or two proud of
    it, far below a shadow-map texel), a straddling hexagon, which strays a centimetre from the round tyre."""
    m = MeshBuilder()
    segments, r, hw = 6, c.wheel_radius * straddling(6), c.tyre_width / 2
    ring = [(r * math.cos(2 * math.pi * k / segments), r * math.sin(2 * math.pi * k / segments))
            for k in range(segments)]
    for k in range(segments):
        (y0, z0), (y1, z1) = ring[k], ring[(k + 1) % segments]
        m.quad((hw, y0, z0), (hw, y1, z1), (-hw, y1, z1), (-hw, y0, z0), c.tyre, (0.0, y0 + y1, z0 + z1))
    # Each face a fan from one corner: no centre vertex.
    for side in (1.0, -1.0):
        for k in range(1, segments - 1):
            (y1, z1), (y2, z2) = ring[k], ring[k + 1]
            m.triangle((side * hw, ring[0][0], ring[0][1]), (side * hw, y1, z1), (side * hw, y2, z2), c.tyre,
                       (side, 0.0, 0.0))
    return m


# ---------------------------------------------------------------------------------------------------------------
# glTF writing

class GltfWriter:
    def __init__(self, name):
        self.name = name
        self.bin = bytearray()
        self.views = []
        self.accessors = []
        self.meshes = []

    def _view(self, data, target):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.views.append({"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data), "target": target})
        self.bin.extend(data)
        return len(self.views) - 1

    def _accessor(self, view, component, count, kind, lo=None, hi=None):
        a = {"bufferView": view, "componentType": component, "count": count, "type": kind}
        if lo is not None:
            a["min"], a["max"] = lo, hi
        self.accessors.append(a)
        return len(self.accessors) - 1

    def add_shadow_caster(self, name, mesh):
        """A mesh for the shadow map: each corner position once, shared by the triangles that meet there."""
        positions, triangles = mesh.welded()
        pos = [(-p[0], p[1], p[2]) for p in positions]
        indices = []
        for a, b, c in triangles:
            indices.extend((a, c, b))  # the mirroring into glTF's frame turns the winding around
        lo = [round(min(p[i] for p in pos), 5) for i in range(3)]
        hi = [round(max(p[i] for p in pos), 5) for i in range(3)]
        floats = lambda rows: b"".join(struct.pack("<%df" % len(r), *r) for r in rows)  # noqa: E731
        p_acc = self._accessor(self._view(floats(pos), 34962), 5126, len(pos), "VEC3", lo, hi)
        # Normals only so the corners stay shared (a primitive without them is flat shaded); nothing reads them.
        n_acc = self._accessor(self._view(floats([(0.0, 1.0, 0.0)] * len(pos)), 34962), 5126, len(pos), "VEC3")
        i_acc = self._accessor(self._view(struct.pack("<%dH" % len(indices), *indices), 34963), 5123, len(indices),
                               "SCALAR")
        self.meshes.append({"name": name, "primitives": [{"attributes": {"POSITION": p_acc, "NORMAL": n_acc},
                                                          "indices": i_acc}]})
        return len(self.meshes) - 1

    def stand_ins(self, mesh, coarser=None, below=None, shadow=None):
        """Names a mesh's stand-ins in its extras: a coarser mesh below a span on screen, a shadow caster."""
        extras = self.meshes[mesh].setdefault("extras", {})
        if coarser is not None:
            extras["coarser"] = {"mesh": coarser, "belowPixels": below}
        if shadow is not None:
            extras["shadowCaster"] = shadow

    def add_mesh(self, name, mesh, material):
        # Into glTF's frame: mirror x, which turns each triangle's winding around.
        pos = [(-p[0], p[1], p[2]) for p in mesh.positions]
        nrm = [(-n[0], n[1], n[2]) for n in mesh.normals]
        col = [to_linear(c) + (1.0,) for c in mesh.colours]
        count = len(pos)
        indices = []
        for t in range(0, count, 3):
            indices.extend((t, t + 2, t + 1))
        lo = [round(min(p[i] for p in pos), 5) for i in range(3)]
        hi = [round(max(p[i] for p in pos), 5) for i in range(3)]
        floats = lambda rows: b"".join(struct.pack("<%df" % len(r), *r) for r in rows)  # noqa: E731
        p_acc = self._accessor(self._view(floats(pos), 34962), 5126, count, "VEC3", lo, hi)
        n_acc = self._accessor(self._view(floats(nrm), 34962), 5126, count, "VEC3")
        c_acc = self._accessor(self._view(floats(col), 34962), 5126, count, "VEC4")
        i_acc = self._accessor(self._view(struct.pack("<%dH" % len(indices), *indices), 34963), 5123, len(indices),
                               "SCALAR")
        self.meshes.append({"name": name, "primitives": [{
            "attributes": {"POSITION": p_acc, "NORMAL": n_acc, "COLOR_0": c_acc}, "indices": i_acc,
            "material": material}]})
        return len(self.meshes) - 1

    def write(self, nodes, materials):
        doc = {
            "asset": {"version": "2.0", "generator": "Sky Derby tools/make_cars.py"},
            "scene": 0,
            "scenes": [{"name": self.name, "nodes": [0]}],
            "nodes": nodes,
            "meshes": self.meshes,
            "materials": materials,
            "accessors": self.accessors,
            "bufferViews": self.views,
            "buffers": [{"uri": self.name + ".bin", "byteLength": len(self.bin)}],
        }
        with open(os.path.join(MODELS, self.name + ".gltf"), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")
        with open(os.path.join(MODELS, self.name + ".bin"), "wb") as f:
            f.write(bytes(self.bin))


def material(name, roughness):
    return {"name": name, "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "metallicFactor": 0,
                                                   "roughnessFactor": roughness}}


def gx(v):
    """A position in the game's frame written in glTF's."""
    return [round(-v[0], 5), round(v[1], 5), round(v[2], 5)]


def wheel_positions(c):
    x = c.width / 2 - c.tyre_width / 2 + c.wheel_out
    y = c.wheel_radius
    return {"WheelFL": (-x, y, c.axle_front), "WheelFR": (x, y, c.axle_front),
            "WheelRL": (-x, y, c.axle_rear), "WheelRR": (x, y, c.axle_rear)}


def write_model(c):
    w = GltfWriter(c.name)
    body = w.add_mesh("Body", build_body(c), 0)
    cabin = w.add_mesh("Cabin", build_cabin(c), 1)
    wheel = w.add_mesh("Wheel", build_wheel(c), 2)
    wheels = wheel_positions(c)
    # Meshes no node places: the stand-ins.
    w.stand_ins(body, shadow=w.add_shadow_caster("BodyShadow", build_body(c, shadow=True)))
    w.stand_ins(cabin, shadow=w.add_shadow_caster("CabinShadow", build_cabin(c, shadow=True)))
    w.stand_ins(wheel, shadow=w.add_shadow_caster("WheelShadow", build_wheel_shadow(c)))
    finer = wheel
    for k, detail in enumerate(WHEEL_STAND_INS):
        coarser = w.add_mesh("Wheel%d" % (k + 1), build_wheel(c, **detail), 2)
        w.stand_ins(finer, coarser=coarser, below=wheel_stand_in_below(detail["segments"]))
        finer = coarser
    nodes = [{"name": c.name, "children": [1] + list(range(3, 3 + len(wheels)))},
             {"name": "Body", "mesh": body, "children": [2]},
             {"name": "Cabin", "mesh": cabin}]
    for wheel_name, pos in wheels.items():
        nodes.append({"name": wheel_name, "mesh": wheel, "translation": gx(pos)})
    w.write(nodes, [material("Paint", 0.35), material("Glass", 0.15), material("Rubber", 0.9)])


# ---------------------------------------------------------------------------------------------------------------
# templates

CLASS_HANDLING = {
    # mass kg, drive force N, top speed km/h, steering lock degrees, tyre grip, anti-roll N, brake force N
    SMALL: dict(mass=950, force=7600, top=138, steer=36, grip=2.6, antiRoll=7000, brake=12000),
    MEDIUM: dict(mass=1250, force=9600, top=152, steer=32, grip=2.45, antiRoll=9000, brake=15000),
    LARGE: dict(mass=1800, force=13500, top=144, steer=28, grip=2.3, antiRoll=13000, brake=21000),
}


def r3(v):
    return [round(x, 4) for x in v]


def write_template(c):
    h = dict(CLASS_HANDLING[c.size_class])
    h.update(c.tuning)
    stiffness = 32.0
    suspension = 0.28 if c.size_class != LARGE else 0.34
    # The spring's sag under the car's weight on four wheels: the wheel rests this far below its mount's top.
    sag = GRAVITY / (4 * stiffness)
    rest = suspension - sag
    body_bottom = c.ground_clearance + 0.12
    body_top = c.belt + 0.1
    collider_size = [c.width - 0.12, body_top - body_bottom, c.length - 0.1]
    collider_centre = [0, (body_top + body_bottom) / 2, 0]
    model = "models/cars/%s.gltf" % c.name

    def wheel(name, pos, front):
        mount = (pos[0], pos[1] + rest, pos[2])
        return {
            "name": name, "position": r3(mount),
            "components": [{
                "type": "Vexa_Wheel", "radius": round(c.wheel_radius, 3), "suspensionDistance": suspension,
                "suspensionStiffness": stiffness, "dampingCompression": 2.6, "dampingRelaxation": 3.8,
                "maxSuspensionTravel": round(suspension * 0.8, 3), "grip": h["grip"], "rollInfluence": 0.05,
                "steer": front, "power": True if c.drive == "all" else (front == (c.drive == "front")),
                "handbrake": not front, "wheelModel": name + "/Model"}],
            "children": [{"template": model + "#" + name, "name": "Model", "position": [0, round(-rest, 4), 0]}]}

    wheels = wheel_positions(c)
    doc = {
        "name": "Car" + c.name,
        "layer": 8,  # "Car"
        "components": [
            {"type": "Rigidbody", "mass": h["mass"], "centerOfMass": r3([0, c.ground_clearance + 0.22, 0.05]),
             "angularDrag": 0.1},
            {"type": "BoxCollider", "size": r3(collider_size), "center": r3(collider_centre)},
            {"type": "VehicleController", "settings": {
                "maxEngineForce": h["force"], "maxSpeed": h["top"], "reverseForce": round(h["force"] / 2),
                "brakeForce": h["brake"], "handbrakeForce": round(h["brake"] * 0.6), "maxSteerAngle": h["steer"],
                "highSpeedSteerAngle": round(h["steer"] / 4, 1), "antiRoll": h["antiRoll"],
                "boostForce": round(h["force"] * 0.65), "downforce": round(2.0 * h["mass"] / 1200, 2)}},
        ],
        "children": [{"template": model + "#Body"}]
        + [wheel(n, p, n.startswith("WheelF")) for n, p in wheels.items()]
        + [{"name": "Sound",
            "components": [{"type": "Vexa_CarAudio", "engineSource": "Sound/Engine", "skidSource": "Sound/Skid",
                            "effectsSource": "Sound/Effects", "impactLight": "sounds/impact_light.wav",
                            "impactMedium": "sounds/crash_thump.wav", "impactHeavy": "sounds/impact_heavy.wav",
                            "boostClip": "sounds/boost_whoosh.wav"}],
            "children": [
                {"name": "Effects", "components": [{"type": "AudioSource", "playOnAwake": False}]},
                {"name": "Engine", "components": [{"type": "AudioSource", "clip": "sounds/engines/engine_%s.wav" % c.name,
                                                   "loop": True, "volume": 0}]},
                {"name": "Skid", "components": [{"type": "AudioSource", "clip": "sounds/skid.wav", "loop": True,
                                                 "volume": 0}]}]}]
        + [{"name": "Shadow", "position": [0, round(c.roof + 0.6, 3), 0], "rotation": [90, 0, 0],
            "components": [{"type": "BlobShadow", "size": r3([c.width * 1.25, c.length * 1.15]),
                            "farClip": round(c.roof + 2.5, 2), "opacity": 0.5, "ignoreLayers": 256}]}],
    }
    with open(os.path.join(TEMPLATES, "Car%s.json" % c.name), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    return h


# ---------------------------------------------------------------------------------------------------------------
# the roster

def car(name, size_class, paint, accent, **kw):
    base = {
        SMALL: dict(length=3.3, width=1.66, ground_clearance=0.16, wheel_radius=0.31, tyre_width=0.24),
        MEDIUM: dict(length=4.1, width=1.84, ground_clearance=0.16, wheel_radius=0.35, tyre_width=0.27),
        LARGE: dict(length=4.9, width=2.08, ground_clearance=0.3, wheel_radius=0.46, tyre_width=0.34),
    }[size_class]
    d = dict(base)
    d.update(dict(nose_height=0.42, hood_height=0.5, nose_round=0.35, tail_height=0.52, tail_round=0.25,
                  belt=0.78, roof=1.28, cabin_front=0.55, cabin_rear=-0.9, screen_slope=0.5, rear_slope=0.3,
                  cabin_taper=0.14, axle_front=1.05, axle_rear=-1.05, wheel_out=0.04, stripe=False, spoiler=False,
                  bull_bar=False, bed=False, light_bar=False, roof_scoop=False, drive="rear", tuning={},
                  trim=hex_colour("#2b2d33"), glass=hex_colour("#24384f"), headlight=hex_colour("#fff6c8"),
                  taillight=hex_colour("#e0262b"), tyre=hex_colour("#1c1c1f"), tyre_dark=hex_colour("#111113"),
                  rim=hex_colour("#d9dde3"), rim_dark=hex_colour("#6b7078"), hub=hex_colour("#a0a6ad")))
    d.update(kw)
    d["paint"] = hex_colour(paint)
    d["accent"] = hex_colour(accent)
    d.setdefault("roof_colour", d["paint"])
    if isinstance(d["roof_colour"], str):
        d["roof_colour"] = hex_colour(d["roof_colour"])
    for k in ("trim", "glass", "rim", "rim_dark"):
        if isinstance(d[k], str):
            d[k] = hex_colour(d[k])
    return Car(name, size_class, **d)


CARS = [
    # Small: short, light, quick to turn; easy to shove.
    car("Pip", SMALL, "#f2c12e", "#2b2d33", length=3.1, belt=0.74, roof=1.3, cabin_front=0.35, cabin_rear=-1.1,
        screen_slope=0.45, rear_slope=0.12, tail_round=0.08, tail_height=0.62, nose_round=0.3, hood_height=0.52,
        axle_front=0.98, axle_rear=-0.98, roof_colour="#fdf3d0", drive="front",
        tuning=dict(force=7200, top=134, steer=38)),
    car("Zip", SMALL, "#3fb4e8", "#ffffff", length=3.4, belt=0.68, roof=1.12, cabin_front=0.3, cabin_rear=-0.85,
        screen_slope=0.55, rear_slope=0.4, nose_height=0.36, hood_height=0.44, tail_height=0.5, stripe=True,
        axle_front=1.1, axle_rear=-1.05, tuning=dict(force=8000, top=142, grip=2.55)),
    car("Bean", SMALL, "#7bd14a", "#2b2d33", length=3.2, width=1.72, ground_clearance=0.22, wheel_radius=0.34,
        belt=0.82, roof=1.38, cabin_front=0.2, cabin_rear=-1.0, screen_slope=0.35, rear_slope=0.15,
        tail_round=0.12, tail_height=0.66, nose_round=0.25, hood_height=0.58, light_bar=True,
        axle_front=1.0, axle_rear=-1.0, roof_colour="#2b2d33", drive="all",
        tuning=dict(force=7600, top=132, grip=2.7, mass=1000)),
    # Medium: the all-rounders.
    car("Arrow", MEDIUM, "#e63a30", "#ffffff", length=4.2, belt=0.72, roof=1.18, cabin_front=0.45,
        cabin_rear=-1.05, screen_slope=0.7, rear_slope=0.55, nose_height=0.36, hood_height=0.46, nose_round=0.5,
        tail_height=0.56, spoiler=True, stripe=True, axle_front=1.35, axle_rear=-1.3,
        tuning=dict(force=10000, top=158, grip=2.4)),
    car("Comet", MEDIUM, "#8a56d8", "#ffd23f", length=4.0, belt=0.76, roof=1.3, cabin_front=0.5, cabin_rear=-1.2,
        screen_slope=0.55, rear_slope=0.2, tail_round=0.15, tail_height=0.6, axle_front=1.3, axle_rear=-1.3,
        roof_colour="#f4f1fa", drive="front", tuning=dict(force=9200, top=150, grip=2.5)),
    car("Rocket", MEDIUM, "#f26a1b", "#2b2d33", length=4.3, width=1.9, belt=0.7, roof=1.14, cabin_front=0.25,
        cabin_rear=-1.1, screen_slope=0.65, rear_slope=0.5, nose_height=0.34, hood_height=0.44, nose_round=0.55,
        tail_height=0.55, spoiler=True, roof_scoop=True, axle_front=1.4, axle_rear=-1.35, drive="all",
        tuning=dict(force=10400, top=160, mass=1300)),
    # Large: heavy and strong; they shove the small ones about.
    car("Brute", LARGE, "#2e8b57", "#d9dde3", length=5.0, belt=1.06, roof=1.7, cabin_front=0.75, cabin_rear=-0.5,
        screen_slope=0.4, rear_slope=0.05, nose_height=0.55, hood_height=0.68, nose_round=0.25, tail_height=0.72,
        tail_round=0.05, bed=True, bull_bar=True, axle_front=1.6, axle_rear=-1.55, drive="all",
        tuning=dict(force=13800, top=142)),
    car("Titan", LARGE, "#20407a", "#f2c12e", length=4.8, belt=1.08, roof=1.8, cabin_front=0.7, cabin_rear=-2.0,
        screen_slope=0.45, rear_slope=0.08, nose_height=0.56, hood_height=0.7, nose_round=0.25, tail_height=0.78,
        tail_round=0.08, light_bar=True, axle_front=1.5, axle_rear=-1.5, stripe=True, drive="all",
        roof_colour="#d9dde3", tuning=dict(force=13200, top=145, mass=1850)),
    car("Mammoth", LARGE, "#e0508c", "#ffffff", length=5.2, width=2.14, belt=1.0, roof=1.95, cabin_front=1.2,
        cabin_rear=-2.45, screen_slope=0.35, rear_slope=0.04, nose_height=0.6, hood_height=0.72, nose_round=0.2,
        tail_height=0.7, tail_round=0.04, axle_front=1.75, axle_rear=-1.7, roof_colour="#f2f2f2",
        tuning=dict(force=14500, top=138, mass=2000, steer=27)),
]


README = """# Cars

Low-poly car models in glTF 2.0, made by `tools/make_cars.py` (which also writes each car's template under
`assets/templates/cars/` and the shop sprite under `assets/sprites/cars/`; the pictures in `assets/textures/cars/`
are drawn by the game's renderer, see the script). Open a model in any glTF editor; node names matter: `Body`
(with `Cabin` under it) and `WheelFL`, `WheelFR`, `WheelRL`, `WheelRR`, each wheel centred on its hub.

The car id is the template's object name without its first three letters (`CarPip` is car `Pip`).

| template | class (`carType`) | mass | drive force | top speed | driven wheels |
|---|---|---|---|---|---|
%s

Licence: made for Sky Derby by its developers with the script above; no outside material. Free to use, change and
share with the game.
"""


def main():
    for d in (MODELS, TEMPLATES, SPRITES):
        os.makedirs(d, exist_ok=True)
    rows = []
    for c in CARS:
        write_model(c)
        h = write_template(c)
        with open(os.path.join(SPRITES, "Car%s.json" % c.name), "w") as f:
            json.dump({"texture": "textures/cars/Car%s.png" % c.name}, f)
            f.write("\n")
        rows.append("| Car%s | %s (%d) | %d kg | %d N | %d km/h | %s |" % (
            c.name, ("small", "medium", "large")[c.size_class], c.size_class, h["mass"], h["force"], h["top"],
            c.drive))
    with open(os.path.join(MODELS, "README.md"), "w") as f:
        f.write(README % "\n".join(rows))


if __name__ == "__main__":
    main()
