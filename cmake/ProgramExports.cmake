# cmake -DNM=<nm> -DMODULE=<module> -DOUT=<list> -P ProgramExports.cmake
# Writes the linker's dynamic list for the program: every symbol the module leaves undefined. The program exports
# those of them it defines; the rest (the libraries' own) are not the program's and are ignored.
execute_process(COMMAND ${NM} --dynamic --undefined-only --format=posix ${MODULE}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm could not read ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(body "{\n")
foreach(line IN LISTS lines)
  # "name type": the name up to its version ("@Qt_6").
  string(REGEX MATCH "^[^ @]+" name "${line}")
  if(name)
    string(APPEND body "  ${name};\n")
  endif()
endforeach()
string(APPEND body "};\n")
file(CONFIGURE OUTPUT ${OUT} CONTENT "${body}" @ONLY)
