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
