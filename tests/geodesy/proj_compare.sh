#!/usr/bin/env bash
# Projects a grid of points inside each projection's validity extent with crsconv and with PROJ,
# forward and inverse, and fails when any point differs by more than 1 mm (1e-8 degree on the
# inverse); the spherical world projections are held to 1e-6 m (tolerance and printed precision
# are taken from TOL and FMT when set; FORWARD_ONLY compares the forward alone). The cases are
# listed here and run by proj_compare.py: crsconv twice for all the grids and twice for all the
# whole-globe cases (a start of the sanitized tool costs more than a case), PROJ's library in one
# process. Exits 77 (skipped) when PROJ is not installed.
set -euo pipefail
# The tools and the comparison read and print numbers with ".", whatever the user's locale.
export LC_ALL=C
crsconv="$1"
cases=$(mktemp)
trap 'rm -f "$cases"' EXIT

# compare NAME "CRSCONV ARGS" "PROJ ARGS" SX SY LON_MIN LON_MAX LON_STEP LAT_MIN LAT_MAX LAT_STEP
# PROJ's result (X, Y) corresponds to ours as (SX*X, SY*Y); mirrored variants run PROJ with the
# false origin negated accordingly.
compare() {
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" "$5" \
    "${TOL:-0.001}" "${FMT:-%.6f}" "${FORWARD_ONLY:+1}" "${@:6:6}" >>"$cases"
}

compare "Transverse Mercator" \
  "9807 ellps=7022 CentralMeridian=3 ScaleFactor=0.9996 FalseEasting=500000" \
  "+proj=tmerc +lon_0=3 +k=0.9996 +x_0=500000 +ellps=intl" 1 1 -9 15 2 -80 84 8
compare "Transverse Mercator, latitude of origin" \
  "9807 ellps=7001 LatitudeOfOrigin=49 CentralMeridian=-2 ScaleFactor=0.9996012717 FalseEasting=400000 FalseNorthing=-100000" \
  "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 +ellps=airy" \
  1 1 -10 6 1 40 62 2
# PROJ's spherical tmerc puts the equator up to 0.38 m off its axis (an arc cosine of a ratio of
# two roundings); the equator on the sphere is held to GeographicLib's TransverseMercatorProj in
# the unit tests, and these grids step over it.
compare "Transverse Mercator, sphere" \
  "9807 ellps=7035 CentralMeridian=10 ScaleFactor=0.9996" \
  "+proj=tmerc +lon_0=10 +k=0.9996 +R=6371000" 1 1 -50 70 10 -75 75 10
compare "Transverse Mercator, sphere with latitude of origin" \
  "9807 ellps=7035 LatitudeOfOrigin=30 CentralMeridian=10 ScaleFactor=0.9996" \
  "+proj=tmerc +lat_0=30 +lon_0=10 +k=0.9996 +R=6371000" 1 1 -50 70 10 -75 75 10
compare "Transverse Mercator across the antimeridian" \
  "9807 ellps=7030 CentralMeridian=178.75 ScaleFactor=0.99985 FalseEasting=2000000 FalseNorthing=4000000" \
  "+proj=tmerc +lon_0=178.75 +k=0.99985 +x_0=2000000 +y_0=4000000 +ellps=WGS84" \
  1 1 -186 -174 0.5 -21 -12 3
compare "Transverse Mercator south oriented" \
  "9808 ellps=7030 CentralMeridian=25 FalseEasting=1000 FalseNorthing=2000" \
  "+proj=tmerc +lon_0=25 +x_0=-1000 +y_0=-2000 +ellps=WGS84" -1 -1 19 31 2 -60 10 5
compare "Universal Transverse Mercator" "810063 Zone=-33" \
  "+proj=utm +zone=33 +south +ellps=WGS84" 1 1 9 21 1 -80 0 5
compare "Mercator A" \
  "9804 ellps=7004 CentralMeridian=110 ScaleFactor=0.997 FalseEasting=3900000 FalseNorthing=900000" \
  "+proj=merc +lon_0=110 +k=0.997 +x_0=3900000 +y_0=900000 +ellps=bessel" 1 1 -180 180 20 -85 85 5
compare "Mercator B" "9805 ellps=7024 CentralMeridian=51 StandardParallel_1=42" \
  "+proj=merc +lon_0=51 +lat_ts=42 +ellps=krass" 1 1 -120 220 20 -85 85 5
compare "Mercator, sphere of the datum" "9841 CentralMeridian=-20" \
  "+proj=merc +lon_0=-20 +a=6378137 +b=6378137" 1 1 -190 150 20 -85 85 5
compare "Miller cylindrical" "810034 CentralMeridian=15" \
  "+proj=mill +lon_0=15 +R=6378137" 1 1 -160 190 25 -89 89 8
compare "Stereographic, oblique" \
  "810054 ellps=7030 LatitudeOfOrigin=40 CentralMeridian=10 ScaleFactor=0.9999 FalseEasting=100 FalseNorthing=200" \
  "+proj=stere +lat_0=40 +lon_0=10 +k=0.9999 +x_0=100 +y_0=200 +ellps=WGS84" 1 1 -60 80 10 -30 85 5
compare "Stereographic, equatorial" "810054 ellps=7030 CentralMeridian=-30" \
  "+proj=stere +lat_0=0 +lon_0=-30 +ellps=WGS84" 1 1 -110 50 10 -80 80 10
compare "Stereographic, oblique sphere" "810054 ellps=7035 LatitudeOfOrigin=40 CentralMeridian=10" \
  "+proj=stere +lat_0=40 +lon_0=10 +R=6371000" 1 1 -40 60 10 0 85 5
compare "Polar stereographic A" \
  "9810 ellps=7030 LatitudeOfOrigin=90 ScaleFactor=0.994 FalseEasting=2000000 FalseNorthing=2000000" \
  "+proj=stere +lat_0=90 +k=0.994 +x_0=2000000 +y_0=2000000 +ellps=WGS84" 1 1 -165 165 15 55 89 2
compare "Polar stereographic B" \
  "9829 ellps=7030 StandardParallel_1=-71 CentralMeridian=70 FalseEasting=6000000 FalseNorthing=6000000" \
  "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=70 +x_0=6000000 +y_0=6000000 +ellps=WGS84" \
  1 1 -105 175 10 -89 -50 3
compare "Universal Polar Stereographic south" "810056 LatitudeOfOrigin=-90" \
  "+proj=ups +south +ellps=WGS84" 1 1 -170 170 20 -89 -60 3
compare "Oblique stereographic" \
  "9809 ellps=7004 LatitudeOfOrigin=52.15616055555555 CentralMeridian=5.38763888888889 ScaleFactor=0.9999079 FalseEasting=155000 FalseNorthing=463000" \
  "+proj=sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000 +ellps=bessel" \
  1 1 -20 30 5 30 75 5
compare "Lambert conformal conic 2SP" \
  "9802 ellps=7008 StandardParallel_1=28.383333333333 StandardParallel_2=30.283333333333 LatitudeOfOrigin=27.833333333333 CentralMeridian=-99 FalseEasting=609601.2192" \
  "+proj=lcc +lat_1=28.383333333333 +lat_2=30.283333333333 +lat_0=27.833333333333 +lon_0=-99 +x_0=609601.2192 +ellps=clrk66" \
  1 1 -150 -50 10 -20 85 5
compare "Lambert conformal conic 2SP, southern parallels" \
  "9802 ellps=7019 StandardParallel_1=-18 StandardParallel_2=-36 LatitudeOfOrigin=-32 CentralMeridian=-54 FalseEasting=5000000 FalseNorthing=10000000" \
  "+proj=lcc +lat_1=-18 +lat_2=-36 +lat_0=-32 +lon_0=-54 +x_0=5000000 +y_0=10000000 +ellps=GRS80" \
  1 1 -110 0 10 -85 20 5
compare "Lambert conformal conic 2SP, sphere" \
  "9802 ellps=7035 StandardParallel_1=33 StandardParallel_2=45 LatitudeOfOrigin=39 CentralMeridian=-96" \
  "+proj=lcc +lat_1=33 +lat_2=45 +lat_0=39 +lon_0=-96 +R=6371000" 1 1 -150 -40 10 -20 85 5
compare "Lambert conformal conic 1SP" \
  "9801 ellps=7008 LatitudeOfOrigin=18 CentralMeridian=-77 ScaleFactor=0.9999 FalseEasting=250000 FalseNorthing=150000" \
  "+proj=lcc +lat_1=18 +lat_0=18 +lon_0=-77 +k_0=0.9999 +x_0=250000 +y_0=150000 +ellps=clrk66" \
  1 1 -120 -30 10 -30 85 5
compare "Lambert conformal conic west oriented" \
  "9826 ellps=7030 LatitudeOfOrigin=45 CentralMeridian=10 FalseEasting=1000 FalseNorthing=2000" \
  "+proj=lcc +lat_1=45 +lat_0=45 +lon_0=10 +x_0=-1000 +y_0=2000 +ellps=WGS84" -1 1 -40 60 10 -30 85 5

compare "Hotine oblique Mercator B" \
  "9815 ellps=7016 LatitudeOfCenter=4 LongitudeOfCenter=115 Azimuth=53.31582047222 XYPlaneRotation=53.13010236111 ScaleFactor=0.99984 FalseEasting=590476.87 FalseNorthing=442857.65" \
  "+proj=omerc +lat_0=4 +lonc=115 +alpha=53.31582047222 +gamma=53.13010236111 +k=0.99984 +x_0=590476.87 +y_0=442857.65 +ellps=evrstSS" \
  1 1 105 125 2 -5 13 2
compare "Hotine oblique Mercator A" \
  "9812 ellps=7030 LatitudeOfCenter=-36 LongitudeOfCenter=150 Azimuth=-30 XYPlaneRotation=-30 ScaleFactor=0.9996 FalseEasting=1000 FalseNorthing=2000" \
  "+proj=omerc +no_uoff +lat_0=-36 +lonc=150 +alpha=-30 +gamma=-30 +k=0.9996 +x_0=1000 +y_0=2000 +ellps=WGS84" \
  1 1 140 160 2 -46 -26 2
compare "Hotine oblique Mercator, sphere" \
  "9815 ellps=7035 LatitudeOfCenter=50 LongitudeOfCenter=-120 Azimuth=120 XYPlaneRotation=100" \
  "+proj=omerc +lat_0=50 +lonc=-120 +alpha=120 +gamma=100 +R=6371000" 1 1 -140 -100 4 35 65 3
compare "Swiss oblique Mercator" "9814 ellps=7004" \
  "+proj=somerc +lat_0=46.952191667 +lon_0=7.4395375 +x_0=600000 +y_0=200000 +ellps=bessel" \
  1 1 -5 20 2.5 35 58 2
compare "Swiss oblique Mercator, sphere" \
  "9814 ellps=7035 LatitudeOfCenter=30 LongitudeOfCenter=-60 FalseEasting=0 FalseNorthing=0" \
  "+proj=somerc +lat_0=30 +lon_0=-60 +R=6371000" 1 1 -80 -40 5 10 50 5

compare "Krovak north oriented" "1041 ellps=7004" \
  "+proj=krovak +lat_0=49.5 +lon_0=24.8333333333333 +alpha=30.2881397527778 +k=0.9999 +ellps=bessel" \
  1 1 8 26 2 40 58 2
compare "Krovak" "9819 ellps=7004" \
  "+proj=krovak +lat_0=49.5 +lon_0=24.8333333333333 +alpha=30.2881397527778 +k=0.9999 +ellps=bessel" \
  1 1 8 26 2 40 58 2

compare "Albers" \
  "9822 ellps=7019 StandardParallel_1=29.5 StandardParallel_2=45.5 LatitudeOfOrigin=23 CentralMeridian=-96 FalseEasting=1000 FalseNorthing=2000" \
  "+proj=aea +lat_1=29.5 +lat_2=45.5 +lat_0=23 +lon_0=-96 +x_0=1000 +y_0=2000 +ellps=GRS80" \
  1 1 -170 -20 10 -60 85 5
compare "Albers, southern sphere" \
  "9822 ellps=7035 StandardParallel_1=-18 StandardParallel_2=-36 LatitudeOfOrigin=-32 CentralMeridian=132" \
  "+proj=aea +lat_1=-18 +lat_2=-36 +lat_0=-32 +lon_0=132 +R=6371000" 1 1 60 200 10 -85 60 5
compare "Lambert equal-area conic" \
  "810002 ellps=7030 StandardParallel_1=40 LatitudeOfOrigin=30 CentralMeridian=10" \
  "+proj=leac +lat_1=40 +lat_0=30 +lon_0=10 +ellps=WGS84" 1 1 -100 120 10 -60 85 5
compare "Equidistant conic" \
  "810024 ellps=7030 StandardParallel_1=20 StandardParallel_2=60 LatitudeOfOrigin=40 CentralMeridian=-96" \
  "+proj=eqdc +lat_1=20 +lat_2=60 +lat_0=40 +lon_0=-96 +ellps=WGS84" 1 1 -170 -20 10 -80 85 5
compare "Equidistant conic, sphere" \
  "810024 ellps=7035 StandardParallel_1=-20 StandardParallel_2=-60 CentralMeridian=20" \
  "+proj=eqdc +lat_1=-20 +lat_2=-60 +lon_0=20 +R=6371000" 1 1 -60 100 10 -85 80 5
compare "Lambert azimuthal equal-area, oblique" \
  "9821 ellps=7019 LatitudeOfOrigin=52 CentralMeridian=10 FalseEasting=4321000 FalseNorthing=3210000" \
  "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000 +ellps=GRS80" 1 1 -60 80 10 -30 85 5
compare "Lambert azimuthal equal-area, north polar" "9821 ellps=7030 LatitudeOfOrigin=90" \
  "+proj=laea +lat_0=90 +ellps=WGS84" 1 1 -170 170 20 5 89 4
compare "Lambert azimuthal equal-area, equatorial sphere" "9821 ellps=7035 CentralMeridian=-30" \
  "+proj=laea +lon_0=-30 +R=6371000" 1 1 -180 120 15 -80 80 10
compare "Azimuthal equidistant, oblique sphere" \
  "810003 ellps=7035 LatitudeOfOrigin=40 CentralMeridian=-100" \
  "+proj=aeqd +lat_0=40 +lon_0=-100 +R=6371000" 1 1 -165 -35 10 -25 85 5
compare "Azimuthal equidistant, south polar" "810003 ellps=7030 LatitudeOfOrigin=-90" \
  "+proj=aeqd +lat_0=-90 +ellps=WGS84" 1 1 -170 170 20 -89 50 6
compare "Azimuthal equidistant, oblique ellipsoid" \
  "810003 ellps=7019 LatitudeOfOrigin=-35 CentralMeridian=150 FalseEasting=1000 FalseNorthing=2000" \
  "+proj=aeqd +lat_0=-35 +lon_0=150 +x_0=1000 +y_0=2000 +ellps=GRS80" 1 1 85 215 10 -85 30 5
compare "Azimuthal equidistant, equatorial ellipsoid" "810003 ellps=7030 CentralMeridian=20" \
  "+proj=aeqd +lon_0=20 +ellps=WGS84" 1 1 -65 105 10 -85 85 5
compare "Gnomonic" "810028 ellps=7035 LatitudeOfOrigin=45 CentralMeridian=10" \
  "+proj=gnom +lat_0=45 +lon_0=10 +R=6371000" 1 1 -20 40 10 20 70 5
compare "Cassini-Soldner" \
  "9806 ellps=7001 LatitudeOfOrigin=10.441666666667 CentralMeridian=-61.333333333333 FalseEasting=86501.46392052 FalseNorthing=65379.0134283" \
  "+proj=cass +lat_0=10.441666666667 +lon_0=-61.333333333333 +x_0=86501.46392052 +y_0=65379.0134283 +ellps=airy" \
  1 1 -81 -41 5 -60 70 10
compare "Cassini-Soldner, sphere" "9806 ellps=7035 LatitudeOfOrigin=30 CentralMeridian=20" \
  "+proj=cass +lat_0=30 +lon_0=20 +R=6371000" 1 1 -40 80 10 -80 80 10
compare "Cylindrical equal-area" "810012 ellps=7030 StandardParallel_1=30 CentralMeridian=10" \
  "+proj=cea +lat_ts=30 +lon_0=10 +ellps=WGS84" 1 1 -160 180 20 -89 89 8
compare "Cylindrical equal-area, sphere" "810012 ellps=7035 CentralMeridian=10" \
  "+proj=cea +lon_0=10 +R=6371000" 1 1 -160 180 20 -89 89 8
compare "Equidistant cylindrical" "9823 ellps=7030 StandardParallel_1=30 CentralMeridian=10" \
  "+proj=eqc +lat_ts=30 +lon_0=10 +ellps=WGS84" 1 1 -160 180 20 -89 89 8
compare "Central cylindrical" "810011 ellps=7030 CentralMeridian=10" \
  "+proj=cc +lon_0=10 +R=6378137" 1 1 -160 180 20 -79 79 8
compare "American polyconic" "9818 ellps=7008 CentralMeridian=-54 FalseEasting=5000000 FalseNorthing=10000000" \
  "+proj=poly +lon_0=-54 +x_0=5000000 +y_0=10000000 +ellps=clrk66" 1 1 -110 0 10 -80 80 10
compare "American polyconic, sphere" "9818 ellps=7035 LatitudeOfOrigin=30 CentralMeridian=-96" \
  "+proj=poly +lat_0=30 +lon_0=-96 +R=6371000" 1 1 -150 -40 10 -80 80 10
compare "New Zealand Map Grid" "9811 ellps=7022" \
  "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl" 1 1 166 180 1 -48 -34 1
compare "Laborde oblique Mercator" \
  "810121 ellps=7022 ScaleFactor=0.9995 FalseEasting=400000 FalseNorthing=800000" \
  "+proj=labrd +lat_0=-18.9 +lon_0=46.43722917 +azi=18.9 +k_0=0.9995 +x_0=400000 +y_0=800000 +ellps=intl" \
  1 1 40 52 1 -28 -10 1

# On the height-0 surface: X and Y of the geocentric coordinates, and back from (X, Y, 0).
compare "Geocentric" "810129 ellps=7004" "+proj=cart +ellps=bessel" 1 1 -170 170 20 -85 85 10
compare "Bonne" "9827 ellps=7030 StandardParallel_1=40 CentralMeridian=10 FalseEasting=1000" \
  "+proj=bonne +lat_1=40 +lon_0=10 +x_0=1000 +ellps=WGS84" 1 1 -160 180 20 -80 85 5
compare "Bonne south oriented" \
  "9828 ellps=7004 StandardParallel_1=39.666666666667 CentralMeridian=-8.131906111111 FalseEasting=1000 FalseNorthing=2000" \
  "+proj=bonne +lat_1=39.666666666667 +lon_0=-8.131906111111 +x_0=-1000 +y_0=-2000 +ellps=bessel" \
  -1 -1 -20 4 2 30 50 2
compare "Bonne, sphere" "9827 ellps=7035 StandardParallel_1=30" \
  "+proj=bonne +lat_1=30 +R=6371000" 1 1 -170 170 20 -80 85 5
compare "Sinusoidal, ellipsoid" "810025 ellps=7030 CentralMeridian=-60" \
  "+proj=sinu +lon_0=-60 +ellps=WGS84" 1 1 -170 110 20 -85 85 10

# World projections on the sphere, held to 1e-6 m.
world() { TOL=1e-6 FMT=%.7f compare "$@"; }
world "Sinusoidal, sphere" "810025 ellps=7035 CentralMeridian=10 FalseEasting=1000 FalseNorthing=2000" \
  "+proj=sinu +lon_0=10 +x_0=1000 +y_0=2000 +R=6371000" 1 1 -160 180 20 -85 85 10
world "Behrmann" "810013 ellps=7035 CentralMeridian=10 FalseEasting=1000" \
  "+proj=cea +lat_ts=30 +lon_0=10 +x_0=1000 +R=6371000" 1 1 -160 180 20 -85 85 10
world "Gall orthographic" "810014 ellps=7035 CentralMeridian=10 FalseNorthing=2000" \
  "+proj=cea +lat_ts=45 +lon_0=10 +y_0=2000 +R=6371000" 1 1 -160 180 20 -85 85 10
world "Werner" "810009 ellps=7035 CentralMeridian=10" "+proj=bonne +lat_1=90 +lon_0=10 +R=6371000" \
  1 1 -160 180 20 -85 85 10
world "Eckert I" "810015 ellps=7035 CentralMeridian=10" "+proj=eck1 +lon_0=10 +R=6371000" \
  1 1 -160 180 20 -85 85 10
world "Eckert II" "810016 ellps=7035 CentralMeridian=10" "+proj=eck2 +lon_0=10 +R=6371000" \
  1 1 -160 180 20 -85 85 10
world "Eckert III" "810017 ellps=7035 CentralMeridian=10" "+proj=eck3 +lon_0=10 +R=6371000" \
  1 1 -160 180 20 -85 85 10
world "Putnins P1" "810018 ellps=7035 CentralMeridian=10" "+proj=putp1 +lon_0=10 +R=6371000" \
  1 1 -160 180 20 -85 85 10
world "Wagner VI" "810019 ellps=7030 CentralMeridian=10" "+proj=wag6 +lon_0=10 +R=6378137" \
  1 1 -160 180 20 -85 85 10
world "Kavraisky VII" "810020 ellps=7035 CentralMeridian=10" "+proj=kav7 +lon_0=10 +R=6371000" \
  1 1 -160 180 20 -85 85 10
world "Eckert IV" "810021 ellps=7035 CentralMeridian=10" "+proj=eck4 +lon_0=10 +R=6371000" \
  1 1 -160 180 20 -85 85 10
world "Eckert V" "810022 ellps=7035 CentralMeridian=10" "+proj=eck5 +lon_0=10 +R=6371000" \
  1 1 -160 180 20 -85 85 10
world "Eckert VI" "810026 ellps=7035 CentralMeridian=10" "+proj=eck6 +lon_0=10 +R=6371000" \
  1 1 -160 180 20 -85 85 10
world "McBryde-Thomas flat-polar sinusoidal" "810027 ellps=7035 CentralMeridian=10" \
  "+proj=mbtfps +lon_0=10 +R=6371000" 1 1 -160 180 20 -85 85 10
world "Loximuthal" "810032 ellps=7035 CentralMeridian=10 StandardParallel_1=40" \
  "+proj=loxim +lon_0=10 +lat_1=40 +R=6371000" 1 1 -160 180 20 -85 85 10
world "Mollweide" "810040 ellps=7035 CentralMeridian=10 FalseEasting=1000" \
  "+proj=moll +lon_0=10 +x_0=1000 +R=6371000" 1 1 -160 180 20 -85 85 10
world "Wagner IV" "810041 ellps=7035 CentralMeridian=10" "+proj=wag4 +lon_0=10 +R=6371000" \
  1 1 -160 180 20 -85 85 10
world "Wagner V" "810042 ellps=7035 CentralMeridian=10" "+proj=wag5 +lon_0=10 +R=6371000" \
  1 1 -160 180 20 -85 85 10
world "Goode homolosine" "810118 ellps=7035 CentralMeridian=10 FalseEasting=1000 FalseNorthing=2000" \
  "+proj=goode +lon_0=10 +x_0=1000 +y_0=2000 +R=6371000" 1 1 -160 180 20 -85 85 5
world "Orthographic, oblique" "810058 ellps=7035 LatitudeOfOrigin=40 CentralMeridian=10" \
  "+proj=ortho +lat_0=40 +lon_0=10 +R=6371000" 1 1 -40 60 10 0 80 10
world "Orthographic, equatorial" "810058 ellps=7035 CentralMeridian=10" \
  "+proj=ortho +lon_0=10 +R=6371000" 1 1 -70 90 10 -80 80 10
world "Orthographic, south polar" "810058 ellps=7035 LatitudeOfOrigin=-90" \
  "+proj=ortho +lat_0=-90 +R=6371000" 1 1 -80 80 10 -85 -5 10
world "Euler" "810047 ellps=7035 CentralMeridian=10 LatitudeOfOrigin=40" \
  "+proj=euler +lat_1=30 +lat_2=60 +lat_0=40 +lon_0=10 +R=6371000" 1 1 -160 180 20 -80 85 5
world "Tissot" "810048 ellps=7035 CentralMeridian=10 LatitudeOfOrigin=30" \
  "+proj=tissot +lat_1=29.5 +lat_2=45.5 +lat_0=30 +lon_0=10 +R=6371000" 1 1 -160 180 20 -80 85 5
world "Murdoch I" "810049 ellps=7035 CentralMeridian=10" \
  "+proj=murd1 +lat_1=29.5 +lat_2=45.5 +lon_0=10 +R=6371000" 1 1 -160 180 20 -80 85 5
world "Murdoch II" "810050 ellps=7035 CentralMeridian=10" \
  "+proj=murd2 +lat_1=29.5 +lat_2=45.5 +lon_0=10 +R=6371000" 1 1 -160 180 20 -30 85 5
world "Murdoch III" "810051 ellps=7035 CentralMeridian=10" \
  "+proj=murd3 +lat_1=29.5 +lat_2=45.5 +lon_0=10 +R=6371000" 1 1 -160 180 20 -80 85 5
world "Vitkovsky I" "810052 ellps=7035 CentralMeridian=10" \
  "+proj=vitk1 +lat_1=60 +lat_2=30 +lon_0=10 +R=6371000" 1 1 -160 180 20 -80 85 5
world "Perspective conic" "810053 ellps=7035 CentralMeridian=10 LatitudeOfOrigin=30" \
  "+proj=pconic +lat_1=29.5 +lat_2=45.5 +lat_0=30 +lon_0=10 +R=6371000" 1 1 -160 180 20 -30 85 5
world "Miller oblated stereographic" "810035 ellps=7035" "+proj=mil_os +R=6371000" \
  1 1 -40 80 10 -40 70 10
world "Lee oblated stereographic" "810036 ellps=7035" "+proj=lee_os +R=6371000" \
  1 1 110 250 10 -70 50 10
world "Modified stereographic, 48 states" "810037 ellps=7030" "+proj=gs48 +R=6370997" \
  1 1 -125 -70 5 25 50 5
world "Modified stereographic, 50 states, sphere" "810038 ellps=7035" "+proj=gs50 +R=6370997" \
  1 1 -150 -90 10 20 75 5
world "Modified stereographic, Alaska, sphere" "810039 ellps=7035" "+proj=alsk +R=6370997" \
  1 1 -170 -135 5 50 75 5
# On an ellipsoidal datum the 50-state and Alaska forms work on Clarke 1866.
compare "Modified stereographic, 50 states, ellipsoid" "810038 ellps=7030" \
  "+proj=gs50 +ellps=clrk66" 1 1 -150 -90 10 20 75 5
compare "Modified stereographic, Alaska, ellipsoid" "810039 ellps=7030" \
  "+proj=alsk +ellps=clrk66" 1 1 -170 -135 5 50 75 5
TOL=1e-6 FMT=%.7f FORWARD_ONLY=1 compare "Aitoff" "810005 ellps=7035 CentralMeridian=10" \
  "+proj=aitoff +lon_0=10 +R=6371000" 1 1 -160 180 20 -85 85 10
TOL=1e-6 FMT=%.7f FORWARD_ONLY=1 compare "Winkel tripel" "810006 ellps=7035 CentralMeridian=10" \
  "+proj=wintri +lon_0=10 +lat_1=50.46666666666667 +R=6371000" 1 1 -160 180 20 -85 85 10
TOL=1e-6 FMT=%.7f FORWARD_ONLY=1 compare "August epicycloidal" "810007 ellps=7035 CentralMeridian=10" \
  "+proj=august +lon_0=10 +R=6371000" 1 1 -160 180 20 -85 85 10
TOL=1e-6 FMT=%.7f FORWARD_ONLY=1 compare "Larrivee" "810030 ellps=7035 CentralMeridian=10" \
  "+proj=larr +lon_0=10 +R=6371000" 1 1 -160 180 20 -85 85 10

# The second half of the world projections, on the sphere to 1e-6 m; W is the usual world grid.
W="1 1 -160 180 20 -85 85 10"
# Van der Grinten I, II and IV: PROJ's closed forms subtract nearly equal large numbers near the
# central meridian and the equator (I: 2 micrometres 10 degrees out, 9 mm 2 degrees out, metres
# within a tenth of a degree), and II adds 1e-10 under its root (200 m at the equator, 3.5 cm
# at 5 degrees, 2 mm at 45). Ours finds the circles' crossing there without cancelling and is held to 1e-6 m
# against a 50-digit evaluation of the same formulas in the unit tests; here PROJ holds them to
# its own digits.
TOL=1e-5 FMT=%.7f compare "Van der Grinten I" "810065 ellps=7035 CentralMeridian=10 FalseEasting=1000" \
  "+proj=vandg +lon_0=10 +x_0=1000 +R=6371000" 1 1 -160 180 20 -85 85 5
world "Wagner II" "810069 ellps=7035 CentralMeridian=10" "+proj=wag2 +lon_0=10 +R=6371000" $W
world "Wagner III" "810070 ellps=7035 CentralMeridian=10 StandardParallel_1=30" \
  "+proj=wag3 +lon_0=10 +lat_ts=30 +R=6371000" $W
world "Winkel I" "810072 ellps=7035 CentralMeridian=10 StandardParallel_1=50" \
  "+proj=wink1 +lon_0=10 +lat_ts=50 +R=6371000" $W
world "Collignon" "810083 ellps=7035 CentralMeridian=10" "+proj=collg +lon_0=10 +R=6371000" $W
world "Craster parabolic" "810084 ellps=7035 CentralMeridian=10" "+proj=crast +lon_0=10 +R=6371000" $W
world "Fahey" "810085 ellps=7035 CentralMeridian=10" "+proj=fahey +lon_0=10 +R=6371000" $W
world "Foucaut sinusoidal" "810086 ellps=7035 CentralMeridian=10" \
  "+proj=fouc_s +lon_0=10 +n=0.75 +R=6371000" $W
world "Gall stereographic" "810088 ellps=7035 CentralMeridian=10" "+proj=gall +lon_0=10 +R=6371000" $W
world "Hatano" "810091 ellps=7035 CentralMeridian=10" "+proj=hatano +lon_0=10 +R=6371000" $W
world "Flat-polar quartic" "810093 ellps=7035 CentralMeridian=10" "+proj=mbtfpq +lon_0=10 +R=6371000" $W
world "Flat-polar parabolic" "810094 ellps=7035 CentralMeridian=10" "+proj=mbtfpp +lon_0=10 +R=6371000" $W
world "Flat-polar sine 2" "810095 ellps=7035 CentralMeridian=10" "+proj=mbt_fps +lon_0=10 +R=6371000" $W
world "Putnins P2" "810096 ellps=7035 CentralMeridian=10" "+proj=putp2 +lon_0=10 +R=6371000" $W
world "Putnins P3" "810097 ellps=7035 CentralMeridian=10" "+proj=putp3 +lon_0=10 +R=6371000" $W
world "Putnins P3'" "810098 ellps=7035 CentralMeridian=10" "+proj=putp3p +lon_0=10 +R=6371000" $W
world "Putnins P4'" "810099 ellps=7035 CentralMeridian=10" "+proj=putp4p +lon_0=10 +R=6371000" $W
world "Werenskiold I" "810100 ellps=7035 CentralMeridian=10" "+proj=weren +lon_0=10 +R=6371000" $W
world "Putnins P5" "810101 ellps=7035 CentralMeridian=10" "+proj=putp5 +lon_0=10 +R=6371000" $W
world "Putnins P5'" "810102 ellps=7035 CentralMeridian=10" "+proj=putp5p +lon_0=10 +R=6371000" $W
world "Putnins P6" "810103 ellps=7035 CentralMeridian=10" "+proj=putp6 +lon_0=10 +R=6371000" $W
world "Putnins P6'" "810104 ellps=7035 CentralMeridian=10" "+proj=putp6p +lon_0=10 +R=6371000" $W
world "Kavraisky V" "810106 ellps=7035 CentralMeridian=10" "+proj=kav5 +lon_0=10 +R=6371000" $W
world "Quartic authalic" "810107 ellps=7035 CentralMeridian=10" "+proj=qua_aut +lon_0=10 +R=6371000" $W
world "Flat-polar sine 1" "810108 ellps=7035 CentralMeridian=10" "+proj=mbt_s +lon_0=10 +R=6371000" $W
world "Foucaut" "810109 ellps=7035 CentralMeridian=10" "+proj=fouc +lon_0=10 +R=6371000" $W
world "Urmaev flat-polar sinusoidal" "810113 ellps=7035 CentralMeridian=10 ScaleFactor=0.6" \
  "+proj=urmfps +lon_0=10 +n=0.6 +R=6371000" $W
world "Wagner I" "810114 ellps=7035 CentralMeridian=10" "+proj=wag1 +lon_0=10 +R=6371000" $W
world "Nell" "810115 ellps=7035 CentralMeridian=10" "+proj=nell +lon_0=10 +R=6371000" $W
world "Nell-Hammer" "810116 ellps=7035 CentralMeridian=10" "+proj=nell_h +lon_0=10 +R=6371000" \
  1 1 -160 180 20 -65 65 5
world "Transverse cylindrical equal-area" \
  "810111 ellps=7035 CentralMeridian=10 LatitudeOfOrigin=20 ScaleFactor=0.9" \
  "+proj=tcea +lon_0=10 +lat_0=20 +k_0=0.9 +R=6371000" 1 1 -70 90 10 -85 85 10
world "Two-point equidistant" \
  "810064 ellps=7035 LongitudeOfPoint_1=-40 LatitudeOfPoint_1=30 LongitudeOfPoint_2=50 LatitudeOfPoint_2=50" \
  "+proj=tpeqd +lon_1=-40 +lat_1=30 +lon_2=50 +lat_2=50 +R=6371000" 1 1 -160 180 20 5 85 10
world "Oblique cylindrical equal-area, two points" \
  "810075 ellps=7035 LongitudeOfPoint_1=-40 LatitudeOfPoint_1=30 LongitudeOfPoint_2=50 LatitudeOfPoint_2=50" \
  "+proj=ocea +lon_1=-40 +lat_1=30 +lon_2=50 +lat_2=50 +R=6371000" 1 1 -170 180 10 -85 85 5
world "Oblique cylindrical equal-area, azimuth" \
  "810074 ellps=7035 LatitudeOfOrigin=40 LongitudeOfCenter=20 Azimuth=60" \
  "+proj=ocea +lat_0=40 +lonc=20 +alpha=60 +R=6371000" 1 1 -150 180 10 -85 85 5
world "Oblated equal-area" \
  "810076 ellps=7035 CentralMeridian=-95 LatitudeOfOrigin=48 XScale=1.33 YScale=2.27 XYPlaneRotation=13.95" \
  "+proj=oea +lon_0=-95 +lat_0=48 +m=1.33 +n=2.27 +theta=13.95 +R=6371000" 1 1 -150 -40 10 10 85 5
world "International Map of the World polyconic" \
  "810119 ellps=7035 CentralMeridian=10 StandardParallel_1=30 StandardParallel_2=45" \
  "+proj=imw_p +lon_0=10 +lat_1=30 +lat_2=45 +R=6371000" 1 1 -20 40 5 5 70 5
# PROJ turns the result only when asked (+ns); ours always turns it.
world "Bipolar oblique conic conformal" "810081 ellps=7035 CentralMeridian=-90 LatitudeOfOrigin=10" \
  "+proj=bipc +ns +lon_0=-90 +R=6371000" 1 1 -108 -72 4 -8 28 4
# Forward-only classes: the forward alone.
fwd() { TOL=1e-6 FMT=%.7f FORWARD_ONLY=1 compare "$@"; }
# II from 15 degrees of latitude on, where PROJ's added 1e-10 moves points by 1.2 cm or less.
TOL=0.02 FMT=%.7f FORWARD_ONLY=1 compare "Van der Grinten II, north" \
  "810066 ellps=7035 CentralMeridian=10" "+proj=vandg2 +lon_0=10 +R=6371000" 1 1 -160 180 20 15 85 10
TOL=0.02 FMT=%.7f FORWARD_ONLY=1 compare "Van der Grinten II, south" \
  "810066 ellps=7035 CentralMeridian=10" "+proj=vandg2 +lon_0=10 +R=6371000" 1 1 -160 180 20 -85 -15 10
fwd "Van der Grinten III" "810067 ellps=7035 CentralMeridian=10" "+proj=vandg3 +lon_0=10 +R=6371000" $W
fwd "Van der Grinten IV" "810068 ellps=7035 CentralMeridian=10" "+proj=vandg4 +lon_0=10 +R=6371000" $W
fwd "Wagner VII" "810071 ellps=7035 CentralMeridian=10" "+proj=wag7 +lon_0=10 +R=6371000" $W
fwd "Winkel II" "810073 ellps=7035 CentralMeridian=10 StandardParallel_1=40" \
  "+proj=wink2 +lon_0=10 +lat_1=40 +R=6371000" $W
fwd "Bacon globular" "810078 ellps=7035 CentralMeridian=10" "+proj=bacon +lon_0=10 +R=6371000" $W
fwd "Apian globular I" "810079 ellps=7035 CentralMeridian=10" "+proj=apian +lon_0=10 +R=6371000" $W
fwd "Ortelius oval" "810080 ellps=7035 CentralMeridian=10" "+proj=ortel +lon_0=10 +R=6371000" $W
fwd "Boggs eumorphic" "810082 ellps=7035 CentralMeridian=10" "+proj=boggs +lon_0=10 +R=6371000" $W
fwd "Ginsburg VIII" "810087 ellps=7035 CentralMeridian=10" "+proj=gins8 +lon_0=10 +R=6371000" $W
fwd "Lagrange" "810089 ellps=7035 CentralMeridian=10" \
  "+proj=lagrng +lon_0=10 +W=1 +lat_1=28.64788975654116 +R=6371000" 1 1 -160 160 20 -85 85 10
fwd "Hammer" "810090 ellps=7035 CentralMeridian=10" "+proj=hammer +lon_0=10 +R=6371000" $W
fwd "Laskowski" "810092 ellps=7035 CentralMeridian=10" "+proj=lask +lon_0=10 +R=6371000" $W
fwd "Urmaev V" "810112 ellps=7035 CentralMeridian=10" \
  "+proj=urm5 +lon_0=10 +n=0.8 +q=1 +alpha=28.64788975654116 +R=6371000" $W
fwd "Transverse central cylindrical" "810110 ellps=7035 CentralMeridian=10" \
  "+proj=tcc +lon_0=10 +R=6371000" 1 1 -60 80 10 -80 80 10
fwd "Rectangular polyconic" "810105 ellps=7035 CentralMeridian=10 StandardParallel_1=45" \
  "+proj=rpoly +lon_0=10 +lat_ts=45 +R=6371000" $W
fwd "Nicolosi globular" "810117 ellps=7035 CentralMeridian=10" "+proj=nicol +lon_0=10 +R=6371000" \
  1 1 -70 100 10 -85 85 10
fwd "Chamberlin trimetric" "810120 ellps=7035 CentralMeridian=10" \
  "+proj=chamb +lon_0=10 +lat_1=55 +lon_1=150 +lat_2=55 +lon_2=35 +lat_3=10 +lon_3=92.5 +R=6371000" $W

# The whole globe, far from the centre as near it: globe NAME "CRSCONV ARGS" "PROJ ARGS" SX SY
# CENTRE_LON CENTRE_LAT [TOL [REACH [BAND [POLAR]]]] (see proj_compare.py); FORWARD_ONLY
# compares the forward alone; SERIES holds ours to PROJ's forward everywhere, for a class defined by the
# series PROJ's forward evaluates (its inverse series only approximate it far out); ROUTE holds
# ours everywhere to a second route through PROJ (conformal_sphere_route.py), for a class whose
# PROJ operation folds the far side of the globe onto the near one.
globe() {
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" "$5" \
    "${8:-0.001}" "%.6f" "globe${FORWARD_ONLY:+ forward}${SERIES:+ series}${ROUTE:+ route}" "$6" \
    "$7" "${9:-}" "${10:-}" "${11:-}" >>"$cases"
}
# PROJ's somerc and krovak take the angle along the oblique equator, or around the cone, from an
# arc tangent or arc sine alone: a place more than a quarter turn from the centre lands on the
# mirror image of a nearer one, which PROJ's inverse takes to neither (180 W 45 S: PROJ's somerc
# 1178228 417798.9, which its inverse takes to 15.30 E 48.65 N; ours and the route 20061412.46
# 417798.92, which PROJ's inverse takes to 14.75 E 45 S). Ours is held to PROJ where PROJ's
# round trip holds, and everywhere to the route. Beyond half a turn over B from the central
# meridian (179.87 degrees for the Swiss grid, 179.89 for Krovak) the conformal sphere's
# longitude, B times the ellipsoid's, passes half a turn and ours refuses (the reach).
ROUTE=1 globe "Swiss oblique Mercator" "9814 ellps=7004" \
  "+proj=somerc +lat_0=46.952191667 +lon_0=7.4395375 +x_0=600000 +y_0=200000 +ellps=bessel" \
  1 1 7.44 46.95 0.001 179.86
ROUTE=1 globe "Swiss oblique Mercator, sphere" "9814 ellps=7035 LatitudeOfCenter=-30 LongitudeOfCenter=-60" \
  "+proj=somerc +lat_0=-30 +lon_0=-60 +x_0=600000 +y_0=200000 +R=6371000" 1 1 -60 -30
globe "Bipolar oblique conic conformal" "810081 ellps=7035 CentralMeridian=-90" \
  "+proj=bipc +ns +lon_0=-90 +R=6371000" 1 1 -90 0
ROUTE=1 globe "Krovak" "9819 ellps=7004" \
  "+proj=krovak +lat_0=49.5 +lon_0=24.8333333333333 +alpha=30.2881397527778 +k=0.9999 +ellps=bessel" \
  1 1 24.83 49.5 0.001 179.88
ROUTE=1 globe "Krovak north oriented" "1041 ellps=7004" \
  "+proj=krovak +lat_0=49.5 +lon_0=24.8333333333333 +alpha=30.2881397527778 +k=0.9999 +ellps=bessel" \
  1 1 24.83 49.5 0.001 179.88
# Next to the equator PROJ's construction subtracts nearly equal large numbers and loses some
# millimetres (2.6 mm at 1e-5 degree), its inverse the same: compared beyond a thousandth of a
# degree of it.
globe "International Map of the World polyconic" \
  "810119 ellps=7035 CentralMeridian=10 StandardParallel_1=30 StandardParallel_2=45" \
  "+proj=imw_p +lon_0=10 +lat_1=30 +lat_2=45 +R=6371000" 1 1 10 37.5 0.001 180 0.001
globe "International Map of the World polyconic, southern ellipsoid" \
  "810119 ellps=7030 CentralMeridian=-60 StandardParallel_1=-4 StandardParallel_2=-8" \
  "+proj=imw_p +lon_0=-60 +lat_1=-4 +lat_2=-8 +ellps=WGS84" 1 1 -60 -6
globe "Nell-Hammer" "810116 ellps=7035 CentralMeridian=10" "+proj=nell_h +lon_0=10 +R=6371000" \
  1 1 10 0
globe "Mercator A" "9804 ellps=7004 CentralMeridian=110 ScaleFactor=0.997 FalseEasting=3900000" \
  "+proj=merc +lon_0=110 +k=0.997 +x_0=3900000 +ellps=bessel" 1 1 110 0
globe "Mercator, sphere" "9841 CentralMeridian=-20" "+proj=merc +lon_0=-20 +a=6378137 +b=6378137" \
  1 1 -20 0
globe "Central cylindrical" "810011 ellps=7030 CentralMeridian=10" "+proj=cc +lon_0=10 +R=6378137" \
  1 1 10 0
# Beyond a quarter turn from the central meridian the ellipsoid's series runs off by thousands of
# kilometres and folds over itself: ours answers where its inverse, walking from the inverse
# series' place over the globe, names the place back, as PROJ's does.
globe "Cassini-Soldner" "9806 ellps=7001 LatitudeOfOrigin=10 CentralMeridian=-61" \
  "+proj=cass +lat_0=10 +lon_0=-61 +ellps=airy" 1 1 -61 10
globe "Cassini-Soldner, southern" "9806 ellps=7030 LatitudeOfOrigin=-40 CentralMeridian=150" \
  "+proj=cass +lat_0=-40 +lon_0=150 +ellps=WGS84" 1 1 150 -40
globe "Cassini-Soldner, sphere" "9806 ellps=7035 LatitudeOfOrigin=-30 CentralMeridian=20" \
  "+proj=cass +lat_0=-30 +lon_0=20 +R=6371000" 1 1 20 -30
globe "Gnomonic" "810028 ellps=7035 LatitudeOfOrigin=45 CentralMeridian=10" \
  "+proj=gnom +lat_0=45 +lon_0=10 +R=6371000" 1 1 10 45
globe "Azimuthal equidistant, oblique ellipsoid" "810003 ellps=7019 LatitudeOfOrigin=-35 CentralMeridian=150" \
  "+proj=aeqd +lat_0=-35 +lon_0=150 +ellps=GRS80" 1 1 150 -35
globe "Azimuthal equidistant, equatorial ellipsoid" "810003 ellps=7030 CentralMeridian=20" \
  "+proj=aeqd +lon_0=20 +ellps=WGS84" 1 1 20 0
# Next to the centre PROJ's polar radius is the root of a difference of nearly equal numbers
# (3.2 mm off at 89.9999 S, where ours is within 0.1 mm of a 40-digit evaluation): held to 4 mm.
globe "Lambert azimuthal equal-area, south polar" \
  "9821 ellps=7030 LatitudeOfOrigin=-90 FalseEasting=1000 FalseNorthing=2000" \
  "+proj=laea +lat_0=-90 +x_0=1000 +y_0=2000 +ellps=WGS84" 1 1 0 -90 0.004
globe "Albers" "9822 ellps=7019 StandardParallel_1=29.5 StandardParallel_2=45.5 LatitudeOfOrigin=23 CentralMeridian=-96" \
  "+proj=aea +lat_1=29.5 +lat_2=45.5 +lat_0=23 +lon_0=-96 +ellps=GRS80" 1 1 -96 23
globe "Albers, southern" "9822 ellps=7030 StandardParallel_1=-18 StandardParallel_2=-36 LatitudeOfOrigin=-32 CentralMeridian=132" \
  "+proj=aea +lat_1=-18 +lat_2=-36 +lat_0=-32 +lon_0=132 +ellps=WGS84" 1 1 132 -32
globe "Lambert equal-area conic" "810002 ellps=7030 StandardParallel_1=40 LatitudeOfOrigin=30 CentralMeridian=10" \
  "+proj=leac +lat_1=40 +lat_0=30 +lon_0=10 +ellps=WGS84" 1 1 10 30
globe "Oblique stereographic, north pole" "9809 ellps=7004 LatitudeOfOrigin=90 CentralMeridian=5" \
  "+proj=sterea +lat_0=90 +lon_0=5 +ellps=bessel" 1 1 5 90
globe "Oblique stereographic, south pole" "9809 ellps=7004 LatitudeOfOrigin=-90" \
  "+proj=sterea +lat_0=-90 +ellps=bessel" 1 1 0 -90
globe "Werner, ellipsoid" "810009 ellps=7030 CentralMeridian=10" \
  "+proj=bonne +lat_1=90 +lon_0=10 +ellps=WGS84" 1 1 10 90
globe "Werner" "810009 ellps=7035 CentralMeridian=10" "+proj=bonne +lat_1=90 +lon_0=10 +R=6371000" \
  1 1 10 90
globe "Bonne, southern" "9827 ellps=7030 StandardParallel_1=-40 CentralMeridian=10" \
  "+proj=bonne +lat_1=-40 +lon_0=10 +ellps=WGS84" 1 1 10 -40
globe "Bonne, southern sphere" "9827 ellps=7035 StandardParallel_1=-30" \
  "+proj=bonne +lat_1=-30 +R=6371000" 1 1 0 -30
# Within a hundredth of a degree of P6's pointed poles PROJ's Newton's steps, whose slope
# vanishes there, lose millimetres (0.108 m at 1e-7 degree from the south pole); at 89.6 degrees
# PROJ is right to 1e-7 m.
globe "Putnins P6" "810103 ellps=7035 CentralMeridian=10" "+proj=putp6 +lon_0=10 +R=6371000" \
  1 1 10 0 1e-6 180 0 0.01
globe "Putnins P6'" "810104 ellps=7035 CentralMeridian=10" "+proj=putp6p +lon_0=10 +R=6371000" \
  1 1 10 0 1e-6
# Next to the centre PROJ's u, less its offset of a quarter turn of the central line, keeps
# only 5 mm (0.0360 m for a place 0.0312 m west of the centre, where ours gives 0.031193 and the
# ellipsoid's radius of the parallel 0.031194): held to 6 mm.
globe "Hotine oblique Mercator B, azimuth 90" \
  "9815 ellps=7030 LatitudeOfCenter=30 LongitudeOfCenter=10 Azimuth=90 XYPlaneRotation=90 ScaleFactor=1" \
  "+proj=omerc +lat_0=30 +lonc=10 +alpha=90 +gamma=90 +k=1 +ellps=WGS84" 1 1 10 30 0.006
globe "Hotine oblique Mercator B, azimuth -90" \
  "9815 ellps=7030 LatitudeOfCenter=-50 LongitudeOfCenter=-70 Azimuth=-90 XYPlaneRotation=-90 ScaleFactor=1" \
  "+proj=omerc +lat_0=-50 +lonc=-70 +alpha=-90 +gamma=-90 +k=1 +ellps=WGS84" 1 1 -70 -50
# Van der Grinten I, II and IV and the globulars lose digits in PROJ next to the central
# meridian and the equator (see the grid cases above): compared beyond 10 degrees of them (a
# tenth of a degree for the globulars). II keeps PROJ's 1e-10 under its root (1.8 cm there).
globe "Van der Grinten I" "810065 ellps=7035 CentralMeridian=10" "+proj=vandg +lon_0=10 +R=6371000" \
  1 1 10 0 1e-5 180 10
FORWARD_ONLY=1 globe "Ortelius oval" "810080 ellps=7035 CentralMeridian=10" \
  "+proj=ortel +lon_0=10 +R=6371000" 1 1 10 0 1e-6 180 0.1
FORWARD_ONLY=1 globe "Bacon globular" "810078 ellps=7035 CentralMeridian=10" \
  "+proj=bacon +lon_0=10 +R=6371000" 1 1 10 0 1e-6 180 0.1
FORWARD_ONLY=1 globe "Apian globular I" "810079 ellps=7035 CentralMeridian=10" \
  "+proj=apian +lon_0=10 +R=6371000" 1 1 10 0 1e-6 180 0.1
FORWARD_ONLY=1 globe "Rectangular polyconic, southern" "810105 ellps=7035 CentralMeridian=10 StandardParallel_1=-45" \
  "+proj=rpoly +lon_0=10 +lat_ts=-45 +R=6371000" 1 1 10 0 1e-6
globe "Oblated equal-area" \
  "810076 ellps=7035 CentralMeridian=-95 LatitudeOfOrigin=48 XScale=1.33 YScale=2.27 XYPlaneRotation=13.95" \
  "+proj=oea +lon_0=-95 +lat_0=48 +m=1.33 +n=2.27 +theta=13.95 +R=6371000" 1 1 -95 48 1e-6
FORWARD_ONLY=1 globe "Van der Grinten II" "810066 ellps=7035 CentralMeridian=10" \
  "+proj=vandg2 +lon_0=10 +R=6371000" 1 1 10 0 0.02 180 10
FORWARD_ONLY=1 globe "Van der Grinten III" "810067 ellps=7035 CentralMeridian=10" \
  "+proj=vandg3 +lon_0=10 +R=6371000" 1 1 10 0 1e-6 180 10
# Within 1e-5 degree of the poles IV's root shrinks with the colatitude and PROJ's closed form
# keeps only its last digits (4 cm off at 1e-6 degree): ours is held there to a 50-digit
# evaluation in the unit tests.
FORWARD_ONLY=1 globe "Van der Grinten IV" "810068 ellps=7035 CentralMeridian=10" \
  "+proj=vandg4 +lon_0=10 +R=6371000" 1 1 10 0 1e-6 180 10 1e-5
globe "Robinson" "810060 ellps=7035 CentralMeridian=10" "+proj=robin +lon_0=10 +R=6371000" \
  1 1 10 0 1e-6
# Classes that once moved places beyond their regions onto the edge: places where they lie as
# far as the formula names them, refused beyond.
globe "New Zealand Map Grid (globe)" "9811 ellps=7022" \
  "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl" 1 1 173 -41
globe "Modified stereographic, 50 states" "810038 ellps=7008" "+proj=gs50 +ellps=clrk66" 1 1 -120 45
globe "Modified stereographic, 50 states, sphere" "810038 ellps=7035" "+proj=gs50 +R=6370997" \
  1 1 -120 45
globe "Modified stereographic, 48 states" "810037 ellps=7035" "+proj=gs48 +R=6370997" 1 1 -96 39
globe "Modified stereographic, Alaska" "810039 ellps=7008" "+proj=alsk +ellps=clrk66" 1 1 -152 64
globe "Miller oblated stereographic" "810035 ellps=7035" "+proj=mil_os +R=6371000" 1 1 20 18
globe "Lee oblated stereographic" "810036 ellps=7035" "+proj=lee_os +R=6371000" 1 1 -165 -10
globe "Murdoch II" "810050 ellps=7035" "+proj=murd2 +lat_1=29.5 +lat_2=45.5 +R=6371000" 1 1 0 37.5
globe "Perspective conic" "810053 ellps=7035 StandardParallel_1=-50 StandardParallel_2=-20 CentralMeridian=40" \
  "+proj=pconic +lat_1=-50 +lat_2=-20 +lon_0=40 +R=6371000" 1 1 40 -35
globe "Transverse cylindrical equal-area" \
  "810111 ellps=7035 CentralMeridian=-130 ScaleFactor=0.9" "+proj=tcea +lon_0=-130 +k_0=0.9 +R=6371000" \
  1 1 -130 0
SERIES=1 globe "Laborde oblique Mercator (globe)" \
  "810121 ellps=7022 ScaleFactor=0.9995 FalseEasting=400000 FalseNorthing=800000" \
  "+proj=labrd +lat_0=-18.9 +lon_0=46.43722917 +azi=18.9 +k_0=0.9995 +x_0=400000 +y_0=800000 +ellps=intl" \
  1 1 46.44 -18.9
SERIES=1 globe "Laborde oblique Mercator, northern, azimuth -35" \
  "810121 ellps=7030 LatitudeOfOrigin=50 CentralMeridian=-100 Azimuth=-35 ScaleFactor=1" \
  "+proj=labrd +lat_0=50 +lon_0=-100 +azi=-35 +k_0=1 +ellps=WGS84" 1 1 -100 50
SERIES=1 globe "Laborde oblique Mercator, far south sphere across the antimeridian" \
  "810121 ellps=7035 LatitudeOfOrigin=-70 CentralMeridian=170 Azimuth=70 ScaleFactor=0.9" \
  "+proj=labrd +lat_0=-70 +lon_0=170 +azi=70 +k_0=0.9 +R=6371000" 1 1 170 -70
globe "American polyconic (globe)" "9818 ellps=7030 LatitudeOfOrigin=30 CentralMeridian=-54" \
  "+proj=poly +lat_0=30 +lon_0=-54 +ellps=WGS84" 1 1 -54 30
globe "American polyconic, sphere (globe)" "9818 ellps=7035 LatitudeOfOrigin=30 CentralMeridian=-96" \
  "+proj=poly +lat_0=30 +lon_0=-96 +R=6371000" 1 1 -96 30
globe "Polar stereographic A (globe)" \
  "9810 ellps=7030 LatitudeOfOrigin=90 ScaleFactor=0.994 FalseEasting=2000000 FalseNorthing=2000000" \
  "+proj=stere +lat_0=90 +k=0.994 +x_0=2000000 +y_0=2000000 +ellps=WGS84" 1 1 0 90

/usr/bin/python3 "$(dirname "$0")/proj_compare.py" "$crsconv" "$cases"
