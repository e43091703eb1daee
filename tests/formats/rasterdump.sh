#!/usr/bin/env bash
# rasterdump FILE [--scale N]: PPM headers and sizes per scale, exit codes of refused and broken
# and cut files, scales not applied and usage errors, one picture against djpeg's when djpeg is
# installed, a PNG opened through its raster layer, and hostile TIFF and PNG files and side
# files (from the fuzz corpora) refused, or read with the loss reported; --copy through the
# writers.
set -euo pipefail
rasterdump="$1"
data="$2"
corpus="$3"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

expect() {
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n got: %s\n want: %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

# The pictures are 37 × 29; scale N gives ceil(37/N) × ceil(29/N).
for scale in 1 2 4 8; do
  "$rasterdump" "$data/small_420.jpg" --scale "$scale" > "$scratch/out.ppm"
  w=$(( (37 + scale - 1) / scale )); h=$(( (29 + scale - 1) / scale ))
  expect "header at scale $scale" "$(head -n 2 "$scratch/out.ppm" | tr '\n' ' ')" \
    "P6 $w $h "
  expect "size at scale $scale" "$(stat -c %s "$scratch/out.ppm")" \
    "$(( w * h * 3 + ${#w} + ${#h} + 9 ))"
done

printf 'not a picture' > "$scratch/bad.jpg"
status=0; "$rasterdump" "$scratch/bad.jpg" --scale 1 > /dev/null 2> "$scratch/err" || status=$?
expect "refused file exit" "$status" 1
expect "refused file message" "$(grep -c 'result code 68' "$scratch/err")" 1
# Through the layer the refusal is the layer's reading error with the decoder's code.
status=0; "$rasterdump" "$scratch/bad.jpg" > /dev/null 2> "$scratch/err" || status=$?
expect "refused layer exit" "$status" 1
expect "refused layer message" "$(grep -c '0031 .*(code 68)' "$scratch/err")" 1

for args in "" "--scale" "$data/small_420.jpg --scale 3" "$scratch/missing.jpg" "-x"; do
  status=0; "$rasterdump" $args > /dev/null 2>&1 || status=$?
  expect "usage error for '$args'" "$status" 2
done

# Broken copies of a good picture: every stream the decoder stops on is reported with exit 1.
/usr/bin/python3 - "$data/small_420.jpg" "$scratch" <<'PY'
import sys
src, out = sys.argv[1], sys.argv[2]
data = bytearray(open(src, 'rb').read())
sof = data.index(b'\xff\xc0')
sos = data.index(b'\xff\xda')
def save(name, b):
    open(f"{out}/{name}.jpg", 'wb').write(bytes(b))
b = bytearray(data); b[sof + 11] = 3; save("undefined_quant", b)          # component 1: table 3
b = bytearray(data); b[sos + 5] = 9; save("missing_component", b)         # scan names id 9
seg = data[sof:sof + 2 + (data[sof + 2] << 8 | data[sof + 3])]
save("two_frames", data[:sos] + seg + data[sos:])
b = bytearray(data); dht = b.index(b'\xff\xc4'); b[dht + 5:dht + 21] = bytes([0] * 15 + [200])
save("bad_huffman", b)
PY
# Progressive scans whose parameters cannot be: the spectral band reversed, the bit position
# past the sample's bits.
/usr/bin/python3 - "$data/small_progressive.jpg" "$scratch" <<'PY'
import sys
src, out = sys.argv[1], sys.argv[2]
data = bytearray(open(src, 'rb').read())
scans = [i for i in range(len(data) - 1) if data[i] == 0xFF and data[i + 1] == 0xDA]
at = scans[1] + 5 + 2 * data[scans[1] + 4]  # Ss, Se, Ah/Al of the second scan
b = bytearray(data); b[at:at + 2] = bytes([40, 20]); open(f"{out}/progressive_band.jpg", 'wb').write(b)
b = bytearray(data); b[at + 2] = 0xEE; open(f"{out}/progressive_bits.jpg", 'wb').write(b)
PY
for broken in undefined_quant missing_component two_frames bad_huffman progressive_band \
              progressive_bits; do
  status=0; "$rasterdump" "$scratch/$broken.jpg" --scale 1 > /dev/null 2> "$scratch/err" ||
    status=$?
  expect "$broken: exit" "$status" 1
  expect "$broken: message" "$(grep -c 'result code' "$scratch/err")" 1
  # Through the raster layer (the chart's path) the loss is reported just as well.
  status=0; "$rasterdump" "$scratch/$broken.jpg" > /dev/null 2> "$scratch/err" || status=$?
  expect "$broken through the layer: exit" "$status" 1
  expect "$broken through the layer: message" "$(grep -c 'code [0-9]' "$scratch/err")" 1
done

# Cut copies: the premature end is said and the picture, filled past the cut, is still written.
size=$(stat -c %s "$data/small_420.jpg")
for keep in 700 800 $((size - 5)); do
  head -c "$keep" "$data/small_420.jpg" > "$scratch/cut.jpg"
  status=0; "$rasterdump" "$scratch/cut.jpg" --scale 1 > "$scratch/out.ppm" 2> "$scratch/err" ||
    status=$?
  expect "cut at $keep: exit" "$status" 1
  expect "cut at $keep: message" "$(grep -c 'premature end' "$scratch/err")" 1
  expect "cut at $keep: picture written" "$(stat -c %s "$scratch/out.ppm")" "$((37 * 29 * 3 + 13))"
  status=0; "$rasterdump" "$scratch/cut.jpg" > "$scratch/out.ppm" 2> "$scratch/err" || status=$?
  expect "cut at $keep through the layer: exit" "$status" 1
  expect "cut at $keep through the layer: message" "$(grep -c 'premature end' "$scratch/err")" 1
  expect "cut at $keep through the layer: picture written" "$(stat -c %s "$scratch/out.ppm")" \
    "$((37 * 29 * 3 + 13))"
done
for keep in 400 600; do  # in a scan header, in a scan's data
  head -c "$keep" "$data/small_progressive.jpg" > "$scratch/cut.jpg"
  status=0; "$rasterdump" "$scratch/cut.jpg" --scale 1 > /dev/null 2> "$scratch/err" || status=$?
  expect "cut progressive at $keep: exit" "$status" 1
  expect "cut progressive at $keep: message" "$(grep -c 'premature end' "$scratch/err")" 1
  status=0; "$rasterdump" "$scratch/cut.jpg" > /dev/null 2> "$scratch/err" || status=$?
  expect "cut progressive at $keep through the layer: exit" "$status" 1
done

# A scale the decoder does not apply to a progressive picture is said, not silently ignored.
status=0; "$rasterdump" "$data/small_progressive.jpg" --scale 2 > /dev/null 2> "$scratch/err" ||
  status=$?
expect "progressive at scale 2: exit" "$status" 1
expect "progressive at scale 2: message" "$(grep -c 'does not scale' "$scratch/err")" 1
"$rasterdump" "$data/small_progressive.jpg" --scale 1 > /dev/null

if command -v djpeg > /dev/null 2>&1; then
  "$rasterdump" "$data/small_444.jpg" --scale 1 > "$scratch/ours.ppm"
  djpeg -ppm -outfile "$scratch/ref.ppm" "$data/small_444.jpg"
  expect "the picture djpeg decodes" \
    "$(cmp "$scratch/ours.ppm" "$scratch/ref.ppm" > /dev/null && echo same)" same
fi

# A PNG through its layer: the picture at its own size, pure black written as (1, 1, 1) as the
# raster layers render pictures.
/usr/bin/python3 - "$scratch/p.png" <<'PY'
import struct, sys, zlib
w, h = 5, 3
rows = b''.join(b'\0' + bytes(v for x in range(w) for v in (40 * x, 60 * y, 0)) for y in range(h))
def chunk(t, b):
    return struct.pack('>I', len(b)) + t + b + struct.pack('>I', zlib.crc32(t + b))
open(sys.argv[1], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                              + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
PY
"$rasterdump" "$scratch/p.png" > "$scratch/png.ppm"
expect "png header" "$(head -n 2 "$scratch/png.ppm" | tr '\n' ' ')" "P6 5 3 "
expect "png pixels" "$(tail -c 45 "$scratch/png.ppm" | od -An -v -tu1 | tr -s ' \n' ' ')" \
  " 1 1 1 40 0 0 80 0 0 120 0 0 160 0 0 0 60 0 40 60 0 80 60 0 120 60 0 160 60 0 0 120 0 40 120 0 80 120 0 120 120 0 160 120 0 "

# A TIFF taller than the tool's 256-row bands: every row comes out once, in order, equal to the
# stored pixels (no pixel is pure black, which the raster layers write as (1, 1, 1)).
/usr/bin/python3 - "$scratch/t.tif" "$scratch/t_ref.ppm" <<'PY'
import struct, sys
w, h = 7, 300
pix = bytes(v for y in range(h) for x in range(w) for v in (1 + y % 255, 1 + (y // 255) * 40 + x, 200))
entries = [(256, 4, 1, w), (257, 4, 1, h), (258, 3, 3, 0), (259, 3, 1, 1),
           (262, 3, 1, 2), (273, 4, 1, 0), (277, 3, 1, 3), (278, 4, 1, h), (279, 4, 1, len(pix))]
ifd_at = 8
bits_at = ifd_at + 2 + 12 * len(entries) + 4
data_at = bits_at + 6
ifd = struct.pack('<H', len(entries))
for tag, typ, count, value in entries:
    value = {258: bits_at, 273: data_at}.get(tag, value)
    ifd += struct.pack('<HHI', tag, typ, count) + (struct.pack('<HH', value, 0) if typ == 3 and count == 1 else struct.pack('<I', value))
open(sys.argv[1], 'wb').write(b'II*\0' + struct.pack('<I', ifd_at) + ifd + b'\0' * 4 + struct.pack('<HHH', 8, 8, 8) + pix)
open(sys.argv[2], 'wb').write(b'P6\n%d %d\n255\n' % (w, h) + pix)
PY
"$rasterdump" "$scratch/t.tif" > "$scratch/t.ppm"
expect "tiff rows across bands" "$(cmp "$scratch/t.ppm" "$scratch/t_ref.ppm" > /dev/null && echo same)" same

# Hostile files: refused outright (sizes no data can back, a chunk longer than the file), or
# read with the strip that lost data named and exit 1, the picture still written whole.
refused() {  # file, words the message must hold
  status=0; "$rasterdump" "$1" > /dev/null 2> "$scratch/err" || status=$?
  expect "$(basename "$1"): exit" "$status" 1
  expect "$(basename "$1"): message" "$(grep -c -- "$2" "$scratch/err")" 1
}
refused "$corpus/tiff_layer/huge_rgb_one_short_strip.tif" "0997"
refused "$corpus/tiff_layer/million_square_rgb_short_strip.tif" "0997"
refused "$corpus/tiff_layer/lzw_one_bit_many_samples.tif" "0997"
# Pages past the picture caps whose strips hold too few bytes for them (sparse, tiled, BigTIFF,
# separate planes, fax): refused before any row is read.
for file in huge_sparse_rgb huge_sparse_rgb_many_strips million_sparse_bigtiff \
            bigtiff_sparse_tiles planar_sparse_16bit fax_white_huge; do
  refused "$corpus/tiff_layer/$file.tif" "0997"
done
refused "$corpus/png/text_chunk_longer_than_file.png" "0031"
lossy() {  # file, width, height, words the message must hold
  status=0; "$rasterdump" "$1" > "$scratch/lossy.ppm" 2> "$scratch/err" || status=$?
  expect "$(basename "$1"): exit" "$status" 1
  expect "$(basename "$1"): message" "$(grep -c -- "$4" "$scratch/err")" 1
  expect "$(basename "$1"): picture written" "$(stat -c %s "$scratch/lossy.ppm")" \
    "$(($2 * $3 * 3 + ${#2} + ${#3} + 9))"
}
lossy "$corpus/tiff_layer/lzw_damaged_second_strip.tif" 64 32 "strip 1: its LZW data is damaged"
lossy "$corpus/tiff_layer/lzw_strip_count_past_end.tif" 64 32 \
  "strip 1 declares 5726 bytes, the file holds 379"
lossy "$corpus/tiff_layer/plain_strip_count_past_end.tif" 64 32 \
  "strip 0 declares 2048 bytes, the file holds 1536"
lossy "$corpus/tiff_layer/jpeg_undecodable_strips.tif" 16 16 "strip 0: its JPEG data cannot be decoded"
lossy "$corpus/tiff_layer/jpeg_strip_bad_codes.tif" 32 16 "strip 0: its JPEG data holds bad codes"
lossy "$corpus/tiff_layer/fax_group4_bad_code_words.tif" 64 32 \
  "strip 0: its fax code words are damaged"
lossy "$corpus/tiff_layer/colour_map_short_for_8bit.tif" 16 8 \
  "the colour map holds 16 of the 256 colours"
refused "$corpus/tiff_layer/fax_group4_on_8bit_samples.tif" "0997"
# JPEG streams no sound encoder writes (the fuzz corpus's first byte is the target's flags): a
# table that cannot code the picture, a restart interval without its markers, bytes left before
# the end, more scans than any picture needs. Each is reported, decoded or through the layer.
for name in huffman_oversubscribed huffman_empty huffman_all_16_bit \
            restart_interval_without_markers bytes_before_end_of_image \
            progressive_1200_extra_scans; do
  tail -c +2 "$corpus/jpeg_decoder/$name" > "$scratch/$name.jpg"
  for how in "--scale 1" ""; do
    status=0; "$rasterdump" "$scratch/$name.jpg" $how > /dev/null 2> "$scratch/err" || status=$?
    expect "$name $how: exit" "$status" 1
    expect "$name $how: message" "$(grep -c -E 'result code|code [0-9]|damaged JPEG|premature end' "$scratch/err")" 1
  done
done
# GeoTIFF keys that define no usable system (an ellipsoid of no finite size, a transverse
# Mercator of a NaN meridian, codes no registry holds, a user-defined transformation): the
# picture keeps its tags' placement, has no system, and the reason is given with exit 1.
for name in geotiff_nan_semi_major_axis geotiff_tm_nan_meridian geotiff_unknown_pcs \
            geotiff_unknown_datum geotiff_user_defined_transformation; do
  status=0
  "$rasterdump" "$corpus/tiff_layer/$name.tif" --info > "$scratch/info" 2> "$scratch/err" || status=$?
  expect "$name: exit" "$status" 1
  expect "$name: no system" "$(grep '^epsg' "$scratch/info")" "epsg: 0"
  expect "$name: reason" "$(grep -c 'define no usable coordinate system' "$scratch/err")" 1
done
# A world file that places nothing (a pixel size of 1e308) beside a GeoTIFF: reported with exit
# 1, and the GeoTIFF's own placement is kept, as GDAL keeps it.
cp "$corpus/tiff_layer/geotiff_utm_placed_by_tags.tif" "$scratch/w.tif"
tail -c +2 "$corpus/pixel_georeference/world_huge_size" > "$scratch/w.tfw"
status=0; "$rasterdump" "$scratch/w.tif" --info > "$scratch/info" 2> "$scratch/err" || status=$?
expect "world file of 1e308: exit" "$status" 1
expect "world file of 1e308: the tags place the picture" "$(grep '^extent' "$scratch/info")" \
  "extent: 500000 4099880 500120 4100000"
expect "world file of 1e308: reason" "$(grep -c 'the world file w.tfw places nothing' "$scratch/err")" 1
# A registration whose control points are no numbers places nothing: the picture is read and
# placed in pixel units, and the reason is given with exit 1.
cp "$data/small_420.jpg" "$scratch/r.jpg"
printf '%s\n' 'Definition Table' '  File "r.jpg"' '  Type "RASTER"' '  (NAN,200) (0,0) Label "Pt 1",' \
  '  (120,200) (10,0) Label "Pt 2",' '  (100,190) (0,5) Label "Pt 3"' \
  '  CoordSys Earth Projection 1, 104' > "$scratch/r.tab"
status=0; "$rasterdump" "$scratch/r.jpg" --info > "$scratch/info" 2> "$scratch/err" || status=$?
expect "registration with NaN points: exit" "$status" 1
expect "registration with NaN points: pixel units" "$(grep '^extent' "$scratch/info")" \
  "extent: -0.5 -28.5 36.5 0.5"
expect "registration with NaN points: reason" "$(grep -c 'the registration r.tab places nothing' "$scratch/err")" 1

# A CoordSys clause that is cut short, holds a number in another notation, puts a cone's
# parallel at a pole or names a unit no table holds is refused and said: the picture falls back
# to pixel units with exit 1, as for any registration that places nothing.
for clause in 'CoordSys Earth Projection 8, 104, "m", 3' \
              'CoordSys Earth Projection 8, 104, "m", 0x1p1, 0, 0.9996, 500000, 0' \
              'CoordSys Earth Projection 3, 104, "m", 3, 45, 30, 90, 0, 0' \
              'CoordSys NonEarth Units "furlongs"'; do
  printf '%s\n' 'Definition Table' '  File "r.jpg"' '  Type "RASTER"' '  (0,200) (0,0) Label "Pt 1",' \
    '  (120,200) (10,0) Label "Pt 2",' '  (100,190) (0,5) Label "Pt 3"' "  $clause" > "$scratch/r.tab"
  status=0; "$rasterdump" "$scratch/r.jpg" --info > "$scratch/info" 2> "$scratch/err" || status=$?
  expect "$clause: exit" "$status" 1
  expect "$clause: pixel units" "$(grep '^extent' "$scratch/info")" "extent: -0.5 -28.5 36.5 0.5"
  expect "$clause: reason" "$(grep -c 'r.tab places nothing.*CoordSys clause' "$scratch/err")" 1
done

# Metafiles go through the picture loader: the picture at its size at 96 dpi on white, --info
# with the frame and the record counts, damaged files refused with exit 1.
metafiles="$corpus/metafile"
"$rasterdump" "$metafiles/record_families.emf" > "$scratch/emf.ppm"
expect "emf picture header" "$(head -n 2 "$scratch/emf.ppm" | tr '\n' ' ')" "P6 160 120 "
expect "emf picture size" "$(stat -c %s "$scratch/emf.ppm")" "$((160 * 120 * 3 + 15))"
expect "emf corner is white" "$(tail -c 3 "$scratch/emf.ppm" | od -An -tu1 | tr -s ' ')" " 255 255 255"
"$rasterdump" "$metafiles/record_families.wmf" --info > "$scratch/info"
expect "wmf info" "$(grep -E '^(format|frame|size|skipped)' "$scratch/info" | tr '\n' ';')" \
  "format: WMF placeable;frame: 0 0 4233 3175;size: 160 x 120;skipped: 0;"
expect "emf records" "$("$rasterdump" "$metafiles/record_families.emf" --info | grep -c '^drawn: ')" 1
status=0; "$rasterdump" "$metafiles/hostile_huge_frame.emf" > /dev/null 2> "$scratch/err" || status=$?
expect "huge frame: exit" "$status" 1
expect "huge frame: message" "$(grep -c 'not a readable metafile' "$scratch/err")" 1

# Damaged records (too short for their kind, counts or offsets past their end, a size of zero or
# past the end of the file) are skipped and reported with exit 1; what can be drawn is drawn.
for damaged in damaged_records.emf:3 damaged_records.wmf:2 hostile_record_size_zero.emf:1 \
               hostile_record_past_end.emf:1 hostile_record_size_zero.wmf:1; do
  file="${damaged%%:*}"
  for how in "" --info; do
    status=0; "$rasterdump" "$metafiles/$file" $how > "$scratch/out" 2> "$scratch/err" || status=$?
    expect "$file $how: exit" "$status" 1
    expect "$file $how: message" \
      "$(grep -o 'records damaged (.*) and skipped: [0-9]*' "$scratch/err" | grep -o '[0-9]*$')" \
      "${damaged##*:}"
    expect "$file $how: written" "$([ -s "$scratch/out" ] && echo yes)" yes
  done
done

# Pictures asking for more work than one may take are drawn within the caps, and what the caps
# skipped or simplified is reported with exit 1, by the picture and by --info.
for capped in hostile_cost_rle_bitmaps.emf:bitmap\ pixels hostile_cost_dashed_polyline.emf:outlines,\ dashes \
              hostile_cost_clip_rectangles.emf:clip hostile_cost_path_shapes.emf:shapes \
              hostile_cost_every_cost.emf:dashes,\ bitmap\ pixels,\ all\ costs\ together \
              hostile_cost_polygon_corners.emf:outlines; do
  file="${capped%%:*}"
  for how in "" --info; do
    status=0; "$rasterdump" "$metafiles/$file" $how > "$scratch/out" 2> "$scratch/err" || status=$?
    expect "$file $how: exit" "$status" 1
    expect "$file $how: caps" "$(grep -c "caps reached: ${capped##*:})" "$scratch/err")" 1
    expect "$file $how: written" "$([ -s "$scratch/out" ] && echo yes)" yes
  done
done
# An ordinary export of a long polyline (3,000 random points, Inkscape) is drawn whole.
status=0; "$rasterdump" "$metafiles/inkscape_polyline_3000.emf" > /dev/null 2> "$scratch/err" || status=$?
expect "long exported polyline: exit" "$status" 0
expect "capped records in --info" \
  "$("$rasterdump" "$metafiles/hostile_cost_rle_bitmaps.emf" --info 2>/dev/null | grep -E '^(capped|caps reached):' | tr '\n' ';')" \
  "capped: 99;caps reached: bitmap pixels;"

# Files that end before their end record (at a record boundary): drawn, and the loss reported
# with exit 1, by the picture and by --info.
for cut in cut_without_end_record.emf cut_at_record_boundary.emf cut_without_end_record.wmf; do
  for how in "" --info; do
    status=0; "$rasterdump" "$metafiles/$cut" $how > "$scratch/out" 2> "$scratch/err" || status=$?
    expect "$cut $how: exit" "$status" 1
    expect "$cut $how: message" "$(grep -c 'ends before its end record' "$scratch/err")" 1
    expect "$cut $how: written" "$([ -s "$scratch/out" ] && echo yes)" yes
  done
done

# A picture drawn only in EMF+ records comes out blank: said so with exit 1.
status=0; "$rasterdump" "$metafiles/emf_plus_only.emf" > /dev/null 2> "$scratch/err" || status=$?
expect "emf+ only: exit" "$status" 1
expect "emf+ only: message" "$(grep -c 'only in EMF+ records' "$scratch/err")" 1

# --copy saves a picture through the engine's writer of the target's extension: the copy holds
# the same pixels; no writer for the extension, or a missing argument, is a usage error.
for ext in tif png; do
  status=0; "$rasterdump" --copy "$data/small_444.jpg" "$scratch/copy.$ext" 2> "$scratch/err" || status=$?
  expect "copy to .$ext: exit" "$status" 0
  expect "copy to .$ext: pixels" "$("$rasterdump" "$scratch/copy.$ext" | md5sum)" \
    "$("$rasterdump" "$data/small_444.jpg" | md5sum)"
done
for args in "--copy $data/small_444.jpg" "--copy $data/small_444.jpg $scratch/copy.nosuch" \
            "--copy $scratch/missing.jpg $scratch/copy.tif"; do
  status=0; "$rasterdump" $args > /dev/null 2>&1 || status=$?
  expect "copy usage error for '$args'" "$status" 2
done

[ "$failures" -eq 0 ] && echo "rasterdump: all checks passed"
exit "$failures"
