# SPDX-License-Identifier: GPL-3.0-or-later
# mojikoro_add_fuzzer(NAME SOURCE LIBS...)
# With MOJIKORO_FUZZ (clang), NAME is a libFuzzer binary, gathered under the target fuzz_all.
# Otherwise it is built with a replay main that runs every file of the seed corpus
# tests/corpus/NAME once, and registered with CTest, so found crashes stay regression tests.
if(NOT TARGET fuzz_all)
  add_custom_target(fuzz_all)
endif()
function(mojikoro_add_fuzzer name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN})
  set(corpus "${PROJECT_SOURCE_DIR}/tests/corpus/${name}")
  if(MOJIKORO_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    add_dependencies(fuzz_all ${name})
  else()
    target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/doubles/fuzz_replay_main.cpp")
    add_test(NAME ${name}.corpus COMMAND ${name} "${corpus}")
  endif()
endfunction()
