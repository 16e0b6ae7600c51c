#!/usr/bin/env python3
"""Scenario tests: `barricade run` with a trace, checked object by object with scripts/trace_reader.py.

    trace_scenarios.py --bin BARRICADE --src SOURCE_DIR --out WORK_DIR SCENARIO

Each scenario plays a scene headless and follows objects by id through the trace.
"""

import argparse
import json
import os
import signal
import subprocess
import sys
import time


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)


class Scenario:
    def __init__(self, args):
        self.bin = args.bin
        self.src = args.src
        self.out = args.out
        sys.path.insert(0, os.path.join(self.src, "scripts"))
        import trace_reader  # noqa: E402  (found beside the sources)
        self.reader = trace_reader

    def run(self, name, *options):
        """Runs barricade with a trace; returns the loaded trace and the summary text."""
        path = os.path.join(self.out, name + ".jsonl")
        command = [self.bin, "run", "--levels", os.path.join(self.src, "levels"), "--trace", path] + list(options)
        done = subprocess.run(command, capture_output=True, text=True, cwd=self.src, timeout=600)
        check(done.returncode == 0, "%s failed (%d): %s" % (" ".join(command), done.returncode, done.stderr))
        return self.reader.load(path), done.stdout

    def scene(self, name):
        return os.path.join(self.src, "tests", "scenes", name)


def only(found, what):
    check(len(found) == 1, "expected one %s, found %r" % (what, found))
    return found[0]


def nothing_after_removal(o):
    check(o.removed is not None, "%r was never removed" % o)
    late = [line for line in o.lines if line["f"] > o.removed]
    check(not late, "%r has lines after its removal at frame %d: %r" % (o, o.removed, late[:3]))


# ---- The scenarios ------------------------------------------------------------------------------

def piece_through_swipe_clearing_and_refill(s):
    """The piece at [3, 0] is swiped left into a line of three bombs, cleared, and its cell refilled."""
    trace, _ = s.run("piece_swipe", "--scene", s.scene("board_swipe.json"),
                     "--input", s.scene("board_swipe.input"), "--duration", "4",
                     "--watch", "Dot.column,Dot.row,Dot.isMatched,Transform.position")
    board = only(trace.find(path="/Board", alive_at=0), "board")
    piece = only(trace.find(name="( 3, 0 )", alive_at=0), "piece at [3, 0]")
    check(piece.parent == board.id, "the piece should start under the board")

    swapped = piece.first("Dot.column", 2)
    check(swapped is not None, "the piece never moved to column 2")
    check(piece.value_at("Dot.row", swapped) == 0, "the piece left the bottom row")
    xs = [value[0] for frame, _, value in piece.changes("Transform.position") if frame >= swapped]
    check(xs and all(a > b for a, b in zip(xs, xs[1:])) and xs[-1] == 2.0,
          "the piece should glide from x = 3 to exactly 2, got %r" % xs)

    matched = piece.first("Dot.isMatched", True)
    check(matched is not None and matched > swapped, "the piece was never matched after the swipe")
    check(piece.removed is not None and piece.removed > matched, "the matched piece was never cleared")
    nothing_after_removal(piece)

    refills = [o for o in trace.find(kind="clone") if o.template and o.template.startswith("Piece ")
               and o.born >= piece.removed]
    check(refills, "no piece was cloned after the clearing")
    for o in refills:
        check(o.id > piece.id, "a refill reuses an old id: %r" % o)
        check(o.parent == board.id and o.path == "/Board/" + o.name,
              "a refill should read as a cell of the board from its first line: %r" % o.intro)
        check(o.value_at("Dot.column", o.born) is not None, "the refill's column was not traced")
    column2 = [o for o in refills if o.value_at("Dot.column", o.born) == 2]
    check(column2, "column 2 was not refilled")
    # Whoever holds [2, 0] at the end came down from above and is not the cleared piece.
    end = trace.last_frame
    holder = only([o for o in trace.objects.values() if o.alive_at(end) and o.value_at("Dot.column", end) == 2
                   and o.value_at("Dot.row", end) == 0], "piece at [2, 0] at the end")
    check(holder.id != piece.id and holder.first("Dot.row", 0) > piece.removed,
          "the piece at [2, 0] at the end should have fallen there after the clearing: %r" % holder)


def zombie_from_clone_to_removal(s):
    """A zombie, followed by id from its clone line to its removal, walks towards the wall."""
    trace, _ = s.run("zombie", "--level", "0", "--bot", "--seed", "3", "--duration", "60",
                     "--watch", "Transform.position@/Spawner/Walker,Zombies.enabled")
    spawner = only(trace.find(path="/Spawner", alive_at=0), "spawner")
    walkers = trace.find(template="Walker")
    check(len(walkers) >= 2, "too few zombies were cloned: %r" % walkers)
    check(len({w.id for w in walkers}) == len(walkers), "two zombies share an id")
    removed = [w for w in walkers if w.removed is not None]
    check(removed, "no zombie was removed in 60 s")
    for w in walkers:
        check(w.parent == spawner.id and w.path == "/Spawner/Walker", "a zombie should be under its spawner: %r" % w)
    z = removed[0]
    positions = z.changes("Transform.position")
    check(positions and positions[0][0] == z.born, "the zombie's position is not traced from its first frame")
    check(positions[0][2] == z.intro["position"],
          "the clone line's position %r is not the first traced one %r" % (z.intro["position"], positions[0][2]))
    start, last = positions[0][2], z.value_at("Transform.position", z.removed)
    check(last[2] < start[2] - 1.0, "the zombie should have walked towards the wall: from %r to %r" % (start, last))
    nothing_after_removal(z)
    # Every position line of the shared path belongs to one zombie or another, never to a path.
    for line in trace.events("field"):
        if line["field"] == "Transform.position":
            check(trace.object(line["id"]).template == "Walker", "a position line of another object: %r" % line)


def horde_freezes_after_a_loss(s):
    """Nobody plays: the wall falls, and 2.5 s later every zombie still there is frozen."""
    trace, summary = s.run("freeze", "--level", "0", "--duration", "52",
                           "--watch", "Zombies.enabled,NavAgent.enabled,GameManager.gameEnd")
    controller = only(trace.find(path="/Controller", alive_at=0), "level controller")
    lost = controller.first("GameManager.gameEnd", True)
    check(lost is not None, "the level was never lost:\n" + summary)
    freeze = lost + 150  # the lose screen after 1 s, the freeze 1.5 s later, at 60 frames a second
    walkers = [w for w in trace.find(template="Walker") if w.alive_at(freeze)]
    check(len(walkers) >= 3, "too few zombies left at the freeze: %r" % walkers)
    for w in walkers:
        check(w.value_at("Zombies.enabled", freeze - 1) is True, "%r was frozen before its time" % w)
        check(w.first("Zombies.enabled", False) == freeze, "%r froze at %s, not at frame %d"
              % (w, w.first("Zombies.enabled", False), freeze))
        check(w.first("NavAgent.enabled", False) == freeze, "%r kept walking after the freeze" % w)


def tutorial_hand_animator_state(s):
    """The hand is hidden in its idle state until the countdown ends, then points up."""
    trace, _ = s.run("hand", "--level", "0", "--duration", "6", "--watch", "Animator.state@/Hand,Tutorial.animSate")
    hand = only(trace.find(path="/Hand", alive_at=0), "tutorial hand")
    check(hand.intro["active"] is False, "the hand should start hidden")
    check(hand.value_at("Tutorial.animSate", 1) == "up", "level 1's hand shows an upward swipe")
    check(hand.value_at("Animator.state", 1) == "Idle", "the hand should idle while hidden")
    shown = next((f for f, active in hand.active if active), None)
    check(shown is not None, "the hand was never shown")
    check(abs(shown - 240) <= 1, "the hand should show when the 4 s countdown ends, at frame %d" % shown)
    pointing = hand.first("Animator.state", "Hand_up")
    check(pointing == shown + 1, "the hand should play Hand_up in the frame after it is shown, got %s" % pointing)
    check(len(trace.events("field")) == 3, "a narrowed watch wrote lines of other objects")


# ---- Stopping a run and failing writes -----------------------------------------------------------

def long_run(s, name, extra=()):
    trace = os.path.join(s.out, name + ".jsonl")
    events = os.path.join(s.out, name + ".events")
    for f in (trace, events):
        if os.path.exists(f):
            os.remove(f)
    command = [s.bin, "run", "--levels", os.path.join(s.src, "levels"), "--level", "0", "--bot",
               "--duration", "900", "--trace", trace, "--events", events,
               "--watch", "Board.currentSate,Transform.position"] + list(extra)
    return subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, cwd=s.src), trace, events


def stop_and_check(s, sig, name):
    process, trace, events = long_run(s, name)
    deadline = time.time() + 30
    while time.time() < deadline and (not os.path.exists(trace) or os.path.getsize(trace) < 200000):
        time.sleep(0.05)
    check(process.poll() is None, "the run ended before it could be stopped")
    process.send_signal(sig)
    out, err = process.communicate(timeout=60)
    check(process.returncode == 128 + sig, "exit code %d, expected %d\n%s" % (process.returncode, 128 + sig, err))
    check("outcome:" in out and "stopped by %s" % signal.Signals(sig).name in out, "no summary:\n" + out)
    with open(trace, encoding="utf-8") as f:
        text = f.read()
    check(text.endswith("\n"), "the trace ends in a torn line")
    last = json.loads(text.splitlines()[-1])
    frames = int(out.split("stopped by")[1].split("frame")[1].strip())
    check(last["f"] == frames, "the trace's last line is of frame %d, the run stopped at %d" % (last["f"], frames))
    s.reader.load(trace)  # every line parses and every id is introduced
    with open(events, encoding="utf-8") as f:
        for line in f:
            json.loads(line)


def stopped_by_sigterm(s):
    stop_and_check(s, signal.SIGTERM, "sigterm")


def stopped_by_sigint(s):
    stop_and_check(s, signal.SIGINT, "sigint")


def full_disk_is_an_error(s):
    for option, what in (("--trace", "the trace"), ("--events", "the reports")):
        command = [s.bin, "run", "--levels", os.path.join(s.src, "levels"), "--level", "0", "--bot",
                   "--duration", "30", option, "/dev/full"]
        done = subprocess.run(command, capture_output=True, text=True, cwd=s.src, timeout=120)
        check(done.returncode != 0, "%s /dev/full exited 0" % option)
        check("/dev/full: cannot write %s: No space left on device" % what in done.stderr,
              "%s /dev/full did not say which file and why: %r" % (option, done.stderr))


SCENARIOS = {f.__name__: f for f in (
    piece_through_swipe_clearing_and_refill, zombie_from_clone_to_removal, horde_freezes_after_a_loss,
    tutorial_hand_animator_state, stopped_by_sigterm, stopped_by_sigint, full_disk_is_an_error)}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bin", required=True)
    parser.add_argument("--src", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    try:
        SCENARIOS[args.scenario](Scenario(args))
    except Failed as e:
        print("FAILED %s: %s" % (args.scenario, e))
        return 1
    print("passed %s" % args.scenario)
    return 0


if __name__ == "__main__":
    sys.exit(main())
