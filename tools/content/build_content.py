#!/usr/bin/env python3
"""Authoring source of the map, level and monster content: writes the three JSON files in content/."""
# The layout (floors, doors, fixed scene objects) and the level table are written here by hand; walls,
# door frames, zones, blockers and the marker positions are derived from them by fixed rules so that the
# JSON files stay consistent. Edit this file and rerun it, then `hushbox tools make-rooms > content/Data_Room`
# and `hushbox tools validate-content`.

import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(ROOT, "content")

WORLD = (-72.5, -60.0, 47.5, 60.0)  # the minimap's world area: x0, z0, x1, z1
WALL_T = 0.2  # walls are centred on the floor boundaries
DOOR_HALF = 1.0  # opening of 2.0: two leaves of 1.0
DOOR_H = 2.6
ZONE_HALF = 1.2
ZONE_NEAR = 0.2  # gap between a zone and the door plane, so the two zones of a door never touch
ZONE_DEPTH = 2.5  # shallow enough that the Orange circuit passes beside the corridor doors, not through them
KEEP_HALF = 1.7  # markers stay out of this box in front of every door
KEEP_DEPTH = 3.4

# ---------------------------------------------------------------------------------------------------
# Floors. rect = (x0, z0, x1, z1), floor top at y = 0, walls/ceiling at `height`.

CORRIDORS = [
    ("HALL", "Cage hall", (-68.0, -30.0, -44.0, -8.0), 9.0),  # tall: the tutorial cage camera flies at 7.28
    ("C_S", "South corridor", (-44.0, -24.3, 25.5, -16.5), 4.0),
    ("C_E", "East corridor", (18.5, -16.5, 25.5, 15.5), 4.0),
    ("C_NE", "North-east corridor", (12.0, 15.5, 25.5, 22.5), 4.0),
    ("C_K", "Link corridor", (5.5, 15.5, 12.0, 29.5), 4.0),
    ("C_N", "North corridor", (-15.0, 22.5, 5.5, 29.5), 4.0),
    ("C_J", "Junction", (-27.0, 14.5, -15.0, 29.5), 4.0),
    ("C_NW", "North-west corridor", (-60.0, 14.5, -27.0, 21.5), 4.0),
    ("C_W", "West corridor", (-58.0, -8.0, -52.0, 14.5), 4.0),
]

ROOMS = [  # id, name, rect, height ; position k in this list carries id k
    (1, "Lobby", (-44.0, -38.0, -31.0, -24.3), 4.0),
    (2, "Block store", (-31.0, -38.0, -12.0, -24.3), 4.0),
    (3, "Loading bay", (-12.0, -40.0, 6.0, -24.3), 4.0),
    (4, "Cold store", (6.0, -40.0, 25.5, -24.3), 4.0),
    (5, "Lab", (-30.0, -16.5, -10.0, 0.0), 4.0),
    (6, "Server room", (-10.0, -16.5, 6.0, 0.0), 4.0),
    (7, "Workshop", (6.0, -16.5, 18.5, 0.0), 4.0),
    (8, "Canteen", (-30.0, 0.0, -15.0, 14.5), 4.0),
    (9, "Archive", (-52.0, -8.0, -30.0, 14.5), 4.0),
    (10, "Dormitory", (-15.0, 0.0, 5.5, 22.5), 4.0),
    (11, "Vault", (5.5, 0.0, 18.5, 15.5), 4.0),
    (12, "Pump room", (25.5, -34.0, 46.5, -12.0), 4.0),
    (13, "Boiler room", (25.5, -12.0, 46.5, 8.0), 4.0),
    (14, "Control room", (25.5, 8.0, 46.5, 28.0), 4.0),
    (15, "Greenhouse", (-15.0, 29.5, 12.0, 48.0), 4.0),
    (16, "Chapel", (12.0, 28.0, 32.0, 46.0), 4.0),
    (17, "Library", (-50.0, 21.5, -27.0, 40.0), 4.0),
    (18, "Cell block", (-27.0, 29.5, -15.0, 46.0), 4.0),
    (19, "Generator room", (-71.0, -8.0, -58.0, 14.5), 4.0),
    (20, "Cistern", (-68.0, -54.0, -44.0, -30.0), 4.0),
]

# Doors: DoorIndex = 100 * a + b, a the lower room id, b the other room id or 90 + k for the k-th corridor
# door of room a. (index, floor A, floor B, centre x, centre z)
DOORS = [
    (190, 1, "C_S", -37.5, -24.3),
    (102, 1, 2, -31.0, -31.0),
    (290, 2, "C_S", -16.0, -24.3),
    (203, 2, 3, -12.0, -31.0),
    (390, 3, "C_S", -3.0, -24.3),
    (304, 3, 4, 6.0, -32.0),
    (490, 4, "C_S", 15.0, -24.3),
    (412, 4, 12, 25.5, -29.0),
    (590, 5, "C_S", -20.0, -16.5),
    (506, 5, 6, -10.0, -8.0),
    (508, 5, 8, -22.5, 0.0),
    (509, 5, 9, -30.0, -4.0),
    (690, 6, "C_S", -2.0, -16.5),
    (607, 6, 7, 6.0, -8.0),
    (610, 6, 10, -2.0, 0.0),
    (790, 7, "C_S", 12.5, -16.5),
    (791, 7, "C_E", 18.5, -8.0),
    (890, 8, "C_J", -21.0, 14.5),
    (809, 8, 9, -30.0, 11.0),
    (810, 8, 10, -15.0, 7.0),
    (990, 9, "HALL", -48.0, -8.0),
    (991, 9, "C_W", -52.0, 10.0),
    (992, 9, "C_NW", -41.0, 14.5),
    (1090, 10, "C_N", -9.0, 22.5),
    (1190, 11, "C_E", 18.5, 8.0),
    (1290, 12, "C_S", 25.5, -20.4),
    (1213, 12, 13, 36.0, -12.0),
    (1390, 13, "C_E", 25.5, -2.0),
    (1490, 14, "C_E", 25.5, 12.0),
    (1590, 15, "C_N", -4.0, 29.5),
    (1516, 15, 16, 12.0, 38.0),
    (1790, 17, "C_NW", -38.0, 21.5),
    (1791, 17, "C_J", -27.0, 25.0),
    (1890, 18, "C_J", -24.0, 29.5),
    (1990, 19, "C_W", -58.0, -4.0),
    (2090, 20, "HALL", -56.0, -30.0),
]

# Iron-capable doors: id = the room behind the door (single-door rooms, so the iron door locks them).
# The terminal's puzzle is set here, as on the scene object; levels only choose which doors are iron.
IRON = [  # id, DoorIndex, MINIGAME_TYPE, DifLevel
    (11, 1190, "PIPE", "MEDIUM"),  # level 8 sets TUTORIAL; the pipe tutorial leaves MEDIUM behind
    (14, 1490, "SIMON", "MEDIUM"),
    (16, 1516, "WIRE", "MEDIUM"),
    (18, 1890, "SORTER", "MEDIUM"),
    (19, 1990, "WIRE", "HARD"),
    (20, 2090, "SIMON", "HARD"),
]

ORANGE_CIRCUIT = [(22, 1, 19), (22, 1, -15), (19, 1, -21), (-52, 1, -21), (-57, 1, 18), (-24, 1, 18),
                  (-19, 1, 26), (8.8, 1, 26), (8.8, 1, 18.6), (22, 1, 19)]

BLUE_CAGE = {"position": [-55.1, 0.0, -19.5], "euler": [0.0, 0.0, 0.0]}  # centre of the tutorial camera's view

FOOD_ORANGE = {"position": [-12.0, 0.0, -17.1], "euler": [0.0, 180.0, 0.0],
               "trigger": {"min": [-12.8, 0.0, -18.4], "max": [-11.2, 2.0, -16.6]}}

CAMERA_PATHS = [
    {"_type": "GOSTRAIGHT", "start_pos": [-40.0, 2.4, -20.5], "end_pos": [18.0, 2.4, -20.5],
     "rotation": [6.0, 90.0, 0.0], "GS_time": 20.0},
    {"_type": "GOSTRAIGHT", "start_pos": [-57.5, 2.4, 18.0], "end_pos": [-29.0, 2.4, 18.0],
     "rotation": [5.0, 90.0, 0.0], "GS_time": 20.0},
    # 2: Orange review (level 12): backs down the east corridor while the flame line and the Orange come
    {"_type": "GOSTRAIGHT", "start_pos": [23.5, 2.6, 5.0], "end_pos": [23.5, 2.6, -13.0],
     "rotation": [8.0, -10.0, 0.0], "GS_time": 20.0},
    # 3: monster reviews (levels 4, 7, 8): sweeps the cage hall over the review positions and the cage
    {"_type": "ROTATE_AROUND", "rotation": [10.0, 185.0, 0.0], "RA_Position": [-46.5, 2.6, -13.0],
     "RA_StartEuler": [10.0, 185.0, 0.0], "RA_EndEuler": [10.0, 280.0, 0.0], "RA_time": 15.0},
    {"_type": "ROTATE_AROUND", "rotation": [12.0, 0.0, 0.0], "RA_Position": [-21.5, 2.8, -31.0],
     "RA_StartEuler": [12.0, 0.0, 0.0], "RA_EndEuler": [12.0, 360.0, 0.0], "RA_time": 15.0},
    {"_type": "GOSTRAIGHT", "start_pos": [-49.0, 2.5, 12.0], "end_pos": [-33.0, 2.5, -5.0],
     "rotation": [8.0, 137.0, 0.0], "GS_time": 20.0},
]

TUTORIAL_SHELF = [-16.0, 0.0, -37.0]  # where tutorial 1 shows the full shelf: room 2's first container spot

FIXED_POINTS = [  # name, position, what uses it
    ("Vec3_WaitingPos", [-32.0, 2.0, -18.0], "player in the waiting scene"),
    ("Vec3_PlayPos", [-24.0, 1.47, -28.0], "constant without reader"),
    ("TutorialPlayerPos", [-33.13, 0.89, 6.75], "player during tutorials 2 to 6"),
    ("Tutorial1Camera", [-23.43, 3.13, -24.8], "tutorial 1 camera, rotation (13.82, 134.57, 0)"),
    ("Tutorial1Shelf", TUTORIAL_SHELF, "tutorial 1 full shelf (room 2 first container position)"),
    ("Tutorial2Camera", [-64.34, 7.28, -14.07], "tutorial 2 camera, rotation (29.59, -239.687, 0)"),
    ("BlueReleaseTarget", [-42.55, 0.99, -20.52], "Blue target after the cage bursts (tutorial 2)"),
    ("Level4BlueStart", [-51.71, 0.8, -24.54], "level 4 Blue start; review Blue of tutorials 3 and 6"),
    ("Review5BlueA", [-54.02, 0.8, -20.89], "tutorial 5 caged Blue"),
    ("Review5BlueB", [-57.63, 0.8, -15.43], "tutorial 5 caged Blue"),
]

# Marker heights (y) of each list; the loader may snap monsters and the player to the ground.
Y_ITEM, Y_CONTAINER, Y_BLUE, Y_BOOSTER, Y_PLAYER, Y_CAGE = 0.5, 0.0, 0.0, 0.8, 1.0, 0.0

# Hand-placed per room: container positions along walls (the first one is the room's CONFIG spot) and
# cage-controller positions on open floor. Every container lies within 6.3 of a cage spot of its own room and
# at least 7.8 from the cage spots of every other room, so the victory door lands in the container's room.
CONTAINERS = {
    1: [(-37.5, -37.0), (-41.5, -37.0), (-33.5, -37.0)],
    2: [tuple(TUTORIAL_SHELF[0::2]), (-20.0, -37.0), (-24.0, -37.0)],
    3: [(-3.0, -39.0), (-7.0, -39.0), (1.0, -39.0)],
    4: [(15.5, -39.0), (11.5, -39.0), (19.5, -39.0)],
    5: [(-25.0, -15.5), (-29.0, -12.0), (-29.0, -8.5)],
    6: [(2.5, -15.5), (-6.5, -15.5), (5.0, -12.0)],
    7: [(12.5, -1.0), (8.5, -1.0), (16.5, -1.0)],
    8: [(-29.0, 2.0), (-29.0, 6.0), (-26.5, 13.5)],
    9: [(-51.0, 1.0), (-51.0, -3.0), (-51.0, 5.0)],
    10: [(0.0, 21.5), (-4.0, 21.5), (4.0, 21.5)],
    11: [(6.5, 8.0), (6.5, 4.0), (6.5, 12.0)],
    12: [(45.5, -23.0), (45.5, -27.0), (45.5, -19.0)],
    13: [(45.5, -2.0), (45.5, -6.0), (45.5, 2.0)],
    14: [(45.5, 18.0), (45.5, 14.0), (45.5, 22.0)],
    15: [(0.0, 47.0), (-4.0, 47.0), (4.0, 47.0)],
    16: [(31.0, 37.0), (31.0, 33.0), (31.0, 41.0)],
    17: [(-38.0, 39.0), (-42.0, 39.0), (-34.0, 39.0)],
    18: [(-21.0, 45.0), (-25.0, 45.0), (-17.0, 45.0)],
    19: [(-70.0, 5.0), (-70.0, 1.0), (-70.0, 9.0)],
    20: [(-56.0, -53.0), (-60.0, -53.0), (-52.0, -53.0)],
}
CAGES = {
    1: [(-37.5, -32.5), (-41.0, -28.5)],
    2: [(-20.0, -32.5), (-26.5, -27.5)],
    3: [(-3.0, -34.5), (-8.0, -27.5)],
    4: [(15.5, -34.5), (10.0, -27.8)],
    5: [(-25.0, -10.5), (-14.5, -4.0)],
    6: [(-6.0, -11.0), (1.5, -11.0)],
    7: [(12.5, -5.5), (15.5, -13.0)],
    8: [(-25.5, 5.5), (-23.0, 10.0)],
    9: [(-46.5, 1.0), (-37.0, 3.0)],
    10: [(0.0, 17.0), (-8.0, 4.0)],
    11: [(11.0, 8.0), (13.0, 12.5)],
    12: [(41.0, -23.0), (32.0, -31.0)],
    13: [(41.0, -2.0), (31.0, 4.0)],
    14: [(41.0, 18.0), (33.0, 23.0)],
    15: [(0.0, 42.5), (-9.0, 35.0)],
    16: [(26.5, 37.0), (20.0, 31.5)],
    17: [(-38.0, 34.5), (-46.0, 26.0)],
    18: [(-21.0, 40.5), (-19.0, 34.0)],
    19: [(-65.5, 5.0), (-64.0, -4.5)],
    20: [(-56.0, -48.5), (-63.0, -36.0)],
}
# Explicit first entries of the derived lists.
OVERRIDES = {
    2: {"ListDropItemPos": [[-26.0, Y_ITEM, -30.0]]},  # level 1's only block: in sight of the door from room 1
}

# ---------------------------------------------------------------------------------------------------
# Geometry helpers


def rect_of(name):
    for rid, _, r, _ in ROOMS:
        if rid == name:
            return r
    for cid, _, r, _ in CORRIDORS:
        if cid == name:
            return r
    raise KeyError(name)


def height_of(name):
    for rid, _, _, h in ROOMS:
        if rid == name:
            return h
    for cid, _, _, h in CORRIDORS:
        if cid == name:
            return h
    raise KeyError(name)


def is_corridor(name):
    return isinstance(name, str)


def floor_at(x, z):
    for rid, _, (x0, z0, x1, z1), _ in ROOMS:
        if x0 < x < x1 and z0 < z < z1:
            return rid
    for cid, _, (x0, z0, x1, z1), _ in CORRIDORS:
        if x0 < x < x1 and z0 < z < z1:
            return cid
    return None


def r2(v):
    return round(v + 0.0, 3)


def door_frame(x, z, a, b):
    """Door axis and the floor on each side: yaw 0 for a wall along x (up side = +z), yaw 90 for a wall
    along z (local +z points to world +x)."""
    # the centre lies exactly on the boundary, so only the crossing direction finds a floor on both sides
    if floor_at(x, z - 0.05) is not None and floor_at(x, z + 0.05) is not None:
        down, up = floor_at(x, z - 0.05), floor_at(x, z + 0.05)
        yaw = 0.0
    else:
        down, up = floor_at(x - 0.05, z), floor_at(x + 0.05, z)
        yaw = 90.0
    if {down, up} != {a, b}:
        raise SystemExit(f"door at ({x}, {z}) does not join {a} and {b} (found {down} / {up})")
    return yaw, down, up


def local_to_world(cx, cz, yaw, lx, lz):
    """Local x along the wall, local z across it (Unity-style yaw about +y)."""
    if yaw == 0.0:
        return cx + lx, cz + lz
    return cx + lz, cz - lx  # yaw 90: local x -> world -z, local z -> world +x


def local_box(cx, cz, yaw, lx0, lx1, lz0, lz1, y0, y1):
    xa, za = local_to_world(cx, cz, yaw, lx0, lz0)
    xb, zb = local_to_world(cx, cz, yaw, lx1, lz1)
    return {"min": [r2(min(xa, xb)), r2(y0), r2(min(za, zb))], "max": [r2(max(xa, xb)), r2(y1), r2(max(za, zb))]}


def in_box2(p, box, pad=0.0):
    return box["min"][0] - pad <= p[0] <= box["max"][0] + pad and box["min"][2] - pad <= p[2] <= box["max"][2] + pad


# ---------------------------------------------------------------------------------------------------
# Doors, iron doors, blockers


def build_doors():
    doors = []
    for idx, a, b, x, z in DOORS:
        yaw, down, up = door_frame(x, z, a, b)
        d = {
            "DoorIndex": idx,
            "position": [r2(x), 0.0, r2(z)],
            "yaw": yaw,
            "downside": down,
            "upside": up,
            "opening": local_box(x, z, yaw, -DOOR_HALF, DOOR_HALF, -WALL_T / 2, WALL_T / 2, 0.0, DOOR_H),
            "Left_Door": {"hinge": list(local_to_world(x, z, yaw, -DOOR_HALF, 0.0)), "closed_euler": [0, 180, 0]},
            "Right_Door": {"hinge": list(local_to_world(x, z, yaw, DOOR_HALF, 0.0)), "closed_euler": [0, 0, 0]},
            "CheckZone_Downside": local_box(x, z, yaw, -ZONE_HALF, ZONE_HALF, -ZONE_NEAR - ZONE_DEPTH, -ZONE_NEAR,
                                            0.0, 2.5),
            "CheckZone_Upside": local_box(x, z, yaw, -ZONE_HALF, ZONE_HALF, ZONE_NEAR, ZONE_NEAR + ZONE_DEPTH,
                                          0.0, 2.5),
        }
        for leaf in ("Left_Door", "Right_Door"):
            d[leaf]["hinge"] = [r2(d[leaf]["hinge"][0]), 0.0, r2(d[leaf]["hinge"][1])]
        doors.append(d)
    return doors


def build_iron(doors):
    by_idx = {d["DoorIndex"]: d for d in doors}
    out = []
    for rid, idx, kind, dif in IRON:
        d = by_idx[idx]
        behind = "Upside" if d["upside"] == rid else "Downside"
        if d["upside"] != rid and d["downside"] != rid:
            raise SystemExit(f"iron door {rid} is not a door of room {rid}")
        side = -1.0 if behind == "Upside" else 1.0  # the approach side, in local z
        x, z = d["position"][0], d["position"][2]
        tx, tz = local_to_world(x, z, d["yaw"], 2.0, 1.1 * side)
        face = d["yaw"] + (180.0 if side < 0 else 0.0)  # the screen looks at the approach side
        out.append({
            "id": rid,
            "DoorIndex": idx,
            "behind": behind,
            "approach_floor": d["downside"] if behind == "Upside" else d["upside"],
            "Iron_LeftDoor": {"local_position": [0, 0.55, 0], "open_local_x": -0.8},
            "Iron_RightDoor": {"local_position": [0, 0.55, 0], "open_local_x": 0.8},
            "Tablet": {"position": [r2(tx), 0.0, r2(tz)], "euler": [0.0, r2(face % 360.0), 0.0],
                       "MINIGAME_TYPE": kind, "DifLevel": dif,
                       "trigger": {"min": [r2(tx - 0.7), 0.0, r2(tz - 0.7)], "max": [r2(tx + 0.7), 2.0, r2(tz + 0.7)]}},
        })
    return out


def build_blockers(doors):
    out = []
    for d in doors:
        x, z = d["position"][0], d["position"][2]
        # a barricade just on the down side of the doorway, clear of the closed leaves
        out.append({"DoorIndex": d["DoorIndex"], "door": d["DoorIndex"],
                    "box": local_box(x, z, d["yaw"], -DOOR_HALF - 0.3, DOOR_HALF + 0.3, -0.75, -0.2, 0.0, DOOR_H)})
    return out


# ---------------------------------------------------------------------------------------------------
# Walls: every floor boundary is a wall except corridor-to-corridor joints and door openings.


def build_walls(doors):
    floors = [(rid, r, h) for rid, _, r, h in ROOMS] + [(cid, r, h) for cid, _, r, h in CORRIDORS]
    lines = {}  # (axis, coord) -> breakpoints ; axis 'z' = horizontal line z = c running along x
    for _, (x0, z0, x1, z1), _ in floors:
        for c, a, b in ((z0, x0, x1), (z1, x0, x1)):
            lines.setdefault(("z", c), set()).update((a, b))
        for c, a, b in ((x0, z0, z1), (x1, z0, z1)):
            lines.setdefault(("x", c), set()).update((a, b))
    openings = {}
    for d in doors:
        x, z = d["position"][0], d["position"][2]
        key, centre = (("z", z), x) if d["yaw"] == 0.0 else (("x", x), z)
        openings.setdefault(key, []).append((centre - DOOR_HALF, centre + DOOR_HALF, d["DoorIndex"]))
        lines.setdefault(key, set()).update((centre - DOOR_HALF, centre + DOOR_HALF))
    walls = []
    eps = 0.01
    for (axis, c), pts in sorted(lines.items(), key=lambda kv: (kv[0][0], kv[0][1])):
        pts = sorted(pts)
        segs = []  # (a, b, kind, y0, y1)
        for a, b in zip(pts, pts[1:]):
            if b - a < 1e-6:
                continue
            m = (a + b) / 2
            s1, s2 = (floor_at(m, c - eps), floor_at(m, c + eps)) if axis == "z" else \
                (floor_at(c - eps, m), floor_at(c + eps, m))
            if s1 is None and s2 is None:
                continue
            hs = [height_of(s) for s in (s1, s2) if s is not None]
            top = max(hs)
            door = next((o for o in openings.get((axis, c), []) if o[0] - 1e-6 <= a and b <= o[1] + 1e-6), None)
            if s1 is not None and s2 is not None and is_corridor(s1) and is_corridor(s2):
                if min(hs) < top:
                    segs.append((a, b, "header", min(hs), top))
                continue
            if door is not None:
                if s1 is None or s2 is None:
                    raise SystemExit(f"door {door[2]} opens onto nothing")
                segs.append((a, b, "lintel", DOOR_H, top))
                continue
            segs.append((a, b, "wall", 0.0, top))
        merged = []
        for s in segs:
            if merged and abs(merged[-1][1] - s[0]) < 1e-6 and merged[-1][2:] == s[2:]:
                merged[-1] = (merged[-1][0], s[1]) + s[2:]
            else:
                merged.append(s)
        for i, (a, b, kind, y0, y1) in enumerate(merged):
            ea, eb = a, b
            if kind == "wall":  # close the corners, but never reach into a doorway
                prev_door = i > 0 and merged[i - 1][2] == "lintel" and abs(merged[i - 1][1] - a) < 1e-6
                next_door = i + 1 < len(merged) and merged[i + 1][2] == "lintel" and abs(merged[i + 1][0] - b) < 1e-6
                ea = a if prev_door else a - WALL_T / 2
                eb = b if next_door else b + WALL_T / 2
            if axis == "z":
                box = {"min": [r2(ea), r2(y0), r2(c - WALL_T / 2)], "max": [r2(eb), r2(y1), r2(c + WALL_T / 2)]}
            else:
                box = {"min": [r2(c - WALL_T / 2), r2(y0), r2(ea)], "max": [r2(c + WALL_T / 2), r2(y1), r2(eb)]}
            box["kind"] = kind
            walls.append(box)
    for i, w in enumerate(walls):
        w["id"] = f"W{i:03d}"
    return [{"id": w["id"], "kind": w["kind"], "min": w["min"], "max": w["max"]} for w in walls]


# ---------------------------------------------------------------------------------------------------
# Marker placement: fixed rules, deterministic.


def grid(rect, margin, step=0.5):
    x0, z0, x1, z1 = rect
    pts = []
    nx = int(math.floor((x1 - x0 - 2 * margin) / step + 1e-9))
    nz = int(math.floor((z1 - z0 - 2 * margin) / step + 1e-9))
    for i in range(nx + 1):
        for j in range(nz + 1):
            pts.append((x0 + margin + i * step, z0 + margin + j * step))
    return pts


def farthest(cands, k, fixed, seed_pt):
    """Farthest-point sampling: each pick maximises its distance to everything already chosen."""
    chosen = []
    pool = list(cands)
    for _ in range(k):
        if not pool:
            break
        ref = fixed + chosen
        if ref:
            best = max(pool, key=lambda p: (min(math.hypot(p[0] - q[0], p[1] - q[1]) for q in ref), -p[0], -p[1]))
        else:
            best = min(pool, key=lambda p: (math.hypot(p[0] - seed_pt[0], p[1] - seed_pt[1]), p[0], p[1]))
        chosen.append(best)
        pool.remove(best)
    return chosen


def room_keepouts(rid, doors):
    x0, z0, x1, z1 = rect_of(rid)
    boxes = []
    for d in doors:
        if rid not in (d["upside"], d["downside"]):
            continue
        x, z = d["position"][0], d["position"][2]
        sign = 1.0 if d["upside"] == rid else -1.0
        boxes.append(local_box(x, z, d["yaw"], -KEEP_HALF, KEEP_HALF, 0.0, sign * KEEP_DEPTH, 0, 3)
                     if sign > 0 else local_box(x, z, d["yaw"], -KEEP_HALF, KEEP_HALF, sign * KEEP_DEPTH, 0.0, 0, 3))
    return boxes


def free(p, keep, pad=0.0):
    return not any(in_box2((p[0], 0, p[1]), b, pad) for b in keep)


def near_any(p, pts, d):
    return any(math.hypot(p[0] - q[0], p[1] - q[1]) < d for q in pts)


def build_markers(doors, iron_terminals):
    rooms_out = {}
    area = {rid: (r[2] - r[0]) * (r[3] - r[1]) for rid, _, r, _ in ROOMS}
    containers = {rid: list(CONTAINERS[rid]) for rid, _, _, _ in ROOMS}
    cages = {rid: list(CAGES[rid]) for rid, _, _, _ in ROOMS}
    # 3) the rest, room by room
    for rid, _, rect, _ in ROOMS:
        x0, z0, x1, z1 = rect
        keep = room_keepouts(rid, doors)
        terms = [(t["Tablet"]["position"][0], t["Tablet"]["position"][2]) for t in iron_terminals]
        cont, cage = containers[rid], cages[rid]
        centre = ((x0 + x1) / 2, (z0 + z1) / 2)
        big = area[rid] >= 200
        blue_c = [p for p in grid(rect, 1.6) if free(p, keep, 0.3) and not near_any(p, cont, 2.6)
                  and not near_any(p, cage, 3.0) and not near_any(p, terms, 1.5)]
        blue = farthest(blue_c, 4 if big else 3, [], (x0, z0))
        item_c = [p for p in grid(rect, 1.2) if free(p, keep, 0.3) and not near_any(p, cont, 1.9)
                  and not near_any(p, cage, 2.4) and not near_any(p, blue, 1.0)]
        fixed_items = [(p[0], p[2]) for p in OVERRIDES.get(rid, {}).get("ListDropItemPos", [])]
        items = fixed_items + farthest([p for p in item_c if not near_any(p, fixed_items, 2.0)],
                                       (9 if big else 7) - len(fixed_items), fixed_items, centre)
        boost_c = [p for p in item_c if not near_any(p, items, 1.6) and not near_any(p, blue, 1.6)]
        boosts = farthest(boost_c, 2, items, centre)
        # the player starts a few steps inside a door, looking into the room
        players = []
        for d in doors:
            if rid not in (d["upside"], d["downside"]) or len(players) >= 2:
                continue
            sign = 1.0 if d["upside"] == rid else -1.0
            def clear(q):
                return free(q, keep) and not near_any(q, cont + cage, 2.5) and not near_any(q, items, 2.0) and \
                    not near_any(q, boosts, 1.5)

            px, pz = local_to_world(d["position"][0], d["position"][2], d["yaw"], 0.0, sign * (KEEP_DEPTH + 0.9))
            ok = clear((px, pz))
            if not ok:  # one step aside along the wall
                px, pz = local_to_world(d["position"][0], d["position"][2], d["yaw"], 2.4, sign * (KEEP_DEPTH + 0.9))
                ok = clear((px, pz))
            if ok and x0 + 1.2 < px < x1 - 1.2 and z0 + 1.2 < pz < z1 - 1.2:
                players.append((px, pz))
        if len(players) < 2:
            extra = [p for p in item_c if not near_any(p, items, 2.0) and not near_any(p, boosts, 1.5)
                     and not near_any(p, cont + cage, 2.6) and not near_any(p, players, 4.0)]
            players += farthest(extra, 2 - len(players), players, centre)
        euler = []
        for px, pz in players:
            yaw = math.degrees(math.atan2(centre[0] - px, centre[1] - pz)) % 360.0
            euler.append([0.0, r2(round(yaw)), 0.0])
        rooms_out[rid] = {
            "ListBluePos": [[r2(x), Y_BLUE, r2(z)] for x, z in blue],
            "ListContainerPos": [[r2(x), Y_CONTAINER, r2(z)] for x, z in cont],
            "ListDropItemPos": [[r2(x), Y_ITEM, r2(z)] for x, z in items],
            "ListBoosterInGamePos": [[r2(x), Y_BOOSTER, r2(z)] for x, z in boosts],
            "ListPlayerPos": [{"position": [r2(x), Y_PLAYER, r2(z)], "euler": e} for (x, z), e in zip(players, euler)],
            "ListCageControllerPos": [[r2(x), Y_CAGE, r2(z)] for x, z in cage],
        }
    return rooms_out


# ---------------------------------------------------------------------------------------------------
# Map file


def fkey(f):
    """Floor reference in the file: "R<id>" for a room, the corridor's own id otherwise."""
    return f if is_corridor(f) else f"R{f}"


def build_map():
    doors = build_doors()
    iron = build_iron(doors)
    walls = build_walls(doors)
    markers = build_markers(doors, iron)
    for t in iron:
        t["approach_floor"] = fkey(t["approach_floor"])
    rooms = []
    for rid, name, (x0, z0, x1, z1), h in ROOMS:
        rooms.append({"id": rid, "key": fkey(rid), "name": name, "rect": [x0, z0, x1, z1], "height": h,
                      "doors": [d["DoorIndex"] for d in doors if rid in (d["upside"], d["downside"])],
                      "markers": markers[rid]})
    corridors = [{"id": cid, "name": name, "rect": [x0, z0, x1, z1], "height": h}
                 for cid, name, (x0, z0, x1, z1), h in CORRIDORS]
    return {
        "format": "hushbox-map",
        "version": 1,
        "world": {"min_x": WORLD[0], "min_z": WORLD[1], "max_x": WORLD[2], "max_z": WORLD[3], "floor_y": 0.0},
        "constants": {"wall_thickness": WALL_T, "door_opening_width": 2 * DOOR_HALF, "door_opening_height": DOOR_H,
                      "floor_slab_thickness": 0.2},
        "rooms": rooms,
        "corridors": corridors,
        "walls": walls,
        "doors": [dict(d, downside=fkey(d["downside"]), upside=fkey(d["upside"])) for d in doors],
        "iron_doors": iron,
        "door_blockers": build_blockers(doors),
        "blue_cage": BLUE_CAGE,
        "food_orange_machine": FOOD_ORANGE,
        "orange_circuit": [list(map(float, p)) for p in ORANGE_CIRCUIT],
        "flame_line": [[float(p[0]), 0.05, float(p[2])] for p in ORANGE_CIRCUIT],
        "camera_paths": [complete_path(p) for p in CAMERA_PATHS],
        "fixed_points": [{"name": n, "position": p, "use": u} for n, p, u in FIXED_POINTS],
    }


def complete_path(p):
    full = {"_type": p["_type"], "start_pos": [0.0, 0.0, 0.0], "end_pos": [0.0, 0.0, 0.0],
            "rotation": [0.0, 0.0, 0.0], "GS_time": 20.0, "RA_Position": [0.0, 0.0, 0.0],
            "RA_StartEuler": [0.0, 0.0, 0.0], "RA_EndEuler": [0.0, 0.0, 0.0], "RA_time": 15.0}
    full.update(p)
    return full


# ---------------------------------------------------------------------------------------------------
# Levels. Compact table -> LevelConfig records. Door blockers: every door between an out-of-play room and
# the playable space is blocked automatically; `block` adds more.

T, FB, F, P = "TESSERACT", "FOOD_BOX", "FUSE", "PIN"
NO_LIMIT = 9999  # above 5000: no time limit
ALL = list(range(1, 21))


def R(*parts):
    out = []
    for s in parts:
        out += list(range(s[0], s[1] + 1)) if isinstance(s, tuple) else [s]
    return out


def cage(kind, game, dif, what=None, items=None, room=None):
    return {"puzzler_type": kind, "minigame": game, "difficultLevel": dif, "ContainerType": what or T,
            "ListPickupItem": [{"type": k, "Number": n} for k, n in (items or [])],
            "room": room}


LAND, CEIL = "LOCK_CONTAINER", "LOCK_PICKUP_ITEM"

# level: rooms, start (None = RANDOM, int = CONFIG room), items [(kind, n[, container room])],
#        monsters, cages, iron [(room, numberDropItem, numberBlue)], time, extra blocked doors
LEVELS = [
    dict(rooms=[1, 2, 3], start=1, items=[(T, 1, 2)], monsters=[], time=NO_LIMIT, block=[190, 290, 390]),
    dict(rooms=[1, 2, 3], start=1, items=[(T, 2), (F, 1)], monsters=["BLUE"], time=NO_LIMIT,
         block=[190, 290, 390]),
    dict(rooms=R((1, 6)), start=1, items=[(T, 3), (F, 1)], monsters=["BLUE"], time=NO_LIMIT),
    dict(rooms=[1, 2, 3, 5, 8, 9], start=9, items=[(T, 2, 3), (F, 2, 5), (P, 1, 8)], monsters=["BLUE"],
         time=NO_LIMIT),
    dict(rooms=R((1, 9)), items=[(T, 3), (F, 2), (P, 1)], monsters=["BLUE"],
         cages=[cage(LAND, "SIMON", "TUTORIAL", what=T)], time=600),
    dict(rooms=R((1, 9)), start=2, items=[(T, 3), (F, 2), (P, 2)], monsters=["BLUE"],
         cages=[cage(CEIL, "WIRE", "TUTORIAL", items=[(F, 1)])], time=600),
    dict(rooms=R((1, 10)), items=[(T, 4), (F, 2), (P, 2)], monsters=["BLUE", "BLUE"],
         cages=[cage(LAND, "SIMON", "EASY", what=F, room=7)], time=600),
    dict(rooms=R((1, 11)), items=[(T, 4), (F, 3), (P, 2)], monsters=["GREEN", "BLUE"],
         iron=[(11, 2, 0)], time=720),
    dict(rooms=R((1, 10), 12), items=[(T, 4), (FB, 2), (F, 2)], monsters=["BLUE", "GREEN"],
         cages=[cage(CEIL, "SIMON", "EASY", items=[(T, 2)])], time=600),
    dict(rooms=R((1, 12)), items=[(T, 4), (FB, 2), (P, 3)], monsters=["BLUE", "BLUE", "GREEN"],
         cages=[cage(LAND, "PIPE", "EASY", what=P)], iron=[(11, 2, 0)], time=NO_LIMIT),
    dict(rooms=R((1, 14)), items=[(T, 5), (FB, 2), (F, 3)], monsters=["BLUE", "GREEN"],
         cages=[cage(LAND, "WIRE", "EASY", what=FB)], iron=[(14, 2, 1)], time=600),
    dict(rooms=R((1, 13)), items=[(T, 4), (F, 3), (P, 3)], monsters=["ORANGE", "GREEN"],
         cages=[cage(CEIL, "SORTER", "EASY", items=[(P, 1)])], time=600),
    dict(rooms=R((1, 3), 5, 6, (8, 10), 15, 17, 18), items=[(T, 5), (FB, 3), (P, 2)], monsters=["HALT", "GREEN"],
         cages=[cage(LAND, "PIPE", "MEDIUM", what=T)], time=NO_LIMIT),
    dict(rooms=R((1, 7), (12, 15)), items=[(T, 5), (F, 4), (P, 2)], monsters=["SEEK", "ORANGE"],
         cages=[cage(CEIL, "WIRE", "MEDIUM", items=[(F, 2)])], time=540),
    dict(rooms=R((1, 3), 5, 6, (8, 10), 15, 17, 18), start=2, items=[(T, 5), (FB, 3), (F, 2), (P, 2)],
         monsters=["BLUE", "GREEN"], cages=[cage(LAND, "SIMON", "MEDIUM", what=P, room=9)],
         iron=[(18, 3, 0)], time=720),
    dict(rooms=R((1, 10), 15, 16), items=[(T, 6), (FB, 3), (P, 3)], monsters=["SCREECH", "BLUE", "BLUE"],
         cages=[cage(CEIL, "SORTER", "MEDIUM", items=[(T, 2), (P, 1)])], time=540),
    dict(rooms=R((1, 5), 8, 9, 17, 19, 20), items=[(T, 5), (F, 4), (P, 3)], monsters=["EYES", "HALT", "ORANGE"],
         cages=[cage(LAND, "PIPE", "MEDIUM", what=F)], iron=[(19, 2, 1)], time=600),
    dict(rooms=R((1, 14)), items=[(T, 6), (FB, 3), (F, 3), (P, 2)], monsters=["GLITCH", "BLUE", "GREEN"],
         cages=[cage(LAND, "SIMON", "HARD", what=F)], time=NO_LIMIT),
    dict(rooms=R((1, 3), 5, 8, 9, 17, 18, 19, 20), items=[(T, 6), (FB, 2), (P, 3)],
         monsters=["FIGURE", "SEEK", "BLUE"], cages=[cage(LAND, "WIRE", "HARD", what=T)],
         iron=[(20, 2, 0)], time=540),
    dict(rooms=ALL, items=[(T, 6), (FB, 3), (F, 3), (P, 3)], monsters=["RIVOZ", "GREEN", "ORANGE"],
         cages=[cage(CEIL, "PIPE", "HARD", items=[(FB, 1), (P, 1)])], time=720),
    dict(rooms=R((1, 10), 15, 16), items=[(T, 6), (F, 4), (P, 3)], monsters=["BLUE", "SEEK", "SCREECH"],
         cages=[cage(LAND, "SORTER", "MEDIUM", what=P)], iron=[(16, 2, 1)], time=540),
    dict(rooms=R((1, 7), (12, 14)), items=[(T, 6), (FB, 4), (F, 3)], monsters=["HALT", "BLUE", "ORANGE"],
         cages=[cage(LAND, "SORTER", "HARD", what=FB), cage(CEIL, "SIMON", "MEDIUM", items=[(T, 2)])],
         time=NO_LIMIT),
    dict(rooms=R((1, 14)), items=[(T, 6), (FB, 3), (F, 3), (P, 3)], monsters=["BLUE", "BLUE", "EYES"],
         cages=[cage(LAND, "WIRE", "MEDIUM", what=T)], iron=[(11, 2, 0), (14, 2, 1)], time=540),
    dict(rooms=R((1, 3), 5, 6, (8, 10), (15, 18)), items=[(T, 6), (FB, 4), (P, 4)],
         monsters=["SEEK", "FIGURE", "GLITCH"],
         cages=[cage(CEIL, "PIPE", "MEDIUM", items=[(P, 2)]), cage(LAND, "SIMON", "HARD", what=FB)], time=480),
    dict(rooms=R((1, 3), 5, 8, 9, (15, 20)), start=3, items=[(T, 6), (F, 4), (P, 4)],
         monsters=["BLUE", "HALT", "GREEN"], cages=[cage(LAND, "PIPE", "HARD", what=F)],
         iron=[(18, 2, 0), (20, 2, 1)], time=NO_LIMIT),
    dict(rooms=ALL, items=[(T, 6), (FB, 4), (F, 4), (P, 3)], monsters=["RIVOZ", "BLUE", "SCREECH"],
         cages=[cage(CEIL, "WIRE", "HARD", items=[(T, 2), (F, 1)]), cage(LAND, "SORTER", "HARD", what=P)],
         time=600),
    dict(rooms=R((1, 5), 8, 9, 17, 19, 20), items=[(T, 6), (FB, 3), (F, 4), (P, 3)],
         monsters=["SEEK", "RIVOZ", "EYES", "ORANGE"], cages=[cage(LAND, "SIMON", "HARD", what=T)],
         iron=[(19, 3, 1)], time=480),
    dict(rooms=R((1, 16)), items=[(T, 6), (FB, 4), (F, 4), (P, 4)], monsters=["BLUE", "HALT", "FIGURE"],
         cages=[cage(LAND, "PIPE", "HARD", what=FB), cage(LAND, "WIRE", "HARD", what=P)],
         iron=[(14, 2, 1), (16, 2, 1)], time=NO_LIMIT),
    dict(rooms=ALL, items=[(T, 6), (FB, 5), (F, 4), (P, 4)], monsters=["RIVOZ", "SEEK", "GREEN", "GLITCH"],
         cages=[cage(CEIL, "SORTER", "HARD", items=[(FB, 2), (P, 1)]), cage(LAND, "SIMON", "HARD", what=F)],
         time=600),
    dict(rooms=ALL, items=[(T, 6), (FB, 5), (F, 5), (P, 5)], monsters=["BLUE", "RIVOZ", "HALT", "SCREECH", "ORANGE"],
         cages=[cage(LAND, "PIPE", "HARD", what=T), cage(LAND, "WIRE", "HARD", what=FB)],
         iron=[(11, 2, 0), (18, 2, 1), (20, 2, 0)], time=600),
]


def auto_blocks(rooms_in_play):
    blocked = []
    for idx, a, b, _, _ in DOORS:
        out_a = not is_corridor(a) and a not in rooms_in_play
        out_b = not is_corridor(b) and b not in rooms_in_play
        if out_a != out_b:
            blocked.append(idx)
    return blocked


def spawn(room):
    return {"_typeSpawn": "RANDOM", "numberRoom": 1} if room is None else {"_typeSpawn": "CONFIG", "numberRoom": room}


def build_levels():
    data = []
    for n, L in enumerate(LEVELS, start=1):
        rooms = L["rooms"]
        items = []
        for it in L["items"]:
            kind, num = it[0], it[1]
            items.append({"type": kind, "Number": num, "SetupSpawnContainer": spawn(it[2] if len(it) > 2 else None)})
        puz = []
        for c in L.get("cages", []):
            puz.append({"puzzler_type": c["puzzler_type"], "minigame": c["minigame"],
                        "difficultLevel": c["difficultLevel"], "ContainerType": c["ContainerType"],
                        "ListPickupItem": [dict(p, SetupSpawnContainer=spawn(None)) for p in c["ListPickupItem"]],
                        "PuzzlerSpawn": spawn(c["room"])})
        # CONFIG cages first: their place is marked taken before the random ones draw
        puz.sort(key=lambda p: 0 if p["PuzzlerSpawn"]["_typeSpawn"] == "CONFIG" else 1)
        blocked = sorted(set(auto_blocks(rooms)) | set(L.get("block", [])))
        data.append({
            "LevelIndex": n,
            "Time": L["time"],
            "ListPickupItem": items,
            "ListMonster": list(L["monsters"]),
            "ListPuzzler": puz,
            "ListRoomAvailable": list(rooms),
            "ListIdBlockDoor": blocked,
            "ListIronDoor": [{"idRoom": r, "numberDropItem": k, "numberBlue": b} for r, k, b in L.get("iron", [])],
            "SetupSpawnPlayer": spawn(L.get("start")),
        })
    return {"img_tesseract": "Icon_Tesseract", "img_foodbox": "Icon_Foodbox", "img_fuse": "Icon_Fuse",
            "img_pin": "Icon_Pin", "ListData": data}


# ---------------------------------------------------------------------------------------------------
# Monster speed tables (one per skin). The bodies move at fixed speeds; these records feed LoadConfig.

SKINS = [  # config name, class, body, skin slot, kind, normal at 1, boost at 1, normal at 30, boost at 30
    ("Blue_Halt", "BlueConfig", "Blue", 0, "HALT", 2.0, 3.0, 2.4, 3.6),
    ("Blue_Seek", "BlueConfig", "Blue", 1, "SEEK", 2.0, 3.0, 2.4, 3.6),
    ("Blue_Blue", "BlueConfig", "Blue", 2, "BLUE", 2.0, 3.0, 2.4, 3.6),
    ("Blue_Rivoz", "BlueConfig", "Blue", 3, "RIVOZ", 2.0, 3.0, 2.5, 3.8),
    ("Green_Green", "MonsterConfig", "Green", 0, "GREEN", 0.3, 0.3, 0.4, 0.4),
    ("Green_Screech", "MonsterConfig", "Green", 1, "SCREECH", 0.3, 0.3, 0.4, 0.4),
    ("Green_Eyes", "MonsterConfig", "Green", 2, "EYES", 0.3, 0.3, 0.4, 0.4),
    ("Green_Figure", "MonsterConfig", "Green", 3, "FIGURE", 0.3, 0.3, 0.4, 0.4),
    ("Orange_Orange", "MonsterConfig", "Orange", 0, "ORANGE", 3.5, 4.5, 4.2, 5.4),
    ("Orange_Glitch", "MonsterConfig", "Orange", 1, "GLITCH", 3.5, 4.5, 4.2, 5.4),
]


def build_monsters():
    n = len(LEVELS)
    configs = []
    for name, cls, body, slot, kind, n1, b1, n30, b30 in SKINS:
        rows = []
        for lv in range(1, n + 1):
            f = (lv - 1) / (n - 1)
            rows.append({"LevelIndex": lv, "Speed_Normal": round(n1 + (n30 - n1) * f, 3),
                         "Speed_Boost": round(b1 + (b30 - b1) * f, 3)})
        configs.append({"name": name, "class": cls, "body": body, "skin": slot, "kind": kind, "dataList": rows})
    return {"configs": configs}


def dump(path, obj):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def main():
    os.makedirs(CONTENT, exist_ok=True)
    dump(os.path.join(CONTENT, "map.json"), build_map())
    dump(os.path.join(CONTENT, "LevelConfig.json"), build_levels())
    dump(os.path.join(CONTENT, "MonsterConfig.json"), build_monsters())
    print("wrote content/map.json, content/LevelConfig.json, content/MonsterConfig.json")
    return 0


if __name__ == "__main__":
    sys.exit(main())
