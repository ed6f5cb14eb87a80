# How the program is linked. The start-up bench and the editor-module test call boardlyn_link_like_program too, so
# they measure and load what ships.
#
# - Unreferenced code and unneeded libraries stay out, so less is loaded and relocated.
# - The functions a launch runs are laid out together at the front of the program's code, in the order
#   startup-order.txt lists them (scripts/startup-order writes it). Code is mapped 64 KB around each page touched: with
#   the launch's functions scattered, a launch maps most of the program; together, a few hundred KB. A name that no
#   longer exists is ignored and a function not listed keeps its usual place, so a stale list costs memory, never
#   correctness.
# - Only the symbols the modules the program loads (the editor, the microphone) take from it are exported, read off
#   the modules as they are built, rather than the whole program: a smaller symbol table for every library's lookups
#   to search.
set(BOARDLYN_STARTUP_ORDER ${CMAKE_CURRENT_LIST_DIR}/startup-order.txt)
set(BOARDLYN_STARTUP_LD ${CMAKE_BINARY_DIR}/startup-order.ld)
set(BOARDLYN_PROGRAM_EXPORTS ${CMAKE_BINARY_DIR}/src/program-exports.list)

set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BOARDLYN_STARTUP_ORDER})
file(STRINGS ${BOARDLYN_STARTUP_ORDER} startup_functions REGEX "^[A-Za-z0-9_.]+$")
list(TRANSFORM startup_functions PREPEND "    *(.text.")
list(TRANSFORM startup_functions APPEND ")")
list(JOIN startup_functions "\n" startup_sections)
# INSERT keeps the linker's own script and adds this section before its .text.
file(CONFIGURE OUTPUT ${BOARDLYN_STARTUP_LD} @ONLY CONTENT
"SECTIONS\n{\n  .text.boardlyn_start :\n  {\n@startup_sections@\n  }\n}\nINSERT BEFORE .text;\n")
unset(startup_functions)
unset(startup_sections)

# The exports list, made once the modules are built (see src/CMakeLists.txt).
function(boardlyn_program_exports)
  set(files)
  foreach(module IN LISTS ARGN)
    list(APPEND files $<TARGET_FILE:${module}>)
  endforeach()
  add_custom_command(OUTPUT ${BOARDLYN_PROGRAM_EXPORTS}
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} "-DMODULES=$<JOIN:${files},|>" -DOUT=${BOARDLYN_PROGRAM_EXPORTS}
            -P ${CMAKE_SOURCE_DIR}/cmake/ProgramExports.cmake
    DEPENDS ${ARGN} ${CMAKE_SOURCE_DIR}/cmake/ProgramExports.cmake
    COMMENT "Listing the symbols the modules take from the program"
    VERBATIM)
  add_custom_target(boardlyn_program_exports DEPENDS ${BOARDLYN_PROGRAM_EXPORTS})
endfunction()

function(boardlyn_link_like_program target)
  # Called before src/ made the list, the target would export nothing and its modules would fail at run time.
  if(NOT TARGET boardlyn_program_exports AND (TARGET boardlyn_editor OR TARGET boardlyn_audio))
    message(FATAL_ERROR "boardlyn_link_like_program(${target}) runs before the program's exports list is made")
  endif()
  # GNU ld: the layout script adds its section with INSERT. Named here, as a test target may have asked for gold.
  target_link_options(${target} PRIVATE -fuse-ld=bfd LINKER:-O1,--as-needed,--gc-sections,-z,pack-relative-relocs
                      LINKER:-T,${BOARDLYN_STARTUP_LD})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${BOARDLYN_STARTUP_LD})
  if(TARGET boardlyn_program_exports)
    add_dependencies(${target} boardlyn_program_exports)
    target_link_options(${target} PRIVATE LINKER:--dynamic-list=${BOARDLYN_PROGRAM_EXPORTS})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${BOARDLYN_PROGRAM_EXPORTS})
  endif()
endfunction()
