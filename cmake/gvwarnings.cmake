# Warnings for our own targets only; third-party headers come in as SYSTEM.
function(gv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  if(GV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()

# One GoogleTest executable per folder, registered with CTest.
function(gv_test name)
  cmake_parse_arguments(T "OWNMAIN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  gv_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest)
  if(NOT T_OWNMAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(GV_WHOLE_SUITES)
    # One process for the whole executable: far fewer program starts (each a
    # Qt application under the sanitizers); ctest then balances executables.
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# A program driven as a screen reader meets it, over AT-SPI, by a Python
# script run with Debian's own python3 (the one that carries pyatspi). The
# script skips (77) when pyatspi, Xvfb or dbus-run-session is missing.
find_program(GV_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(GV_SYSTEM_PYTHON NAMES python3)
function(gv_atspi_test name script program)
  if(GV_SYSTEM_PYTHON)
    add_test(NAME ${name} COMMAND ${GV_SYSTEM_PYTHON} ${script} $<TARGET_FILE:${program}>)
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  endif()
endfunction()
