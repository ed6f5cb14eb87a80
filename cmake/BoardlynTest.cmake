# One QtTest executable per kind of test, one CTest test per test class.
#
# boardlyn_add_test(<folder> [UI] [WEBVIEW] [KIND <kind>] [TIMEOUT <s>] [ENVIRONMENT k=v...])
#   Every *.cpp of the calling folder joins the executable of its kind: core (the default: offscreen, no widgets), ui
#   (UI: a QApplication, offscreen), webview (WEBVIEW: on the X server of the run), or a kind named with KIND (mic for
#   the microphone, module for the test that loads the editor module as the program does). The test classes register
#   themselves (tests/support/TestRegistry.h); once the executable is linked it lists them, and CTest runs each class
#   as a test of its own, named <folder>.<Class>, labelled with the folder and with core or ui (web view tests also
#   webview). The classes of one folder run one at a time, as they share fixtures; folders run side by side.
#   Core tests are also built and run with the sanitizers (BOARDLYN_SANITIZE / BOARDLYN_CORE_ONLY).
#
# boardlyn_test_variant(<folder> <name> [CLASS <class>] ENVIRONMENT k=v...)
#   Runs the folder's classes (or one class) once more as <folder>_<name>.<Class>, with these variables on top.
#
# Fewer executables than folders: each executable costs an automoc run, a moc compile and a link, and the links of
# large test programs (the more so with the sanitizers) were most of CI's build time.
include(CheckLinkerFlag)
# The test programs are large with their debug information, and gold links them in about two thirds of GNU ld's time.
check_linker_flag(CXX "-fuse-ld=gold" BOARDLYN_LINK_GOLD)

# Tests, their helpers and the screenshot tool only drive the code under them, which keeps its optimisation: -Og
# compiles them about a third faster than -O2. With the sanitizers they stay uninstrumented: the library under test
# (and the stand-in) keeps every check, LeakSanitizer still sees every allocation, and instrumenting the test sources
# tripled their compile time, more than half of the sanitizer build.
function(boardlyn_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-Og>)
  if(BOARDLYN_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=all)
  endif()
endfunction()

set(BOARDLYN_TEST_KINDS core mic ui webview module)
set(BOARDLYN_TEST_BIN ${CMAKE_BINARY_DIR}/tests)

# Makes the executable of one kind; the folders add their files to it.
function(boardlyn_test_kind kind)
  set(target test_${kind})
  add_executable(${target} ${CMAKE_SOURCE_DIR}/tests/support/TestSupport.cpp)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BOARDLYN_TEST_BIN} UNITY_BUILD_MODE GROUP)
  if(kind STREQUAL "core" OR kind STREQUAL "mic")
    target_link_libraries(${target} PRIVATE boardlyn_testsupport)
    boardlyn_pch(${target} test-core ${BOARDLYN_PCH_CORE} ${BOARDLYN_PCH_TEST})
  else()
    target_link_libraries(${target} PRIVATE boardlyn_testsupport_ui)
    boardlyn_pch(${target} test-ui ${BOARDLYN_PCH_CORE} ${BOARDLYN_PCH_WIDGETS} ${BOARDLYN_PCH_TEST})
  endif()
  if(BOARDLYN_LINK_GOLD)
    target_link_options(${target} PRIVATE -fuse-ld=gold)
  endif()
  # Qt's test module defines the folder of each test for QFINDTESTDATA, which no test uses (they read testDataDir()).
  target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
  boardlyn_test_code(${target})
  # The class list CTest reads (see boardlyn_test_register).
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:${target}> --list-classes
            ${BOARDLYN_TEST_BIN}/${target}.classes
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY boardlyn_test_kinds ${kind})
endfunction()

function(boardlyn_add_test folder)
  cmake_parse_arguments(T "UI;WEBVIEW" "KIND;TIMEOUT" "ENVIRONMENT" ${ARGN})
  if(T_KIND)
    set(kind ${T_KIND})
  elseif(T_WEBVIEW)
    set(kind webview)
  elseif(T_UI)
    set(kind ui)
  else()
    set(kind core)
  endif()
  if(NOT TARGET test_${kind})
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  target_sources(test_${kind} PRIVATE ${sources})
  # A folder's files compile as one batch: names local to a file need only be unique within their folder.
  set_source_files_properties(${sources} TARGET_DIRECTORY test_${kind} PROPERTIES UNITY_GROUP ${folder})

  set(env "TZ=UTC" "QTEST_DISABLE_STACK_DUMP=1")
  set(launcher "")
  if(T_WEBVIEW)
    list(APPEND env "QT_QPA_PLATFORM=xcb" "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu")
    set(labels ${folder} webview ui)
    # In real windows the keyboard focus is the X server's to give: each test has a server of its own, so that a test
    # beside it giving its program the focus takes it from nobody.
    set(launcher ${CMAKE_SOURCE_DIR}/scripts/own-display)
  elseif(T_UI OR kind STREQUAL "module")
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
    set(labels ${folder} ui)
  else()
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
    set(labels ${folder} core)
  endif()
  list(APPEND env ${T_ENVIRONMENT})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_property(GLOBAL APPEND PROPERTY boardlyn_test_folders_${kind} ${folder})
  set_property(GLOBAL PROPERTY boardlyn_test_labels_${folder} ${labels})
  set_property(GLOBAL PROPERTY boardlyn_test_env_${folder} ${env})
  set_property(GLOBAL PROPERTY boardlyn_test_timeout_${folder} ${T_TIMEOUT})
  set_property(GLOBAL PROPERTY boardlyn_test_launcher_${folder} "${launcher}")
endfunction()

function(boardlyn_test_variant folder name)
  cmake_parse_arguments(T "" "CLASS" "ENVIRONMENT" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY boardlyn_test_variants_${folder} ${name})
  set_property(GLOBAL PROPERTY boardlyn_test_variant_class_${folder}_${name} "${T_CLASS}")
  set_property(GLOBAL PROPERTY boardlyn_test_variant_env_${folder}_${name} ${T_ENVIRONMENT})
endfunction()

# Writes, for each kind, the script CTest includes: it reads the class list the executable wrote when it was linked and
# adds a test per class with its folder's labels, environment and time-out. An executable not built yet is one failing
# test, so a missing build never passes for an empty run.
function(boardlyn_test_register)
  get_property(kinds GLOBAL PROPERTY boardlyn_test_kinds)
  foreach(kind IN LISTS kinds)
    set(exe ${BOARDLYN_TEST_BIN}/test_${kind})
    set(script "# Generated by CMake (cmake/BoardlynTest.cmake): one test per class of test_${kind}.\n")
    get_property(folders GLOBAL PROPERTY boardlyn_test_folders_${kind})
    foreach(folder IN LISTS folders)
      get_property(labels GLOBAL PROPERTY boardlyn_test_labels_${folder})
      get_property(env GLOBAL PROPERTY boardlyn_test_env_${folder})
      # Test executables are not beside the program's modules.
      list(PREPEND env "BOARDLYN_MODULE_DIR=${CMAKE_BINARY_DIR}/src")
      get_property(timeout GLOBAL PROPERTY boardlyn_test_timeout_${folder})
      get_property(variants GLOBAL PROPERTY boardlyn_test_variants_${folder})
      get_property(launcher GLOBAL PROPERTY boardlyn_test_launcher_${folder})
      string(APPEND script "set(labels_${folder} [==[${labels}]==])\nset(env_${folder} [==[${env}]==])\n"
                           "set(timeout_${folder} ${timeout})\nset(variants_${folder} [==[${variants}]==])\n"
                           "set(launcher_${folder} [==[${launcher}]==])\n")
      foreach(variant IN LISTS variants)
        get_property(class GLOBAL PROPERTY boardlyn_test_variant_class_${folder}_${variant})
        get_property(variant_env GLOBAL PROPERTY boardlyn_test_variant_env_${folder}_${variant})
        # The variant's variables replace the folder's of the same name.
        set(merged ${env})
        foreach(entry IN LISTS variant_env)
          string(REGEX REPLACE "=.*" "" key "${entry}")
          list(FILTER merged EXCLUDE REGEX "^${key}=")
        endforeach()
        list(APPEND merged ${variant_env})
        string(APPEND script "set(class_${folder}_${variant} [==[${class}]==])\n"
                             "set(env_${folder}_${variant} [==[${merged}]==])\n")
      endforeach()
    endforeach()
    string(APPEND script [==[
if(NOT EXISTS "@exe@.classes")
  add_test(test_@kind@_not_built "@exe@")
  return()
endif()
file(STRINGS "@exe@.classes" lines)
foreach(line IN LISTS lines)
  string(REPLACE " " ";" parts "${line}")
  list(GET parts 0 class)
  list(GET parts 1 folder)
  if(NOT DEFINED labels_${folder})
    message(WARNING "test class ${class} is in ${folder}, which has no boardlyn_add_test")
    continue()
  endif()
  add_test(${folder}.${class} ${launcher_${folder}} "@exe@" -class ${class})
  set_tests_properties(${folder}.${class} PROPERTIES LABELS "${labels_${folder}}" ENVIRONMENT "${env_${folder}}"
                       TIMEOUT ${timeout_${folder}} RESOURCE_LOCK ${folder})
  foreach(variant IN LISTS variants_${folder})
    if(class_${folder}_${variant} STREQUAL "" OR class_${folder}_${variant} STREQUAL class)
      add_test(${folder}_${variant}.${class} ${launcher_${folder}} "@exe@" -class ${class})
      set_tests_properties(${folder}_${variant}.${class} PROPERTIES LABELS "${labels_${folder}}"
                           ENVIRONMENT "${env_${folder}_${variant}}" TIMEOUT ${timeout_${folder}}
                           RESOURCE_LOCK ${folder}_${variant})
    endif()
  endforeach()
endforeach()
]==])
    file(CONFIGURE OUTPUT ${BOARDLYN_TEST_BIN}/test_${kind}_tests.cmake CONTENT "${script}" @ONLY)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR}/tests APPEND PROPERTY TEST_INCLUDE_FILES
                 ${BOARDLYN_TEST_BIN}/test_${kind}_tests.cmake)
  endforeach()
endfunction()
