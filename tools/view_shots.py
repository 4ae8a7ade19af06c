#!/usr/bin/env python3
"""Pictures of the game's views as a player sees them on a phone, at each portrait size asked for: the main menu,
the settings panel with sound off, the countdown, the race, the results board, the coin burst of the win
panel's bonus and the fail panel. The game runs on a fresh data directory (seed 1) and draws each
picture (SDL offscreen video, so in real time); the automation driver (platform/app/Automation.h) is fed one command at a time, so the
script can wait for a view to come up before it takes its picture.

Two runs per size: the autoplay bot plays level 1 to its win (main, countdown, race, results, coin burst);
then, on a fresh profile, the sound is switched off on the main menu, the settings panel opened, and the race
started with nobody driving the player's car, so that the AI cars finish first and the level fails.

    tools/view_shots.py [--build DIR] [--out DIR] [--sizes 540x960,1080x1920]

Writes OUT/<view>-<W>x<H>.png (default docs/views).
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

import shrink_png

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


class Game:
    """The program with its automation driver on a pipe: each command is answered before the next is sent."""

    def __init__(self, binary, size, data_dir, autoplay):
        # The stand-in adverts close almost at once: the pictures show the game, not the advert windows.
        args = [binary, "--size", size, "--seed", "1", "--data-dir", data_dir, "--advert-seconds", "0.05",
                "--automation", "-"]
        if autoplay:
            args += ["--autoplay", "1"]
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True)

    def send(self, **command):
        self.proc.stdin.write(json.dumps(command) + "\n")
        self.proc.stdin.flush()
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("the game ended before answering %s" % command)
            if line.startswith("{"):  # the bot's own lines are plain text
                answer = json.loads(line)
                if not answer.get("ok", False):
                    raise RuntimeError("%s: %s" % (command, answer))
                return answer

    def wait(self, seconds):
        self.send(cmd="wait", seconds=seconds)

    def active(self, path):
        return self.send(cmd="find", path=path).get("active", False)

    def wait_for(self, path, limit):
        """Waits, a few frames at a time, until the object at `path` is active; at most `limit` game seconds."""
        waited = 0.0
        while not self.active(path):
            if waited > limit:
                raise RuntimeError("%s did not come up within %g s" % (path, limit))
            self.wait(0.05)
            waited += 0.05

    def shot(self, path):
        self.send(cmd="screenshot", path=path)
        print("wrote", os.path.relpath(path, ROOT))

    def quit(self):
        self.proc.stdin.write(json.dumps({"cmd": "quit"}) + "\n")
        self.proc.stdin.close()
        self.proc.wait(timeout=60)


def winning_run(binary, size, out):
    with tempfile.TemporaryDirectory() as data:
        game = Game(binary, size, data, autoplay=True)
        game.wait_for("UI/Main", 10)
        game.wait(0.3)
        game.shot(os.path.join(out, "main-%s.png" % size))
        game.wait_for("UI/Game", 10)  # the bot taps Play
        game.wait(2.0)  # "2..": the field appearing, the turbo gauge
        game.shot(os.path.join(out, "countdown-%s.png" % size))
        game.wait(8.0)
        game.shot(os.path.join(out, "race-%s.png" % size))
        game.wait_for("UI/Win", 120)
        game.wait(0.3)
        game.shot(os.path.join(out, "win-%s.png" % size))
        # The bot takes the video bonus 0.6 s after the panel shows; the coins fly for about a second.
        for _ in range(40):
            if not game.send(cmd="get", component="Button", path="UI/Win/RvBonus", field="interactable")["value"]:
                break
            game.wait(0.05)
        game.wait(0.25)
        game.shot(os.path.join(out, "win-bonus-%s.png" % size))
        game.quit()


def failing_run(binary, size, out):
    with tempfile.TemporaryDirectory() as data:
        game = Game(binary, size, data, autoplay=False)
        game.wait_for("UI/Main", 10)
        game.wait(0.3)
        game.send(cmd="tap", path="UI/Main/Sound")
        game.wait(0.5)
        game.send(cmd="tap", path="UI/Main/SettingsButton")
        game.wait(0.2)
        game.shot(os.path.join(out, "settings-%s.png" % size))
        game.send(cmd="tap", path="UI/Settings/Card/Close")
        game.wait(0.2)
        game.send(cmd="tap", path="UI/Main/Play")
        game.wait_for("UI/Fail", 180)
        game.wait(0.3)
        game.shot(os.path.join(out, "fail-%s.png" % size))
        game.quit()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "views"))
    parser.add_argument("--sizes", default="540x960,1080x1920")
    args = parser.parse_args()
    binary = os.path.join(args.build, "sky-derby")
    os.makedirs(args.out, exist_ok=True)
    for size in args.sizes.split(","):
        winning_run(binary, size, args.out)
        failing_run(binary, size, args.out)
        # Lossless, about 40% smaller for the repository.
        for view in ("main", "settings", "countdown", "race", "win", "win-bonus", "fail"):
            path = os.path.join(args.out, "%s-%s.png" % (view, size))
            if os.path.exists(path):
                shrink_png.shrink(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
