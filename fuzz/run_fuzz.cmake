# Runs one fuzz target for SECONDS on its seeds (read only) plus a working corpus WORK.
# A crash, a leak or a sanitizer report fails the test; libFuzzer leaves the input as crash-*
# in WORK's folder.
file(MAKE_DIRECTORY ${WORK})
get_filename_component(artifacts ${WORK} DIRECTORY)
execute_process(
  COMMAND ${PROGRAM} -max_total_time=${SECONDS} -timeout=20 -rss_limit_mb=4096
    -print_final_stats=1 -artifact_prefix=${artifacts}/ ${WORK} ${SEEDS}
  RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the fuzz target failed (exit code ${code}); see the input above")
endif()
