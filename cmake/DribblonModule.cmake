# dribblon_unity(<target>)
# Compiles the target's files in batches, one translation unit each: most of a build's time
# is spent parsing the same headers (JSON, Beast, the standard library) once per file.
# Names at file scope (anonymous namespaces too) must therefore be unique across a library.
function(dribblon_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
endfunction()

# dribblon_module(<target> [DEPS <targets...>])
# One library per folder from the .cpp files beside the calling CMakeLists.txt;
# a folder without sources yet becomes an interface library so dependants still link.
# Libraries are static unless BUILD_SHARED_LIBS is on: the asan preset turns it on, since
# each of its instrumented test executables would otherwise carry a 250 MB copy of them.
function(dribblon_module target)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} ${sources})
    dribblon_unity(${target})
    target_link_libraries(${target} PUBLIC dribblon_root ${M_DEPS} PRIVATE dribblon_warnings)
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE dribblon_root ${M_DEPS})
  endif()
endfunction()
