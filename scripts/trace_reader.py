#!/usr/bin/env python3
"""Reads a trace of `barricade run --trace` into per-object timelines (docs/trace.md).

    from trace_reader import load
    trace = load("t.jsonl")
    piece = trace.find(name="( 3, 0 )", alive_at=0)[0]
    piece.first("Dot.isMatched", True)          # frame it became matched, or None
    piece.value_at("Transform.position", 120)   # the value it had at frame 120
    piece.removed                               # frame of its removal, or None

As a command: `trace_reader.py TRACE [--id ID ...] [--name NAME] [--field FIELD]` prints the
timelines of the objects asked for (all objects' introductions when none is asked for).
Standard library only.
"""

import argparse
import json
import sys

INTRODUCTIONS = ("object", "clone")


class TraceError(Exception):
    """A line the reader cannot make sense of (file, line number and what is wrong)."""


class Timeline:
    """Everything the trace says about one object, in frame order."""

    def __init__(self, intro):
        self.id = intro["id"]
        self.kind = intro["ev"]  # "object" (scene or code) or "clone"
        self.template = intro.get("template")
        self.template_id = intro.get("templateId")
        self.tag = intro.get("tag")
        self.born = intro["f"]
        self.removed = None  # frame it went (a remove line, or the removal of an ancestor or scene)
        self.death = None  # its death line, for a zombie a weapon killed: cause and weapon id
        self.intro = intro
        self.names = [(intro["f"], intro.get("name"))]
        self.paths = [(intro["f"], intro.get("path"))]
        self.parents = [(intro["f"], intro.get("parent"))]
        self.active = [(intro["f"], intro.get("active"))]
        self.values = {}  # field name -> [(frame, time, value)], one entry per change
        self.lines = [intro]  # every line about it

    # ---- Reading ----
    @property
    def name(self):
        return self.names[-1][1]

    @property
    def path(self):
        return self.paths[-1][1]

    @property
    def parent(self):
        return self.parents[-1][1]

    def alive_at(self, frame):
        return self.born <= frame and (self.removed is None or frame < self.removed)

    def changes(self, field):
        """[(frame, time, value)] of a watched field, one per change."""
        return self.values.get(field, [])

    def value_at(self, field, frame, default=None):
        """The value the field had at the end of `frame`."""
        return _at(self.changes(field), frame, default, index=2)

    def name_at(self, frame):
        return _at(self.names, frame, None, index=1)

    def parent_at(self, frame):
        return _at(self.parents, frame, None, index=1)

    def first(self, field, wanted, after=-1):
        """Frame at which the field first took the value (or passed the test) after frame `after`."""
        test = wanted if callable(wanted) else (lambda v: v == wanted)
        for frame, _, value in self.changes(field):
            if frame > after and test(value):
                return frame
        return None

    def __repr__(self):
        return "<%s %d %r %s>" % (self.kind, self.id, self.name, self.path)


def _at(entries, frame, default, index):
    found = default
    for entry in entries:
        if entry[0] > frame:
            break
        found = entry[index]
    return found


class Trace:
    """A whole trace: its lines, and a timeline per object by id."""

    def __init__(self):
        self.lines = []
        self.objects = {}  # id -> Timeline
        self.scenes = []   # the scene lines
        self.last_frame = 0
        self._children = {}  # id -> ids of its children now

    def object(self, object_id):
        return self.objects[object_id]

    def find(self, name=None, template=None, path=None, tag=None, kind=None, alive_at=None):
        """Timelines that match every criterion given (names and paths as first introduced)."""
        found = []
        for o in self.objects.values():
            if name is not None and name not in (n for _, n in o.names):
                continue
            if path is not None and path not in (p for _, p in o.paths):
                continue
            if template is not None and o.template != template:
                continue
            if tag is not None and o.tag != tag:
                continue
            if kind is not None and o.kind != kind:
                continue
            if alive_at is not None and not o.alive_at(alive_at):
                continue
            found.append(o)
        return found

    def events(self, ev):
        return [line for line in self.lines if line["ev"] == ev]

    def children_of(self, object_id, frame):
        return [o for o in self.objects.values() if o.alive_at(frame) and o.parent_at(frame) == object_id]

    # ---- Building ----
    def _add(self, line):
        self.lines.append(line)
        self.last_frame = max(self.last_frame, line["f"])
        ev = line["ev"]
        if ev in INTRODUCTIONS:
            self.objects[line["id"]] = Timeline(line)
            self._children.setdefault(line.get("parent"), set()).add(line["id"])
            return
        if ev == "scene":
            self.scenes.append(line)
            kept = set(line.get("kept", []))
            for o in self.objects.values():
                if o.removed is None and o.id not in kept:
                    o.removed = line["f"]
            return
        if "id" not in line:
            return
        o = self.objects.get(line["id"])
        if o is None:
            raise TraceError("a %s line about object %d, which no line introduced" % (ev, line["id"]))
        o.lines.append(line)
        f = line["f"]
        if ev == "field":
            o.values.setdefault(line["field"], []).append((f, line["t"], line["value"]))
        elif ev == "rename":
            o.names.append((f, line["name"]))
            o.paths.append((f, line["path"]))
        elif ev == "reparent":
            self._children.get(o.parent, set()).discard(o.id)
            self._children.setdefault(line["parent"], set()).add(o.id)
            o.parents.append((f, line["parent"]))
            o.paths.append((f, line["path"]))
        elif ev == "active":
            o.active.append((f, line["value"]))
        elif ev == "remove":
            self._remove(o, f)
        elif ev == "death":
            o.death = line

    def _remove(self, o, frame):
        # A removal takes the whole subtree with it.
        o.removed = frame
        self._children.get(o.parent, set()).discard(o.id)
        for child in sorted(self._children.pop(o.id, ())):
            self._remove(self.objects[child], frame)


def load(path):
    """Reads a trace file; raises TraceError naming the line that is not a trace line."""
    trace = Trace()
    with open(path, encoding="utf-8") as f:
        for number, text in enumerate(f, 1):
            if not text.strip():
                continue
            try:
                line = json.loads(text)
                trace._add(line)
            except (ValueError, KeyError, TraceError) as e:
                raise TraceError("%s:%d: %s" % (path, number, e)) from e
    return trace


def _print_timeline(o, field, out):
    out.write("%r template=%s born=%d removed=%s\n" % (o, o.template, o.born, o.removed))
    for line in o.lines[1:]:
        if field and line.get("field") != field:
            continue
        rest = {k: v for k, v in line.items() if k not in ("t", "f", "ev", "id", "path")}
        out.write("  f=%d t=%s %s %s\n" % (line["f"], line["t"], line["ev"], json.dumps(rest)))


def main(argv=None):
    parser = argparse.ArgumentParser(description="Per-object timelines of a barricade trace.")
    parser.add_argument("trace")
    parser.add_argument("--id", type=int, action="append", default=[], help="an object's id (repeatable)")
    parser.add_argument("--name", help="objects that had this name")
    parser.add_argument("--field", help="only this watched field's changes")
    args = parser.parse_args(argv)
    try:
        trace = load(args.trace)
    except (OSError, TraceError) as e:
        sys.stderr.write("%s\n" % e)
        return 1
    missing = [i for i in args.id if i not in trace.objects]
    if missing:
        sys.stderr.write("%s: no object with id %s\n" % (args.trace, ", ".join(map(str, missing))))
        return 1
    chosen = [trace.objects[i] for i in args.id]
    if args.name:
        named = trace.find(name=args.name)
        if not named:
            sys.stderr.write("%s: no object was ever named %r\n" % (args.trace, args.name))
            return 1
        chosen += named
    if not chosen and not args.id and not args.name:
        for o in trace.objects.values():
            sys.stdout.write("%r born=%d removed=%s\n" % (o, o.born, o.removed))
        return 0
    for o in chosen:
        _print_timeline(o, args.field, sys.stdout)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except BrokenPipeError:  # `... | head` closed the pipe: what was asked for is shown
        sys.stderr.close()
        sys.exit(0)
