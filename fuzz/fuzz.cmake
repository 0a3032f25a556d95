# libFuzzer targets. They build with clang in a tree of their own:
#
#   cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
#     -DGEARYARD_FUZZ=ON -DGEARYARD_TESTS=OFF -DGEARYARD_BENCH=OFF
#   cmake --build build/fuzz --target fuzz_targets
#   ctest --test-dir build/fuzz          # a short run of every target on its seed corpus
#
# Included before the sources, so that everything a target links is built with coverage for
# the fuzzer and with AddressSanitizer and UndefinedBehaviorSanitizer.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "GEARYARD_FUZZ needs clang (libFuzzer): configure with "
    "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
  -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
set(GEARYARD_FUZZ_SECONDS 5 CACHE STRING "How long the test run of each fuzz target lasts")
enable_testing()
add_custom_target(fuzz_targets)

# gy_fuzz_target(NAME SOURCES a.cpp DEPS libs CORPUS dir [SEED_FILES files])
# One libFuzzer program (it defines LLVMFuzzerTestOneInput), built by the fuzz_targets target,
# and a test that runs it for GEARYARD_FUZZ_SECONDS on the seed corpus `dir` (under tests/) and
# the SEED_FILES kept elsewhere in the tree (the shipped factory, read where it lies).
# New inputs it finds go to a working corpus in the build tree (emptied first); the seeds are
# only read.
function(gy_fuzz_target name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS;SEED_FILES" ${ARGN})
  list(JOIN ARG_SEED_FILES "," seed_files)
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${GY_ROOT}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_targets ${name})
  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -DSEEDS=${ARG_CORPUS}
      -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${name}.test-corpus -DSECONDS=${GEARYARD_FUZZ_SECONDS}
      "-DSEED_FILES=${seed_files}"
      -P ${GY_ROOT}/fuzz/run_fuzz.cmake)
endfunction()
