#!/usr/bin/env python3
"""Lays out the game scene's UI (assets/scenes/Game.json): the main, game, win, fail, settings and loading
views, the persistent coin badge, the countdown and feedback labels, and wires the menu and audio managers
to them. Everything else in the scene is kept as it is; the race's own parts of the UI (the turbo needle's
tapper, the on-screen wheel's follower) keep their components and only get their look and place here.

Portrait layout on the 1080x1920 reference canvas (y up, canvas units); at 540x960 it is the same at half
scale. One font (DejaVu Sans Bold), one palette, rounded nine-sliced panels and buttons that squeeze and
darken when pressed.

Run from anywhere: python3 tools/make_ui.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCENE = os.path.join(ROOT, "assets", "scenes", "Game.json")

FONT = "fonts/DejaVuSans-Bold.ttf"
PANEL = "textures/ui/rounded.json"
BUTTON = "textures/ui/rounded_shaded.json"
CIRCLE = "textures/ui/circle.png"
LEADERBOARD_ROWS = 6
ROW_PITCH = 110  # results row height with its gap, canvas units

# Palette.
GOLD = [1, 0.84, 0.22, 1]
WHITE = [1, 1, 1, 1]
RED = [1, 0.36, 0.3, 1]
GREEN = [0.18, 0.72, 0.34, 1]
BLUE = [0.2, 0.52, 0.9, 1]
PURPLE = [0.58, 0.32, 0.86, 1]
BADGE = [0.06, 0.1, 0.2, 0.72]
ROW = [0.1, 0.16, 0.3, 0.88]
SHADE = [0.02, 0.04, 0.1, 0.62]


def rect(anchor, size, pivot=(0.5, 0.5), stretch=None):
    """A RectTransform: a fixed-size box at an anchor point, or stretched over the anchors' span."""
    lo, hi = (stretch if stretch else (anchor, anchor))
    return {"type": "RectTransform", "anchorMin": list(lo), "anchorMax": list(hi), "pivot": list(pivot),
            "sizeDelta": list(size)}


def full():
    return rect(None, (0, 0), stretch=((0, 0), (1, 1)))


def obj(name, pos, components, children=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["position"] = [pos[0], pos[1], 0]
    o["components"] = components
    if children:
        o["children"] = children
    return o


def text(value, size, color=WHITE, align=4, outline=4, best_fit=False, raycast=False):
    t = {"type": "Text", "text": value, "font": FONT, "fontSize": size, "alignment": align, "color": color,
         "outlineWidth": outline, "outlineColor": [0.02, 0.03, 0.08, 0.85], "shadowOffset": [0, -5],
         "shadowColor": [0, 0, 0, 0.45]}
    if best_fit:
        t["bestFit"] = True
        t["minSize"] = max(10, size // 2)
    if not raycast:
        t["raycastTarget"] = False
    return t


def image(sprite=None, color=WHITE, sliced=False, raycast=False, aspect=False):
    i = {"type": "Image"}
    if sprite:
        i["sprite"] = sprite
    if sliced:
        i["imageType"] = 1
    if aspect:
        i["preserveAspect"] = True
    i["color"] = color
    if not raycast:
        i["raycastTarget"] = False
    return i


def label(name, pos, anchor, size, value, font_size, color=WHITE, align=4, active=True, best_fit=False):
    return obj(name, pos, [rect(anchor, size), text(value, font_size, color, align, best_fit=best_fit)],
               active=active)


def button(name, pos, anchor, size, caption, color, calls, font_size=64, sprite=BUTTON, children=None):
    """A rounded button that squeezes and darkens while pressed; `calls` are its authored bindings."""
    kids = []
    if caption is not None:
        kids.append(obj("Label", (0, 0), [full(), text(caption, font_size, best_fit=True)]))
    kids += children or []
    return obj(name, pos, [rect(anchor, size), image(sprite, color, sliced=sprite in (PANEL, BUTTON), raycast=True),
                           {"type": "Button", "pressedColor": [0.75, 0.75, 0.75, 1], "pressedScale": 0.94,
                            "disabledColor": [0.55, 0.55, 0.55, 0.6], "onClick": calls}], kids)


def call(target, component, method, args=None):
    c = {"target": target, "component": component, "method": method}
    if args is not None:
        c["args"] = args
    return c


GAME = "Managers/Game"
MENU = "Managers/Menu"
AUDIO = "Managers/Audio"


def badge(name, pos, anchor, size, children, color=BADGE, animator=None):
    comps = [rect(anchor, size), image(PANEL, color, sliced=True)]
    if animator:
        comps.append({"type": "Animator", "controller": animator})
    return obj(name, pos, comps, children)


def main_view():
    return obj("Main", (0, 0), [full()], [
        label("Title", (0, -330), (0.5, 1), (1000, 190), "SKY DERBY", 130, GOLD),
        label("Subtitle", (0, -450), (0.5, 1), (1000, 70), "race above the clouds", 44, [0.85, 0.92, 1, 1]),
        badge("BestBadge", (0, -570), (0.5, 1), (520, 100),
              [label("Best", (0, 0), (0.5, 0.5), (500, 90), "BEST: 0", 54, WHITE, best_fit=True)]),
        # Over the road ahead, under the steering hint and just over the player's car: the start-turbo gauge and
        # its hint take the bottom of the screen, under the car. Placed from the middle, as the car is: on a taller
        # phone the car stays at the same height of the screen.
        button("Play", (0, -40), (0.5, 0.5), (600, 190), "PLAY", GREEN,
               [call(GAME, "GameManager", "StartGameAtCurrentLevel")], font_size=84),
        button("Sound", (110, -110), (0, 1), (130, 130), None, BADGE, [call(AUDIO, "AudioManager", "ToggleSounds")],
               sprite=CIRCLE, children=[obj("Icon", (0, 0), [rect((0.5, 0.5), (92, 92)),
                                                             image("textures/ui/sound_on.png")])]),
        button("SettingsButton", (260, -110), (0, 1), (130, 130), None, BADGE,
               [call(MENU, "MenuManager", "EnableView", ["UI/Settings"])], sprite=CIRCLE,
               children=[obj("Icon", (0, 0), [rect((0.5, 0.5), (92, 92)), image("textures/ui/gear.png")])]),
    ])


def game_view(old):
    # The standings write the position and the kill count; the labels keep their names.
    return obj("Game", (0, 0), [full()], [
        badge("LevelBadge", (0, -100), (0.5, 1), (360, 96),
              [label("Level", (0, 0), (0.5, 0.5), (340, 90), "Level 1", 54, WHITE, best_fit=True)]),
        obj("Progress", (0, -215), [rect((0.5, 1), (400, 34)), image(PANEL, [0, 0, 0, 0.45], sliced=True),
                                    {"type": "Slider", "interactable": False, "fillRect": "UI/Game/Progress/Fill"}],
            [obj("Fill", (0, 0), [rect(None, (0, 0), stretch=((0, 0), (0, 1))), image(PANEL, GOLD, sliced=True)])]),
        badge("ProgCurrentBadge", (-255, -215), (0.5, 1), (84, 84),
              [label("ProgCurrent", (0, 0), (0.5, 0.5), (80, 80), "1", 44, WHITE, best_fit=True)], color=GOLD),
        badge("ProgNextBadge", (255, -215), (0.5, 1), (84, 84),
              [label("ProgNext", (0, 0), (0.5, 0.5), (80, 80), "2", 44, WHITE, best_fit=True)], color=BADGE),
        label("Score", (0, -300), (0.5, 1), (600, 70), "SCORE: 0", 46, WHITE, best_fit=True),
        # Text only: the label is hidden until "GO!", and an empty badge would stand there meanwhile.
        label("Position", (135, -115), (0, 1), (250, 130), "", 100, GOLD, active=False, best_fit=True),
        badge("KillsBadge", (130, -260), (0, 1), (200, 100), [
            label("KillsIcon", (-48, 0), (0.5, 0.5), (100, 90), "KO", 40, RED),
            label("Kills", (42, 0), (0.5, 0.5), (100, 90), "0", 50, WHITE, best_fit=True)]),
    ], active=False)


def leaderboard_row(i):
    y = -i * ROW_PITCH
    return obj("Row%d" % (i + 1), (0, y), [rect((0.5, 1), (900, ROW_PITCH - 12), pivot=(0.5, 1)),
                                            image(PANEL, ROW, sliced=True)], [
        label("Place", (-395, 0), (0.5, 0.5), (80, 90), str(i + 1), 50, GOLD),
        label("Name", (-95, 0), (0.5, 0.5), (500, 90), "RACER", 50, WHITE, align=3, best_fit=True),
        label("Kills", (210, 0), (0.5, 0.5), (120, 90), "x0", 46, RED, best_fit=True),
        label("Reward", (360, 0), (0.5, 0.5), (150, 90), "0", 50, GOLD, align=5, best_fit=True),
    ])


def coin_burst(pos, anchor):
    """The win panel's coin burst (the menu's gemAnim): coins thrown up and out of the coin badge, falling away
    and fading; played when the bonus is paid and when the panel is left without it."""
    return obj("CoinBurst", pos, [rect(anchor, (10, 10)), {
        "type": "ParticleSystem", "uiSpace": True, "playOnAwake": False, "looping": False, "duration": 1,
        "rateOverTime": 0, "bursts": [{"time": 0, "count": 36}], "maxParticles": 80,
        "startLifetime": [0.9, 1.4], "startSpeed": [700, 1400], "startSize": [48, 80], "startRotation": [0, 360],
        "gravityModifier": 2.4, "drag": 0.6, "shape": 1, "shapeRadius": 30,
        "colorOverLifetime": [{"t": 0, "color": [1, 1, 1, 1]}, {"t": 0.7, "color": [1, 1, 1, 1]},
                              {"t": 1, "color": [1, 1, 1, 0]}],
        "material": "materials/ui/CoinBurst.json"}])


def win_view():
    rows = [leaderboard_row(i) for i in range(LEADERBOARD_ROWS)]
    return obj("Win", (0, 0), [full(), image(color=SHADE)], [
        label("Title", (0, -230), (0.5, 1), (1000, 170), "YOU WIN!", 120, GOLD),
        obj("Board", (0, -360), [rect((0.5, 1), (900, ROW_PITCH * LEADERBOARD_ROWS), pivot=(0.5, 1))], rows),
        badge("Gems", (0, -1265), (0.5, 1), (420, 120), [
            obj("Coin", (-140, 0), [rect((0.5, 0.5), (84, 84)), image("textures/ui/coin.png")]),
            label("Amount", (40, 0), (0.5, 0.5), (260, 110), "+0", 72, GOLD, best_fit=True)],
              animator="animations/LabelBlink.controller.json"),
        button("RvBonus", (0, 470), (0.5, 0), (640, 170), "\u25B6  COINS x3", PURPLE,
               [call(MENU, "MenuManager", "OnWinRvTap")], font_size=60),
        button("Next", (0, 270), (0.5, 0), (640, 150), "CONTINUE", GREEN,
               [call(MENU, "MenuManager", "JustAnim", ["UI/Win"])], font_size=60),
        coin_burst((0, -1265), (0.5, 1)),
    ], active=False)


def fail_view():
    return obj("Fail", (0, 0), [full(), image(color=SHADE)], [
        label("Title", (0, -330), (0.5, 1), (1000, 170), "WRECKED!", 120, RED),
        badge("ScoreBadge", (0, 180), (0.5, 0.5), (760, 120),
              [label("Score", (0, 0), (0.5, 0.5), (740, 110), "SCORE: 0", 64, WHITE, best_fit=True)]),
        button("Retry", (0, 640), (0.5, 0), (640, 170), "RETRY", BLUE,
               [call(GAME, "GameManager", "ReloadScene")], font_size=68),
        button("Skip", (0, 440), (0.5, 0), (640, 150), "\u25B6  SKIP LEVEL", PURPLE,
               [call(GAME, "GameManager", "ShowRewardedToSkipLevel")], font_size=56),
        button("NextLevel", (0, 270), (0.5, 0), (460, 110), "NEXT LEVEL", [0.3, 0.34, 0.44, 1],
               [call(GAME, "GameManager", "NextLevel")], font_size=46),
    ], active=False)


def sound_switch():
    """The settings panel's sound switch: the knob slides along a 0-to-1 slider on the first child."""
    return obj("SoundSwitch", (180, 0), [rect((0.5, 0.5), (220, 100)), image(PANEL, BADGE, sliced=True, raycast=True),
                                         {"type": "Button", "pressedScale": 0.96,
                                          "onClick": [call(AUDIO, "AudioManager", "ToggleSounds")]},
                                         {"type": "Switch", "switchHandle": "UI/Settings/Card/SoundSwitch/Track/Handle/Knob/Icon",
                                          "switchOn": "textures/ui/sound_on.png", "switchOff": "textures/ui/sound_off.png",
                                          "isOn": True}], [
        obj("Track", (0, 0), [rect((0.5, 0.5), (120, 80)),
                              {"type": "Slider", "interactable": False, "minValue": 0, "maxValue": 1, "value": 1,
                               "handleRect": "UI/Settings/Card/SoundSwitch/Track/Handle"}], [
            obj("Handle", (0, 0), [rect(None, (80, 0), stretch=((0, 0), (0, 1)))], [
                # One colour at both ends: the knob's place and its picture tell on from off.
                obj("Knob", (0, 0), [full(), image(CIRCLE, BLUE)],
                    [obj("Icon", (0, 0), [rect((0.5, 0.5), (56, 56)), image("textures/ui/sound_on.png")])])])])])


def settings_view():
    return obj("Settings", (0, 0), [full(), image(color=SHADE, raycast=True)], [
        obj("Card", (0, 0), [rect((0.5, 0.5), (860, 620)), image(PANEL, [0.08, 0.13, 0.26, 1], sliced=True)], [
            label("Title", (0, 220), (0.5, 0.5), (800, 120), "SETTINGS", 88, GOLD),
            label("SoundLabel", (-170, 0), (0.5, 0.5), (380, 100), "SOUND", 60, WHITE, align=3),
            sound_switch(),
            button("Close", (0, -210), (0.5, 0.5), (420, 130), "CLOSE", BLUE,
                   [call(MENU, "MenuManager", "EnableView", ["UI/Main"])], font_size=56),
        ]),
    ], active=False)


def loading_view():
    return obj("Loading", (0, 0), [full(), image(color=[0.05, 0.09, 0.2, 1], raycast=True)], [
        label("Title", (0, 120), (0.5, 0.5), (1000, 170), "SKY DERBY", 120, GOLD),
        label("Label", (0, -60), (0.5, 0.5), (800, 110), "LOADING...", 64, WHITE),
    ], active=False)


def persistent_view():
    return obj("Persistent", (0, 0), [full()], [
        badge("Currency", (-190, -110), (1, 1), (300, 100), [
            obj("Coin", (-105, 0), [rect((0.5, 0.5), (76, 76)), image("textures/ui/coin.png")]),
            label("Label", (35, 0), (0.5, 0.5), (200, 90), "0", 56, GOLD, align=5, best_fit=True)],
              animator="animations/LabelBlink.controller.json"),
    ])


def restyle_turbo(group):
    """The start-turbo group: its tapper stays on the needle; the dial shows the needle's travel and window."""
    group["position"] = [0, 230, 0]
    hint, gauge = group["children"][0], group["children"][1]
    hint["position"] = [0, 200, 0]
    hint["components"] = [rect((0.5, 0.5), (900, 80)), text("TAP TAP TAP FOR A PERFECT START!", 46, GOLD, best_fit=True)]
    gauge["position"] = [0, -10, 0]
    gauge["components"] = [rect((0.5, 0.5), (300, 300)), image(CIRCLE, BADGE)]
    needle = next(c for c in gauge["children"] if c["name"] == "Needle")  # the script may run again
    dial = obj("Dial", (0, 0), [rect((0.5, 0.5), (280, 280)), image("textures/ui/gauge.png")])
    gauge["children"] = [dial, needle]  # the needle draws over the dial
    for c in needle["components"]:
        if c["type"] == "RectTransform":
            c["sizeDelta"] = [16, 120]
        if c["type"] == "Image":
            c["sprite"] = PANEL
            c["imageType"] = 1
            c["color"] = [1, 0.35, 0.2, 1]
            c["raycastTarget"] = False


# Where the parts other tools put into these views sit (their own components are kept as they are).
# Each is a position and the anchor it is taken from: the theme progress sits between the results and the coins,
# hung from the top like them (a taller phone's extra room goes between it and the buttons).
FOREIGN_PLACES = {("Win", "ThemeProgress"): ([0, -1110, 0], (0.5, 1))}


def keep_foreign_children(new_views, old_views):
    """Children of the old views that this script does not make are kept, appended over the view's own."""
    for view in new_views:
        old = old_views.get(view["name"])
        if not old:
            continue
        made = {c["name"] for c in view.get("children", [])}
        for child in old.get("children", []):
            if child["name"] in made:
                continue
            if (view["name"], child["name"]) in FOREIGN_PLACES:
                position, anchor = FOREIGN_PLACES[(view["name"], child["name"])]
                child["position"] = position
                for c in child["components"]:
                    if c["type"] == "RectTransform":
                        c["anchorMin"] = c["anchorMax"] = list(anchor)
            view.setdefault("children", []).append(child)


def build_ui(old):
    # Every phone is portrait and at least as tall as 9:16: the canvas fits the screen's width, so the layout's
    # 1080 units always span it, and a taller phone gets more room between the top and bottom rows (fitting
    # halfway to the height pushed the badges of a 9:20 phone into each other and the shop button off its edge).
    for c in old["components"]:
        if c["type"] == "Canvas":
            c["matchWidthOrHeight"] = 0
    kids = {c["name"]: c for c in old["children"]}
    turbo = kids["TurboGroup"]
    restyle_turbo(turbo)
    wheel = kids["Wheel"]
    # Low and see-through, under the player's car rather than over it.
    wheel["position"] = [0, 150, 0]
    for c in wheel["components"]:
        if c["type"] == "RectTransform":
            c["sizeDelta"] = [240, 240]
        if c["type"] == "Image":
            c["color"] = [1, 1, 1, 0.6]
            c["raycastTarget"] = False
    # Under the countdown and over the grid's name badges: lower down it lay across the AI cars just ahead.
    tutorial = label("Tutorial", (0, 190), (0.5, 0.5), (900, 80), "Drag anywhere to steer", 46, WHITE)
    # In the sky over the road: the AI cars' name badges appear on the grid below it during the countdown.
    timer = label("Timer", (0, 400), (0.5, 0.5), (900, 300), "", 220, WHITE)
    feedback = label("Feedback", (0, 440), (0.5, 0.5), (1000, 140), " ", 88, GOLD, active=False, best_fit=True)
    views = [main_view(), game_view(kids["Game"]), win_view(), fail_view(), persistent_view(), settings_view(),
             loading_view()]
    keep_foreign_children(views, kids)
    loading = views.pop()
    settings = views.pop()
    made = {v["name"] for v in views} | {"Timer", "Feedback", "TurboGroup", "Tutorial", "Wheel", "Settings", "Loading"}
    others = [c for c in old["children"] if c["name"] not in made]  # whole panels other tools added
    # The settings panel opens over the main menu, whose start-turbo gauge and steering hint stay up: it is drawn
    # over them (and takes the taps meant for the gauge).
    old["children"] = views + [timer, feedback, turbo, tutorial, wheel] + others + [settings, loading]


def leaderboard_items():
    items = []
    for i in range(LEADERBOARD_ROWS):
        row = "UI/Win/Board/Row%d" % (i + 1)
        items.append({"parent": row, "name": row + "/Name", "reward": row + "/Reward", "bg": row,
                      "kills": row + "/Kills"})
    return items


def wire_menu(menu):
    menu.update({
        "mainView": "UI/Main", "gameView": "UI/Game", "winView": "UI/Win", "failView": "UI/Fail",
        "persistentView": "UI/Persistent", "settingsView": "UI/Settings", "loadingScreen": "UI/Loading",
        "currentLevelProgLabel": "UI/Game/ProgCurrentBadge/ProgCurrent",
        "nextLevelProgLabel": "UI/Game/ProgNextBadge/ProgNext",
        "currentLevelLabel": "UI/Game/LevelBadge/Level",
        "racePositionLabel": "UI/Game/Position",
        "enemyKillCountLabel": "UI/Game/KillsBadge/Kills",
        "bestScoreLabel": "UI/Main/BestBadge/Best",
        "currentScoreLabel": "UI/Game/Score",
        "levelProgressLabel": "UI/Game/Progress",
        "failScoreLabel": "UI/Fail/ScoreBadge/Score",
        "GameStartTimerLabel": "UI/Timer",
        "GameplayFeedbackLabel": "UI/Feedback",
        "CurrencyLabel": "UI/Persistent/Currency/Label",
        "LeaderboardItems": leaderboard_items(),
        "winRv": "UI/Win/RvBonus",
        "winGemsAmount": "UI/Win/Gems/Amount",
        "gemAnim": "UI/Win/CoinBurst",
        "turboGauge": "UI/TurboGroup/Gauge",
        "turboUIGroup": "UI/TurboGroup",
        "tutorial": "UI/Tutorial",
        "SwerveSteerWheel": "UI/Wheel",
        "playerLeaderboardColor": [0.95, 0.62, 0.1, 0.95],
    })


def main():
    with open(SCENE) as f:
        scene = json.load(f)
    for o in scene["objects"]:
        if o["name"] == "UI":
            build_ui(o)
        if o["name"] != "Managers":
            continue
        for m in o["children"]:
            for c in m.get("components", []):
                if c["type"] == "MenuManager":
                    wire_menu(c)
                elif c["type"] == "AudioManager":
                    c.update({"home_SoundButtonImage": "UI/Main/Sound/Icon",
                              "soundOffSprite": "textures/ui/sound_off.png",
                              "soundOnSprite": "textures/ui/sound_on.png",
                              "soundSwitch": "UI/Settings/Card/SoundSwitch"})
                elif c["type"] == "RaceManager":
                    c["racePositionLabel"] = "UI/Game/Position"
                    c["enemyKillCountLabel"] = "UI/Game/KillsBadge/Kills"
    with open(SCENE, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
