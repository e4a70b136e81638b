#!/usr/bin/env python3
"""Top-down PNG picture of content/map.json (floors, walls, doors, markers, Orange circuit, cameras)."""
# Usage: map_preview.py [--map content/map.json] [--out /tmp/map.png] [--scale 8] [--level N] [--area X0 Z0 X1 Z1]
# With --level, rooms in play are lit, other rooms greyed and blocked doors drawn red. Stdlib only.

import argparse
import json
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

# 3x5 pixel digits and a few letters for the labels
GLYPHS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001001001001",
    "8": "111101111101111", "9": "111101111001111", "C": "111100100100111", "S": "111100111001111",
    "E": "111100111100111", "N": "101111111111101", "W": "101101111111101", "K": "101110100110101",
    "J": "001001001101111", "H": "101101111101101", "A": "111101111101101", "L": "100100100100111",
    "_": "000000000000111", "-": "000000111000000",
}


class Canvas:
    def __init__(self, world, scale):
        self.x0, self.z0, self.x1, self.z1 = world
        self.s = scale
        self.w = int((self.x1 - self.x0) * scale)
        self.h = int((self.z1 - self.z0) * scale)
        self.px = bytearray([12, 12, 16] * self.w * self.h)

    def to_px(self, x, z):
        return int((x - self.x0) * self.s), int((self.z1 - z) * self.s)

    def dot(self, i, j, c):
        if 0 <= i < self.w and 0 <= j < self.h:
            k = 3 * (j * self.w + i)
            self.px[k:k + 3] = bytes(c)

    def rect(self, x0, z0, x1, z1, c, fill=True):
        i0, j1 = self.to_px(x0, z0)
        i1, j0 = self.to_px(x1, z1)
        i0, i1 = sorted((i0, i1))
        j0, j1 = sorted((j0, j1))
        i1 = max(i1, i0 + 1)
        j1 = max(j1, j0 + 1)
        for j in range(j0, j1):
            for i in range(i0, i1):
                if fill or i in (i0, i1 - 1) or j in (j0, j1 - 1):
                    self.dot(i, j, c)

    def line(self, a, b, c, width=1):
        (i0, j0), (i1, j1) = self.to_px(*a), self.to_px(*b)
        n = max(abs(i1 - i0), abs(j1 - j0), 1)
        for t in range(n + 1):
            i = round(i0 + (i1 - i0) * t / n)
            j = round(j0 + (j1 - j0) * t / n)
            for di in range(-(width // 2), width // 2 + 1):
                for dj in range(-(width // 2), width // 2 + 1):
                    self.dot(i + di, j + dj, c)

    def marker(self, x, z, c, r=2, shape="square"):
        i, j = self.to_px(x, z)
        for dj in range(-r, r + 1):
            for di in range(-r, r + 1):
                if shape == "square" or (shape == "disc" and di * di + dj * dj <= r * r) or \
                        (shape == "cross" and (di == dj or di == -dj)):
                    self.dot(i + di, j + dj, c)

    def text(self, x, z, s, c, size=2):
        i, j = self.to_px(x, z)
        i -= len(s) * 4 * size // 2
        j -= 5 * size // 2
        for ch in s:
            g = GLYPHS.get(ch)
            if g:
                for k, bit in enumerate(g):
                    if bit == "1":
                        for a in range(size):
                            for b in range(size):
                                self.dot(i + (k % 3) * size + a, j + (k // 3) * size + b, c)
            i += 4 * size

    def png(self, path):
        raw = b"".join(b"\x00" + bytes(self.px[3 * self.w * j:3 * self.w * (j + 1)]) for j in range(self.h))

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--map", default=os.path.join(ROOT, "content", "map.json"))
    ap.add_argument("--levels", default=os.path.join(ROOT, "content", "LevelConfig.json"))
    ap.add_argument("--out", default="/tmp/hushbox_map.png")
    ap.add_argument("--scale", type=int, default=8)
    ap.add_argument("--level", type=int, default=0)
    ap.add_argument("--area", type=float, nargs=4, metavar=("X0", "Z0", "X1", "Z1"),
                    help="draw only this world rectangle")
    args = ap.parse_args(argv)
    with open(args.map, encoding="utf-8") as f:
        m = json.load(f)
    in_play, blocked, iron = None, set(), set()
    if args.level:
        with open(args.levels, encoding="utf-8") as f:
            rec = next(r for r in json.load(f)["ListData"] if r["LevelIndex"] == args.level)
        rooms = m["rooms"]
        in_play = {rooms[k - 1]["id"] for k in rec["ListRoomAvailable"]}
        blocked = set(rec["ListIdBlockDoor"])
        iron = {d["idRoom"] for d in rec["ListIronDoor"]}
    w = m["world"]
    area = tuple(args.area) if args.area else (w["min_x"], w["min_z"], w["max_x"], w["max_z"])
    cv = Canvas(area, args.scale)
    for c in m["corridors"]:
        x0, z0, x1, z1 = c["rect"]
        cv.rect(x0, z0, x1, z1, (70, 70, 86) if c["height"] <= 4 else (86, 74, 96))
    for r in m["rooms"]:
        x0, z0, x1, z1 = r["rect"]
        lit = in_play is None or r["id"] in in_play
        cv.rect(x0, z0, x1, z1, (120, 118, 104) if lit else (48, 48, 48))
    for d in m["doors"]:
        for z in ("CheckZone_Downside", "CheckZone_Upside"):
            b = d[z]
            cv.rect(b["min"][0], b["min"][2], b["max"][0], b["max"][2], (96, 140, 96))
    for wl in m["walls"]:
        if wl["kind"] == "wall":
            cv.rect(wl["min"][0], wl["min"][2], wl["max"][0], wl["max"][2], (230, 230, 230))
    for d in m["doors"]:
        b = d["opening"]
        col = (230, 40, 40) if d["DoorIndex"] in blocked else (60, 220, 60)
        cv.rect(b["min"][0], b["min"][2], b["max"][0], b["max"][2], col)
    for t in m["iron_doors"]:
        x, _, z = t["Tablet"]["position"]
        cv.marker(x, z, (255, 150, 0) if t["id"] in iron or in_play is None else (120, 80, 20), 3, "disc")
    pts = m["orange_circuit"]
    for a, b in zip(pts, pts[1:]):
        cv.line((a[0], a[2]), (b[0], b[2]), (255, 120, 0))
    for p in m["camera_paths"]:
        if p["_type"] == "GOSTRAIGHT":
            cv.line((p["start_pos"][0], p["start_pos"][2]), (p["end_pos"][0], p["end_pos"][2]), (0, 200, 230))
            cv.marker(p["start_pos"][0], p["start_pos"][2], (0, 200, 230), 3, "disc")
        else:
            x, _, z = p["RA_Position"]
            cv.marker(x, z, (0, 200, 230), 4, "disc")
            for yaw in (p["RA_StartEuler"][1], p["RA_EndEuler"][1]):
                a = math.radians(yaw)
                cv.line((x, z), (x + 6 * math.sin(a), z + 6 * math.cos(a)), (0, 200, 230))
    colours = {"ListBluePos": ((60, 110, 255), "disc", 3), "ListContainerPos": ((160, 90, 30), "square", 4),
               "ListDropItemPos": ((250, 230, 40), "disc", 2), "ListBoosterInGamePos": ((230, 60, 230), "disc", 3),
               "ListCageControllerPos": ((230, 40, 40), "square", 5)}
    for r in m["rooms"]:
        mk = r["markers"]
        for key, (col, shape, rad) in colours.items():
            for i, p in enumerate(mk[key]):
                cv.marker(p[0], p[2], col, rad, "square" if shape == "square" and key != "ListCageControllerPos" else shape)
                if key == "ListCageControllerPos":
                    cv.rect(p[0] - 1.3, p[2] - 1.3, p[0] + 1.3, p[2] + 1.3, col, fill=False)
                if key == "ListContainerPos" and i == 0:
                    cv.marker(p[0], p[2], (255, 255, 255), 1)
        for pl in mk["ListPlayerPos"]:
            x, _, z = pl["position"]
            cv.marker(x, z, (40, 255, 120), 3, "disc")
            a = math.radians(pl["euler"][1])
            cv.line((x, z), (x + 1.6 * math.sin(a), z + 1.6 * math.cos(a)), (40, 255, 120))
        x0, z0, x1, z1 = r["rect"]
        cv.text((x0 + x1) / 2, (z0 + z1) / 2, str(r["id"]), (255, 255, 255), 3)
    for c in m["corridors"]:
        x0, z0, x1, z1 = c["rect"]
        cv.text((x0 + x1) / 2, (z0 + z1) / 2, c["id"], (200, 200, 255), 2)
    bc = m["blue_cage"]["position"]
    cv.rect(bc[0] - 1.3, bc[2] - 1.2, bc[0] + 1.3, bc[2] + 1.2, (80, 160, 255), fill=False)
    fo = m["food_orange_machine"]["position"]
    cv.marker(fo[0], fo[2], (255, 90, 0), 4)
    for fp in m["fixed_points"]:
        x, _, z = fp["position"]
        cv.marker(x, z, (255, 255, 255), 4, "cross")
    cv.png(args.out)
    print(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
