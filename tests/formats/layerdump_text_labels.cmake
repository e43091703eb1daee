# The labels of the texts of drawings (the public DXF samples and a fresh seeded set of MTEXT and
# TEXT codes written with ezdxf) against ezdxf's plain text of them (skipped without ezdxf).
add_test(NAME formats.layerdump_text_labels
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/text_labels_compare.py
                 $<TARGET_FILE:layerdump> ${CMAKE_SOURCE_DIR})
set_tests_properties(formats.layerdump_text_labels PROPERTIES SKIP_RETURN_CODE 77 LABELS "formats;c_locale")
