# cmake -DNM=<nm> -DMODULES=<module>|<module>... -DOUT=<list> -P ProgramExports.cmake
# Writes the linker's dynamic list for the program: every symbol the modules leave undefined. The program exports
# those of them it defines; the rest (the libraries' own) are not the program's and are ignored.
string(REPLACE "|" ";" modules "${MODULES}")
set(names)
foreach(module IN LISTS modules)
  execute_process(COMMAND ${NM} --dynamic --undefined-only --format=posix ${module}
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "nm could not read ${module}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
  foreach(line IN LISTS lines)
    # "name type": the name up to its version ("@Qt_6").
    string(REGEX MATCH "^[^ @]+" name "${line}")
    if(name)
      list(APPEND names ${name})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
set(body "{\n")
foreach(name IN LISTS names)
  string(APPEND body "  ${name};\n")
endforeach()
string(APPEND body "};\n")
file(CONFIGURE OUTPUT ${OUT} CONTENT "${body}" @ONLY)
