#!/usr/bin/env python3
"""Builds the shop view, its open button and cell template, and the reward screen in the game scene's canvas,
and wires them to the ShopManager, a RewardManager (reward order 1 to 5) and the menus' reward hand-over.
The canvas is tagged "Olvex_Canvas" (the shop draws itself last under it). Rerunning replaces what an earlier
run made and keeps everything else. Run from anywhere: python3 tools/make_shop_ui.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
FONT = "fonts/DejaVuSans-Bold.ttf"
PANEL = "textures/ui/rounded.json"
MADE = ("Shop", "ShopButton", "Reward")


def rect(w, h, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "sizeDelta": [w, h]}


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "sizeDelta": [0, 0]}


def text(name, value, size, pos=(0, 0), w=600, h=100, anchor=(0.5, 0.5), color=(1, 1, 1, 1)):
    return {"name": name, "position": [pos[0], pos[1], 0],
            "components": [rect(w, h, anchor), {"type": "Text", "text": value, "font": FONT, "fontSize": size,
                                                "alignment": 4, "color": list(color), "outlineWidth": 3,
                                                "outlineColor": [0.02, 0.03, 0.08, 0.85], "raycastTarget": False}]}


def button(name, label, pos, w, h, color, anchor=(0.5, 0.5), size=56, active=True):
    return {"name": name, "active": active, "position": [pos[0], pos[1], 0],
            "components": [rect(w, h, anchor), {"type": "Image", "sprite": PANEL, "imageType": 1, "color": list(color)},
                           {"type": "Button", "pressedScale": 0.95}],
            "children": [text("Label", label, size, w=w, h=h)]}


def shop_view():
    base = "UI/Shop/"
    cell = {"name": "CellTemplate", "active": False,
            "components": [rect(300, 300), {"type": "Image", "sprite": PANEL, "imageType": 1, "color": [0.85, 0.9, 1, 1]},
                           {"type": "Button", "pressedScale": 0.95},
                           {"type": "ShopUiItem", "itemImage": base + "Templates/CellTemplate/Picture",
                            "itemPrice": base + "Templates/CellTemplate/Price",
                            "unlockedColor": [0.55, 0.88, 1, 1], "activeColor": [0.45, 0.9, 0.5, 1]}],
            "children": [{"name": "Picture", "position": [0, 25, 0],
                          "components": [rect(240, 200), {"type": "Image", "preserveAspect": True, "raycastTarget": False}]},
                         text("Price", " 0", 48, pos=(0, -105), w=280, h=70, color=(1, 0.85, 0.25, 1))]}
    scroll = {"name": "Scroll", "position": [0, -90, 0],
              "components": [rect(980, 1080), {"type": "Image", "sprite": PANEL, "imageType": 1, "color": [0, 0, 0, 0.35]},
                             {"type": "RectMask"},
                             {"type": "ScrollRect", "content": base + "Scroll/Content", "vertical": True, "horizontal": False}],
              "children": [{"name": "Content", "position": [0, 0, 0],
                            "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                                            "pivot": [0.5, 1], "sizeDelta": [0, 0]},
                                           {"type": "LayoutGroup", "mode": 2, "padding": [25, 25, 25, 25],
                                            "spacing": [20, 20], "cellSize": [300, 300], "constraintCount": 3,
                                            "fitContent": True}]}]}
    return {"name": "Shop", "active": False,
            "components": [stretch(), {"type": "Image", "color": [0.04, 0.06, 0.14, 0.94]}],
            "children": [text("Title", "SHOP", 100, pos=(0, -150), w=800, h=150, anchor=(0.5, 1), color=(1, 0.84, 0.22, 1)),
                         {"name": "CoinsBadge", "position": [0, -280, 0],
                          "components": [rect(360, 90, (0.5, 1)), {"type": "Image", "sprite": PANEL, "imageType": 1,
                                                                   "color": [0, 0, 0, 0.45], "raycastTarget": False}],
                          "children": [{"name": "Coin", "position": [-120, 0, 0],
                                        "components": [rect(64, 64), {"type": "Image", "sprite": "textures/ui/coin.png",
                                                                      "raycastTarget": False}]},
                                       text("Coins", "0", 56, pos=(40, 0), w=240, h=90, color=(1, 0.85, 0.25, 1))]},
                         button("TabCars", "CARS", (-245, -400), 470, 110, (0.2, 0.5, 0.95, 1), anchor=(0.5, 1)),
                         button("TabWheels", "WHEELS", (245, -400), 470, 110, (0.35, 0.35, 0.6, 1), anchor=(0.5, 1)),
                         scroll,
                         button("Video", "+500  (VIDEO)", (-245, 170), 470, 140, (0.95, 0.55, 0.1, 1), anchor=(0.5, 0)),
                         button("Close", "CLOSE", (245, 170), 470, 140, (0.75, 0.2, 0.25, 1), anchor=(0.5, 0)),
                         {"name": "Templates", "components": [rect(0, 0)], "children": [cell]}]}


def reward_view():
    base = "UI/Reward/"
    return {"name": "Reward", "active": False,
            "components": [stretch(), {"type": "Image", "color": [0.03, 0.05, 0.12, 0.9]},
                           {"type": "Animator", "controller": "animations/Go.controller.json"},
                           {"type": "WinRewardView", "rewardImg": base + "Card/Car", "rvButton": base + "Take",
                            "rvNoThanksButtn": base + "NoThanks", "fadeOut": base + "Fade",
                            "Firework": "textures/ui/rounded.json",
                            "colorsFX": [[1, 0.3, 0.35, 1], [1, 0.85, 0.2, 1], [0.3, 0.85, 1, 1], [0.5, 1, 0.45, 1],
                                         [1, 0.55, 1, 1]],
                            "parent": base + "Confetti"}],
            "children": [text("Title", "NEW CAR!", 110, pos=(0, -260), w=1000, h=170, anchor=(0.5, 1), color=(1, 0.84, 0.22, 1)),
                         {"name": "Card", "position": [0, 80, 0],
                          "components": [rect(820, 620), {"type": "Image", "sprite": PANEL, "imageType": 1,
                                                          "color": [0.85, 0.9, 1, 0.95], "raycastTarget": False}],
                          "children": [{"name": "Car", "components": [rect(720, 520), {"type": "Image", "preserveAspect": True,
                                                                                        "raycastTarget": False}]}]},
                         button("Take", "GET IT  (VIDEO)", (0, 560), 760, 170, (0.15, 0.7, 0.3, 1), anchor=(0.5, 0), size=64),
                         button("NoThanks", "No, thanks", (0, 360), 460, 100, (0, 0, 0, 0.35), anchor=(0.5, 0), size=44,
                                active=False),
                         {"name": "Confetti", "components": [stretch()]},
                         {"name": "Fade", "active": False,
                          "components": [stretch(), {"type": "Image", "color": [0, 0, 0, 0.85]}]}]}


def main():
    path = os.path.join(ROOT, "scenes/Game.json")
    with open(path) as f:
        scene = json.load(f)
    ui = next(o for o in scene["objects"] if o["name"] == "UI")
    ui["tag"] = "Olvex_Canvas"
    kids = [c for c in ui["children"] if c["name"] not in MADE]
    loading = [c for c in kids if c["name"] == "Loading"]
    kids = [c for c in kids if c["name"] != "Loading"]
    # Bottom left, beside the start-turbo gauge and under its hint.
    shop_button = button("ShopButton", "SHOP", (-350, 220), 300, 130, (0.95, 0.55, 0.1, 1), anchor=(0.5, 0),
                         active=False)
    ui["children"] = kids + [shop_view(), shop_button, reward_view()] + loading

    managers = next(o for o in scene["objects"] if o["name"] == "Managers")
    shop = next(c for c in managers["children"] if c["name"] == "Shop")
    comp = next(c for c in shop["components"] if c["type"] == "ShopManager")
    comp.update({"itemUi": "UI/Shop/Templates/CellTemplate", "scrollArea": "UI/Shop/Scroll",
                 "shopTab_1_Btn": "UI/Shop/TabCars", "shopTab_2_Btn": "UI/Shop/TabWheels",
                 "rvButton": "UI/Shop/Video", "currencyLabel": "UI/Shop/CoinsBadge/Coins",
                 "localShopView": "UI/Shop", "localShopButton": "UI/ShopButton", "localCloseButton": "UI/Shop/Close"})
    managers["children"] = [c for c in managers["children"] if c["name"] != "Reward"]
    managers["children"].append({"name": "Reward", "components": [{"type": "RewardManager", "shopItemIndex": [1, 2, 3, 4, 5]}]})
    menu = next(c for c in managers["children"] if c["name"] == "Menu")
    next(c for c in menu["components"] if c["type"] == "MenuManager")["afterWinView"] = "UI/Reward"
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
