# boardlyn_add_test(<area> [UI] [WEBVIEW] [SOURCES files...] [LIBS libs...] [ENVIRONMENT k=v...])
#
# One QtTest executable per test folder. Every *.cpp of the calling folder is compiled in unless SOURCES is given;
# the test classes register themselves (tests/support/TestRegistry.h) and share one main. The CTest label is the
# folder name. UI tests link boardlyn_ui; WEBVIEW tests run on the X server of the run (xvfb), the rest offscreen.
# Core tests are also built and run with the sanitizers (BOARDLYN_SANITIZE / BOARDLYN_CORE_ONLY).
include(CheckLinkerFlag)
# The test programs are large with their debug information, and gold links them in about two thirds of GNU ld's time.
check_linker_flag(CXX "-fuse-ld=gold" BOARDLYN_LINK_GOLD)

# Test code keeps line tables only (-g1): backtraces still name files and lines, and it compiles and links about a
# quarter faster. A Debug build gives full debug information for stepping through a test.
function(boardlyn_test_debug_info target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()

function(boardlyn_add_test area)
  cmake_parse_arguments(T "UI;WEBVIEW" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if((T_UI OR T_WEBVIEW) AND BOARDLYN_CORE_ONLY)
    return()
  endif()
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  set(target test_${area})
  add_executable(${target} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/TestSupport.cpp)
  if(T_UI OR T_WEBVIEW)
    target_link_libraries(${target} PRIVATE boardlyn_testsupport_ui ${T_LIBS})
  else()
    target_link_libraries(${target} PRIVATE boardlyn_testsupport ${T_LIBS})
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  if(BOARDLYN_LINK_GOLD)
    target_link_options(${target} PRIVATE -fuse-ld=gold)
  endif()
  # Compiled in batches, a test folder is one or two files: building a precompiled header of its own (the test
  # module's macros differ per target, so none can be shared) would cost more than it saves.
  if(NOT BOARDLYN_UNITY)
    if(T_UI OR T_WEBVIEW)
      boardlyn_pch(${target} test-${area} ${BOARDLYN_PCH_CORE} ${BOARDLYN_PCH_WIDGETS} ${BOARDLYN_PCH_TEST})
    else()
      boardlyn_pch(${target} test-${area} ${BOARDLYN_PCH_CORE} ${BOARDLYN_PCH_TEST})
    endif()
  endif()
  boardlyn_test_debug_info(${target})
  target_compile_definitions(${target} PRIVATE BOARDLYN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  add_test(NAME ${area} COMMAND ${target})
  set(env "TZ=UTC" "QTEST_DISABLE_STACK_DUMP=1" ${T_ENVIRONMENT})
  if(T_WEBVIEW)
    list(APPEND env "QT_QPA_PLATFORM=xcb" "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu")
    set(labels ${area} webview)
  else()
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
    set(labels ${area})
  endif()
  if(T_UI OR T_WEBVIEW)
    list(APPEND labels ui)
  else()
    list(APPEND labels core)
  endif()
  set_tests_properties(${area} PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}" TIMEOUT 600)
endfunction()
