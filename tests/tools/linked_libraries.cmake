# The check tools and the program start without shared libraries they do not use (no Qt at all in
# the tools, which draw nothing; libcurl nowhere before a fetch).
# Under the address sanitizer every global of a linked object stays, and with them the type
# descriptors that name Qt's type information: the script then lets a tool name Qt for that alone.
if(CORVAXA_SANITIZE OR CORVAXA_FUZZ)
  set(linked_libraries_instrumented --instrumented)
endif()
if(CORVAXA_STATIC_TOOLS)
  set(linked_libraries_static --static-tools)
endif()
add_test(NAME tools.linked_libraries
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/linked_libraries.py
                 ${linked_libraries_instrumented} ${linked_libraries_static}
                 crsconv=$<TARGET_FILE:crsconv> geomop=$<TARGET_FILE:geomop>
                 layerdump=$<TARGET_FILE:layerdump> rasterdump=$<TARGET_FILE:rasterdump>
                 corvaxa=$<TARGET_FILE:corvaxa>)
set_tests_properties(tools.linked_libraries PROPERTIES LABELS tools)
