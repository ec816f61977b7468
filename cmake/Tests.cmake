# SPDX-License-Identifier: GPL-3.0-or-later
# mojikoro_add_test(NAME [QT] [MANUAL] [PREFIX prefix] SOURCES files... LIBS targets...)
# One GoogleTest executable, its tests registered with CTest one by one. QT runs them under
# one QApplication on the offscreen platform (tests/doubles/qt_test_main.cpp); otherwise
# GoogleTest's own main. MANUAL registers nothing: the caller adds the CTest entry that runs
# the executable in the surroundings its tests need.
function(mojikoro_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "QT;MANUAL" "PREFIX" "SOURCES;LIBS")
  add_executable(${name} ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set(environment "LC_ALL=C.UTF-8")
  if(arg_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/doubles/qt_test_main.cpp)
    target_link_libraries(${name} PRIVATE ${arg_LIBS} Qt6::Widgets Qt6::Test GTest::gtest)
    list(APPEND environment "QT_QPA_PLATFORM=offscreen")
  else()
    target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest_main)
  endif()
  if(NOT arg_MANUAL)
    gtest_discover_tests(${name} TEST_PREFIX "${arg_PREFIX}" DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()
