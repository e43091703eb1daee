# The random sweeps here draw a fresh seed each run and print it with the command that repeats
# the run (--seed SEED).
# The geometry check tool driven by a table of requests on small shapes, hostile lines, exit codes
# and usage; and held against GEOS through shapely on random pairs (skipped when shapely is
# missing).
add_test(NAME tools.geomop
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/geomop_table.py $<TARGET_FILE:geomop>)
set_tests_properties(tools.geomop PROPERTIES LABELS tools)
add_test(NAME tools.geomop_shapely
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/geomop_shapely.py $<TARGET_FILE:geomop>)
set_tests_properties(tools.geomop_shapely PROPERTIES SKIP_RETURN_CODE 77 LABELS tools)
# Star-shaped polygons whose holes cross the other shape's outline, lines that cross themselves
# and points, 10,000 pairs against GEOS (skipped when shapely is missing).
add_test(NAME tools.geomop_star_oracle
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/geomop_star_oracle.py $<TARGET_FILE:geomop>)
set_tests_properties(tools.geomop_star_oracle PROPERTIES SKIP_RETURN_CODE 77 LABELS tools)
# Shapes drawn wider and more hostile than the stars (shared edges and corners on a grid, nesting,
# lines along outlines, points on edges, 1e6 off the origin, a millionth across), 3,000 pairs and
# 300 invalid rings against GEOS (skipped when shapely is missing).
add_test(NAME tools.geomop_wide_oracle
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/geomop_wide_oracle.py $<TARGET_FILE:geomop>)
set_tests_properties(tools.geomop_wide_oracle PROPERTIES SKIP_RETURN_CODE 77 LABELS tools)
# makevalid of random self-crossing rings (uniform corners, integer grids, one-stroke stars)
# against GEOS's make_valid (skipped when shapely is missing).
add_test(NAME tools.geomop_repair_oracle
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/geomop_repair_oracle.py $<TARGET_FILE:geomop>)
set_tests_properties(tools.geomop_repair_oracle PROPERTIES SKIP_RETURN_CODE 77 LABELS tools)
# Where an engine's special cases lie (several holes touching the outer ring and each other at
# points, parts touching at corners, corners on the other's edges, lines with repeated points and
# parts joined end to end, duplicate points, empty operands, buffers at several distances, rings
# touching themselves), 1,500 pairs against GEOS (skipped when shapely is missing). Drawn near
# the origin, a millionth and a million times across. Drawn 1e6 and 1e7 off the origin in the
# line below (drawing them here would draw other shapes for the seeds kept for this test).
add_test(NAME tools.geomop_hostile_oracle
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/geomop_hostile_oracle.py $<TARGET_FILE:geomop>
                 1500 random "plain,size 1e-6,size 1e6"
                 "several holes,touching parts,corners on edges,ragged lines,duplicate points")
set_tests_properties(tools.geomop_hostile_oracle PROPERTIES SKIP_RETURN_CODE 77 LABELS tools)
# The same far off the origin, every family, on a seed of its own: where writing 15 digits moves
# a crossing and only the exact corners tell ours right.
add_test(NAME tools.geomop_hostile_oracle_far
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/geomop_hostile_oracle.py $<TARGET_FILE:geomop>
                 500 random "offset 1e6,offset 1e7")
set_tests_properties(tools.geomop_hostile_oracle_far PROPERTIES SKIP_RETURN_CODE 77 LABELS tools)
# Polygons whose rings come in any order and turn (holes before their outer ring, touching it,
# islands), measured, tested at points and overlaid against GEOS on a new seed each run, which it
# prints (skipped when shapely is missing).
add_test(NAME tools.geomop_rings_oracle
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/geomop_rings_oracle.py $<TARGET_FILE:geomop>)
set_tests_properties(tools.geomop_rings_oracle PROPERTIES SKIP_RETURN_CODE 77 LABELS tools)
# Z and M of what overlays, repairs and splits make: shapes on tilted planes (every vertex of
# every answer on the plane) and shapes with a Z of their own at each vertex (the Z of every
# vertex GEOS also has equal to GEOS's), 1,100 cases (skipped when shapely is missing).
add_test(NAME tools.geomop_z_oracle
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/geomop_z_oracle.py $<TARGET_FILE:geomop>)
set_tests_properties(tools.geomop_z_oracle PROPERTIES SKIP_RETURN_CODE 77 LABELS tools)
# Overlays of random grid unions (shared edges, corners touching, holes touching their outer
# ring), now and then half a cell apart: every answer valid by GEOS and by our isvalid, and
# GEOS's point set, 2,400 pairs (skipped when shapely is missing).
add_test(NAME tools.geomop_grid_oracle
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/geomop_grid_oracle.py $<TARGET_FILE:geomop>)
set_tests_properties(tools.geomop_grid_oracle PROPERTIES SKIP_RETURN_CODE 77 LABELS tools)
# Polygons that are not convex shrunk by up to a hair past their widest inscribed circle, where
# GEOS drops what is left: every answer held to the exact remnant, the exact check itself held
# against GEOS and against answers made wrong, 100 polygons (skipped when shapely is missing).
add_test(NAME tools.geomop_remnant_oracle
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/geomop_remnant_oracle.py $<TARGET_FILE:geomop>)
set_tests_properties(tools.geomop_remnant_oracle PROPERTIES SKIP_RETURN_CODE 77 LABELS tools)
# Polygons whose rings cross themselves or each other, each at four starts in both directions:
# the area of the region the rings bound by the even-odd rule, against GEOS, 300 polygons
# (skipped when shapely is missing).
add_test(NAME tools.geomop_crossing_area_oracle
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/geomop_crossing_area_oracle.py $<TARGET_FILE:geomop>)
set_tests_properties(tools.geomop_crossing_area_oracle PROPERTIES SKIP_RETURN_CODE 77 LABELS tools)
