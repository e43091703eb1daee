"""The region rings bound by the even-odd rule, as GEOS gives it and as counted here on its own,
for the oracles that hold geomop's areas, repairs and overlays to it."""
import numpy as np


def even_odd_area(rings):
    """The area inside an odd number of the rings' edges (each ring closed from its last corner
    back to its first), by vertical slabs between every corner and crossing: inside a slab no
    edges cross, so the edges met at its middle, sorted, bound trapezoids in turn (an edge run
    twice is met twice). Corners are taken relative to the first one, exactly where they lie
    within a factor of two of it (a small shape far off the origin)."""
    origin = next((ring[0] for ring in rings if ring), (0.0, 0.0))
    moved = [[(x - origin[0], y - origin[1]) for x, y in ring] for ring in rings]
    segs = [(a, b) if a[0] < b[0] else (b, a)
            for ring in moved for a, b in zip(ring, ring[1:] + ring[:1]) if a[0] != b[0]]
    if not segs:
        return 0.0
    s = np.array([(a[0], a[1], b[0], b[1]) for a, b in segs], dtype=float)
    ax, ay, bx, by = s[:, 0], s[:, 1], s[:, 2], s[:, 3]
    A, B, C, D = ax[:, None], ay[:, None], bx[:, None], by[:, None]
    den = (C - A) * (by - ay)[None, :] - (D - B) * (bx - ax)[None, :]
    with np.errstate(divide="ignore", invalid="ignore"):
        t = ((ax[None, :] - A) * (by - ay)[None, :] - (ay[None, :] - B) * (bx - ax)[None, :]) / den
        u = ((ax[None, :] - A) * (D - B) - (ay[None, :] - B) * (C - A)) / den
        crossing = (den != 0) & (t > 0) & (t < 1) & (u > 0) & (u < 1)
        xs = np.unique(np.concatenate([ax, bx, (A + t * (C - A))[crossing]]))
    area = 0.0
    for k in range(0, len(xs) - 1, 512):
        x0, x1 = xs[k:k + 512], xs[k + 1:k + 513]
        m = ((x0[:len(x1)] + x1) / 2)[:, None]
        met = (ax[None, :] < m) & (m < bx[None, :])
        with np.errstate(invalid="ignore"):
            ys = np.where(met, ay + (by - ay) * (m - ax) / (bx - ax), np.inf)
        ys.sort(axis=1)
        if ys.shape[1] < 2:
            continue
        with np.errstate(invalid="ignore"):
            gaps = ys[:, 1:] - ys[:, :-1]
        column = np.arange(gaps.shape[1])[None, :]
        inside = (column % 2 == 0) & (column + 1 < met.sum(axis=1)[:, None])
        area += float((np.where(inside, gaps, 0.0).sum(axis=1) * (x1 - x0[:len(x1)])).sum())
    return area


def even_odd_region(rings, origin):
    """The region the rings bound by the even-odd rule, by GEOS: the symmetric difference of the
    triangles that fan out from each ring's first corner (a point lies inside the rings an odd
    number of times exactly where it lies in an odd number of them, a stretch run twice bounding
    nothing), with every corner taken relative to `origin`, so that GEOS's crossings keep the
    digits of the shape's size and not of its place. GEOS's make_valid takes the rings' lines as
    a set instead, and lets a stretch run twice bound something."""
    from shapely.geometry import Polygon
    ox, oy = origin
    region = Polygon()
    for ring in rings:
        r = [(x - ox, y - oy) for x, y in ring]
        for a, b in zip(r[1:], r[2:]):
            triangle = Polygon([r[0], a, b])
            if triangle.area > 0:
                region = region.symmetric_difference(triangle)
    return region
