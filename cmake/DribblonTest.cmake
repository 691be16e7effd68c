# dribblon_test(<target> SOURCES <files...> [DEPS <targets...>] [LABELS <labels...>]
#               [RESOURCE_LOCK <name>] [FIXTURES <names...>] [ENVIRONMENT <VAR=value...>])
# A GoogleTest executable whose cases CTest discovers when the tests run. Tests that start
# their own Xvfb take RESOURCE_LOCK xvfb, so parallel runs never race for a display number.
# FIXTURES names CTest fixtures the cases need (a database server, say).
function(dribblon_test target)
  cmake_parse_arguments(T "" "RESOURCE_LOCK" "SOURCES;DEPS;LABELS;FIXTURES;ENVIRONMENT" ${ARGN})
  # Several people edit the tree at once; a folder mid-change should not stop everyone
  # else's build. CI, on a committed tree, treats it as the error it is.
  foreach(src ${T_SOURCES})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${src})
      if(DEFINED ENV{CI})
        message(FATAL_ERROR "${target}: missing source ${src}")
      endif()
      message(WARNING "${target}: skipped, missing source ${src}")
      return()
    endif()
  endforeach()
  add_executable(${target} ${T_SOURCES})
  dribblon_unity(${target})
  target_link_libraries(${target} PRIVATE dribblon_root dribblon_warnings GTest::gmock_main ${T_DEPS})
  set(props TIMEOUT 300)
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(T_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
  if(T_FIXTURES)
    list(APPEND props FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
  if(T_ENVIRONMENT)
    list(APPEND props ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# Adds every direct subfolder of the calling folder that has a CMakeLists.txt,
# so parallel work in sibling folders never edits a shared list.
function(dribblon_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
