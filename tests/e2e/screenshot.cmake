# Runs the screenshot mode and checks that it wrote a PNG of the size asked for.
file(REMOVE ${OUT})
execute_process(COMMAND ${PROGRAM} screenshot ${OUT} --frames 30 --size 270x480 ${EXTRA}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(err)
  message("stderr: ${err}")
endif()
if(NOT code EQUAL 0)
  message(FATAL_ERROR "exit code ${code}")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "no picture at ${OUT}")
endif()
file(READ ${OUT} head LIMIT 24 HEX)
# The PNG signature, then the header chunk with the width and height (270 x 480).
if(NOT head MATCHES "^89504e470d0a1a0a0000000d49484452000001(0e)000001e0")
  message(FATAL_ERROR "not a 270 x 480 PNG: ${head}")
endif()
