#!/usr/bin/env python3
"""Writes the generated levels of pack 0 (assets/resources/Stages/Stage 4..N.json) and the pack list
(assets/stages.json). Run by hand from the repository root after changing the recipe below; the output
is committed, so a level only changes when someone means it to:

    python3 tools/levelgen/levelgen.py            # writes the files
    python3 tools/levelgen/levelgen.py --check    # exits 1 if the files differ from the recipe

Stages 1 to 3 are the hand-made opening levels and are left as they are. Every generated level is a
chain of sections drawn from a generator seeded by the level's number: the slide's own (bend, slope,
ramp run, wave run) and the obstacle sections that stand in the racing line, so that a boat left to
ride the middle of the slide hits something:

- gate: a row of deadly blocks across the middle with the way through on one side;
- chicane: two such rows, the second open on the other side, close enough to ask a quick lane change;
- slalom: bouncers (and later deadly blocks) left and right of the middle in turn;
- buoy gate: a pair of buoys off the middle to pass between.

Later levels are longer, narrower and steeper, turn harder, hold more obstacle sections, close their
gates further past the middle and set them closer together (every fifth level is a breather, a step
easier than the one before). Ramps come in from level 4, waves from 6. Obstacle sections sit only on
straights of their own, never where a flight lands, and bends and ramps are left fair: a resting
finger follows the slide through every bend and never falls off it by itself.

A new kind of section is a method of Course that lays its pieces and objects from the course's end,
and a line in SECTIONS (the level it comes in from, and its weight at t = 0 and t = 1).
"""
import argparse
import json
import os
import random
import sys

FIRST_GENERATED = 4
LAST = 18
HAND_MADE = ["Stage 1", "Stage 2", "Stage 3"]
# Levels with spray bursting up beside the slide as the boat passes.
SPRAY_LEVELS = {6}

# Water looks, turned through level by level: (colour, streaks, distance colour).
WATER_LOOKS = [
    ("#19C3D9D9", "#D9FAFF73", "#1C73D98C"),  # turquoise
    ("#1FD1B5D9", "#DFFFF473", "#14889E8C"),  # lagoon
    ("#1AA3E0D9", "#D6F1FF73", "#1553B88C"),  # deep blue
    ("#3FD6E6D9", "#F0FDFF80", "#2A86CF8C"),  # shallow aqua
    ("#12B8C9D9", "#CFF7FA73", "#0F5FA88C"),  # tropical
]


class Course:
    def __init__(self, rng, width):
        self.rng = rng
        self.pieces = []
        self.objects = []
        self.length = 0.0
        self.heading = 0.0  # degrees, positive to the right
        self.width = width

    def piece(self, kind, length, **extra):
        p = {"type": kind, "length": round(length)}
        p.update(extra)
        self.pieces.append(p)
        self.length += round(length)

    def add(self, kind, at, x=None, **extra):
        o = {"kind": kind, "at": round(at, 1)}
        if x is not None:
            o["x"] = round(x, 2)
        o.update(extra)
        self.objects.append(o)

    def lane(self):
        """A lateral place for a small object, inside the water."""
        return self.rng.choice([-1, 1]) * self.rng.uniform(1.0, 0.3 * self.width)

    # Sections. Each starts where the course ends now.
    def bend(self, t):
        r = self.rng
        angle = r.uniform(12, 20 + 22 * t)
        if abs(self.heading) > 12:
            turn = "left" if self.heading > 0 else "right"
        else:
            turn = r.choice(["left", "right"])
        signed = angle if turn == "right" else -angle
        if abs(self.heading + signed) > 40:
            angle = max(8.0, 40 - abs(self.heading))
            signed = angle if turn == "right" else -angle
        length = r.uniform(55, 80) - 15 * t
        d0 = self.length
        self.piece("bend", length, turn=turn, angle=round(angle))
        self.heading += round(signed)
        return d0

    def slope(self, t):
        r = self.rng
        d0 = self.length
        self.piece("slope", r.uniform(30, 50), angle=round(r.uniform(3, 7 + 7 * t)))
        return d0

    def straight(self, length):
        d0 = self.length
        self.piece("straight", length)
        return d0

    def ramp_run(self, t):
        d0 = self.straight(140)
        self.add("ramp", d0 + 15)
        return d0

    def wave_run(self, t):
        d0 = self.straight(150)
        self.add("wave", d0 + 25)
        return d0

    # Obstacle sections. `t` is how hard they are, 0 (the first generated level) to 1 (the last).

    def deadly_row(self, at, side, edge):
        """Deadly blocks side by side from the wall on the closed side to `edge` metres past the
        middle towards `side` (negative: short of the middle), so the way through is on `side`."""
        x = side * (edge - DEADLY_WIDTH / 2)
        while abs(x) <= ROW_REACH or (x * side > 0):
            self.add("deadly", at, x)
            x -= side * DEADLY_WIDTH

    def gate(self, t):
        r = self.rng
        d0 = self.straight(r.uniform(80, 100))
        self.deadly_row(d0 + 40, r.choice([-1, 1]), lerp(-0.15, 0.3, t) + r.uniform(-0.1, 0.1))
        return d0

    def chicane(self, t):
        r = self.rng
        spacing = lerp(36, 28, t)  # metres between the rows: less time to cross over
        d0 = self.straight(55 + spacing + 40)
        side = r.choice([-1, 1])
        edge = lerp(-0.3, 0.2, t)
        self.deadly_row(d0 + 35, side, edge)
        self.deadly_row(d0 + 35 + spacing, -side, edge)
        return d0

    def slalom(self, t):
        r = self.rng
        count = 3 + round(2 * t)
        spacing = lerp(32, 25, t)
        d0 = self.straight(50 + spacing * count + 20)
        side = r.choice([-1, 1])
        for i in range(count):
            kind = "deadly" if r.random() < lerp(0.0, 0.6, t) else "bouncer"
            self.add(kind, d0 + 35 + i * spacing, side * r.uniform(0.8, 1.0))
            side = -side
        return d0

    def buoy_gate(self, t):
        r = self.rng
        d0 = self.straight(r.uniform(70, 90))
        # Two buoys 3.6 m apart (a boat within 1.4 m of one is braked), the pair off the middle: the
        # middle of the slide meets one of them.
        centre = r.choice([-1, 1]) * r.uniform(1.0, 1.3)
        self.add("buoy", d0 + 35, centre - 1.8)
        self.add("buoy", d0 + 35, centre + 1.8)
        return d0


def lerp(a, b, t):
    return a + (b - a) * t


DEADLY_WIDTH = 1.2  # the builder's default deadly block
ROW_REACH = 2.2     # a row of deadly blocks reaches this far across from the middle on its closed side

# The sections a level is drawn from: the level each comes in from, and its weight at t = 0 and t = 1.
SECTIONS = {
    "bend": (FIRST_GENERATED, 4, 4),
    "slope": (FIRST_GENERATED, 2, 2),
    "ramp": (FIRST_GENERATED, 1, 2),
    "wave": (6, 0.6, 1.6),
    "gate": (FIRST_GENERATED, 1.2, 1.6),
    "buoys": (FIRST_GENERATED, 0.8, 0.8),
    "slalom": (5, 0.8, 1.6),
    "chicane": (7, 0.6, 2.0),
}
OBSTACLES = ("gate", "buoys", "slalom", "chicane")


# Where the field starts: staggered pairs ahead of the player, clear of its path and of each other,
# so nobody is punched at the line; the last one in the middle, far enough ahead to be passed.
BOT_PLACES = [{"at": 8, "x": -2}, {"at": 8, "x": 2}, {"at": 16, "x": -2}, {"at": 16, "x": 2},
              {"at": 24, "x": -2}, {"at": 24, "x": 2}, {"at": 32, "x": 0}]


def generate(number):
    k = number - FIRST_GENERATED
    t = k / float(LAST - FIRST_GENERATED)
    rng = random.Random(1000 + number)
    width = round(7.5 - 0.6 * t, 1)
    c = Course(rng, width)
    target = 700 + 50 * k  # finish line; at about 23 m/s that is 30 s growing to 60 s

    # Every fifth level is a breather: its obstacles are those of a level a few steps back.
    # How hard the obstacle sections are: the first generated level already asks for a lane change
    # or two, the last a little less than the hardest the sections can be.
    hard = lerp(0.38, 0.9, t)
    if number % 5 == 0:
        hard = max(0.0, hard - 0.1)
    features = [f for f, (first, _, _) in SECTIONS.items() if number >= first]
    weights = {f: lerp(w0, w1, t) for f, (_, w0, w1) in SECTIONS.items()}

    c.straight(60)
    last = None
    ramps = 0
    gates = 0
    while c.length < target - 60:
        choices = [f for f in features if f != last or f == "bend"]
        kind = rng.choices(choices, [weights[f] for f in choices])[0]
        # Every level has at least one ramp flight, a third of the way down.
        if not ramps and c.length > 0.33 * target:
            kind = "ramp"
        # A resting finger must meet deadly blocks in its way on every level: two gates at least.
        if kind not in ("ramp", "wave") and ((gates == 0 and c.length > 0.15 * target) or
                                             (gates < 2 and c.length > 0.6 * target)):
            kind = "gate"
        # The start is calm: the field sorts itself out before the first obstacle or flight.
        if (kind in OBSTACLES or kind in ("ramp", "wave")) and c.length < 150:
            kind = "slope"
        # Flights need room to land before the finish.
        if kind in ("ramp", "wave") and c.length > target - 220:
            kind = "bend"
        # Nothing to steer round where a flight comes down.
        if kind in OBSTACLES and last in ("ramp", "wave"):
            c.straight(60)
        ramps += kind == "ramp"
        gates += kind in ("gate", "chicane")
        if kind == "bend":
            c.bend(t)
        elif kind == "slope":
            c.slope(t)
        elif kind == "ramp":
            c.ramp_run(t)
        elif kind == "wave":
            c.wave_run(t)
        elif kind == "buoys":
            c.buoy_gate(hard)
        else:
            getattr(c, kind)(hard)
        last = kind
    finish = round(c.length + 20)
    c.straight(finish - c.length + 60)

    # Keys on the open water, away from everything else.
    busy = [o["at"] for o in c.objects]
    keys = 0
    for at in range(90, finish - 60, 7):
        if keys >= 1 + k // 5:
            break
        if all(abs(at - b) > 25 for b in busy) and rng.random() < 0.08:
            c.add("key", at, rng.uniform(-1.2, 1.2))
            busy.append(at)
            keys += 1
    # Palms beside the slide.
    for i in range(4 + k // 3):
        at = rng.uniform(20, finish)
        c.add("palm", at, rng.choice([-1, 1]) * rng.uniform(15, 24))
    c.objects.sort(key=lambda o: (o["at"], o["kind"]))
    # Spray bursting up on the rim as the boat comes by, left and right by turns (a spawn group).
    spawn = []
    if number in SPRAY_LEVELS:
        rim = round(width / 2, 1)
        points = [{"at": at, "x": rim if i % 2 else -rim, "y": 0.5}
                  for i, at in enumerate(range(200, finish - 80, 150))]
        spawn = [{"template": "Effects/WaterLand", "distance": 35, "points": points}]

    colour, streaks, far = WATER_LOOKS[number % len(WATER_LOOKS)]
    level = {
        "kind": "Level",
        "track": {"width": width, "pitch": 4 + (number % 3), "pieces": c.pieces},
        "tiles": {"length": 100, "loadAtRuntime": True, "loadRange": 180},
        "start": {"at": 0},
        "finish": {"at": finish},
        "objects": c.objects,
        "bots": BOT_PLACES,
        "water": {"color": colour, "streaks": streaks, "far": far,
                  "flow": [0, round(1.0 + 0.07 * k, 2)], "foamWidth": round(0.08 + 0.003 * k, 3)},
    }
    if spawn:
        level["spawn"] = spawn
    return level


def dump_level(level):
    """One line per piece, object and bot: small diffs when a recipe changes."""
    def line(v):
        return json.dumps(v, separators=(", ", ": "))
    out = ["{", '  "kind": "Level",', '  "track": {']
    out.append('    "width": %s, "pitch": %s,' % (line(level["track"]["width"]), line(level["track"]["pitch"])))
    out.append('    "pieces": [')
    out.append(",\n".join("      " + line(p) for p in level["track"]["pieces"]))
    out.append("    ]")
    out.append("  },")
    for key in ("tiles", "start", "finish"):
        out.append('  "%s": %s,' % (key, line(level[key])))
    out.append('  "objects": [')
    out.append(",\n".join("    " + line(o) for o in level["objects"]))
    out.append("  ],")
    out.append('  "bots": [')
    out.append(",\n".join("    " + line(b) for b in level["bots"]))
    out.append("  ],")
    if "spawn" in level:
        out.append('  "spawn": [')
        out.append(",\n".join("    " + line(g) for g in level["spawn"]))
        out.append("  ],")
    out.append('  "water": %s' % line(level["water"]))
    out.append("}")
    return "\n".join(out) + "\n"


def stages():
    names = HAND_MADE + ["Stage %d" % n for n in range(FIRST_GENERATED, LAST + 1)]
    lines = ['{', '  "outType": "Mix",', '  "stagesPacks": [', '    {', '      "name": "Main",',
             '      "stageData": [']
    entries = ['        {"stageNumber": %d, "path": "Assets/Resources/Stages/%s.json"}' % (i + 1, n)
               for i, n in enumerate(names)]
    lines.append(",\n".join(entries))
    lines += ["      ]", "    }", "  ]", "}"]
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="compare instead of writing")
    ap.add_argument("--assets", default="assets")
    args = ap.parse_args()
    files = {os.path.join(args.assets, "stages.json"): stages()}
    for n in range(FIRST_GENERATED, LAST + 1):
        files[os.path.join(args.assets, "resources", "Stages", "Stage %d.json" % n)] = dump_level(generate(n))
    stale = []
    for path, text in files.items():
        old = open(path).read() if os.path.exists(path) else None
        if old == text:
            continue
        stale.append(path)
        if not args.check:
            with open(path, "w") as f:
                f.write(text)
    if args.check:
        for p in stale:
            print("levelgen: %s differs from the recipe" % p)
        return 1 if stale else 0
    print("levelgen: %d files, %d written" % (len(files), len(stale)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
