#!/usr/bin/env python3
"""Dresses every level's finish in the game scene: two confetti cannons on the posts and a burst of sparks
over the banner (the FinishPlatform's winFXList, stopped until the player wins), and a spinning star above
the banner (Rotate).

Gives every AI car its name tag: the badge template (assets/templates/ui/NameTag.json, a screen-space canvas
drawn under the game's own UI, holding the Flag tag with the racer's flag and its name over it) and the point
above the roof the tag hangs from (NameTagAnchor, kept straight over the car by the car's BlobFollow, so the
tag stays above a car that rolls over), on each car on the levels' grids and in each AI car template
(assets/templates/cars/ai/, the cars swapped in by the roster). The AI driver hands the tag its racer's name and
flag, its car and the car's body, whose visibility shows and hides the tag.

Rerunning replaces what an earlier run added and keeps everything else.
Run from anywhere: python3 tools/make_decorations.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
ADDED = ("WinFX Left", "WinFX Right", "WinFX Sparks", "Spinner")
TAG_TEMPLATE = "templates/ui/NameTag.json"
TAG_ADDED = ("NameTagAnchor", "NameTag")
FONT = "fonts/DejaVuSans-Bold.ttf"
ANCHOR_HEIGHT = 2.3  # metres above the car's origin: over the roof of the tallest car
CONFETTI = [[1, 0.25, 0.3, 1], [1, 0.85, 0.2, 1], [0.3, 0.85, 1, 1], [0.5, 1, 0.4, 1], [1, 0.5, 1, 1]]


def cannon(name, x):
    return {"name": name, "position": [x, 7.2, 0], "rotation": [-90, 0, 0],
            "components": [{"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 1.5,
                            "startLifetime": [1.6, 2.6], "startSpeed": [14, 24], "startSize": [0.35, 0.6],
                            "startColors": CONFETTI, "gravityModifier": 0.6, "drag": 0.8,
                            "rateOverTime": 0, "bursts": [{"time": 0, "count": 60}, {"time": 0.4, "count": 40}],
                            "maxParticles": 200, "shape": 0, "shapeAngle": 20, "shapeRadius": 0.6}]}


def sparks():
    return {"name": "WinFX Sparks", "position": [0, 7.5, 0],
            "components": [{"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 1,
                            "startLifetime": [0.6, 1.2], "startSpeed": [6, 12], "startSize": [0.3, 0.6],
                            "startColor": [1, 0.85, 0.4, 1], "rateOverTime": 0,
                            "bursts": [{"time": 0, "count": 80}], "maxParticles": 120, "shape": 1,
                            "shapeRadius": 1, "material": "materials/showcase/Sparks.json",
                            "colorOverLifetime": [{"t": 0, "color": [1, 1, 1, 1]}, {"t": 1, "color": [1, 1, 1, 0]}]}]}


def spinner():
    blade = lambda n, rz: {"name": n, "rotation": [0, 0, rz], "scale": [4.5, 0.7, 0.3],
                           "components": [{"type": "MeshRenderer", "mesh": "primitives/box",
                                           "material": "materials/track/FinishBanner.json"}]}
    return {"name": "Spinner", "position": [0, 10.2, 0],
            "components": [{"type": "Rotate", "rotateSpeed": 120}],
            "children": [blade("Blade A", 0), blade("Blade B", 60), blade("Blade C", 120)]}


def name_tag():
    """The badge: a canvas under the game's UI, the tag (the flag, hanging from its bottom edge's middle at the
    car's anchor) and the racer's name above the flag."""
    no_taps = {"raycastTarget": False}
    name = {"name": "Name", "position": [0, 6, 0],
            "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                            "pivot": [0.5, 0], "sizeDelta": [420, 52]},
                           dict({"type": "Text", "text": "", "font": FONT, "fontSize": 38, "alignment": 4,
                                 "color": [1, 1, 1, 1], "outlineWidth": 4, "outlineColor": [0.02, 0.03, 0.08, 0.9],
                                 "shadowOffset": [0, -4], "shadowColor": [0, 0, 0, 0.45]}, **no_taps)]}
    tag = {"name": "Tag",
           "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                           "pivot": [0.5, 0], "sizeDelta": [72, 48]},
                          dict({"type": "Image", "sprite": "textures/flags/Flag01.png"}, **no_taps),
                          # Authored stand-ins: the AI driver gives the racer's own flag and name.
                          {"type": "Flag", "plText": "Tag/Name", "offsite": [0, 0, 0],
                           "Flags": ["textures/flags/Flag01.png"], "Names": ["Racer"]}],
           "children": [name]}
    return {"name": "NameTag",
            "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": -1}],
            "children": [tag]}


def follow_anchor(components):
    """The car's BlobFollow keeps the anchor straight over the car's origin (the AI driver wires it up)."""
    kept = [c for c in components if c.get("type") != "BlobFollow"]
    return kept + [{"type": "BlobFollow", "heightDiff": ANCHOR_HEIGHT}]


def with_tag(children):
    kept = [c for c in children if c.get("name") not in TAG_ADDED]
    return kept + [{"name": "NameTagAnchor", "position": [0, ANCHOR_HEIGHT, 0]},
                   {"template": TAG_TEMPLATE, "name": "NameTag"}]


def is_ai_car(o):
    return o.get("tag") == "AI" and any(c.get("type") == "AIDriver" for c in o.get("components", []))


def tag_ai_cars(o):
    if is_ai_car(o):
        o["children"] = with_tag(o.get("children", []))
        o["components"] = follow_anchor(o["components"])
        return
    for c in o.get("children", []):
        tag_ai_cars(c)


def write_json(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def write_name_tags():
    os.makedirs(os.path.join(ROOT, "templates/ui"), exist_ok=True)
    write_json(os.path.join(ROOT, TAG_TEMPLATE), name_tag())
    folder = os.path.join(ROOT, "templates/cars/ai")
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        with open(path) as f:
            car = json.load(f)
        car["children"] = with_tag(car.get("children", []))
        car["components"] = follow_anchor(car["components"])
        write_json(path, car)


def main():
    write_name_tags()
    path = os.path.join(ROOT, "scenes/Game.json")
    with open(path) as f:
        scene = json.load(f)
    levels = next(o for o in scene["objects"] if o["name"] == "LevelObjects")
    for level in levels["children"]:
        finish = next(c for c in level["children"] if c["name"] == "Finish")
        kids = [c for c in finish.get("children", []) if c["name"] not in ADDED]
        half = 12.2
        for c in kids:
            if c["name"] == "Post Left":
                half = abs(c["position"][0])
        kids += [cannon("WinFX Left", -half), cannon("WinFX Right", half), sparks(), spinner()]
        finish["children"] = kids
        base = "LevelObjects/%s/Finish/" % level["name"]
        platform = next(c for c in finish["components"] if c["type"] == "FinishPlatform")
        platform["winFXList"] = [base + n for n in ("WinFX Left", "WinFX Right", "WinFX Sparks")]
        tag_ai_cars(level)
    write_json(path, scene)


if __name__ == "__main__":
    main()
