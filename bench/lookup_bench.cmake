# SPDX-License-Identifier: GPL-3.0-or-later
# The lookup engine's in-process benchmark and dictionary generator (scripts/bench-lookup.sh).
find_package(benchmark REQUIRED)
add_executable(lookup_bench ${CMAKE_CURRENT_LIST_DIR}/lookup_bench.cpp)
target_link_libraries(lookup_bench PRIVATE mojikoro_lookup benchmark::benchmark)
add_executable(proc_bench ${CMAKE_CURRENT_LIST_DIR}/proc_bench.cpp)
