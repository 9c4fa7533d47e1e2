# Coverage-guided fuzzing needs clang's libFuzzer: fuzzers are built with
# clang beside the tree, whatever compiler builds the rest, and ctest runs
# each for a short fixed time.
option(VANTOR_FUZZ "Build the fuzzers with clang and run them briefly in ctest" ON)
find_program(VANTOR_CLANGXX NAMES clang++ clang++-14)

# Line tables only, as in the test builds: enough for the file, line and
# function of each frame of a finding's stack trace, at a fifth less compile
# time than full debug information.
set(VANTOR_FUZZ_FLAGS -std=c++20 -gline-tables-only -O1 -fno-omit-frame-pointer
    -fsanitize=fuzzer-no-link,address,undefined)

# Compiles one source with clang for the fuzzers of this folder, with the
# include folders and definitions of the target it belongs to; answers the
# object in out.
function(_vantor_fuzz_object target source out)
  if(source MATCHES "^${CMAKE_BINARY_DIR}/")
    file(RELATIVE_PATH rel ${CMAKE_BINARY_DIR} ${source})
  else()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${source})
  endif()
  set(object ${CMAKE_BINARY_DIR}/fuzz-objects/${target}/${rel}.o)
  set(${out} ${object} PARENT_SCOPE)
  get_property(done DIRECTORY PROPERTY "VANTOR_FUZZ_OBJECT ${object}")
  if(done)
    return()
  endif()
  set_property(DIRECTORY PROPERTY "VANTOR_FUZZ_OBJECT ${object}" TRUE)
  set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  set(definitions "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  add_custom_command(OUTPUT ${object}
    COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${VANTOR_CLANGXX} ${VANTOR_FUZZ_FLAGS}
      "$<$<BOOL:${includes}>:-I$<JOIN:${includes},$<SEMICOLON>-I>>"
      "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},$<SEMICOLON>-D>>"
      -MD -MF ${object}.d -c ${source} -o ${object}
    DEPENDS ${source}
    DEPFILE ${object}.d
    COMMAND_EXPAND_LISTS
    COMMENT "Compiling ${rel} for the fuzzers")
endfunction()

# Compiles the sources of the library <lib> once for every fuzzer of the
# tree, as the normal build does: a few files per unit when VANTOR_UNITY is
# on, alone the files of VANTOR_UNITY_ALONE, those the folder marked
# SKIP_UNITY_BUILD_INCLUSION (before adding its fuzzers) and all of a library
# with UNITY_BUILD off. The target <lib>_fuzz_objects builds them; out
# answers the objects (none for a library without sources).
function(_vantor_fuzz_lib_objects lib out)
  get_property(done GLOBAL PROPERTY VANTOR_FUZZ_OBJECTS_${lib} SET)
  if(done)
    get_property(objects GLOBAL PROPERTY VANTOR_FUZZ_OBJECTS_${lib})
    set(${out} ${objects} PARENT_SCOPE)
    return()
  endif()
  # Header-only libraries have no sources; headers listed as sources are
  # not compiled.
  get_target_property(lib_sources ${lib} SOURCES)
  get_target_property(lib_dir ${lib} SOURCE_DIR)
  get_target_property(lib_unity ${lib} UNITY_BUILD)
  set(alone)
  foreach(file IN LISTS VANTOR_UNITY_ALONE)
    list(APPEND alone ${PROJECT_SOURCE_DIR}/${file})
  endforeach()
  set(objects)
  set(batch)
  set(index 0)
  foreach(src IN LISTS lib_sources)
    if(NOT src MATCHES "\\.(cpp|cc)$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${src})
      set(src ${lib_dir}/${src})
    endif()
    get_source_file_property(skip ${src} DIRECTORY ${lib_dir} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT lib_unity OR skip OR src IN_LIST alone)
      _vantor_fuzz_object(${lib} ${src} object)
      list(APPEND objects ${object})
      continue()
    endif()
    list(APPEND batch ${src})
    list(LENGTH batch size)
    if(size EQUAL CMAKE_UNITY_BUILD_BATCH_SIZE)
      _vantor_fuzz_unity(${lib} ${index} "${batch}" object)
      list(APPEND objects ${object})
      set(batch)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  if(batch)
    _vantor_fuzz_unity(${lib} ${index} "${batch}" object)
    list(APPEND objects ${object})
  endif()
  if(objects)
    add_custom_target(${lib}_fuzz_objects DEPENDS ${objects})
  endif()
  set_property(GLOBAL PROPERTY VANTOR_FUZZ_OBJECTS_${lib} ${objects})
  set(${out} ${objects} PARENT_SCOPE)
endfunction()

# One unit of the fuzzers' build of <lib> that includes the sources of a
# batch; answers its object in out.
function(_vantor_fuzz_unity lib index sources out)
  set(unit ${CMAKE_BINARY_DIR}/fuzz-objects/${lib}/unity_${index}.cpp)
  set(content "// The fuzzers' build of ${lib}, a few sources at a time.\n")
  foreach(src IN LISTS sources)
    string(APPEND content "#include \"${src}\"\n")
  endforeach()
  # Written only when it changes, so that nothing rebuilds needlessly.
  file(CONFIGURE OUTPUT ${unit} CONTENT "${content}" @ONLY)
  _vantor_fuzz_object(${lib} ${unit} object)
  set(${out} ${object} PARENT_SCOPE)
endfunction()

# vantor_add_fuzzer(<name> LABEL <folder> SOURCES <files...> LIBS <targets...>
#                   [INCLUDES <folders...>] [SEEDS <folder>] [SECONDS <n>]
#                   [INPUT_TIMEOUT <n>] [LINK <libraries...>])
# Builds the fuzzer <name> from its sources and every source of the LIBS
# targets (their include folders and INCLUDES serve the fuzzer's own sources),
# and adds
# the ctest <name> that runs it for SECONDS (5) on a fresh corpus, starting
# from the inputs in SEEDS; one input taking more than INPUT_TIMEOUT seconds
# (10) fails it. What it finds stays in the build folder.
function(vantor_add_fuzzer name)
  if(NOT VANTOR_FUZZ OR NOT VANTOR_CLANGXX)
    return()
  endif()
  cmake_parse_arguments(F "" "LABEL;SEEDS;SECONDS;INPUT_TIMEOUT" "SOURCES;LIBS;INCLUDES;LINK"
    ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 5)
  endif()
  if(NOT F_INPUT_TIMEOUT)
    set(F_INPUT_TIMEOUT 10)
  endif()
  set(objects)
  set(lib_targets)
  foreach(lib ${F_LIBS})
    _vantor_fuzz_lib_objects(${lib} lib_objects)
    if(lib_objects)
      list(APPEND objects ${lib_objects})
      list(APPEND lib_targets ${lib}_fuzz_objects)
    endif()
  endforeach()
  set(includes)
  foreach(dir ${F_INCLUDES})
    get_filename_component(dir ${dir} ABSOLUTE)
    list(APPEND includes -I${dir})
  endforeach()
  foreach(lib ${F_LIBS})
    list(APPEND includes "-I$<JOIN:$<TARGET_PROPERTY:${lib},INCLUDE_DIRECTORIES>,$<SEMICOLON>-I>")
  endforeach()
  foreach(src ${F_SOURCES})
    get_filename_component(src ${src} ABSOLUTE)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    set(object ${CMAKE_CURRENT_BINARY_DIR}/fuzz-objects/${name}/${rel}.o)
    add_custom_command(OUTPUT ${object}
      COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${VANTOR_CLANGXX} ${VANTOR_FUZZ_FLAGS} ${includes}
        -MD -MF ${object}.d -c ${src} -o ${object}
      DEPENDS ${src}
      DEPFILE ${object}.d
      COMMAND_EXPAND_LISTS
      COMMENT "Compiling ${rel} for the fuzzers")
    list(APPEND objects ${object})
  endforeach()
  set(fuzzer ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(link)
  foreach(lib ${F_LINK})
    list(APPEND link -l${lib})
  endforeach()
  add_custom_command(OUTPUT ${fuzzer}
    COMMAND ${VANTOR_CLANGXX} -fsanitize=fuzzer,address,undefined ${objects} ${link} -o ${fuzzer}
    DEPENDS ${objects}
    COMMENT "Linking the fuzzer ${name}")
  add_custom_target(${name}_build ALL DEPENDS ${fuzzer})
  if(lib_targets)
    add_dependencies(${name}_build ${lib_targets})
  endif()

  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_test(NAME ${name}
    COMMAND sh -c "rm -rf '${corpus}' && mkdir '${corpus}' && exec '${fuzzer}' -max_total_time=${F_SECONDS} -rss_limit_mb=2048 -timeout=${F_INPUT_TIMEOUT} '${corpus}' ${F_SEEDS}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # Room for the last input and the start-up over the fuzzing time.
  math(EXPR limit "${F_SECONDS} + ${F_INPUT_TIMEOUT} + 60")
  set_tests_properties(${name} PROPERTIES LABELS ${F_LABEL} TIMEOUT ${limit})
endfunction()
