#!/usr/bin/env python3
"""Measures the difficulty curve: the autoplay bot's lead over the first AI car at the finish, level by level.

Runs `sky-derby --autoplay N --headless --seed S` for each seed (in parallel) and prints, for every level played,
the bot's mean lead in seconds over its races there (a loss counts with its negative lead), its wins and races,
and each seed's lead; then, for each authored cycle of five, whether the lead shrinks from its first level to
its last (the cycle grows harder) and its mean. The median is the steadier figure: a race where the field fell
behind the bot is cut short by the AI's catch-up teleports, and one where the whole field fell off is not.

    python3 tools/difficulty_curve.py                       # build/release/sky-derby, seeds 1-5, 15 levels
    python3 tools/difficulty_curve.py --seeds 1-10 --levels 15 --game build/release/sky-derby
    python3 tools/difficulty_curve.py --json curve.json     # the figures as JSON too, to compare two builds
    python3 tools/difficulty_curve.py --sweep 0.6,1.0,1.4   # every level's field at each pace: median lead per pace

A sweep plays the levels once per pace, with a copy of the assets in which every level's AI field has that pace,
and prints the median lead of each level at each pace: the table to pick each level's pace from (AI_PACE in
tools/make_tracks.py).

A level lost is played again: its later attempts count in its mean as well, so a seed that loses a level also
plays fewer distinct levels in its N.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
CYCLE_LENGTH = 5
LINE = re.compile(r"level=(\d+) result=(\w+) place=(\d+) kills=(\d+) .*seconds=([\d.]+) .*lead=(-?[\d.]+)")


def seed_list(text):
    seeds = []
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        seeds += list(range(int(lo), int(hi or lo) + 1))
    return seeds


def play(game, assets, seed, levels):
    """One autoplay run in a scratch data directory: its races as dicts, in the order played."""
    with tempfile.TemporaryDirectory(prefix="sky-derby-curve-") as data:
        extra = ["--assets", assets] if assets else []
        run = subprocess.run([game, "--autoplay", str(levels), "--headless", "--seed", str(seed), "--data-dir", data]
                             + extra, capture_output=True, text=True, timeout=1800)
    races = []
    for line in run.stdout.splitlines():
        m = LINE.search(line)
        if m:
            races.append({"level": int(m[1]), "result": m[2], "place": int(m[3]), "kills": int(m[4]),
                          "seconds": float(m[5]), "lead": float(m[6])})
    if run.returncode != 0 or len(races) < levels:
        sys.exit(f"seed {seed}: the game exited with {run.returncode} after {len(races)} races\n{run.stderr[-2000:]}")
    return races


def assets_at_pace(assets, pace, into):
    """A copy of the assets in which every level's AI field drives at `pace`."""
    shutil.copytree(assets, into)
    scene = os.path.join(into, "scenes", "Game.json")
    with open(scene) as f:
        text = f.read()
    text, count = re.subn(r'"aiPace": -?[\d.]+', f'"aiPace": {pace}', text)
    if count == 0:
        sys.exit(f"no aiPace in {scene}")
    with open(scene, "w") as f:
        f.write(text)
    return into


def sweep(args, seeds, paces):
    """Each level's median lead at each pace, seeds in parallel, one pace after another."""
    medians, all_leads = {}, {}
    for pace in paces:
        with tempfile.TemporaryDirectory(prefix="sky-derby-pace-") as scratch:
            assets = assets_at_pace(args.assets or os.path.join(ROOT, "assets"), pace, os.path.join(scratch, "assets"))
            with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
                runs = list(pool.map(lambda s: play(args.game, assets, s, args.levels), seeds))
        leads = {}
        for races in runs:
            for r in races:
                leads.setdefault(r["level"], []).append(r["lead"])
        all_leads[pace] = leads
        medians[pace] = {level: statistics.median(v) for level, v in leads.items()}
        print(f"pace {pace}: " + " ".join(f"{medians[pace].get(level, float('nan')):.1f}"
                                          for level in range(1, args.levels + 1)), flush=True)
    print(f"{'level':>5} " + " ".join(f"{p:>6}" for p in paces) + "   (median lead, s)")
    for level in range(1, args.levels + 1):
        print(f"{level:>5} " + " ".join(f"{medians[p].get(level, float('nan')):>6.1f}" for p in paces))
    return {"medians": medians, "leads": all_leads}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "release", "sky-derby"))
    parser.add_argument("--assets", help="the game's assets from this directory (a variant of the data to try)")
    parser.add_argument("--seeds", default="1-5", help="seeds, e.g. 1-5 or 1,3,7 (default 1-5)")
    parser.add_argument("--levels", type=int, default=15, help="levels each seed plays (default 15)")
    parser.add_argument("--jobs", type=int, default=5)
    parser.add_argument("--json", metavar="FILE", help="also write the races and the table as JSON")
    parser.add_argument("--sweep", metavar="PACES", help="comma-separated paces: every level's field at each")
    args = parser.parse_args()
    seeds = seed_list(args.seeds)
    if args.sweep:
        figures = sweep(args, seeds, [float(p) for p in args.sweep.split(",")])
        if args.json:
            with open(args.json, "w") as f:
                json.dump(figures, f, indent=1)
        return
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        runs = dict(zip(seeds, pool.map(lambda s: play(args.game, args.assets, s, args.levels), seeds)))

    table = {}
    for seed, races in runs.items():
        for r in races:
            row = table.setdefault(r["level"], {"leads": [], "wins": 0, "races": 0, "kills": 0, "by_seed": {}})
            row["leads"].append(r["lead"])
            row["wins"] += r["result"] == "win"
            row["races"] += 1
            row["kills"] += r["kills"]
            row["by_seed"].setdefault(seed, []).append(r["lead"])
    print(f"{'level':>5} {'lead':>6} {'median':>6} {'wins':>6} {'kills':>5}  leads by seed ({', '.join(map(str, seeds))})")
    for level in sorted(table):
        row = table[level]
        row["mean"] = sum(row["leads"]) / len(row["leads"])
        row["median"] = statistics.median(row["leads"])
        by_seed = "  ".join("/".join(f"{x:.1f}" for x in row["by_seed"].get(s, [])) or "-" for s in seeds)
        print(f"{level:>5} {row['mean']:>6.1f} {row['median']:>6.1f} {row['wins']:>3}/{row['races']:<2} {row['kills'] / row['races']:>5.1f}  "
              f"{by_seed}")
    for first in range(1, max(table) + 1, CYCLE_LENGTH):
        levels = [level for level in range(first, first + CYCLE_LENGTH) if level in table]
        if len(levels) < 2:
            continue
        means = [table[level]["mean"] for level in levels]
        medians = [table[level]["median"] for level in levels]
        easiest = max(levels, key=lambda level: table[level]["median"])
        hardest = min(levels, key=lambda level: table[level]["median"])
        print(f"levels {levels[0]}-{levels[-1]}: mean lead {sum(means) / len(means):.1f} s, "
              f"{'/'.join(f'{m:.1f}' for m in means)}; medians {'/'.join(f'{m:.1f}' for m in medians)}; "
              f"easiest {easiest}, hardest {hardest} (by the median)")
    wins = {seed: sum(r["result"] == "win" for r in races) for seed, races in runs.items()}
    print("wins per seed: " + ", ".join(f"{s}: {w}/{len(runs[s])}" for s, w in wins.items()))
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"runs": runs, "table": table}, f, indent=1)


if __name__ == "__main__":
    main()
