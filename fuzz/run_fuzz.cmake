# Runs one fuzz target for SECONDS on its seeds (read only; the folder SEEDS and the
# comma-separated SEED_FILES, when given) plus a working corpus WORK, which
# starts empty: with a fixed seed, every run tries the same inputs in the same order, and only
# how far it gets depends on the machine. A crash, a leak or a sanitizer report fails the test;
# libFuzzer leaves the input as crash-* (or leak-*, timeout-*) in WORK's folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
get_filename_component(artifacts ${WORK} DIRECTORY)
set(seed_inputs "")
if(SEED_FILES)
  set(seed_inputs "-seed_inputs=${SEED_FILES}")
endif()
execute_process(
  COMMAND ${PROGRAM} -seed=1 -max_total_time=${SECONDS} -timeout=20 -rss_limit_mb=4096
    -print_final_stats=1 -artifact_prefix=${artifacts}/ ${seed_inputs} ${WORK} ${SEEDS}
  RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the fuzz target failed (exit code ${code}); see the input above")
endif()
