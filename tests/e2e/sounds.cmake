# `gearyard sounds WORK` writes each of the game's effects (EFFECTS, a list) as WORK/NAME.wav.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${PROGRAM} sounds ${WORK} RESULT_VARIABLE code OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "exit code ${code}, expected 0")
endif()
foreach(effect IN LISTS EFFECTS)
  set(wav ${WORK}/${effect}.wav)
  if(NOT EXISTS ${wav})
    message(FATAL_ERROR "no ${wav}")
  endif()
  file(READ ${wav} head LIMIT 4 HEX)
  file(SIZE ${wav} size)
  if(NOT head STREQUAL "52494646" OR size LESS 1000)  # "RIFF"
    message(FATAL_ERROR "${wav} is no sound (${size} bytes, starting \"${head}\")")
  endif()
endforeach()
