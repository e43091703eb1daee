# The shape drawing tests check call order on the drawing tests' recording device.
if(TARGET shapes_tests)
  target_sources(shapes_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/drawing/recording_device.cpp)
endif()
