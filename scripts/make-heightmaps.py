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


def ridged(x, z, seed, octaves=4):
    """Noise with sharp crests: 1 where plain noise crosses its middle."""
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total += amp * (1.0 - abs(2.0 * value_noise(x, z, seed + o * 23) - 1.0))
        norm += amp
        amp *= 0.5
        x, z = x * 2.07, z * 2.07
    return total / norm


def ellipse(x, z, cx, cz, rx, rz):
    """1 on the ellipse round (cx, cz), less inside, more outside."""
    return math.hypot((x - cx) / rx, (z - cz) / rz)


# SHAVE ICE's frozen lake: the ground inside stands flat at the ice's height,
# so crystals put "at" a point on the lake stand on the ice.
SHAVE_ICE_LAKE = (6.6, -37.3, 17.0, 9.35)  # centre x, z and radii
SHAVE_ICE_LEVEL = 1.2


def shave_ice(x, z):
    """SHAVE ICE: a snowfield for drawing and racing with a frozen lake across
    its far side and a snow mound inside the loop, ringed by sharp white
    peaks that tower behind the field."""
    e = ellipse(x, z, 0.0, -10.0, 50.0, 47.0)
    drift = 0.45 * math.sin(x * 0.15 + 1.1) * math.sin(z * 0.13 - 0.4) + 0.3 * math.sin(x * 0.05 + z * 0.07)
    rim = smoothstep(0.85, 1.6, e)
    back = 0.45 + 0.55 * smoothstep(30.0, -90.0, z)
    peaks = (4.0 + 20.0 * ridged(x / 30.0 + 3.1, z / 30.0 + 8.7, 5) ** 1.6) * back
    h = 2.0 + drift * (1.0 - rim) + peaks * rim
    # The snow mound inside the loop.
    m = math.hypot(x, z + 10.0) / 11.0
    h += 2.6 * (1.0 - smoothstep(0.0, 1.0, m))
    # The frozen lake: flat ice inside, a soft bank round it.
    cx, cz, rx, rz = SHAVE_ICE_LAKE
    le = ellipse(x, z, cx, cz, rx, rz)
    bank = smoothstep(1.0, 1.8, le)
    return SHAVE_ICE_LEVEL * (1.0 - bank) + h * bank


def shave_ice_hard(x, z):
    """SHAVE ICE HARD: the same snowfield, 8 units lower in the world, with a
    crevasse cut along the loop's east side, deep enough that what falls in
    cannot climb out."""
    h = shave_ice(x, z) + HARD_SINK
    across = abs(x - 47.0) / 3.2
    along = smoothstep(-30.0, -23.0, z) * (1.0 - smoothstep(5.0, 12.0, z))
    cut = (1.0 - smoothstep(0.55, 1.0, across)) * along
    return h * (1.0 - cut) + 0.3 * cut


# PIKE LAKE: the lake's surface stands at this height; the shelf along its
# east shore lies this far under it, shallow enough to roll and drive through.
PIKE_WATER = 1.5
PIKE_SHELF = 0.55


def segment_distance(x, z, ax, az, bx, bz):
    """Distance from (x, z) to the segment from (ax, az) to (bx, bz)."""
    dx, dz = bx - ax, bz - az
    t = min(max(((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz), 0.0), 1.0)
    return math.hypot(x - ax - t * dx, z - az - t * dz)


# PIKE LAKE's waters: the lake that fills the north behind the loop, the
# pond inside the loop and the channel that joins them under the loop's far
# leg, which the loop wades across.
PIKE_POND = (-2.0, -10.0, 15.0, 12.0)  # centre x, z and radii
PIKE_CHANNEL = (-4.0, -20.0, -10.0, -62.0, 8.0)  # from x, z to x, z, half width


def pike_waters(x, z):
    """For each of PIKE LAKE's waters, how far inside it a point is (negative
    on land) and how far in its deep part begins."""
    lake = (-57.0 - z) + 4.0 * math.sin(x * 0.07 + 0.4) + 2.0 * math.sin(x * 0.19)
    cx, cz, rx, rz = PIKE_POND
    pond = min(rx, rz) * (1.0 - ellipse(x, z, cx, cz, rx, rz))
    ax, az, bx, bz, half = PIKE_CHANNEL
    channel = half - segment_distance(x, z, ax, az, bx, bz)
    return [(lake, 14.0), (pond, 6.5), (channel, 1e9)]


def pike_lake(x, z, deep_drop=1.45):
    """PIKE LAKE: a green meadow round a pond, beside a wide lake that fills
    the north; a shallow channel joins the two under the loop's far leg, so
    the loop skirts the pond and wades across the channel, and wooded hills
    ring the rest."""
    e = ellipse(x, z, 2.0, -8.0, 54.0, 44.0)
    swell = 0.5 * math.sin(x * 0.11 + 0.3) * math.sin(z * 0.09 + 1.7) + 0.3 * math.sin(x * 0.07 - z * 0.05)
    rim = smoothstep(0.85, 1.7, e)
    back = 0.5 + 0.5 * smoothstep(20.0, -80.0, z)
    hills = (3.0 + 14.0 * fbm(x / 30.0 + 1.7, z / 30.0 + 4.4, 29)) * back
    land = 2.6 + swell * (1.0 - rim) + hills * rim
    waters = pike_waters(x, z)
    inside = max(d for d, _ in waters)
    if inside <= 0.0:
        # A beach: the land falls to the water's edge over 18 units. Racers
        # stay level as they drive, so a heavy one can stall on a bank of 10
        # degrees.
        t = smoothstep(-18.0, 0.0, inside)
        return land * (1.0 - t) + (PIKE_WATER + 0.05) * t
    # In the water: down to the shelf over 8 units from the edge, flat for a
    # stretch, then down to the deep part; the deepest of the waters wins.
    shelf = PIKE_WATER - PIKE_SHELF
    bottom = PIKE_WATER + 0.05
    for d, deep_from in waters:
        if d <= 0.0:
            continue
        h = (PIKE_WATER + 0.05) * (1.0 - smoothstep(0.0, 8.0, d)) + shelf * smoothstep(0.0, 8.0, d)
        drop = smoothstep(deep_from, deep_from + 6.0, d)
        h = h * (1.0 - drop) + (PIKE_WATER - deep_drop) * drop
        bottom = min(bottom, h)
    return bottom


def pike_lake_hard(x, z):
    """PIKE LAKE HARD: the same waters, 8 units lower in the world, their
    deep parts deep enough that what falls in cannot climb out: the middle
    of the pond is the pike's hole."""
    return pike_lake(x, z, deep_drop=5.5) + HARD_SINK


# RAD IVO: the Rad Ivo's home is an island in the sky; its top stands this
# high over the terrain's foot, which lies down in the clouds.
RAD_IVO_TOP = 32.0


def rad_ivo(x, z):
    """RAD IVO: a round island above the clouds, its top a wide lawn of the
    palace with soft swells, its rim falling steeply to the cloud sea all
    round, a little higher at the back where the Rad Ivo's throne stands."""
    r = math.hypot(x / 96.0, (z + 12.0) / 90.0)
    swell = 0.5 * math.sin(x * 0.09 + 0.7) * math.sin(z * 0.08 - 0.3) + 0.3 * math.sin(x * 0.05 + z * 0.04)
    # The dais behind the loop, under the throne.
    dais = 0.9 * (1.0 - smoothstep(0.3, 1.0, math.hypot((x - 52.0) / 16.0, (z + 62.0) / 16.0)))
    top = RAD_IVO_TOP + swell + dais
    # The cliff: the rim falls away, ragged, to the clouds below.
    ragged = 0.06 * (fbm(x / 18.0 + 4.1, z / 18.0 - 1.3, 41) - 0.5)
    fall = smoothstep(0.96 + ragged, 1.16 + ragged, r)
    return top * (1.0 - fall) + 2.0 * fall


# The constellations' night meadow: flat where the figures are drawn, with
# low dark hills round it to stand against the stars.
def night_meadow(x, z):
    """NIGHT SKY: a flat meadow under the stars, wide enough for every
    figure, ringed by low rolling hills that stand against the sky."""
    e = math.hypot(x / 62.0, (z + 14.0) / 58.0)
    rim = smoothstep(1.0, 1.7, e)
    back = 0.6 + 0.4 * smoothstep(30.0, -90.0, z)
    hills = (2.0 + 12.0 * fbm(x / 40.0 + 2.3, z / 40.0 + 5.9, 53)) * back
    return 2.0 + hills * rim


# DOGGO PEAK's ground stands this far down in the world, so its gorge can
# go below the valley the loop lies on; the heights below are the world's.
DOGGO_SINK = 6.0


def eased_ramp(u, length, ease, rise):
    """Height along a slope that rises `rise` over `length`, at one gradient
    but for `ease` at each end, where it flattens out: 0 before u = 0."""
    grade = rise / (length - ease)
    u = min(max(u, 0.0), length)
    h = grade * (min(u, ease) ** 2) / (2.0 * ease)
    h += grade * max(min(u, length - ease) - ease, 0.0)
    if u > length - ease:
        v = u - (length - ease)
        h += grade * (v - v * v / (2.0 * ease))
    return h


def doggo_peak(x, z):
    """DOGGO PEAK: a valley high on the mountain. The loop's near leg lies at
    the valley's foot and its far leg on a shelf eight units higher, up a
    slope of seven to eight degrees, so the racers toil up one side and race
    down the other; east of the loop a gorge falls away, deep enough that
    what drops in cannot climb out. Steep valley walls close in on both
    sides and rise behind the shelf towards the peak."""
    climb = 2.0 + eased_ramp(16.0 - z, 66.0, 8.0, 8.2)
    swell = 0.3 * math.sin(x * 0.14 + 0.6) * math.sin(z * 0.12 + 1.3) + 0.15 * math.sin(x * 0.06 + z * 0.05)
    # The valley walls: in close at the sides, higher and steeper towards the peak.
    e = ellipse(x, z, 4.0, -12.0, 52.0, 56.0)
    rim = smoothstep(0.86, 1.3, e)
    back = 0.55 + 0.45 * smoothstep(20.0, -70.0, z)
    crags = 4.0 + 16.0 * ridged(x / 24.0 + 4.1, z / 24.0 - 6.3, 41) ** 1.4
    h = climb + swell * (1.0 - rim) + crags * back * rim
    # The gorge: a cleft down the slope east of the loop, walls near sheer.
    across = abs(x - 36.0) / 4.2
    along = smoothstep(-42.0, -39.0, z) * (1.0 - smoothstep(7.0, 10.0, z))
    cut = (1.0 - smoothstep(0.5, 1.0, across)) * along
    return DOGGO_SINK + h * (1.0 - cut) + (0.6 - DOGGO_SINK) * cut

# FINAL CASTLE: the castle mound, its moat round it and the two causeways
# that cross the moat, in world x and z; the ground stands this far down.
CASTLE_SINK = 5.0
CASTLE_MOUND = (-27.0, 23.0, -49.0, 1.0)  # x from, to, z from, to
CASTLE_MOAT = 5.0                          # its width
# The causeways: beyond the mound's side z = 1 (south) or x = 23 (east), from
# and to along that side.
CASTLE_CAUSEWAYS = [("z", 1.0, -21.0, -13.0), ("x", 23.0, -17.0, -9.0)]


def rect_distance(x, z, x0, x1, z0, z1):
    """Signed distance from the rectangle's edge: negative inside."""
    dx = max(x0 - x, 0.0, x - x1)
    dz = max(z0 - z, 0.0, z - z1)
    if dx > 0.0 or dz > 0.0:
        return math.hypot(dx, dz)
    return -min(x - x0, x1 - x, z - z0, z1 - z)


def final_castle(x, z):
    """FINAL CASTLE: a flat mound for the castle, ringed by a moat too deep to
    climb out of but for two causeways, in a meadow whose hills rise towards
    the back. The loop starts on the meadow south of the moat."""
    e = ellipse(x, z, 0.0, -20.0, 62.0, 58.0)
    swell = 0.35 * math.sin(x * 0.13 + 0.8) * math.sin(z * 0.11 + 0.2)
    rim = smoothstep(0.85, 1.5, e)
    back = 0.5 + 0.5 * smoothstep(20.0, -90.0, z)
    hills = (3.0 + 15.0 * fbm(x / 32.0 - 3.3, z / 32.0 + 5.9, 53)) * back
    meadow = 2.0 + swell * (1.0 - rim) + hills * rim
    x0, x1, z0, z1 = CASTLE_MOUND
    d = rect_distance(x, z, x0, x1, z0, z1)
    if d <= 0.0:
        return CASTLE_SINK + 3.0
    if d >= CASTLE_MOAT:
        t = smoothstep(CASTLE_MOAT, CASTLE_MOAT + 4.0, d)
        return CASTLE_SINK + 2.0 * (1.0 - t) + meadow * t
    across = d / CASTLE_MOAT
    for side, at, lo, hi in CASTLE_CAUSEWAYS:
        beyond, along = (z, x) if side == "z" else (x, z)
        if beyond >= at and lo <= along <= hi:
            return CASTLE_SINK + 3.0 + (2.0 - 3.0) * across
    # The moat: near sheer banks down to a flat floor.
    depth = smoothstep(0.0, 0.16, across) * (1.0 - smoothstep(0.84, 1.0, across))
    bank = 3.0 + (2.0 - 3.0) * across
    return CASTLE_SINK + bank * (1.0 - depth) - 4.0 * depth

LEVELS = [
    # name, function, terrain width and length, full height, pixels a side
    ("FootHillsHeight", foot_hills, 240.0, 240.0, 20.0, 97),
    ("FootHillsHardHeight", foot_hills_hard, 240.0, 240.0, 28.0, 193),
    ("ShaveIceHeight", shave_ice, 240.0, 240.0, 28.0, 161),
    ("ShaveIceHardHeight", shave_ice_hard, 240.0, 240.0, 36.0, 193),
    ("PikeLakeHeight", pike_lake, 240.0, 240.0, 20.0, 161),
    ("PikeLakeHardHeight", pike_lake_hard, 240.0, 240.0, 28.0, 193),
    ("RadIvoHeight", rad_ivo, 260.0, 260.0, 36.0, 177),
    ("NightMeadowHeight", night_meadow, 240.0, 240.0, 18.0, 97),
    ("DoggoPeakHeight", doggo_peak, 240.0, 240.0, 36.0, 193),
    ("FinalCastleHeight", final_castle, 240.0, 240.0, 28.0, 193),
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
