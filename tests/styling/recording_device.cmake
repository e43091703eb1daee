# The symbol drawing tests check calls on the drawing tests' recording device.
if(TARGET styling_tests)
  target_sources(styling_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/drawing/recording_device.cpp)
endif()
