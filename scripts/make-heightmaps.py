#!/usr/bin/env python3
"""Makes the height images of the levels' ground (content/textures/*Height.png).

The images are committed; run this again only to reshape a level's ground.
Heights are plain grey, white the terrain's full height. Each level's shape
is a function of world x and z, so hills can be put where the yarn and the
racers will not meet them.
"""
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write_gray_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def hash01(ix, iz, seed):
    n = (ix * 374761393 + iz * 668265263 + seed * 982451653) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFFFF) / float(0xFFFFFF)


def value_noise(x, z, seed):
    ix, iz = math.floor(x), math.floor(z)
    fx, fz = x - ix, z - iz
    sx, sz = fx * fx * (3 - 2 * fx), fz * fz * (3 - 2 * fz)
    a, b = hash01(ix, iz, seed), hash01(ix + 1, iz, seed)
    c, d = hash01(ix, iz + 1, seed), hash01(ix + 1, iz + 1, seed)
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sz


def fbm(x, z, seed, octaves=4):
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total += amp * value_noise(x, z, seed + o * 17)
        norm += amp
        amp *= 0.5
        x, z = x * 2.03, z * 2.03
    return total / norm


def smoothstep(a, b, t):
    t = min(max((t - a) / (b - a), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def foot_hills(x, z):
    """FOOT HILLS: a gently rolling meadow for drawing and racing, ringed by
    round grassy hills that rise towards the back, where the view goes."""
    # The meadow: an ellipse round (0, -8), a little longer than wide.
    e = math.hypot(x / 48.0, (z + 8.0) / 44.0)
    swell = 0.55 * math.sin(x * 0.12 + 0.5) * math.sin(z * 0.10 + 1.2) + 0.35 * math.sin(x * 0.06 - z * 0.045)
    rim = smoothstep(0.9, 1.75, e)
    # Hills grow taller behind the meadow (negative z) than behind the camera.
    back = 0.55 + 0.45 * smoothstep(30.0, -90.0, z)
    hills = (3.0 + 13.0 * fbm(x / 34.0 + 7.3, z / 34.0 - 2.1, 11)) * back
    return 2.0 + swell * (1.0 - rim) + hills * rim


# FOOT HILLS HARD sits 8 units lower in the world so that its ravine can
# drop below the meadow; everywhere else it is the same ground.
HARD_SINK = 8.0


def foot_hills_hard(x, z):
    """FOOT HILLS HARD: the same meadow with a ravine east of the loop, deep
    enough that a racer or the yarn falling in cannot climb out, and a shallow
    pond on the loop's west side."""
    h = foot_hills(x, z) + HARD_SINK
    # The ravine: a trench along z with steep walls and a flat floor.
    across = abs(x - 31.0) / 3.5
    along = smoothstep(-30.0, -24.0, z) * (1.0 - smoothstep(4.0, 10.0, z))
    cut = (1.0 - smoothstep(0.55, 1.0, across)) * along
    h = h * (1.0 - cut) + 0.3 * cut
    # The pond: a shallow bowl the yarn rolls through.
    r = math.hypot(x + 21.5, z + 13.0) / 4.5
    h -= 0.7 * (1.0 - smoothstep(0.3, 1.0, r))
    return h


LEVELS = [
    # name, function, terrain width and length, full height, pixels a side
    ("FootHillsHeight", foot_hills, 240.0, 240.0, 20.0, 97),
    ("FootHillsHardHeight", foot_hills_hard, 240.0, 240.0, 28.0, 193),
]


def main():
    for name, fn, width, length, full, pixels in LEVELS:
        rows = []
        for py in range(pixels):
            # Row 0 is the far (+z) edge; pixel centres span edge to edge.
            z = length * (0.5 - py / (pixels - 1))
            row = []
            for px in range(pixels):
                x = width * (px / (pixels - 1) - 0.5)
                h = fn(x, z) / full
                row.append(int(round(min(max(h, 0.0), 1.0) * 255)))
            rows.append(row)
        path = os.path.join(ROOT, "content", "textures", name + ".png")
        write_gray_png(path, rows)
        print(path)


if __name__ == "__main__":
    main()
