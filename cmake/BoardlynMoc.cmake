# boardlyn_moc_own_includes(): every target with AUTOMOC runs moc through cmake/moc-own-includes.in, which leaves out
# the include folders of Qt and other system libraries. moc followed each file's includes into Qt's headers, about a
# second per file and an eighth of CI's compile time; what our classes need from moc comes from our own headers.
option(BOARDLYN_MOC_OWN_INCLUDES "Run moc with this project's include folders only" ON)

function(boardlyn_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    boardlyn_collect_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(boardlyn_moc_own_includes)
  if(NOT BOARDLYN_MOC_OWN_INCLUDES)
    return()
  endif()
  get_target_property(BOARDLYN_MOC Qt6::moc IMPORTED_LOCATION)
  set(wrapper ${CMAKE_BINARY_DIR}/moc-own-includes)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/moc-own-includes.in ${wrapper} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  boardlyn_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
    endif()
  endforeach()
endfunction()
