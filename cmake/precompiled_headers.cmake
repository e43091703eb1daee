# A test executable parses GoogleTest and, above the drawing layer, Qt in every file: some
# 100,000 to 170,000 lines, about half of each compile. A benchmark parses Google Benchmark and
# the same libraries in its one file. A precompiled header holds them once.
# The header is named in angle brackets so that the generated wrapper holds no absolute path and
# ccache can restore the precompiled header in another clone: GCC writes it differently on every
# build, so only a restored one lets the files compiled with it hit the cache.
# Executables compiled with the same flags share one: REUSE_FROM names the executable that
# compiles it (the compiler refuses a header compiled with other flags, an error under -Werror).
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without it (a missing include shows there).
#
# corvaxa_precompile_headers(<target> HEADER <path from the source root> | REUSE_FROM <executable>)
function(corvaxa_precompile_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "HEADER;REUSE_FROM" "")
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  if(ARG_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${ARG_REUSE_FROM})
  else()
    target_precompile_headers(${target} PRIVATE <${ARG_HEADER}>)
  endif()
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Without it clang stamps the header's time into the file and ccache refuses it.
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# `donor` names the module whose test executable compiles the header this one takes.
function(corvaxa_precompile_test_headers target donor)
  if(donor)
    corvaxa_precompile_headers(${target} REUSE_FROM ${donor}_tests)
  else()
    corvaxa_precompile_headers(${target} HEADER tests/support/precompiled_test_headers.h)
  endif()
endfunction()
