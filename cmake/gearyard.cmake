# Shared build settings and the two helpers every folder uses.
get_filename_component(GY_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

add_compile_options(-Wall -Wextra -Wpedantic -Werror)
# g++ 12 at -O2/-O3 reports a false -Wrestrict inside std::string's operator+ ("a" + std::string),
# which an optimised build of plain string code cannot avoid; g++ 13 no longer does.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
if(EMSCRIPTEN)
  # Exceptions unwind in the browser too (emscripten builds without them unless asked).
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
  # Its libc++ 13 keeps coroutines in std::experimental (see platform/compat/coroutine.hpp), which
  # clang 14 warns about, and lacks std::bit_cast (platform/compat/std_compat.hpp puts it in).
  add_compile_options(-Wno-deprecated-experimental-coroutine
    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${GY_ROOT}/src/platform/compat/std_compat.hpp>")
endif()
if(GEARYARD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
endif()

# gy_library(NAME SOURCES a.cpp b.cpp DEPS other libs)
function(gy_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${GY_ROOT}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# gy_test(NAME SOURCES a_test.cpp DEPS libs): one GoogleTest program, its cases registered with CTest.
function(gy_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${GY_ROOT}/src ${GY_ROOT}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE GEARYARD_SOURCE_DIR="${GY_ROOT}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "GEARYARD_SOURCE_DIR=${GY_ROOT}")
endfunction()
