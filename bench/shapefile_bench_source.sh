# Sourced by the shapefile benchmarks (shapefile_import_bench.sh, shapefile_read_bench.sh): they
# need ogr2ogr, and make_shapefile_source WORK FEATURES makes their source WORK/features.shp once
# from generated data with ogr2ogr, FEATURES small squares with five attributes of four types; it
# is made anew only when WORK/count does not say FEATURES.
command -v ogr2ogr >/dev/null 2>&1 || { echo "ogr2ogr is not installed" >&2; exit 2; }

make_shapefile_source() {
  local work="$1" features="$2"
  [ -s "$work/features.shp" ] && [ "$(cat "$work/count" 2>/dev/null)" = "$features" ] && return 0
  rm -rf "$work"
  mkdir -p "$work"
  awk -v n="$features" 'BEGIN { srand(11); print "WKT,ID,NAME,VALUE,CLASS,SURVEYED";
    for (i = 1; i <= n; i++) { x = -180 + 360 * rand(); y = -80 + 160 * rand(); d = 0.01 * rand();
      printf "\"POLYGON ((%.6f %.6f,%.6f %.6f,%.6f %.6f,%.6f %.6f,%.6f %.6f))\",%d,feature %d,%.4f,%d,%04d-%02d-%02d\n",
        x, y, x, y + d, x + d, y + d, x + d, y, x, y, i, i, 1000 * rand(), i % 17,
        1990 + i % 30, 1 + i % 12, 1 + i % 28 } }' > "$work/features.csv"
  ogr2ogr -f "ESRI Shapefile" "$work/features.shp" "$work/features.csv" \
    -oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO -oo AUTODETECT_TYPE=YES -a_srs EPSG:4326
  rm "$work/features.csv"
  echo "$features" > "$work/count"
}
