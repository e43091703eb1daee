#!/usr/bin/env bash
# layerdump on hostile drawings: the DXF and DGN seeds of tests/fuzz/corpus that damage data
# (and the valid ones that readers once got wrong, read whole), the DWG seeds of
# tests/fuzz/corpus/dwg_read whose bytes were changed or whose maps and lists were rewritten, and DWG samples of shared/testdata/cad cut short by 1,000 bytes (missing samples fail). Each
# must end with exit code 1 and a message naming what was lost or why the file was refused.
# Usage: layerdump_cad_hostile.sh LAYERDUMP SOURCE_DIR.
source "$(dirname "$0")/layerdump_cad_setup.sh" "$1" "$2" example_2000.dwg DWG
corpus="$2/tests/fuzz/corpus/dxf_read"

# expect FILE PATTERN: exit code 1 and PATTERN on standard error.
expect() {
  "$layerdump" "$1" >"$work/out" 2>"$work/err"
  local code=$?
  if [ "$code" = 1 ] && grep -q "$2" "$work/err"; then
    echo "ok $(basename "$1"): $(head -1 "$work/err")"
  else
    echo "FAIL $(basename "$1"): exit $code, stderr: $(head -2 "$work/err")"
    failures=$((failures + 1))
  fi
  if grep -qi 'nan\|inf' "$work/out"; then
    echo "FAIL $(basename "$1"): a number that is not finite in the output"
    failures=$((failures + 1))
  fi
}

# expect_read FILE LINES: exit code 0, nothing on standard error and LINES lines of output (the
# header line and one per shape).
expect_read() {
  "$layerdump" "$1" >"$work/out" 2>"$work/err"
  local code=$?
  local lines
  lines=$(wc -l <"$work/out")
  if [ "$code" = 0 ] && [ ! -s "$work/err" ] && [ "$lines" = "$2" ]; then
    echo "ok $(basename "$1"): $lines lines"
  else
    echo "FAIL $(basename "$1"): exit $code, $lines lines (not $2), stderr: $(head -2 "$work/err")"
    failures=$((failures + 1))
  fi
}

expect "$corpus/nested_fanout.dxf" "block copies stopped at 20000 placed entities"
# Valid drawings read whole: a 3 x 3 array insert, hatch edge paths with arcs, an extrusion of
# length 1e-300, a number of 70,000 digits, a chain of 40 blocks.
expect_read "$corpus/minsert_grid.dxf" 10
expect_read "$corpus/hatch_arc_edge.dxf" 2
expect_read "$corpus/hatch_ellipse_edge.dxf" 2
expect_read "$corpus/extrusion_tiny.dxf" 2
expect_read "$corpus/long_number.dxf" 2
expect_read "$corpus/chain_40.dxf" 2
# Drawings cut short or damaged: refused, or read in part with what was lost named.
expect "$corpus/cut_text_at_group.dxf" "cut short"
expect "$corpus/binary_cut_at_group.dxf" "cut short"
expect "$corpus/cut_before_entities.dxf" "0090 File structure error"
expect "$corpus/binary_string_at_end.dxf" "0090 File structure error"
expect "$corpus/binary_code_ffff.dxf" "0090 File structure error"
# A code line that is no group code loses its group alone: the rest is read, the loss named.
expect "$corpus/negative_code.dxf" "1 groups have a code line that is no group code"
expect "$corpus/chain_200.dxf" "nested deeper than 128 levels"
expect "$corpus/block_case_twin.dxf" "repeat the name of an earlier block"
expect "$corpus/block_no_name.dxf" "blocks have no name"
expect "$corpus/polyface_out_of_range.dxf" "polyface faces name vertices"
expect "$corpus/spline_nan_knot.dxf" "1 entities left out"
expect "$corpus/hatch_nan_arc_radius.dxf" "1 entities left out"
expect "$corpus/wide_empty_inserts.dxf" "read again too often"
# Designs: level 0 read (one written by ogr2ogr from nc.shp: 108 shapes), ellipses of 1e30
# storage units kept, counts past their element named.
dgn="$2/tests/fuzz/corpus/dgn_read"
expect_read "$dgn/level_zero_ogr_nc.dgn" 109
expect_read "$dgn/level_zero_elements.dgn" 4
expect_read "$dgn/ellipse_huge_axes.dgn" 2
expect "$dgn/text_count_past_element.dgn" "declares 200 characters"
expect "$dgn/bspline_count_past_element.dgn" "declares 50 poles but holds 3"
expect "$corpus/non_finite_numbers.dxf" "5 entities left out"
expect "$corpus/overflowing_geometry.dxf" "3 entities left out"
expect "$corpus/bad_group_code.dxf" "1 groups have a code line that is no group code"
# Binary drawings whose bytes were changed: the reading loses its place (a code no group has, a
# group 0 that names nothing, an item of two handles) and says so, never drops an entity quietly.
expect "$corpus/binary_r12_byte_deleted_in_number.dxf" "0090 File structure error"
expect "$corpus/binary_r12_entity_code_changed.dxf" "0090 File structure error"
expect "$corpus/binary_r12_entity_name_zeroed.dxf" "0090 File structure error"
# A BLOCKS section after the entities holds none of the drawing's own.
expect_read "$corpus/blocks_after_entities.dxf" 2
# Designs: shapes and line strings of one vertex left out as OGR leaves them, a shape whose last
# vertex was damaged read closed and said.
expect "$dgn/line_string_one_vertex.dgn" "holds 1 points, too few for a line or a ring"
expect "$dgn/shape_one_vertex.dgn" "holds 1 points, too few for a line or a ring"
expect "$dgn/shape_last_vertex_damaged.dgn" "ring is not closed"
# A cell library member whose type byte was zeroed.
expect "$dgn/cells_library_member_type_zeroed.dgn" "is of no type the format defines"
# Cell libraries whose member of a complex chain, or of a text node, was deleted on its own: the
# chain, or the node, loses it.
expect "$dgn/cells_library_chain_member_deleted.dgn" "is deleted, but the element holding it at byte 434"
expect "$dgn/cells_library_text_node_member_deleted.dgn" "is deleted, but the element holding it at byte 634"
# Cell libraries whose nested cell header was changed into a line, or a text node's text into an
# arc: the attribute index does not meet the end of the geometry read.
expect "$dgn/cells_library_cell_header_as_line.dgn" "type 3 at byte 272 has its attribute data at byte 92 but its geometry ends at byte 52"
expect "$dgn/cells_library_text_as_arc.dgn" "type 16 at byte 678 has its attribute data at byte 62 but its geometry ends at byte 80"
expect "$corpus/cut_after_code.dxf" "0090 File structure error .* as line 8"
# Changed bytes of a drawing, found by the checks of its objects and object map.
dwg="$2/tests/fuzz/corpus/dwg_read"
expect "$dwg/r2000_object_byte_changed.dwg" "1 drawing objects fail their check"
expect "$dwg/r2000_object_map_check_changed.dwg" "the object map fails its check in 1 sections"
expect "$dwg/r2000_cut_1000_bytes.dwg" "0034 .*corrupted"
expect "$dwg/r2000_header_byte_changed.dwg" "the header variables fail their check"
expect "$dwg/r2000_object_size_past_data.dwg" "1 drawing objects fail their check"
expect "$dwg/r2000_map_handles_shifted.dwg" "the object map leads to 61 objects of another handle"
# Object maps and block lists rewritten with their checks recomputed: what the objects say of
# each other shows the damage.
space_list="the model space's list of entities names objects that are not there or leaves out"
expect "$dwg/r2004_map_model_space_aliased_to_another_block.dwg" "the object map leads to 1 objects of another handle"
expect "$dwg/r2004_map_every_block_aliased_to_the_model_space.dwg" "the object map leads to 2 objects of another handle"
expect "$dwg/r2004_map_model_space_dropped.dwg" "the model space resolves to no block"
expect "$dwg/r2004_map_middle_entity_dropped.dwg" "$space_list"
expect "$dwg/r2004_map_first_entity_dropped.dwg" "$space_list"
expect_read "$dwg/r2004_map_map_order_reversed.dwg" 5
expect "$dwg/r2004_model_space_entry_emptied.dwg" "$space_list"
expect "$dwg/r2000_model_space_first_entity_passed_over.dwg" "$space_list"
expect "$dwg/r2000_model_space_last_entity_passed_over.dwg" "$space_list"
expect "$dwg/r2000_placed_block_emptied.dwg" "the definitions of 1 placed blocks name entities that are not there or leave out"

for sample in example_r13.dwg example_r14.dwg example_2000.dwg example_2004.dwg; do
  size=$(stat -c %s "$samples/$sample")
  head -c $((size - 1000)) "$samples/$sample" >"$work/cut_$sample"
  expect "$work/cut_$sample" "0034 .*corrupted"
done
finish
