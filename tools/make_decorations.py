#!/usr/bin/env python3
"""Dresses every level's finish in the game scene: two confetti cannons on the posts and a burst of sparks
over the banner (the FinishPlatform's winFXList, stopped until the player wins), and a spinning star above
the banner (Rotate). Rerunning replaces what an earlier run added and keeps everything else.
Run from anywhere: python3 tools/make_decorations.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
ADDED = ("WinFX Left", "WinFX Right", "WinFX Sparks", "Spinner")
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


def main():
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
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
