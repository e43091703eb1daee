# A test executable parses GoogleTest and, above the drawing layer, Qt in every file: some
# 100,000 to 170,000 lines, about half of each compile. Its precompiled header holds them once.
# The header is named in angle brackets so that the generated wrapper holds no absolute path and
# ccache can restore the precompiled header in another clone: GCC writes it differently on every
# build, so only a restored one lets the files compiled with it hit the cache.
# Executables compiled with the same flags share one: `donor` names the module whose executable
# compiles it (the compiler refuses a header compiled with other flags, an error under -Werror).
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without it (a missing include shows there).
function(corvaxa_precompile_test_headers target donor)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  if(donor)
    target_precompile_headers(${target} REUSE_FROM ${donor}_tests)
  else()
    target_precompile_headers(${target} PRIVATE <tests/support/precompiled_test_headers.h>)
  endif()
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Without it clang stamps the header's time into the file and ccache refuses it.
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()
