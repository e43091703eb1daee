# The raster check tool: a picture as PPM at each scale (equal to djpeg's within the decoder
# tests' tolerance when djpeg is there), exit 1 for a refused file, 2 for usage errors.
add_test(NAME formats.rasterdump
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/rasterdump.sh $<TARGET_FILE:rasterdump>
                 ${CMAKE_SOURCE_DIR}/tests/data/jpeg)
set_tests_properties(formats.rasterdump PROPERTIES LABELS formats)
