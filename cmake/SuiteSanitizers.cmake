if(SUITE_SANITIZE OR SUITE_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(SUITE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SUITE_FUZZ needs clang (use the fuzz preset)")
  endif()
  # Coverage instrumentation everywhere, the libFuzzer main only in fuzz targets.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
