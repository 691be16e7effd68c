# The sanitizer build (DRIBBLON_SANITIZE): AddressSanitizer with leak checks and UBSan on
# every target; UBSan does not recover, so any report fails the test that caused it.
if(NOT DRIBBLON_SANITIZE)
  return()
endif()
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

add_library(dribblon_keep_loaded OBJECT ${CMAKE_SOURCE_DIR}/tests/sanitizer/KeepLibrariesLoaded.cpp)

# Call once every folder is added: links the dlclose above into each executable and exports
# it, so the libraries that SDL and Mesa load at run time bind to it.
function(dribblon_sanitize_executables dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${target} PRIVATE dribblon_keep_loaded)
      target_link_options(${target} PRIVATE -Wl,--export-dynamic-symbol=dlclose)
    endif()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder ${folders})
    dribblon_sanitize_executables(${folder})
  endforeach()
endfunction()
