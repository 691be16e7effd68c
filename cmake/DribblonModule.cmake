# dribblon_module(<target> [DEPS <targets...>])
# One static library per folder from the .cpp files beside the calling CMakeLists.txt;
# a folder without sources yet becomes an interface library so dependants still link.
function(dribblon_module target)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC dribblon_root ${M_DEPS} PRIVATE dribblon_warnings)
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE dribblon_root ${M_DEPS})
  endif()
endfunction()
