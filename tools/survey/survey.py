#!/usr/bin/env python3
"""Lets the bot play many generated holes per biome and reports how many throws they take.

Not part of the test suite: a full run (200 seeds in each of the 8 biomes) plays 1,600 holes.
Each hole is one headless `kestrin --play-hole SEED --biome B --bot` on the fixed-step clock, in
a throw-away data folder of its own, so runs repeat and touch nothing of the player's. The ten
holes that took the most throws (or were never finished within the bot's 30) are drawn with
`kestrin-tool hole --png`.

    tools/survey/survey.py --build build --out /tmp/survey [--seeds 200] [--jobs 3]
                           [--biomes 0,1,...] [--first-seed 1]

Writes OUT/throws.csv (biome, seed, throws, completed), OUT/report.md and OUT/worst/.
"""
import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

BIOMES = ["WoodedHills", "Wasteland", "Glacier", "Tropics", "Pines", "Swampland", "Rainforest", "Desert"]
NOT_DONE = 31  # a hole the bot did not finish counts as one throw past its limit


def play(game, biome, seed):
    with tempfile.TemporaryDirectory(prefix="kestrin-survey-") as data:
        args = [game, "--headless", "--fixed-dt", "0.0166", "--data-dir", data, "--play-hole", str(seed),
                "--biome", str(biome), "--bot"]
        try:
            out = subprocess.run(args, capture_output=True, text=True, timeout=600).stdout
        except subprocess.TimeoutExpired:
            return biome, seed, NOT_DONE, False
    last = None
    for line in out.splitlines():
        if line.startswith("{") and '"hole"' in line:
            last = json.loads(line)
    if not last:
        return biome, seed, NOT_DONE, False
    done = bool(last.get("completed"))
    return biome, seed, int(last["throws"]) if done else NOT_DONE, done


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build", default="build")
    p.add_argument("--out", required=True)
    p.add_argument("--seeds", type=int, default=200)
    p.add_argument("--first-seed", type=int, default=1)
    p.add_argument("--jobs", type=int, default=3)
    p.add_argument("--biomes", default=",".join(str(b) for b in range(8)))
    a = p.parse_args()
    game = os.path.join(a.build, "app", "kestrin")
    tool = os.path.join(a.build, "app", "kestrin-tool")
    biomes = [int(b) for b in a.biomes.split(",")]
    os.makedirs(a.out, exist_ok=True)
    jobs = [(b, s) for b in biomes for s in range(a.first_seed, a.first_seed + a.seeds)]
    results = []
    started = time.time()
    with open(os.path.join(a.out, "throws.csv"), "w") as csv:
        csv.write("biome,seed,throws,completed\n")
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
            futures = [pool.submit(play, game, b, s) for b, s in jobs]
            for i, f in enumerate(concurrent.futures.as_completed(futures), 1):
                r = f.result()
                results.append(r)
                csv.write("%d,%d,%d,%d\n" % (r[0], r[1], r[2], 1 if r[3] else 0))
                csv.flush()
                if i % 20 == 0 or i == len(jobs):
                    print("survey: %d of %d holes played (%.0f s)" % (i, len(jobs), time.time() - started),
                          file=sys.stderr, flush=True)

    lines = ["# Bot survey: throws per hole", "",
             "Seeds %d to %d in each biome, white tee and basket, bot seed 0, fixed step 0.0166 s." %
             (a.first_seed, a.first_seed + a.seeds - 1), "",
             "| biome | holes | mean | median | 90th pct | max | 1-2 | 3 | 4 | 5-6 | 7-10 | 11-30 | not holed |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for b in biomes:
        mine = [r for r in results if r[0] == b]
        if not mine:
            continue
        t = sorted(r[2] for r in mine)
        done = [r[2] for r in mine if r[3]]
        buckets = [sum(1 for x in done if lo <= x <= hi) for lo, hi in ((1, 2), (3, 3), (4, 4), (5, 6), (7, 10), (11, 30))]
        p90 = t[min(len(t) - 1, int(round(0.9 * (len(t) - 1))))]
        lines.append("| %s | %d | %.2f | %g | %d | %d | %s | %d |" % (
            BIOMES[b], len(mine), statistics.mean(done) if done else float("nan"), statistics.median(t), p90, t[-1],
            " | ".join(str(x) for x in buckets), len(mine) - len(done)))
    worst = sorted(results, key=lambda r: (-r[2], r[0], r[1]))[:10]
    lines += ["", "Ten worst holes (a hole not finished counts as %d):" % NOT_DONE, "",
              "| biome | seed | throws | pictures |", "|---|---|---|---|"]
    for b, s, t, done in worst:
        folder = os.path.join(a.out, "worst", "%s-%d" % (BIOMES[b], s))
        subprocess.run([tool, "hole", "--seed", str(s), "--biome", str(b), "--png", folder], capture_output=True,
                       timeout=600)
        lines.append("| %s | %d | %s | %s |" % (BIOMES[b], s, t if done else "not holed", folder))
    report = "\n".join(lines) + "\n"
    with open(os.path.join(a.out, "report.md"), "w") as f:
        f.write(report)
    print(report)


if __name__ == "__main__":
    main()
