# The SVG rendering tests check the calls the drawing makes on the drawing tests' recording device.
if(TARGET styling_tests)
  target_sources(styling_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/drawing/recording_device.cpp)
endif()
