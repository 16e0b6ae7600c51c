#!/usr/bin/env python3
"""waves.csv recomputed from traces: a batch of a few seeds of Level2 (a won run with wall damage,
a lost one), then each run played alone with a trace, and every number of its waves.csv rows
worked out again from the trace's lines alone, as docs/batch.md says they are made: a zombie
belongs to the wave being sent when it was cloned, a frame's wall loss is shared among the
zombies beating on the wall at the frame's end (or, with none there, at the end of the frame
before), a wave ends when all its zombies were sent and are gone, and its kills come from the
`death` lines. Also checks that every kill of the run has a death line."""
import argparse
import csv
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))

WATCHES = ("GameManager.current_Wave_Iterations_Starting,GameManager.current_Wave_Iterations,"
           "WallHealth.Health,Zombies.attack")
NOBODY = "(none at the wall)"


class Wave:
    def __init__(self, number, start):
        self.number, self.start, self.end, self.beaten = number, start, None, False
        self.zombies = self.kills = 0
        self.damage = 0.0
        self.by_template, self.by_weapon = {}, {}


def recompute(trace_path, end_time):
    """The waves of one traced run, by the rules of docs/batch.md."""
    with open(trace_path) as f:
        lines = [json.loads(l) for l in f]
    templates = {}  # clone id -> template
    zombies = {}    # zombie id -> {"template", "wave", "gone", "attack", "attacking"}
    order = []
    waves = []
    state = {"starting": 0, "sent": 0, "health": None}
    last_health = [None]

    def start_waves(sending, t):
        while len(waves) < sending:
            waves.append(Wave(len(waves) + 1, t))

    def wave_of(z):
        return waves[z["wave"] - 1] if 1 <= z["wave"] <= len(waves) else None

    def count_kill(z):
        w = wave_of(z)
        w.kills += 1
        w.by_weapon[z["killed_by"]] = w.by_weapon.get(z["killed_by"], 0) + 1

    def frame_end(t):
        start_waves(state["starting"], t)
        for zid in order:
            z = zombies[zid]
            if z["wave"] == 0:
                z["wave"] = max(state["starting"], 1)
                start_waves(z["wave"], t)
                wave_of(z).zombies += 1
                if z.get("killed_by"):
                    count_kill(z)
        if state["health"] is not None:
            health = max(0.0, state["health"])
            now, before = [], []
            for zid in order:
                z = zombies[zid]
                if z["attacking"]:
                    before.append(z)
                z["attacking"] = not z["gone"] and z["attack"]
                if z["attacking"]:
                    now.append(z)
            if last_health[0] is not None and health < last_health[0]:
                loss = last_health[0] - health
                dealers = now or before
                for z in dealers:
                    w = wave_of(z)
                    w.damage += loss / len(dealers)
                    w.by_template[z["template"]] = w.by_template.get(z["template"], 0.0) + loss / len(dealers)
                if not dealers and waves:
                    waves[-1].damage += loss
                    waves[-1].by_template[NOBODY] = waves[-1].by_template.get(NOBODY, 0.0) + loss
            last_health[0] = health
        for w in waves:
            if w.beaten or w.number > state["sent"]:
                continue
            if any(zombies[zid]["wave"] == w.number and not zombies[zid]["gone"] for zid in order):
                continue
            w.beaten, w.end = True, t

    frame, frame_t = None, 0.0
    deaths = 0
    for line in lines:
        if frame is not None and line["f"] != frame:
            frame_end(frame_t)
        frame, frame_t = line["f"], line["t"]
        ev = line["ev"]
        if ev == "clone":
            if line["tag"] == "zombie":
                zombies[line["id"]] = {"template": line["template"], "wave": 0, "gone": False, "attack": False,
                                       "attacking": False}
                order.append(line["id"])
            else:
                templates[line["id"]] = line["template"]
        elif ev == "remove" and line["id"] in zombies:
            zombies[line["id"]]["gone"] = True
        elif ev == "death":
            deaths += 1
            z = zombies[line["id"]]
            z["killed_by"] = templates.get(line["weapon"], line["cause"])
            if z["wave"] != 0:  # else counted once the frame's end gives it its wave
                count_kill(z)
        elif ev == "field":
            name, value = line["field"], line["value"]
            if name == "GameManager.current_Wave_Iterations_Starting":
                state["starting"] = value
            elif name == "GameManager.current_Wave_Iterations":
                state["sent"] = value
            elif name == "WallHealth.Health":
                state["health"] = value
            elif name == "Zombies.attack":
                zombies[line["id"]]["attack"] = value
    frame_end(frame_t)
    for w in waves:
        if not w.beaten:
            w.end = end_time
    return waves, deaths


def shares(text, kind):
    out = {}
    for item in filter(None, text.split("; ")):
        name, _, value = item.rpartition(": ")
        out[name] = kind(value)
    return out


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bin", required=True)
    p.add_argument("--src", required=True)
    p.add_argument("--out", required=True)
    a = p.parse_args()
    os.makedirs(a.out, exist_ok=True)
    levels = os.path.join(a.src, "levels")
    report = os.path.join(a.out, "report")
    subprocess.run([a.bin, "batch", "--levels", levels, "--level", "1", "--seeds", "1..4", "--jobs", "2",
                    "--no-plots", "--out", report], check=True, capture_output=True)
    with open(os.path.join(report, "waves.csv")) as f:
        rows = list(csv.DictReader(f))
    with open(os.path.join(report, "runs.csv")) as f:
        runs = {r["seed"]: r for r in csv.DictReader(f)}
    faults = []
    statuses = set()
    for seed, run in runs.items():
        trace = os.path.join(a.out, "seed-%s.jsonl" % seed)
        command = run["command"].split()[1:]  # "barricade run ... --levels DIR ..." as the row replays it
        command[command.index("--levels") + 1] = levels
        done = subprocess.run([a.bin] + command + ["--trace", trace, "--watch", WATCHES], capture_output=True,
                              text=True)
        end_time = float(re.search(r"^game time: ([0-9.]+) s", done.stdout, re.M).group(1))
        waves, deaths = recompute(trace, end_time)
        if deaths != int(run["kills"]):
            faults.append("seed %s: %d death lines, %s kills" % (seed, deaths, run["kills"]))
        mine = [r for r in rows if r["seed"] == seed]
        if len(mine) != len(waves):
            faults.append("seed %s: waves.csv has %d waves, the trace %d" % (seed, len(mine), len(waves)))
            continue
        total = 0.0
        for row, w in zip(mine, waves):
            statuses.add(row["status"])
            want = {"wave": w.number, "start_s": w.start, "time_s": w.end - w.start, "zombies": w.zombies,
                    "kills": w.kills, "wall_damage": w.damage}
            for column, value in want.items():
                if abs(float(row[column]) - value) > 0.0101:
                    faults.append("seed %s wave %s: %s is %s, the trace gives %.4f" % (seed, row["wave"], column,
                                                                                      row[column], value))
            if (row["status"] == "beaten") != w.beaten:
                faults.append("seed %s wave %s: status %s, the trace says beaten=%s" % (seed, row["wave"],
                                                                                      row["status"], w.beaten))
            got = shares(row["damage_by_template"], float)
            if set(got) != set(w.by_template) or any(abs(got[k] - w.by_template[k]) > 0.0101 for k in got):
                faults.append("seed %s wave %s: damage by template %s, the trace gives %s" % (
                    seed, row["wave"], got, w.by_template))
            if shares(row["kills_by_weapon"], int) != w.by_weapon:
                faults.append("seed %s wave %s: kills by weapon %s, the trace gives %s" % (
                    seed, row["wave"], row["kills_by_weapon"], w.by_weapon))
            total += float(row["wall_damage"])
        if abs(total - (100.0 - float(run["wall_health"]))) > 0.05:
            faults.append("seed %s: the waves' wall damage adds up to %.2f, the wall lost %.2f" % (
                seed, total, 100.0 - float(run["wall_health"])))
    # The seeds must show both ends of a wave, or the test would check less than it says.
    if not {"beaten", "fell"} <= statuses:
        faults.append("the seeds played no beaten and fallen waves both (statuses %s)" % sorted(statuses))
    for fault in faults:
        print(fault)
    print("waves.csv against traces: %d rows, %d faults" % (len(rows), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
