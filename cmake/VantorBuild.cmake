# How the tree is compiled, so that a fresh build on a small machine stays
# short: a faster linker, debug information kept out of the link, sources
# compiled a few at a time in one unit (unity build), and the heavy headers
# every target shares precompiled once per kind of target. Each cut can be
# turned off on the cmake command line; none changes what is compiled.

# The sources of a library or program compiled in batches of a few files
# per unit. A new file joins its target's batches by itself. Test programs
# (vantor_add_test) are grouped instead: their files define fixtures and
# helpers freely, so scripts/unity.py puts a file in another unit than the
# files that define or use a name it defines for itself, at most
# VANTOR_UNITY_TEST_SIZE files each, every time cmake configures (test.sh
# always does; after giving a test file a helper whose name another file of
# its program defines or uses, run cmake again). -DVANTOR_UNITY=OFF
# compiles every file alone, as a check that each still compiles with only
# its own includes.
option(VANTOR_UNITY "Compile each library's sources a few files per unit" ON)
set(CMAKE_UNITY_BUILD ${VANTOR_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
set(VANTOR_UNITY_TEST_SIZE 8 CACHE STRING "Most test files in one unit")

# Files compiled alone, each unit apart from its target's batches: each
# defines, with internal linkage, a name that another file of the same target
# defines as well (a helper or a constant of the same name in an anonymous
# namespace), which one unit would see twice: "redefinition of" with the same
# signature, a silent overload with another. scripts/unity.py, run by
# test.sh after configuring, names every such pair in the whole target
# (batches shift as files are added): rename the helper, or list the file
# here. A folder may also keep a file out itself with
# set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON),
# or a whole target with set_target_properties(<target> PROPERTIES
# UNITY_BUILD OFF).
set(VANTOR_UNITY_ALONE
  # A class of the file has a field of a type from its anonymous namespace,
  # which GCC reports (-Wsubobject-linkage) when the unit is not the file.
  shared/src/pickers/pickercombo.cpp
  designer/qt/dialogs/src/logonviews.cpp
  app/frame/qt/src/framewindow.cpp
  # Q
  app/dialogs/src/browsefolder.cpp
  # SameName, SameText, ColumnRow, kMinSelectValueBytes, FromNullable,
  # kStartVersion (also a using-declaration of excel::kStartVersion)
  core/src/catalog/ownerinfo.cpp
  core/src/catalog/tableinfo.cpp
  core/src/command/columncondition.cpp
  core/src/command/forms.cpp
  core/src/command/generation.cpp
  core/src/data/aliases.cpp
  core/src/data/commandtables.cpp
  core/src/forms/forminfo.cpp
  core/src/forms/formobject.cpp
  # IsDigit
  core/src/sql/datemarkers.cpp
  # Replace, NameOf, the kMode constants
  designer/commands/src/import.cpp
  designer/commands/src/union.cpp
  designer/edits/src/edits.cpp
  designer/routing/src/editing.cpp
  designer/run/src/resultmode.cpp
  # kClassAvx
  drivers/nec/src/catalog.cpp
  # StartsNoCase, IsDateType
  drivers/oracle/src/binding.cpp
  # kAccessMask, kShareMask, CeilDiv
  platform/storage/src/root.cpp
  platform/storage/src/writer.cpp
  # Rc, ToQ
  platform/ui/src/recording.cpp
  platform/ui/src/qt/qtwindow.cpp
  platform/ui/src/qt/stdctrl.cpp
  # kMinNameBytes, kMinOwnerBytes
  secman/src/ownerlist.cpp
  # EditableMode, kNormalWeight, kBoldWeight
  sheet/src/sheetdraw.cpp
  sheet/src/sheetedit.cpp
  sheet/src/sheetfont.cpp
)

# The standard library, GoogleTest and Qt headers parsed once per kind of
# target rather than once per unit (see vantor_build_cuts).
option(VANTOR_PCH "Precompile the heavy headers that targets share" ON)

# Executables compiled as position-independent code like the libraries
# (-fPIC rather than -fPIE; they still link as position-independent
# executables), so that one precompiled header serves both: GCC refuses a
# header precompiled with the other setting. Qt asks for -fPIC anyway.
set(CMAKE_CXX_COMPILE_OPTIONS_PIE ${CMAKE_CXX_COMPILE_OPTIONS_PIC})
set(CMAKE_C_COMPILE_OPTIONS_PIE ${CMAKE_C_COMPILE_OPTIONS_PIC})

# Qt's keywords (slots, signals, emit) clash with names of the object frame,
# and the tree uses none of them. Off everywhere alike, so that one
# precompiled Qt header serves every target (a macro that differs from the
# header's build makes GCC parse the header again).
add_compile_definitions(QT_NO_KEYWORDS)

# lld links the many test programs several times faster than GNU ld.
option(VANTOR_LLD "Link with lld when the compiler can use it" ON)
if(VANTOR_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld VANTOR_HAVE_LLD)
  if(VANTOR_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# The sanitizer build's programs at a fixed address: a position-independent
# one carries a relocation for each pointer in its redzone-padded data, a
# third of its size, and the build links some 150 of them.
if(VANTOR_SANITIZE)
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# Debug information in .dwo files beside the objects: the linker no longer
# copies it into every library and test program.
option(VANTOR_SPLIT_DWARF "Keep debug information out of the link (-gsplit-dwarf)" ON)
if(VANTOR_SPLIT_DWARF)
  add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gsplit-dwarf>)
endif()

# The headers of each kind of precompiled header. Only headers from outside
# the tree: a header of our own stays compiled where it is included, so that
# a change to it rebuilds only its includers.
set(_vantor_pch_std <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <deque>
  <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream>
  <string> <string_view> <unordered_map> <utility> <vector>)
set(_vantor_pch_test <gtest/gtest.h> <gmock/gmock.h>)
set(_vantor_pch_qt <QApplication> <QComboBox> <QImage> <QLineEdit> <QPainter> <QString>
  <QWidget>)

# One target per kind compiles the kind's header; the others reuse it. The
# kinds: base (the standard library), test (and GoogleTest), qt (and Qt's
# widgets), qttest (all of them).
function(_vantor_pch_donor kind)
  set(donor vantor_pch_${kind})
  set(source ${CMAKE_BINARY_DIR}/vantor_pch/${kind}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the precompiled header.\n" @ONLY)
  add_library(${donor} OBJECT ${source})
  set(headers ${_vantor_pch_std})
  if(kind MATCHES "test")
    list(APPEND headers ${_vantor_pch_test})
    target_link_libraries(${donor} PRIVATE GTest::gtest GTest::gmock)
  endif()
  if(kind MATCHES "qt")
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    list(APPEND headers ${_vantor_pch_qt})
    target_link_libraries(${donor} PRIVATE Qt6::Widgets)
  endif()
  target_precompile_headers(${donor} PRIVATE ${headers})
  set_target_properties(${donor} PROPERTIES UNITY_BUILD OFF VANTOR_PCH_DONOR ON)
endfunction()

# Whether lib's compile requirements (its include folders) reach target: lib
# among the libraries target links, or among what those pass on to their
# users. A library linked only privately by a static library ($<LINK_ONLY:>)
# reaches the link but not the compiler, so it does not count.
function(_vantor_links target lib out)
  get_target_property(linked ${target} LINK_LIBRARIES)
  set(answer FALSE)
  foreach(dep IN LISTS linked)
    _vantor_passes(${dep} ${lib} answer)
    if(answer)
      break()
    endif()
  endforeach()
  set(${out} ${answer} PARENT_SCOPE)
endfunction()

# Whether dep is lib or passes lib on through its public interface.
function(_vantor_passes dep lib out)
  set(answer FALSE)
  if(dep STREQUAL lib)
    set(answer TRUE)
  elseif(TARGET ${dep} AND NOT dep MATCHES "^\\$<")
    get_property(known GLOBAL PROPERTY "_VANTOR_PASSES ${dep} ${lib}" SET)
    if(known)
      get_property(answer GLOBAL PROPERTY "_VANTOR_PASSES ${dep} ${lib}")
    else()
      # Cycles (static libraries may name each other) end here.
      set_property(GLOBAL PROPERTY "_VANTOR_PASSES ${dep} ${lib}" FALSE)
      get_target_property(imported ${dep} IMPORTED)
      if(NOT imported)
        get_target_property(interface ${dep} INTERFACE_LINK_LIBRARIES)
        foreach(next IN LISTS interface)
          if(next MATCHES "^\\$<LINK_ONLY:")
            continue()
          endif()
          _vantor_passes(${next} ${lib} answer)
          if(answer)
            break()
          endif()
        endforeach()
      endif()
      set_property(GLOBAL PROPERTY "_VANTOR_PASSES ${dep} ${lib}" ${answer})
    endif()
  endif()
  set(${out} ${answer} PARENT_SCOPE)
endfunction()

function(_vantor_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _vantor_targets_in(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives each test file its unit (UNITY_GROUP) as scripts/unity.py groups
# them. A file compiled into two test programs of one folder would need two
# units at once, so it stays alone; so do all test files when there is no
# Python to group them.
function(_vantor_group_tests listing)
  if(listing STREQUAL "")
    return()
  endif()
  set(file ${CMAKE_BINARY_DIR}/vantor_unity_tests.txt)
  file(WRITE ${file} "${listing}")
  find_program(VANTOR_PYTHON python3)
  set(status 1)
  if(VANTOR_PYTHON)
    execute_process(COMMAND ${VANTOR_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/unity.py --groups
      ${file} ${VANTOR_UNITY_TEST_SIZE} OUTPUT_VARIABLE units RESULT_VARIABLE status)
  endif()
  if(NOT status EQUAL 0)
    message(WARNING "Test files could not be grouped; each is compiled alone")
    return()
  endif()
  string(REPLACE "\n" ";" units "${units}")
  foreach(line IN LISTS units)
    if(NOT line MATCHES "^([^\t]+)\t([^\t]+)\t([0-9]+)$")
      continue()
    endif()
    set(target ${CMAKE_MATCH_1})
    set(path ${CMAKE_MATCH_2})
    get_target_property(dir ${target} SOURCE_DIR)
    get_property(users GLOBAL PROPERTY "_VANTOR_TEST_USES ${path}")
    list(LENGTH users count)
    if(count EQUAL 1)
      set_source_files_properties(${path} DIRECTORY ${dir}
        PROPERTIES UNITY_GROUP ${CMAKE_MATCH_3})
    endif()
  endforeach()
endfunction()

# Called once at the end of the top-level CMakeLists.txt, when every target
# is known: keeps the files of VANTOR_UNITY_ALONE out of the batches, and
# gives every target that compiles C++ the precompiled header of its kind, so
# that a new target has it without asking. A target keeps its own headers
# parsed with set_target_properties(<target> PROPERTIES
# DISABLE_PRECOMPILE_HEADERS ON).
function(vantor_build_cuts)
  _vantor_targets_in(${PROJECT_SOURCE_DIR} targets)
  set(alone)
  foreach(file IN LISTS VANTOR_UNITY_ALONE)
    list(APPEND alone ${PROJECT_SOURCE_DIR}/${file})
  endforeach()
  # The files that join batches, by target, for scripts/unity.py, which
  # test.sh runs to find names two of them define alike; the test files,
  # which it groups.
  set(batched)
  set(grouped)
  set(test_dirs)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(unity ${target} UNITY_BUILD)
    get_target_property(tests ${target} VANTOR_TEST_UNITS)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
      if(path IN_LIST alone)
        set_source_files_properties(${path} DIRECTORY ${dir}
          PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      elseif(unity AND path MATCHES "\\.(cpp|cc|cxx)$" AND EXISTS ${path})
        get_source_file_property(skip ${path} DIRECTORY ${dir} SKIP_UNITY_BUILD_INCLUSION)
        if(skip)
        elseif(tests)
          string(APPEND grouped "${target}\t${path}\n")
          set_property(GLOBAL APPEND PROPERTY "_VANTOR_TEST_USES ${path}" ${target})
        else()
          string(APPEND batched "${target}\t${path}\n")
        endif()
      endif()
    endforeach()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/vantor_unity_sources.txt "${batched}")
  _vantor_group_tests("${grouped}")

  if(NOT VANTOR_PCH)
    return()
  endif()
  foreach(kind base test qt qttest)
    _vantor_pch_donor(${kind})
  endforeach()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(donor ${target} VANTOR_PCH_DONOR)
    get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    if(donor OR disabled OR own)
      continue()
    endif()
    _vantor_links(${target} GTest::gtest test)
    if(NOT test)
      _vantor_links(${target} GTest::gmock test)
    endif()
    # The Qt kind holds widget headers: only for targets that see Qt Widgets.
    _vantor_links(${target} Qt6::Widgets qt)
    set(kind base)
    if(test AND qt)
      set(kind qttest)
    elseif(test)
      set(kind test)
    elseif(qt)
      set(kind qt)
    endif()
    target_precompile_headers(${target} REUSE_FROM vantor_pch_${kind})
  endforeach()
endfunction()
