# One static library per folder of src/. Only the shell may see Qt: a logic library that
# includes a Qt header fails to compile because no Qt include path reaches it. Which folder may
# include which is checked by cmake/check_includes.py (CTest include_order).
function(kelm_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(NOT ARG_SOURCES)
    # A folder of headers only still makes a library, so the folders above can link it.
    set(_empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_empty} "")
    set(ARG_SOURCES ${_empty})
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  get_target_property(_libs ${name} LINK_LIBRARIES)
  foreach(_lib IN LISTS _libs)
    if(_lib MATCHES "^Qt")
      message(FATAL_ERROR "${name} links ${_lib}: only src/shell may use Qt")
    endif()
  endforeach()
endfunction()
