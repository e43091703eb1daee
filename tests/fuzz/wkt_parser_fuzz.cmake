# The WKT reader's fuzz target replayed over its seed corpus as the ctest test fuzz.wkt_parser.
# Where the common fuzz scheme of tests/fuzz already made the replay, it is left to that scheme.
# The libFuzzer binary itself is built with clang and -fsanitize=fuzzer from wkt_parser_fuzz.cpp.
if(NOT TARGET wkt_parser_replay)
  add_executable(wkt_parser_replay ${CMAKE_CURRENT_LIST_DIR}/wkt_parser_fuzz.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/wkt_parser_replay.cpp)
  target_link_libraries(wkt_parser_replay PRIVATE corvaxa_crs)
  add_test(NAME fuzz.wkt_parser
           COMMAND wkt_parser_replay ${CMAKE_CURRENT_LIST_DIR}/corpus/wkt_parser)
  set_tests_properties(fuzz.wkt_parser PROPERTIES LABELS fuzz)
endif()
