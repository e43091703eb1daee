# The CoordSys clause reader's fuzz target replayed over its seed corpus as the ctest test
# fuzz.mapinfo_clause, with the replay driver the WKT reader's target uses. The libFuzzer binary
# itself is built with clang and -fsanitize=fuzzer from mapinfo_clause_fuzz.cpp.
if(NOT TARGET mapinfo_clause_replay)
  add_executable(mapinfo_clause_replay ${CMAKE_CURRENT_LIST_DIR}/mapinfo_clause_fuzz.cpp
                                       ${CMAKE_CURRENT_LIST_DIR}/wkt_parser_replay.cpp)
  target_link_libraries(mapinfo_clause_replay PRIVATE corvaxa_crs)
  add_test(NAME fuzz.mapinfo_clause
           COMMAND mapinfo_clause_replay ${CMAKE_CURRENT_LIST_DIR}/corpus/mapinfo_clause)
  set_tests_properties(fuzz.mapinfo_clause PROPERTIES LABELS fuzz)
endif()
