# Every public header compiles on its own, so that no header works only
# because of what its includers happened to include first.

# vantor_check_headers(<target> [HEADERS <paths relative to include/...>])
# Compiles one small source per header of <target>'s include/ folder (or per
# header named), each including only that header, with <target>'s usage
# requirements. The sources form an OBJECT library in the normal build, so
# they build in parallel and ccache keeps them; the target header_checks
# builds all of them. Each is its own unit, with no precompiled header, as
# the check needs, and without the sanitizers and debug information, which
# only cost time here.
add_custom_target(header_checks)
function(vantor_check_headers target)
  cmake_parse_arguments(H "" "" "HEADERS" ${ARGN})
  get_target_property(dir ${target} SOURCE_DIR)
  set(root ${dir}/include)
  set(check ${target}_headers)
  if(NOT H_HEADERS)
    file(GLOB_RECURSE H_HEADERS RELATIVE ${root} CONFIGURE_DEPENDS ${root}/*.h)
    set_property(GLOBAL APPEND PROPERTY VANTOR_CHECKED_INCLUDE_DIRS ${root})
  endif()
  set(sources)
  foreach(header IN LISTS H_HEADERS)
    string(MAKE_C_IDENTIFIER ${header} stem)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${check}/${stem}.cpp)
    # Written only when it changes, so that nothing rebuilds needlessly.
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n" @ONLY)
    list(APPEND sources ${source})
  endforeach()
  add_library(${check} OBJECT ${sources})
  target_link_libraries(${check} PRIVATE ${target})
  set_target_properties(${check} PROPERTIES UNITY_BUILD OFF DISABLE_PRECOMPILE_HEADERS ON
    COMPILE_OPTIONS "${VANTOR_WARNINGS};-g0")
  add_dependencies(header_checks ${check})
endfunction()

# Fails the configuration when an include/ folder of the platform layer, of
# core or of a driver has no check, so that a new folder cannot be forgotten.
function(vantor_require_header_checks)
  file(GLOB folders LIST_DIRECTORIES true
    ${PROJECT_SOURCE_DIR}/platform/*/include ${PROJECT_SOURCE_DIR}/core/include
    ${PROJECT_SOURCE_DIR}/dbcommon/include
    ${PROJECT_SOURCE_DIR}/drivers/*/include)
  get_property(checked GLOBAL PROPERTY VANTOR_CHECKED_INCLUDE_DIRS)
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY ${folder} AND NOT folder IN_LIST checked)
      message(FATAL_ERROR "${folder}: no vantor_check_headers() for the target it belongs to")
    endif()
  endforeach()
endfunction()
