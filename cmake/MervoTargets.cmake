# Every folder of the program is one static library built from the sources
# that stand in it (not below it: a ui/ subfolder is a library of its own).
function(mervo_add_library name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC mervo_compile_settings ${ARG_LINKS})
endfunction()

# Tests of one folder: *_test.cpp run without an application object (logic),
# *_apptest.cpp with a QGuiApplication on the offscreen platform (platform).
# A ui/ folder's *_test.cpp run with a QApplication, offscreen (window).
# KEYRING: each test runs through tests/support/run-with-keyring, against a
# real unlocked keyring of its own.
function(mervo_add_tests dir name)
  cmake_parse_arguments(ARG "UI;KEYRING" "" "LINKS" ${ARGN})
  if(ARG_UI)
    set(groups "_test.cpp|window|test_main_widgets")
  else()
    set(groups "_test.cpp|logic|test_main_logic" "_apptest.cpp|platform|test_main_gui")
  endif()
  foreach(group IN LISTS groups)
    string(REPLACE "|" ";" parts "${group}")
    list(GET parts 0 suffix)
    list(GET parts 1 label)
    list(GET parts 2 main)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*${suffix})
    if(NOT sources)
      continue()
    endif()
    if(suffix STREQUAL "_apptest.cpp")
      set(target ${name}_apptests)
    else()
      set(target ${name}_tests)
    endif()
    add_executable(${target} ${sources})
    target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/qtprinters.h)
    target_link_libraries(${target} PRIVATE ${main} test_support ${ARG_LINKS}
      GTest::gtest GTest::gmock)
    if(ARG_KEYRING)
      set_target_properties(${target} PROPERTIES
        CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/run-with-keyring)
    endif()
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES LABELS ${label} TIMEOUT 120
        ENVIRONMENT "MERVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};MERVO_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
  endforeach()
endfunction()
