"""A second route through PROJ to the projections built on Gauss's conformal sphere, for the
places where PROJ's own operation folds the far hemisphere back onto the near one (its somerc
and krovak take the angle along the oblique equator or around the cone from an arc sine or arc
tangent alone, so that a place past a quarter turn from the centre lands on the mirror image
of another).

The route takes the ellipsoid to the sphere in three plain steps, Mercator on the ellipsoid, an
affine map of its plane (the sphere's isometric latitude is B times the ellipsoid's plus a
constant, its longitude B times the ellipsoid's) and Mercator's inverse on a sphere, and then
turns the sphere with ob_tran onto Mercator (the Swiss oblique Mercator) or onto a conformal
conic around the cone's axis (Krovak), whose longitudes run over the whole turn. Usage:
second_route(PROJ's definition) gives the route's definition, in PROJ's axes."""
import math

# The ellipsoids the cases name: semi-major axis and inverse flattening.
ELLIPSOIDS = {"bessel": (6377397.155, 299.1528128)}


def _parameters(definition):
    values = {}
    for word in definition.split():
        key, _, value = word.lstrip("+").partition("=")
        values[key] = value
    return values


def _gauss_sphere(p, lat0):
    """The steps onto the conformal sphere of latitude of origin lat0 (degrees): the sphere's
    longitude from the central meridian and its latitude; B, the Gaussian radius and the
    sphere's latitude of the origin."""
    if "R" in p:
        a, rf = float(p["R"]), 0.0
    else:
        a, rf = ELLIPSOIDS[p["ellps"]]
    f = 1 / rf if rf else 0.0
    e2 = f * (2 - f)
    e = math.sqrt(e2)
    phi0 = math.radians(lat0)
    s = math.sin(phi0)
    b = math.sqrt(1 + e2 * math.cos(phi0) ** 4 / (1 - e2))
    radius = a * math.sqrt(1 - e2) / (1 - e2 * s * s)
    chi0 = math.asin(s / b)
    # The sphere's isometric latitude of the origin less B times the ellipsoid's.
    offset = math.log(math.tan(math.pi / 4 + chi0 / 2)) - b * (
        math.log(math.tan(math.pi / 4 + phi0 / 2)) - e / 2 * math.log((1 + e * s) / (1 - e * s)))
    figure = f"+R={a!r}" if not rf else f"+a={a!r} +rf={rf!r}"
    steps = (f"+step +proj=merc {figure} +lon_0={p.get('lon_0', '0')} "
             f"+step +proj=affine +s11={b!r} +s22={b!r} +yoff={a * offset!r} "
             f"+step +inv +proj=merc +R={a!r} +over")
    return steps, radius, chi0


def second_route(definition):
    p = _parameters(definition)
    offsets = f"+step +proj=affine +xoff={p.get('x_0', '0')} +yoff={p.get('y_0', '0')}"
    k = p.get("k_0", p.get("k", "1"))
    if p["proj"] == "somerc":
        steps, radius, chi0 = _gauss_sphere(p, float(p["lat_0"]))
        # The old north pole lies on the new meridian of the centre, a quarter turn less the
        # centre's latitude from the new pole: the centre is the new origin.
        turn = (f"+step +proj=ob_tran +o_proj=merc +R={radius!r} +k_0={k} "
                f"+o_lat_p={90 - math.degrees(chi0)!r} +o_lon_p=0 +lon_0=0")
    elif p["proj"] == "krovak":
        steps, radius, _ = _gauss_sphere(p, float(p["lat_0"]))
        # The cone's axis lies on the sphere's central meridian, the cone's azimuth from its
        # north pole; its pseudo standard parallel, 78.5 degrees unless named, touches the cone.
        turn = (f"+step +proj=ob_tran +o_proj=lcc +lat_1={p.get('lat_1', '78.5')} +lat_0=90 "
                f"+k_0={k} +R={radius!r} +o_lat_p={90 - float(p['alpha'])!r} +o_lon_p=180 "
                f"+lon_0=180")
    else:
        raise ValueError(f"no second route to {definition}")
    return f"+proj=pipeline {steps} {turn} {offsets}"
