#!/usr/bin/env python3
"""Validates content/map.json, LevelConfig.json and MonsterConfig.json against the game's data limits."""
# Prints one line per broken rule ("ERROR [rule] ...") and exits 1 when any rule is broken, 0 otherwise.
# Stdlib only. --write-room-file PATH also writes the room file derived from the map's markers.

import argparse
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

WORLD = (-72.5, -60.0, 47.5, 60.0)  # the minimap covers x from -72.5 by 120 and z from -60 by 120
CIRCUIT = [(22, 1, 19), (22, 1, -15), (19, 1, -21), (-52, 1, -21), (-57, 1, 18), (-24, 1, 18),
           (-19, 1, 26), (8.8, 1, 26), (8.8, 1, 18.6), (22, 1, 19)]
NO_LIMIT_ABOVE = 5000
ITEM_KINDS = ["TESSERACT", "FOOD_BOX", "FUSE", "PIN"]
MONSTERS = ["BLUE", "GREEN", "ORANGE", "PURPLE", "HALT", "SEEK", "SCREECH", "EYES", "FIGURE", "GLITCH", "RIVOZ"]
BLUE_BODY = {"BLUE", "HALT", "SEEK", "RIVOZ"}
GREEN_BODY = {"GREEN", "SCREECH", "EYES", "FIGURE"}
ORANGE_BODY = {"ORANGE", "GLITCH"}
PUZZLERS = ["LOCK_CONTAINER", "LOCK_PICKUP_ITEM", "NONE"]
MINIGAMES = ["SORTER", "SIMON", "WIRE", "PIPE"]
DIFFICULTY = ["EASY", "MEDIUM", "HARD", "DEFAULT", "TUTORIAL"]
SPAWN = ["RANDOM", "CONFIG"]
SKIN_OF = {("Blue", "HALT"): 0, ("Blue", "SEEK"): 1, ("Blue", "BLUE"): 2, ("Blue", "RIVOZ"): 3,
           ("Green", "GREEN"): 0, ("Green", "SCREECH"): 1, ("Green", "EYES"): 2, ("Green", "FIGURE"): 3,
           ("Orange", "ORANGE"): 0, ("Orange", "GLITCH"): 1}
ROOM_LISTS = ["ListBluePos", "ListContainerPos", "ListDropItemPos", "ListBoosterInGamePos", "ListPlayerPos",
              "ListCageControllerPos"]
MAX_PER_KIND = 6  # the shelf, light machine and electric machine templates hold six items each
MAX_CEILING_ITEMS = 3  # slots of the ceiling cage template
VICTORY_CONTAINER_DIST = 1.0  # first pass of the victory-door room search
VICTORY_CAGE_DIST = 7.0  # second pass
LAND_CAGE_OFFSET = 1.5  # how far a caged container may sit from its cage controller's position
DOOR_HALF = 1.0

# The game's fixed coordinates and where they must stand: name, point, allowed floors, clearance.
FIXED = [
    ("Vec3_WaitingPos (-32, 2, -18)", (-32.0, 2.0, -18.0), {"C_S"}, 0.8),
    ("Vec3_PlayPos (-24, 1.47, -28)", (-24.0, 1.47, -28.0), {2}, 0.8),
    ("tutorial player (-33.13, 0.89, 6.75)", (-33.13, 0.89, 6.75), {9}, 0.8),
    ("level-4 Blue start (-51.71, 0.8, -24.54)", (-51.71, 0.8, -24.54), {"HALL"}, 1.0),
    ("review Blue (-54.02, 0.8, -20.89)", (-54.02, 0.8, -20.89), {"HALL"}, 1.0),
    ("review Blue (-57.63, 0.8, -15.43)", (-57.63, 0.8, -15.43), {"HALL"}, 1.0),
    ("Blue release target (-42.55, 0.99, -20.52)", (-42.55, 0.99, -20.52), {"C_S", "HALL"}, 1.0),
    ("tutorial 1 camera (-23.43, 3.13, -24.8)", (-23.43, 3.13, -24.8), {2}, 0.3),
    ("tutorial 2 camera (-64.34, 7.28, -14.07)", (-64.34, 7.28, -14.07), {"HALL"}, 0.3),
]
CAM1 = ((-23.43, 3.13, -24.8), (13.82, 134.57, 0.0))
CAM2 = ((-64.34, 7.28, -14.07), (29.59, -239.687, 0.0))
REVIEW_POINTS = [(-51.71, 0.8, -24.54), (-54.02, 0.8, -20.89), (-57.63, 0.8, -15.43)]


class Checker:
    def __init__(self):
        self.errors = []

    def err(self, rule, msg):
        self.errors.append(f"ERROR [{rule}] {msg}")


def dist(a, b):
    return math.hypot(a[0] - b[0], a[2] - b[2])


def in_rect(x, z, r, margin=0.0):
    return r[0] + margin <= x <= r[2] - margin and r[1] + margin <= z <= r[3] - margin


def in_box(x, z, b, pad=0.0):
    return b["min"][0] - pad <= x <= b["max"][0] + pad and b["min"][2] - pad <= z <= b["max"][2] + pad


def forward(euler):
    pitch, yaw = math.radians(euler[0]), math.radians(euler[1])
    return (math.sin(yaw) * math.cos(pitch), -math.sin(pitch), math.cos(yaw) * math.cos(pitch))


def angle_to(cam, euler, target):
    f = forward(euler)
    v = [target[i] - cam[i] for i in range(3)]
    n = math.sqrt(sum(c * c for c in v)) or 1.0
    return math.degrees(math.acos(max(-1.0, min(1.0, sum(f[i] * v[i] / n for i in range(3))))))


class Map:
    def __init__(self, m):
        self.m = m
        self.rooms = m.get("rooms", [])
        self.corridors = m.get("corridors", [])
        self.floors = {}
        for r in self.rooms:
            self.floors[r["id"]] = r
        for c in self.corridors:
            self.floors[c["id"]] = c
        self.doors = {}
        for d in m.get("doors", []):  # floor keys "R<id>" name rooms; corridors keep their own id
            d = dict(d, downside=self.fid(d["downside"]), upside=self.fid(d["upside"]))
            self.doors[d["DoorIndex"]] = d
        self.iron = {t["id"]: t for t in m.get("iron_doors", [])}
        self.room_by_id = {r["id"]: r for r in self.rooms}

    def fid(self, key):
        if isinstance(key, str) and key.startswith("R") and key[1:].isdigit():
            return int(key[1:])
        return key

    def floor_at(self, x, z):
        for fid, f in self.floors.items():
            r = f["rect"]
            if r[0] < x < r[2] and r[1] < z < r[3]:
                return fid
        return None

    def on_floor(self, x, z):
        """Closed test: a point on the joint between two floors is on the floor."""
        return any(f["rect"][0] <= x <= f["rect"][2] and f["rect"][1] <= z <= f["rect"][3] for f in self.floors.values())

    def in_opening(self, x, z, pad=0.0):
        return any(in_box(x, z, d["opening"], pad) for d in self.doors.values())

    def walkable(self, x, z, clearance=0.0):
        """On some floor, `clearance` away from walls (door openings and corridor joints count as floor)."""
        for dx, dz in ((0, 0), (clearance, 0), (-clearance, 0), (0, clearance), (0, -clearance)):
            px, pz = x + dx, z + dz
            if not self.on_floor(px, pz) and not self.in_opening(px, pz):
                return False
        for w in self.m.get("walls", []):
            if w["kind"] != "wall":
                continue
            if w["min"][0] - clearance < x < w["max"][0] + clearance and \
                    w["min"][2] - clearance < z < w["max"][2] + clearance:
                return False
        return True


def load(path, c, rule):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        c.err(rule, f"cannot read {path}: {e}")
        return None


# ---------------------------------------------------------------------------------------------------
# Map rules


def check_world(c, M):
    x0, z0, x1, z1 = WORLD

    def inside(p, what):
        if not (x0 <= p[0] <= x1 and z0 <= p[2] <= z1):
            c.err("map.world", f"{what} at ({p[0]}, {p[2]}) lies outside x [{x0}, {x1}], z [{z0}, {z1}]")

    for fid, f in M.floors.items():
        r = f["rect"]
        inside((r[0], 0, r[1]), f"floor {fid} corner")
        inside((r[2], 0, r[3]), f"floor {fid} corner")
    for w in M.m.get("walls", []):
        inside(w["min"], f"wall {w['id']}")
        inside(w["max"], f"wall {w['id']}")
    for r in M.rooms:
        for key in ROOM_LISTS:
            for p in r["markers"].get(key, []):
                inside(p["position"] if key == "ListPlayerPos" else p, f"room {r['id']} {key} marker")


def check_rooms(c, M):
    ids = [r.get("id") for r in M.rooms]
    if ids != list(range(1, len(ids) + 1)):
        c.err("map.rooms", f"room ids must be 1..n in file order, found {ids}")
    if len(ids) < 18:
        c.err("map.rooms", f"{len(ids)} rooms; levels name rooms up to 18")
    for f in list(M.floors.values()):
        r = f.get("rect")
        if not r or len(r) != 4 or r[0] >= r[2] or r[1] >= r[3]:
            c.err("map.floors", f"floor {f.get('id')} has a bad rect {r}")
        if not f.get("height", 0) > 2.6:
            c.err("map.floors", f"floor {f.get('id')} is lower than a doorway")
    fl = list(M.floors.values())
    for i in range(len(fl)):
        for j in range(i + 1, len(fl)):
            a, b = fl[i]["rect"], fl[j]["rect"]
            if min(a[2], b[2]) - max(a[0], b[0]) > 1e-6 and min(a[3], b[3]) - max(a[1], b[1]) > 1e-6:
                c.err("map.floors", f"floors {fl[i]['id']} and {fl[j]['id']} overlap")


def check_walls(c, M):
    """Every floor boundary is closed by a wall, except door openings and corridor-to-corridor joints."""
    walls = M.m.get("walls", [])
    for w in walls:
        sx, sz = w["max"][0] - w["min"][0], w["max"][2] - w["min"][2]
        if min(sx, sz) > 0.3 or w["max"][1] <= w["min"][1]:
            c.err("map.walls", f"wall {w['id']} is not a thin upright box")
    step = 0.1
    for fid, f in M.floors.items():
        x0, z0, x1, z1 = f["rect"]
        edges = [((x0, z0), (x1, z0), (0, -1)), ((x0, z1), (x1, z1), (0, 1)),
                 ((x0, z0), (x0, z1), (-1, 0)), ((x1, z0), (x1, z1), (1, 0))]
        for (ax, az), (bx, bz), (nx, nz) in edges:
            n = int(round(max(bx - ax, bz - az) / step))
            bad = []
            for k in range(1, n):
                px, pz = ax + (bx - ax) * k / n, az + (bz - az) * k / n
                other = M.floor_at(px + nx * 0.05, pz + nz * 0.05)
                door = next((d for d in M.doors.values() if in_box(px, pz, d["opening"], -0.02)), None)
                covering = [w for w in walls if w["min"][0] - 1e-6 <= px <= w["max"][0] + 1e-6
                            and w["min"][2] - 1e-6 <= pz <= w["max"][2] + 1e-6]
                solid = [w for w in covering if w["min"][1] <= 1e-6 and w["max"][1] >= f["height"] - 1e-6]
                low = [w for w in covering if w["min"][1] < 2.5]
                # at a corridor joint only a wall reaching across it counts: the 0.1 corner overlap of the
                # wall that ends there lies inside the perpendicular wall anyway
                horizontal = az == bz
                across = [w for w in low if ((w["max"][0] - w["min"][0] >= w["max"][2] - w["min"][2]) == horizontal)
                          and not near_end(w, px, pz, 0.11)]
                if door is not None and other is not None:
                    if low:
                        bad.append(("a wall stands in door %d" % door["DoorIndex"], px, pz))
                    elif not any(w["min"][1] <= door["opening"]["max"][1] + 1e-6 and
                                 w["max"][1] >= f["height"] - 1e-6 for w in covering):
                        bad.append(("no lintel above door %d" % door["DoorIndex"], px, pz))
                elif other is not None and isinstance(other, str) and isinstance(fid, str):
                    if across:
                        bad.append((f"a wall blocks the joint to {other}", px, pz))
                elif not solid:
                    bad.append(("gap in the wall" + (f" towards {other}" if other is not None else ""), px, pz))
            if bad:
                what, px, pz = bad[0]
                c.err("map.walls", f"floor {fid}: {what} at ({px:.2f}, {pz:.2f}) ({len(bad)} spots on this edge)")


def near_end(w, px, pz, d):
    """True when (px, pz) lies within d of an end of the wall box's long axis."""
    if w["max"][0] - w["min"][0] >= w["max"][2] - w["min"][2]:
        return px < w["min"][0] + d or px > w["max"][0] - d
    return pz < w["min"][2] + d or pz > w["max"][2] - d


def door_zone_floor(M, box):
    cx, cz = (box["min"][0] + box["max"][0]) / 2, (box["min"][2] + box["max"][2]) / 2
    return M.floor_at(cx, cz)


def check_doors(c, M):
    seen = set()
    for d in M.doors.values():
        idx = d.get("DoorIndex")
        if idx in seen:
            c.err("map.doors", f"DoorIndex {idx} used twice")
        seen.add(idx)
        x, _, z = d["position"]
        yaw = d.get("yaw")
        if yaw not in (0, 0.0, 90, 90.0):
            c.err("map.doors", f"door {idx} yaw {yaw} is not 0 or 90")
            continue
        along = [(x + t, z) for t in (-DOOR_HALF + 0.05, 0, DOOR_HALF - 0.05)] if yaw == 0 else \
            [(x, z + t) for t in (-DOOR_HALF + 0.05, 0, DOOR_HALF - 0.05)]
        for px, pz in along:
            a = M.floor_at(px, pz - 0.05) if yaw == 0 else M.floor_at(px - 0.05, pz)
            b = M.floor_at(px, pz + 0.05) if yaw == 0 else M.floor_at(px + 0.05, pz)
            if a is None or b is None or a == b:
                c.err("map.doors", f"door {idx} opening at ({px:.2f}, {pz:.2f}) does not join two floors")
                break
            if {a, b} != {d["downside"], d["upside"]}:
                c.err("map.doors", f"door {idx} joins {a}/{b}, not {d['downside']}/{d['upside']}")
                break
        if isinstance(d["downside"], str) and isinstance(d["upside"], str):
            c.err("map.doors", f"door {idx} joins two corridors; doors lead into rooms")
        for key, side in (("CheckZone_Downside", "downside"), ("CheckZone_Upside", "upside")):
            b = d[key]
            f = M.floors.get(d[side])
            if f is None:
                continue
            r = f["rect"]
            if not (in_rect(b["min"][0], b["min"][2], r) and in_rect(b["max"][0], b["max"][2], r)):
                c.err("map.doors", f"door {idx} {key} leaves floor {d[side]}")
            if door_zone_floor(M, b) != d[side]:
                c.err("map.doors", f"door {idx} {key} is not on the {side} floor")
        up = d["CheckZone_Upside"]
        ucx, ucz = (up["min"][0] + up["max"][0]) / 2, (up["min"][2] + up["max"][2]) / 2
        expect = (ucz > z) if yaw == 0 else (ucx > x)
        if not expect:
            c.err("map.doors", f"door {idx}: the up side must be local +z (world +z for yaw 0, +x for yaw 90)")
    if len(M.doors) != len(M.m.get("doors", [])):
        c.err("map.doors", "two doors share a DoorIndex")
    for r in M.rooms:
        if r.get("key") != f"R{r.get('id')}":
            c.err("map.rooms", f"room {r.get('id')} must carry the key R{r.get('id')}")
    zones = [(d["DoorIndex"], d[k]) for d in M.doors.values() for k in ("CheckZone_Downside", "CheckZone_Upside")]
    for i in range(len(zones)):
        for j in range(i + 1, len(zones)):
            (ia, a), (ib, b) = zones[i], zones[j]
            if ia != ib and min(a["max"][0], b["max"][0]) > max(a["min"][0], b["min"][0]) and \
                    min(a["max"][2], b["max"][2]) > max(a["min"][2], b["min"][2]):
                c.err("map.doors", f"check zones of doors {ia} and {ib} overlap")
    blockers = M.m.get("door_blockers", [])
    bidx = [b.get("DoorIndex") for b in blockers]
    if len(set(bidx)) != len(bidx):
        c.err("map.blockers", "a DoorIndex has two blockers")
    for b in blockers:
        if b.get("door") not in M.doors:
            c.err("map.blockers", f"blocker {b.get('DoorIndex')} names no door")
        bx = b["box"]
        for px, pz in ((bx["min"][0], bx["min"][2]), (bx["max"][0], bx["max"][2])):
            if M.floor_at(px, pz) is None and not M.in_opening(px, pz):
                c.err("map.blockers", f"blocker {b.get('DoorIndex')} stands off the floor")
                break
    for idx in M.doors:
        if idx not in bidx:
            c.err("map.blockers", f"door {idx} has no blocker")


def check_iron(c, M):
    if 11 not in M.iron:
        c.err("map.iron", "iron door 11 is missing (levels and the pipe tutorial use it)")
    elif M.iron[11]["Tablet"].get("MINIGAME_TYPE") != "PIPE":
        c.err("map.iron", "iron door 11's terminal must be a pipe puzzle (the level-8 pipe tutorial)")
    for rid, t in M.iron.items():
        d = M.doors.get(t.get("DoorIndex"))
        if d is None:
            c.err("map.iron", f"iron door {rid} names no door")
            continue
        if rid not in M.room_by_id:
            c.err("map.iron", f"iron door id {rid} is not a room id")
            continue
        behind = d["upside"] if t.get("behind") == "Upside" else d["downside"]
        if behind != rid:
            c.err("map.iron", f"iron door {rid}: the room behind door {d['DoorIndex']} is {behind}, not {rid}")
        tab = t["Tablet"]
        if tab.get("MINIGAME_TYPE") not in MINIGAMES or tab.get("DifLevel") not in DIFFICULTY or \
                tab.get("DifLevel") == "DEFAULT":
            c.err("map.iron", f"iron door {rid}: bad terminal puzzle {tab.get('MINIGAME_TYPE')}/{tab.get('DifLevel')}")
        x, _, z = tab["position"]
        f = M.floor_at(x, z)
        approach = d["downside"] if behind == d["upside"] else d["upside"]
        if f != approach:
            c.err("map.iron", f"iron door {rid}: terminal stands in {f}, not on the approach side {approach}")
        if not M.walkable(x, z, 0.5):
            c.err("map.iron", f"iron door {rid}: terminal too close to a wall")
        for o in M.doors.values():
            for k in ("CheckZone_Downside", "CheckZone_Upside"):
                if in_box(x, z, o[k], 0.3):
                    c.err("map.iron", f"iron door {rid}: terminal inside the check zone of door {o['DoorIndex']}")
        if dist((x, 0, z), d["position"]) > 3.5:
            c.err("map.iron", f"iron door {rid}: terminal is not beside its door")


def marker_points(r):
    mk = r["markers"]
    out = {k: [tuple(p) for p in mk.get(k, [])] for k in ROOM_LISTS if k != "ListPlayerPos"}
    out["ListPlayerPos"] = [tuple(p["position"]) for p in mk.get("ListPlayerPos", [])]
    return out


def check_markers(c, M):
    margins = {"ListBluePos": 0.9, "ListContainerPos": 0.8, "ListDropItemPos": 0.9, "ListBoosterInGamePos": 0.9,
               "ListPlayerPos": 0.9, "ListCageControllerPos": 2.3}
    heights = {"ListBluePos": (0.0, 1.0), "ListContainerPos": (0.0, 0.5), "ListDropItemPos": (0.0, 1.0),
               "ListBoosterInGamePos": (0.3, 1.5), "ListPlayerPos": (0.5, 2.0), "ListCageControllerPos": (0.0, 0.5)}
    terminals = [tuple(t["Tablet"]["position"]) for t in M.iron.values()]
    for r in M.rooms:
        rid, rect = r["id"], r["rect"]
        mk = r.get("markers", {})
        for key in ROOM_LISTS:
            if not isinstance(mk.get(key), list) or not mk.get(key):
                c.err("map.markers", f"room {rid}: {key} is empty")
        for p in mk.get("ListPlayerPos", []):
            if len(p.get("euler", [])) != 3 or len(p.get("position", [])) != 3:
                c.err("map.markers", f"room {rid}: a player marker lacks its position or euler")
        pts = marker_points(r)
        for key, lst in pts.items():
            lo, hi = heights[key]
            for p in lst:
                if not in_rect(p[0], p[2], rect, margins[key]):
                    c.err("map.markers", f"room {rid}: {key} ({p[0]}, {p[2]}) is not inside the room "
                                         f"{margins[key]} away from its walls")
                if not lo <= p[1] <= hi:
                    c.err("map.markers", f"room {rid}: {key} height {p[1]} outside [{lo}, {hi}]")
                for d in M.doors.values():
                    for zk in ("CheckZone_Downside", "CheckZone_Upside"):
                        if in_box(p[0], p[2], d[zk], 0.2):
                            c.err("map.markers", f"room {rid}: {key} ({p[0]}, {p[2]}) is in door {d['DoorIndex']}'s "
                                                 "check zone")
                for t in terminals:
                    if dist(p, t) < 1.2:
                        c.err("map.markers", f"room {rid}: {key} ({p[0]}, {p[2]}) stands on an iron-door terminal")

        def apart(a_key, b_key, d_min, same=False):
            A, B = pts[a_key], pts[b_key]
            for i, a in enumerate(A):
                for j, b in enumerate(B):
                    if same and j <= i:
                        continue
                    if dist(a, b) < d_min:
                        c.err("map.markers", f"room {rid}: {a_key} ({a[0]}, {a[2]}) and {b_key} ({b[0]}, {b[2]}) "
                                             f"closer than {d_min}")

        apart("ListContainerPos", "ListContainerPos", 3.0, True)
        apart("ListCageControllerPos", "ListCageControllerPos", 4.0, True)
        apart("ListContainerPos", "ListCageControllerPos", 3.0)
        apart("ListDropItemPos", "ListContainerPos", 1.5)
        apart("ListDropItemPos", "ListCageControllerPos", 2.0)
        apart("ListBoosterInGamePos", "ListContainerPos", 1.5)
        apart("ListBoosterInGamePos", "ListCageControllerPos", 2.0)
        apart("ListBoosterInGamePos", "ListDropItemPos", 1.0)
        apart("ListPlayerPos", "ListContainerPos", 2.0)
        apart("ListPlayerPos", "ListDropItemPos", 2.0)  # a start on an item would pick it up at once
        apart("ListPlayerPos", "ListBoosterInGamePos", 1.5)
        apart("ListPlayerPos", "ListCageControllerPos", 2.0)
        apart("ListBluePos", "ListContainerPos", 2.0)
        apart("ListBluePos", "ListCageControllerPos", 2.0)
        blue = pts["ListBluePos"]
        if not any(dist(a, b) > 6.0 for a in blue for b in blue):
            c.err("map.markers", f"room {rid}: needs two ListBluePos more than 6.0 apart (the victory door is "
                                 "placed more than 3.0 from the player)")
        # victory door: a container resolves to its own room
        for k, p in enumerate(pts["ListContainerPos"]):
            if k > 0 and not any(dist(p, q) < VICTORY_CAGE_DIST - 0.5 for q in pts["ListCageControllerPos"]):
                c.err("map.victory", f"room {rid}: container position ({p[0]}, {p[2]}) has no cage position of its "
                                     f"room within {VICTORY_CAGE_DIST - 0.5}")
        for q in pts["ListCageControllerPos"]:
            for o in M.rooms:
                if o is r:
                    continue
                op = marker_points(o)
                if op["ListContainerPos"] and dist(q, op["ListContainerPos"][0]) < \
                        VICTORY_CONTAINER_DIST + LAND_CAGE_OFFSET:
                    c.err("map.victory", f"room {rid}: cage position ({q[0]}, {q[2]}) near room {o['id']}'s first "
                                         "container position")
                for oq in op["ListCageControllerPos"]:
                    if dist(q, oq) < VICTORY_CAGE_DIST + LAND_CAGE_OFFSET + 0.5:
                        c.err("map.victory", f"cage positions of rooms {rid} and {o['id']} closer than "
                                             f"{VICTORY_CAGE_DIST + LAND_CAGE_OFFSET + 0.5}")
        for o in M.rooms:
            if o is r:
                continue
            op = marker_points(o)
            for p in pts["ListContainerPos"]:
                for oq in op["ListCageControllerPos"]:
                    if dist(p, oq) < VICTORY_CAGE_DIST + 0.5:
                        c.err("map.victory", f"room {rid}: container position ({p[0]}, {p[2]}) within "
                                             f"{VICTORY_CAGE_DIST + 0.5} of room {o['id']}'s cage position")
                if op["ListContainerPos"] and dist(p, op["ListContainerPos"][0]) < VICTORY_CONTAINER_DIST + 0.5:
                    c.err("map.victory", f"room {rid}: container position near room {o['id']}'s first one")


def seg_samples(a, b, step=0.25):
    n = max(1, int(math.ceil(dist(a, b) / step)))
    return [(a[0] + (b[0] - a[0]) * k / n, a[2] + (b[2] - a[2]) * k / n) for k in range(n + 1)]


def check_circuit(c, M):
    pts = [tuple(p) for p in M.m.get("orange_circuit", [])]
    if len(pts) != 10 or any(dist(p, q) > 1e-6 or abs(p[1] - q[1]) > 1e-6 for p, q in zip(pts, CIRCUIT)):
        c.err("map.circuit", "orange_circuit must hold the ten waypoints of the Orange circuit, in order")
    for k, p in enumerate(CIRCUIT):
        if not M.walkable(p[0], p[2], 1.0):
            c.err("map.circuit", f"waypoint {k} ({p[0]}, {p[2]}) is not on floor 1.0 clear of walls")
    for k in range(len(CIRCUIT) - 1):
        a, b = CIRCUIT[k], CIRCUIT[k + 1]
        for x, z in seg_samples(a, b):
            if not M.walkable(x, z, 0.6):
                c.err("map.circuit", f"segment {k}->{k + 1} leaves the walkable floor near ({x:.2f}, {z:.2f})")
                break
        hit = None
        for x, z in seg_samples(a, b):
            for d in M.doors.values():
                for zk in ("CheckZone_Downside", "CheckZone_Upside"):
                    if in_box(x, z, d[zk], 0.45):
                        hit = d["DoorIndex"]
        if hit is not None:
            c.err("map.circuit", f"segment {k}->{k + 1} runs through the check zone of door {hit}")
    fl = M.m.get("flame_line", [])
    if len(fl) < 3:
        c.err("map.circuit", "flame_line needs at least 3 points")


def check_fixed(c, M):
    for name, p, floors, clear in FIXED:
        f = M.floor_at(p[0], p[2])
        if f not in floors:
            c.err("map.fixed", f"{name} stands in {f}, expected {sorted(map(str, floors))}")
        elif not M.walkable(p[0], p[2], clear):
            c.err("map.fixed", f"{name} is closer than {clear} to a wall")
        elif p[1] > M.floors[f]["height"] - 0.3:
            c.err("map.fixed", f"{name} is above the ceiling of {f}")
    cage = M.m.get("blue_cage", {}).get("position")
    if cage is None or M.floor_at(cage[0], cage[2]) != "HALL" or not M.walkable(cage[0], cage[2], 2.0):
        c.err("map.cage", "the Blue cage must stand in the cage hall, 2.0 clear of walls")
    else:
        if angle_to(CAM2[0], CAM2[1], (cage[0], 1.2, cage[2])) > 20:
            c.err("map.cage", "the Blue cage is outside the tutorial 2 camera's view")
        for x, z in seg_samples(cage, (-42.55, 0.99, -20.52)):
            if not M.walkable(x, z, 0.5):
                c.err("map.cage", "the way from the Blue cage to its release target is not walkable")
                break
        for k in range(len(CIRCUIT) - 1):
            for x, z in seg_samples(CIRCUIT[k], CIRCUIT[k + 1], 0.2):
                if abs(x - cage[0]) < 1.36 + 0.6 and abs(z - cage[2]) < 1.26 + 0.6:
                    c.err("map.cage", f"the Blue cage stands on the Orange circuit (segment {k})")
                    break
    shelf = M.room_by_id.get(2, {}).get("markers", {}).get("ListContainerPos", [[0, 0, 0]])[0]
    if angle_to(CAM1[0], CAM1[1], (shelf[0], 1.0, shelf[2])) > 25:
        c.err("map.fixed", "room 2's first container (the tutorial shelf) is outside the tutorial 1 camera's view")
    fo = M.m.get("food_orange_machine", {})
    p = fo.get("position")
    if p is None or not isinstance(M.floor_at(p[0], p[2]), str):
        c.err("map.food", "the Orange food dispenser must stand in a corridor")
    else:
        tb = fo["trigger"]
        for px, pz in ((tb["min"][0], tb["min"][2]), (tb["max"][0], tb["max"][2])):
            if M.floor_at(px, pz) is None:
                c.err("map.food", "the food dispenser's trigger leaves the floor")
        for k in range(len(CIRCUIT) - 1):
            if any(in_box(x, z, tb, 0.6) for x, z in seg_samples(CIRCUIT[k], CIRCUIT[k + 1])):
                c.err("map.food", "the food dispenser stands on the Orange circuit")
        for d in M.doors.values():
            for zk in ("CheckZone_Downside", "CheckZone_Upside"):
                if in_box(p[0], p[2], d[zk], 0.5):
                    c.err("map.food", f"the food dispenser is in door {d['DoorIndex']}'s check zone")


def check_cameras(c, M):
    paths = M.m.get("camera_paths", [])
    if len(paths) < 4:
        c.err("map.camera", "at least four camera paths are needed (the reviews fly paths 2 and 3)")

    def cam_ok(p, what):
        f = M.floor_at(p[0], p[2])
        in_door = any(in_box(p[0], p[2], d["opening"], 0.3) for d in M.doors.values())
        if f is None or in_door or not M.walkable(p[0], p[2], 0.3) or not 0.3 < p[1] < M.floors[f]["height"] - 0.3:
            c.err("map.camera", f"{what} ({p[0]}, {p[1]}, {p[2]}) is not inside a floor below its ceiling")
            return False
        return True

    for i, p in enumerate(paths):
        if p.get("_type") not in ("GOSTRAIGHT", "ROTATE_AROUND"):
            c.err("map.camera", f"path {i}: bad _type {p.get('_type')}")
            continue
        if p["_type"] == "GOSTRAIGHT":
            if not p.get("GS_time", 0) > 0:
                c.err("map.camera", f"path {i}: GS_time must be positive")
            a, b = p["start_pos"], p["end_pos"]
            n = max(1, int(math.ceil(dist(a, b) / 0.25)))
            for k in range(n + 1):
                q = [a[j] + (b[j] - a[j]) * k / n for j in range(3)]
                if not cam_ok(q, f"path {i} point"):
                    break
        else:
            if not p.get("RA_time", 0) > 0:
                c.err("map.camera", f"path {i}: RA_time must be positive")
            cam_ok(p["RA_Position"], f"path {i} spot")
    if len(paths) > 3 and paths[3].get("_type") == "ROTATE_AROUND":
        p = paths[3]
        lo, hi = sorted((p["RA_StartEuler"][1], p["RA_EndEuler"][1]))
        for q in REVIEW_POINTS:
            yaw = math.degrees(math.atan2(q[0] - p["RA_Position"][0], q[2] - p["RA_Position"][2])) % 360
            if not any(lo <= yaw + t <= hi for t in (-360, 0, 360)) or dist(q, p["RA_Position"]) > 20:
                c.err("map.camera", f"path 3 does not sweep over the review position ({q[0]}, {q[2]})")
    elif len(paths) > 3:
        c.err("map.camera", "path 3 (monster reviews) should turn on the spot over the cage hall")
    if len(paths) > 2:
        p = paths[2]
        start = p["start_pos"] if p["_type"] == "GOSTRAIGHT" else p["RA_Position"]
        if angle_to(start, p["rotation"], (22.0, 1.0, 19.0)) > 35:
            c.err("map.camera", "path 2 (Orange review) does not look at the circuit's first waypoint")


# ---------------------------------------------------------------------------------------------------
# Room file derived from the markers


def room_file(M):
    out = []
    for r in M.rooms:
        mk = r["markers"]

        def vec(p):
            return {"x": float(p[0]), "y": float(p[1]), "z": float(p[2])}

        out.append({
            "Id_Room": r["id"],
            "ListBluePos": [vec(p) for p in mk["ListBluePos"]],
            "ListContainerPos": [vec(p) for p in mk["ListContainerPos"]],
            "ListDropItemPos": [vec(p) for p in mk["ListDropItemPos"]],
            "ListBoosterInGamePos": [vec(p) for p in mk["ListBoosterInGamePos"]],
            "ListPlayerPos": [vec(p["position"]) for p in mk["ListPlayerPos"]],
            "ListPlayerEuler": [vec(p["euler"]) for p in mk["ListPlayerPos"]],
            "ListCageControllerPos": [vec(p) for p in mk["ListCageControllerPos"]],
        })
    return out


# ---------------------------------------------------------------------------------------------------
# Level rules


def check_levels(c, M, L):
    if not isinstance(L, dict) or not isinstance(L.get("ListData"), list):
        c.err("levels.format", "LevelConfig.json needs a ListData array")
        return
    for k in ("img_tesseract", "img_foodbox", "img_fuse", "img_pin"):
        if not isinstance(L.get(k), str) or not L.get(k):
            c.err("levels.format", f"{k} must name the icon")
    data = L["ListData"]
    idx = [d.get("LevelIndex") for d in data]
    if idx != list(range(1, len(data) + 1)):
        c.err("levels.index", f"LevelIndex must run 1..n in order without gaps, found {idx}")
    if len(data) < 10:
        c.err("levels.index", f"{len(data)} records; at least 10 are needed (later levels replay 10..n)")
    if len(data) < 30:
        c.err("levels.index", f"{len(data)} records; the content plan asks for 30")
    n_rooms = len(M.rooms)
    first_use = {}  # (minigame, difficulty) -> first level
    times = []
    cage_kinds = set()
    for d in data:
        check_level(c, M, d, n_rooms, first_use, times, cage_kinds)
    if not any(t <= NO_LIMIT_ABOVE for t in times) or not any(t > NO_LIMIT_ABOVE for t in times):
        c.err("levels.time", "some levels need a time limit and some none (Time above 5000)")
    for kind in ("LOCK_CONTAINER", "LOCK_PICKUP_ITEM"):
        if kind not in cage_kinds:
            c.err("levels.cages", f"no level uses a {kind} cage")
    order = ["TUTORIAL", "EASY", "MEDIUM", "HARD"]
    for game in MINIGAMES:
        firsts = [(first_use[(game, dif)], dif) for dif in order if (game, dif) in first_use]
        if not firsts:
            c.err("levels.minigames", f"no level plays {game}")
            continue
        if game != "SORTER":
            if (game, "TUTORIAL") not in first_use:
                c.err("levels.minigames", f"{game} is never dealt at TUTORIAL difficulty")
            elif min(firsts)[1] != "TUTORIAL":
                c.err("levels.minigames", f"{game} first appears at {min(firsts)[1]} on level {min(firsts)[0]}, "
                                          "before its TUTORIAL board")
        elif (game, "TUTORIAL") in first_use:
            c.err("levels.minigames", "the sorter has no tutorial board; do not ask for TUTORIAL")
        lv = [first_use[(game, dif)] for dif in order if (game, dif) in first_use]
        if lv != sorted(lv):
            c.err("levels.minigames", f"{game} difficulties are introduced out of order: " +
                  ", ".join(f"{dif} at {first_use[(game, dif)]}" for dif in order if (game, dif) in first_use))


def spawn_ok(c, lv, what, s):
    if not isinstance(s, dict) or s.get("_typeSpawn") not in SPAWN or not isinstance(s.get("numberRoom"), int):
        c.err("levels.format", f"level {lv}: {what} needs a SetupSpawn with _typeSpawn RANDOM/CONFIG and numberRoom")
        return False
    return True


def reachable(M, start, open_doors):
    seen = {start}
    todo = [start]
    corridor_ids = [f["id"] for f in M.corridors]
    while todo:
        f = todo.pop()
        nxt = []
        if isinstance(f, str):  # corridors are joined openly to each other
            for g in corridor_ids:
                a, b = M.floors[f]["rect"], M.floors[g]["rect"]
                touch = (min(a[2], b[2]) >= max(a[0], b[0]) and min(a[3], b[3]) >= max(a[1], b[1]))
                if touch and (min(a[2], b[2]) - max(a[0], b[0]) > 0.5 or min(a[3], b[3]) - max(a[1], b[1]) > 0.5):
                    nxt.append(g)
        for idx in open_doors:
            d = M.doors[idx]
            if d["downside"] == f:
                nxt.append(d["upside"])
            elif d["upside"] == f:
                nxt.append(d["downside"])
        for g in nxt:
            if g not in seen:
                seen.add(g)
                todo.append(g)
    return seen


def nearest_room_by_container(M, rooms_in_play, pos):
    for rid in rooms_in_play:
        cp = M.room_by_id[rid]["markers"]["ListContainerPos"]
        if cp and dist(cp[0], pos) < VICTORY_CONTAINER_DIST:
            return rid
    for rid in rooms_in_play:
        if any(dist(q, pos) < VICTORY_CAGE_DIST for q in M.room_by_id[rid]["markers"]["ListCageControllerPos"]):
            return rid
    return 2


def check_level(c, M, d, n_rooms, first_use, times, cage_kinds):
    lv = d.get("LevelIndex")
    req = {"LevelIndex": int, "Time": int, "ListPickupItem": list, "ListMonster": list, "ListPuzzler": list,
           "ListRoomAvailable": list, "ListIdBlockDoor": list, "ListIronDoor": list, "SetupSpawnPlayer": dict}
    for k, t in req.items():
        if not isinstance(d.get(k), t) or isinstance(d.get(k), bool):
            c.err("levels.format", f"level {lv}: {k} missing or not a {t.__name__}")
            return
    times.append(d["Time"])
    if d["Time"] <= 0:
        c.err("levels.time", f"level {lv}: Time must be positive")
    # rooms in play
    rap = d["ListRoomAvailable"]
    if not rap:
        c.err("levels.rooms", f"level {lv}: no rooms in play")
        return
    if any(not isinstance(r, int) or not 1 <= r <= n_rooms for r in rap) or len(set(rap)) != len(rap):
        c.err("levels.rooms", f"level {lv}: ListRoomAvailable must hold distinct positions 1..{n_rooms}, got {rap}")
        return
    play = [M.rooms[r - 1]["id"] for r in rap]
    pset = set(play)
    mk = {rid: M.room_by_id[rid]["markers"] for rid in play}

    def need(rid, key, why):
        if rid not in pset:
            c.err("levels.rooms", f"level {lv}: room {rid} ({why}) is not in play")
            return False
        if not mk[rid][key]:
            c.err("levels.rooms", f"level {lv}: room {rid} ({why}) has no {key}")
            return False
        return True

    need(2, "ListBluePos", "victory-door fallback room")
    need(3, "ListDropItemPos", "debug Win cheat room")
    if lv == 1:
        need(2, "ListDropItemPos", "level 1 item")
        need(2, "ListContainerPos", "level 1 containers")
    if lv == 2:
        need(2, "ListDropItemPos", "level 2 first item")
        need(3, "ListDropItemPos", "level 2 other items")
    if lv == 4:
        need(9, "ListBluePos", "level 4 Blue heads there")
    if lv == 15:
        need(18, "ListBluePos", "level 15 caged Blue")
    for rid in play:
        for key in ("ListDropItemPos", "ListBluePos", "ListPlayerPos"):
            if not mk[rid][key]:
                c.err("levels.rooms", f"level {lv}: room {rid} in play has no {key}")
    # items
    items = d["ListPickupItem"]
    kinds = {}
    for it in items:
        if it.get("type") not in ITEM_KINDS or not isinstance(it.get("Number"), int):
            c.err("levels.items", f"level {lv}: bad pick-up entry {it}")
            continue
        if not spawn_ok(c, lv, f"{it['type']} container", it.get("SetupSpawnContainer")):
            continue
        if it["Number"] < 1:
            c.err("levels.items", f"level {lv}: {it['type']} Number {it['Number']} can never be delivered")
        if it["type"] in kinds:
            c.err("levels.items", f"level {lv}: {it['type']} listed twice")
        kinds[it["type"]] = it["Number"]
        if it["Number"] > MAX_PER_KIND:
            c.err("levels.items", f"level {lv}: {it['Number']} {it['type']} exceed the container's {MAX_PER_KIND} slots")
    if lv == 1 and [(it.get("type"), it.get("Number")) for it in items] != [("TESSERACT", 1)]:
        c.err("levels.items", "level 1 spawns exactly one tesseract; its list must be one TESSERACT entry of 1")
    if lv >= 3:
        if kinds.get("TESSERACT", 0) > 2 * len(play):
            c.err("levels.items", f"level {lv}: {kinds['TESSERACT']} tesseracts exceed twice the {len(play)} rooms")
        if kinds.get("PIN", 0) > len(play):
            c.err("levels.items", f"level {lv}: {kinds['PIN']} pins exceed the {len(play)} rooms")
    total_items = sum(max(0, n) for n in kinds.values()) if lv != 1 else 1
    # containers
    cands = len(M.room_by_id[2]["markers"]["ListContainerPos"]) if lv == 1 else \
        sum(len(mk[r]["ListContainerPos"]) for r in play)
    if len(items) > cands:
        c.err("levels.containers", f"level {lv}: {len(items)} containers but {cands} container positions")
    modes = {it["SetupSpawnContainer"]["_typeSpawn"] for it in items if isinstance(it.get("SetupSpawnContainer"), dict)}
    if len(modes) > 1:
        c.err("levels.containers", f"level {lv}: CONFIG and RANDOM containers mixed (a CONFIG one may land on a "
                                   "random one)")
    cfg_rooms = []
    for it in items:
        s = it.get("SetupSpawnContainer")
        if isinstance(s, dict) and s.get("_typeSpawn") == "CONFIG":
            cfg_rooms.append(s["numberRoom"])
            need(s["numberRoom"], "ListContainerPos", f"{it['type']} container")
    if len(cfg_rooms) != len(set(cfg_rooms)):
        c.err("levels.containers", f"level {lv}: two CONFIG containers in one room stand on the same spot")
    # iron doors
    irons = d["ListIronDoor"]
    iron_rooms = []
    blocked = d["ListIdBlockDoor"]
    for i, ir in enumerate(irons):
        rid = ir.get("idRoom")
        if not all(isinstance(ir.get(k), int) for k in ("idRoom", "numberDropItem", "numberBlue")):
            c.err("levels.iron", f"level {lv}: bad iron door entry {ir}")
            continue
        iron_rooms.append(rid)
        t = M.iron.get(rid)
        if t is None:
            c.err("levels.iron", f"level {lv}: no iron-capable door with id {rid}")
            continue
        if t["DoorIndex"] in blocked:
            c.err("levels.iron", f"level {lv}: iron door {rid} is also blocked, so it can never open")
        if ir["numberDropItem"] > 0:
            need(rid, "ListDropItemPos", f"iron door {rid} items")
            if total_items == 0:
                c.err("levels.iron", f"level {lv}: iron door {rid} moves items but the level spawns none")
        elif rid not in pset:
            c.err("levels.iron", f"level {lv}: iron room {rid} is not in play")
        if ir["numberBlue"] > 0:
            need(rid, "ListBluePos", f"iron door {rid} Blue")
            blues = [m for m in d["ListMonster"] if m in BLUE_BODY]
            if lv in (2, 4):
                c.err("levels.iron", f"level {lv}: Blues of this level are placed by hand, never behind iron doors")
            elif len(blues) < i + 1:
                c.err("levels.iron", f"level {lv}: iron door #{i} asks for a Blue but the level places only "
                                     f"{len(blues)} Blue-bodied monsters")
        for idx, dd in M.doors.items():
            if rid in (dd["downside"], dd["upside"]) and idx != t["DoorIndex"] and idx not in blocked:
                c.err("levels.iron", f"level {lv}: room {rid} behind iron door is still open through door {idx}")
        if lv == 8 and rid == 11:
            dif = "TUTORIAL"
        else:
            dif = t["Tablet"]["DifLevel"]
        key = (t["Tablet"]["MINIGAME_TYPE"], dif)
        first_use.setdefault(key, lv)
    if len(set(iron_rooms)) != len(iron_rooms):
        c.err("levels.iron", f"level {lv}: an iron door is listed twice")
    if lv == 8 and 11 not in iron_rooms:
        c.err("levels.iron", "level 8 must close iron door 11 (its terminal gets the pipe tutorial)")
    # cages
    puz = d["ListPuzzler"]
    cage_cands = sum(len(mk[r]["ListCageControllerPos"]) for r in play)
    seen_random = False
    cfg = []
    land = []
    taken = {k: 0 for k in ITEM_KINDS}
    for k, p in enumerate(puz):
        if p.get("puzzler_type") not in PUZZLERS or p.get("minigame") not in MINIGAMES or \
                p.get("difficultLevel") not in DIFFICULTY or p.get("ContainerType") not in ITEM_KINDS or \
                not isinstance(p.get("ListPickupItem"), list):
            c.err("levels.cages", f"level {lv}: bad cage entry #{k}")
            continue
        if not spawn_ok(c, lv, f"cage #{k}", p.get("PuzzlerSpawn")):
            continue
        cage_kinds.add(p["puzzler_type"])
        if p["puzzler_type"] == "NONE":
            c.err("levels.cages", f"level {lv}: cage #{k} of type NONE shows nothing")
        if p["difficultLevel"] == "DEFAULT":
            c.err("levels.cages", f"level {lv}: cage #{k} asks for DEFAULT, which deals no board")
        first_use.setdefault((p["minigame"], p["difficultLevel"]), lv)
        sp = p["PuzzlerSpawn"]
        if sp["_typeSpawn"] == "RANDOM":
            seen_random = True
            if k >= cage_cands:
                c.err("levels.cages", f"level {lv}: cage #{k} draws from {cage_cands} cage positions with {k} taken")
        else:
            if seen_random:
                c.err("levels.cages", f"level {lv}: CONFIG cage #{k} after a RANDOM one may land on it")
            if sp["numberRoom"] in cfg:
                c.err("levels.cages", f"level {lv}: two CONFIG cages in room {sp['numberRoom']} may share a spot")
            cfg.append(sp["numberRoom"])
            need(sp["numberRoom"], "ListCageControllerPos", f"cage #{k}")
        if p["puzzler_type"] == "LOCK_CONTAINER":
            if p["ContainerType"] not in kinds:
                c.err("levels.cages", f"level {lv}: cage #{k} locks a {p['ContainerType']} container the level lacks")
            if p["ContainerType"] in land:
                c.err("levels.cages", f"level {lv}: two land cages lock the same {p['ContainerType']} container")
            land.append(p["ContainerType"])
        if p["puzzler_type"] == "LOCK_PICKUP_ITEM":
            n = 0
            if not p["ListPickupItem"]:
                c.err("levels.cages", f"level {lv}: ceiling cage #{k} holds nothing")
            for e in p["ListPickupItem"]:
                if e.get("type") not in ITEM_KINDS or not isinstance(e.get("Number"), int) or e["Number"] < 1:
                    c.err("levels.cages", f"level {lv}: ceiling cage #{k} has a bad item entry {e}")
                    continue
                n += e["Number"]
                taken[e["type"]] += e["Number"]
            if n > MAX_CEILING_ITEMS:
                c.err("levels.cages", f"level {lv}: ceiling cage #{k} holds {n} items, the cage has "
                                      f"{MAX_CEILING_ITEMS} slots")
            if irons and any(ir.get("numberDropItem", 0) > 0 for ir in irons):
                c.err("levels.cages", f"level {lv}: a ceiling cage and an iron door moving items: the door may "
                                      "pull a caged item out")
    for kind, n in taken.items():
        if n > kinds.get(kind, 0):
            c.err("levels.cages", f"level {lv}: cages lock {n} {kind} but the level spawns {kinds.get(kind, 0)}")
    # monsters
    mons = d["ListMonster"]
    for m in mons:
        if m not in MONSTERS:
            c.err("levels.monsters", f"level {lv}: unknown monster {m}")
    if "PURPLE" in mons:
        c.err("levels.monsters", f"level {lv}: PURPLE spawns no monster")
    if sum(1 for m in mons if m in ORANGE_BODY) > 1:
        c.err("levels.monsters", f"level {lv}: two Orange-bodied entries run one timer; keep one")
    blues = [m for m in mons if m in BLUE_BODY]
    if lv == 2 and len(blues) > 1:
        c.err("levels.monsters", "level 2 puts every Blue in the one tutorial cage; keep one")
    if lv == 4 and len(blues) != 1:
        c.err("levels.monsters", "level 4 needs exactly one Blue-bodied monster (it starts at the fixed spot)")
    if lv == 3 and "BLUE" not in mons:
        c.err("levels.monsters", "level 3 introduces the Blue and needs a BLUE")
    if lv == 7 and mons.count("BLUE") < 2:
        c.err("levels.monsters", "level 7's review shows two Blues; the level needs two BLUE")
    if lv == 8 and "GREEN" not in mons:
        c.err("levels.monsters", "level 8's review shows the Green; the level needs a GREEN")
    if lv == 12 and "ORANGE" not in mons:
        c.err("levels.monsters", "level 12's review shows the Orange; the level needs an ORANGE")
    if lv == 15 and "BLUE" not in mons:
        c.err("levels.monsters", "level 15 cages its first BLUE in room 18 and needs one")
    uses_room = any(m in GREEN_BODY for m in mons) or (lv not in (2, 4) and blues)
    # player start
    sp = d["SetupSpawnPlayer"]
    starts = []
    if spawn_ok(c, lv, "SetupSpawnPlayer", sp):
        if sp["_typeSpawn"] == "CONFIG":
            if need(sp["numberRoom"], "ListPlayerPos", "player start"):
                if sp["numberRoom"] in iron_rooms:
                    c.err("levels.player", f"level {lv}: the player starts behind iron door {sp['numberRoom']}")
                starts = [sp["numberRoom"]]
        else:
            starts = [r for r in play if r not in iron_rooms]
            if not starts:
                c.err("levels.player", f"level {lv}: every room in play is behind an iron door")
    if uses_room:
        for s in starts:
            if not any(abs(r - s) >= 4 and mk[r]["ListBluePos"] for r in play):
                c.err("levels.monsters", f"level {lv}: with the player in room {s} no room in play is 4 ids away "
                                         "for the monsters")
    # boosters
    if lv >= 4:
        nb = sum(len(mk[r]["ListBoosterInGamePos"]) for r in play)
        if nb < 3:
            c.err("levels.boosters", f"level {lv}: {nb} booster positions; up to three boosters are placed")
    # door blockers and reachability
    bl_ids = {b["DoorIndex"] for b in M.m.get("door_blockers", [])}
    if len(set(blocked)) != len(blocked):
        c.err("levels.blockers", f"level {lv}: a door blocker is listed twice")
    for b in blocked:
        if b not in bl_ids:
            c.err("levels.blockers", f"level {lv}: no door blocker with DoorIndex {b}")
    # a blocker disables the door it names; an iron door of the level counts as open, since its terminal
    # stands on the approach side and the puzzle opens it
    disabled = {b["door"] for b in M.m.get("door_blockers", []) if b["DoorIndex"] in blocked}
    open_doors = [i for i in M.doors if i not in disabled]
    unreached = {}
    for s in starts:
        seen = reachable(M, s, open_doors)
        for r in play:
            if r not in seen:
                unreached.setdefault(r, []).append(s)
        for idx in open_doors:
            dd = M.doors[idx]
            for a, b in ((dd["downside"], dd["upside"]), (dd["upside"], dd["downside"])):
                if a in seen and isinstance(b, int) and b not in pset:
                    c.err("levels.reach", f"level {lv}: open door {idx} leads into room {b}, which is not in play")
    for r, froms in sorted(unreached.items()):
        behind = " (behind its iron door)" if r in iron_rooms else ""
        c.err("levels.reach", f"level {lv}: room {r}{behind} cannot be reached from start room"
                              f"{'s' if len(froms) > 1 else ''} {', '.join(map(str, froms))} through the doors left open")
    # victory door
    cont_pos = [tuple(p) for p in M.room_by_id[2]["markers"]["ListContainerPos"]] if lv == 1 else \
        [tuple(p) for r in play for p in mk[r]["ListContainerPos"]]
    owner = {}
    for r in play:
        for p in mk[r]["ListContainerPos"]:
            owner[tuple(p)] = r
    for r in play:
        for q in mk[r]["ListCageControllerPos"]:
            owner[("cage",) + tuple(q)] = r
    checks = [(p, owner.get(p, 2)) for p in cont_pos]
    if land:
        checks += [(q[1:], r) for q, r in owner.items() if q[0] == "cage"]
    for p, want in checks:
        got = nearest_room_by_container(M, play, p)
        if got != want or got not in pset:
            c.err("levels.victory", f"level {lv}: a container at ({p[0]}, {p[2]}) would open the victory door in "
                                    f"room {got}, not its room {want}")


# ---------------------------------------------------------------------------------------------------
# Monster tables


def check_monsters(c, Mo, n_levels):
    if not isinstance(Mo, dict) or not isinstance(Mo.get("configs"), list) or not Mo["configs"]:
        c.err("monsters.format", "MonsterConfig.json needs a non-empty configs array")
        return
    names = set()
    for cfg in Mo["configs"]:
        name = cfg.get("name")
        if name in names:
            c.err("monsters.format", f"config {name} listed twice")
        names.add(name)
        if cfg.get("class") not in ("MonsterConfig", "BlueConfig"):
            c.err("monsters.format", f"config {name}: class must be MonsterConfig or BlueConfig")
        if (cfg.get("class") == "BlueConfig") != (cfg.get("body") == "Blue"):
            c.err("monsters.format", f"config {name}: BlueConfig is for the Blue body's skins")
        if SKIN_OF.get((cfg.get("body"), cfg.get("kind"))) != cfg.get("skin"):
            c.err("monsters.format", f"config {name}: kind {cfg.get('kind')} is not skin {cfg.get('skin')} of "
                                     f"{cfg.get('body')}")
        rows = cfg.get("dataList")
        if not isinstance(rows, list) or not rows:
            c.err("monsters.data", f"config {name}: dataList must not be empty")
            continue
        lvls = [r.get("LevelIndex") for r in rows]
        if sorted(lvls) != list(range(1, n_levels + 1)):
            c.err("monsters.data", f"config {name}: needs one record per level 1..{n_levels}")
        for r in rows:
            for k in ("Speed_Normal", "Speed_Boost"):
                if not isinstance(r.get(k), (int, float)) or r[k] < 0:
                    c.err("monsters.data", f"config {name} level {r.get('LevelIndex')}: bad {k}")
    for key in SKIN_OF:
        if not any((cfg.get("body"), cfg.get("kind")) == key for cfg in Mo["configs"]):
            c.err("monsters.format", f"no speed table for the {key[0]} skin of {key[1]}")


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--content", default=os.path.join(ROOT, "content"))
    ap.add_argument("--write-room-file", metavar="PATH", help="also write the derived room file there")
    args = ap.parse_args(argv)
    c = Checker()
    m = load(os.path.join(args.content, "map.json"), c, "map.format")
    lv = load(os.path.join(args.content, "LevelConfig.json"), c, "levels.format")
    mo = load(os.path.join(args.content, "MonsterConfig.json"), c, "monsters.format")
    if m is not None:
        try:
            M = Map(m)
            check_rooms(c, M)
            check_world(c, M)
            check_walls(c, M)
            check_doors(c, M)
            check_iron(c, M)
            check_markers(c, M)
            check_circuit(c, M)
            check_fixed(c, M)
            check_cameras(c, M)
            if lv is not None:
                check_levels(c, M, lv)
            if args.write_room_file:
                with open(args.write_room_file, "w", encoding="utf-8") as f:
                    json.dump(room_file(M), f, separators=(",", ":"))
        except (KeyError, TypeError, IndexError, ValueError) as e:
            c.err("map.format", f"malformed content ({type(e).__name__}: {e})")
    if mo is not None:
        n = len(lv["ListData"]) if isinstance(lv, dict) and isinstance(lv.get("ListData"), list) else 0
        check_monsters(c, mo, n)
    for e in c.errors:
        print(e)
    if c.errors:
        print(f"{len(c.errors)} rule(s) broken")
        return 1
    print("content OK: map, levels and monster tables pass every rule")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
