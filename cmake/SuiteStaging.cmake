# The build lays out a tree that mirrors the installed one, so programs run from the build:
#   stage/lib/orvida/<Program>/      one program folder per program (executable, modules, data)
#   stage/share/orvida/registry.reg  the read-only system layer of the registry store
set(SUITE_STAGE_DIR ${CMAKE_BINARY_DIR}/stage)
set(SUITE_PROGRAMS_DIR ${SUITE_STAGE_DIR}/lib/orvida)
set(SUITE_SHARE_DIR ${SUITE_STAGE_DIR}/share/orvida)
file(MAKE_DIRECTORY ${SUITE_PROGRAMS_DIR} ${SUITE_SHARE_DIR})

# Puts a target's output into the program folder of `program` (e.g. "Lexidesk").
function(suite_stage_target target program)
  set(dir ${SUITE_PROGRAMS_DIR}/${program})
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${dir}
    LIBRARY_OUTPUT_DIRECTORY ${dir})
  install(TARGETS ${target}
    RUNTIME DESTINATION lib/orvida/${program}
    LIBRARY DESTINATION lib/orvida/${program})
endfunction()

# Copies data files into a program folder (optionally a subfolder of it) at build time.
function(suite_stage_files target program subdir)
  set(dir ${SUITE_PROGRAMS_DIR}/${program})
  if(subdir)
    set(dir ${dir}/${subdir})
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ARGN} ${dir}
    VERBATIM)
endfunction()

# The "Related Software" entries through which the programs find each other. An installer puts
# them into the read-only system layer of the settings store; the build does the same for the
# staging tree, so programs started from the build find their sisters there.
#   suite_register_related(TARGET recallo PRODUCT RC-WIND-ENBG-NT-3130 PROGRAM Recallo
#                          LANG1 EN LANG2 BG)
function(suite_register_related)
  cmake_parse_arguments(R "" "TARGET;PRODUCT;PROGRAM;LANG1;LANG2" "" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY SUITE_RELATED_ENTRIES
    "${R_TARGET}|${R_PRODUCT}|${R_PROGRAM}|${R_LANG1}|${R_LANG2}")
endfunction()

# Writes the system layer for the staging tree and the one that `cmake --install` installs.
function(suite_write_system_registry)
  get_property(entries GLOBAL PROPERTY SUITE_RELATED_ENTRIES)
  set(header "Windows Registry Editor Version 5.00\n")
  set(stage "${header}")
  set(installed "${header}")
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 target)
    list(GET fields 1 product)
    list(GET fields 2 program)
    list(GET fields 3 lang1)
    list(GET fields 4 lang2)
    set(section "\n[HKEY_CURRENT_USER\\Software\\Orvida\\Related Software\\${product}]\n")
    set(langs "\"Lang1\"=\"${lang1}\"\n\"Lang2\"=\"${lang2}\"\n")
    string(APPEND stage "${section}"
      "\"Location\"=\"${SUITE_PROGRAMS_DIR}/${program}\"\n"
      "\"Executable\"=\"$<TARGET_FILE:${target}>\"\n" "${langs}")
    set(prefix_dir "${CMAKE_INSTALL_PREFIX}/lib/orvida/${program}")
    string(APPEND installed "${section}"
      "\"Location\"=\"${prefix_dir}\"\n"
      "\"Executable\"=\"${prefix_dir}/$<TARGET_FILE_NAME:${target}>\"\n" "${langs}")
  endforeach()
  file(GENERATE OUTPUT ${SUITE_SHARE_DIR}/registry.reg CONTENT "${stage}")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/install/registry.reg CONTENT "${installed}")
  install(FILES ${CMAKE_BINARY_DIR}/install/registry.reg DESTINATION share/orvida)
endfunction()
