#!/usr/bin/env python3
"""Pictures of the shop, the reward screen and a race in each environment theme, as a player sees them on a
phone (portrait 360x640), for docs/economy.md. The game renders offscreen and is driven over pipes through
the automation driver; each picture gets a fresh data directory with a profile standing on its level. Adverts
are switched off (--interstitial fail) and the stand-in rewarded video closes after 0.3 s, so the views
themselves show.

    python3 tools/economy_shots.py [BUILD_DIR] [OUT_DIR]     # defaults: build/release, docs/economy

Writes main.png, shop-cars.png, shop-wheels.png, reward.png, reward-taken.png, reward-racing.png and
theme-<Name>.png (about 25 s here, the runs side by side).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/release")
OUT = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs/economy")
GO = 3.62  # the countdown's length, seconds


class Game:
    """The program on a scratch data directory whose profile stands on `level` of the given cycle."""

    def __init__(self, level=1, coins=0, cycle=0, numbers=(1, 2, 3, 4, 5)):
        self.dir = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.dir, "data/DataCache"))
        profile = {"currentGameId": 999, "currentLevel": level, "bestScore": 0, "coins": coins, "currentAdCycle": 1,
                   "unlockedShopItemsType_1": [0], "unlockedShopItemsType_2": [0], "activeShopItemIndex": 0,
                   "activeShopItemType_1_Index": 0, "activeShopItemType_2_Index": 0, "activeThemeIndex": 0,
                   "currentLevelsCycleData": {"cycleName": "", "cycleIndex": cycle, "levelNumbers": list(numbers)},
                   "progressToReward": 0}
        with open(os.path.join(self.dir, "data/DataCache/999_playerGameProfile.json"), "w") as f:
            json.dump(profile, f)
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
        self.log = open(os.path.join(self.dir, "err.txt"), "w")
        self.p = subprocess.Popen([os.path.join(BUILD, "sky-derby"), "--size", "360x640", "--seed", "1",
                                   "--data-dir", os.path.join(self.dir, "data"), "--interstitial", "fail",
                                   "--advert-seconds", "0.3", "--automation", "-"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log, env=env, text=True)

    def send(self, **command):
        self.p.stdin.write(json.dumps(command) + "\n")
        self.p.stdin.flush()
        answer = json.loads(self.p.stdout.readline())
        if not answer.get("ok"):
            raise RuntimeError("%s refused: %s" % (command, answer))
        return answer

    def wait(self, seconds):
        self.send(cmd="wait", seconds=seconds)

    def tap(self, path):
        self.send(cmd="tap", path=path)

    def shot(self, name):
        self.send(cmd="screenshot", path=os.path.join(OUT, name))

    def until(self, path, limit):
        """Waits for the view at `path` to show, looking every quarter second."""
        for _ in range(int(limit * 4)):
            if self.send(cmd="find", path=path).get("active"):
                return
            self.wait(0.25)
        raise RuntimeError("%s never showed" % path)

    def race(self):
        """Play with the autopilot driving; the AI field may all finish first (the limit raised past it)."""
        self.wait(1.5)
        self.send(cmd="set", component="GameManager", field="enemiesFinishAllowed", value=7)
        self.send(cmd="input", autopilot=True)
        self.tap("UI/Main/Play")

    def quit(self):
        self.send(cmd="quit")
        self.p.wait()
        self.log.close()
        shutil.rmtree(self.dir)


def shop():
    g = Game(coins=1200)
    g.wait(1.5)
    g.shot("main.png")
    g.tap("UI/Main/ShopButton")
    g.wait(0.5)
    g.tap("UI/Shop/Scroll/Content/Car 1 #2")  # the shop's first build names its cells "Car <id> #<cell>"
    g.wait(0.6)
    g.shot("shop-cars.png")
    g.tap("UI/Shop/TabWheels")
    g.wait(0.5)
    g.shot("shop-wheels.png")
    g.quit()


def reward():
    g = Game()
    g.race()
    g.until("UI/Win", 120)
    g.wait(2.5)
    g.tap("UI/Win/Next")
    g.until("UI/Reward", 5)
    g.wait(2.3)  # the no-thanks button shows after 2 s
    g.shot("reward.png")
    g.tap("UI/Reward/Take")
    g.wait(0.7)
    g.shot("reward-taken.png")
    g.wait(2)  # the confetti, the fade, then the reload into the next level
    g.until("UI/Main", 8)
    g.wait(1)
    g.send(cmd="input", autopilot=True)
    g.tap("UI/Main/Play")
    g.wait(GO + 4)
    g.shot("reward-racing.png")
    g.quit()


def theme(name, level, cycle, numbers):
    g = Game(level=level, cycle=cycle, numbers=numbers)
    g.race()
    g.wait(GO + 9)
    g.shot("theme-%s.png" % name)
    g.quit()


def main():
    os.makedirs(OUT, exist_ok=True)
    runs = [(shop, ()), (reward, ()), (theme, ("Meadow", 2, 0, (1, 2, 3, 4, 5))),
            (theme, ("Canyon", 7, 1, (6, 7, 8, 9, 10))), (theme, ("Frost", 13, 2, (11, 12, 13, 14, 15))),
            (theme, ("Neon", 17, 3, (9, 5, 14, 3, 11)))]
    failures = []

    def run(fn, args):
        try:
            fn(*args)
        except Exception as e:  # noqa: BLE001 - every run reports its own fault
            failures.append("%s%s: %s" % (fn.__name__, args[:1], e))

    threads = [threading.Thread(target=run, args=r) for r in runs]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for f in failures:
        print(f, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
