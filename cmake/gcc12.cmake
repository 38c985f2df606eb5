# GCC 12 with optimisation warns about code it has inlined from libstdc++:
# -Wrestrict on "text" + std::string and on string::replace, -Warray-bounds
# and -Wstringop-overread on a vector that grows past its initializer list.
# They are false positives of that compiler (the copies it sees cannot
# happen). These files keep their plain code and lose only that warning;
# everything else is still checked.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  return()
endif()

function(gv_falsepositive warning target)
  if(NOT TARGET ${target})
    return()
  endif()
  list(TRANSFORM ARGN PREPEND ${CMAKE_SOURCE_DIR}/)
  set_property(SOURCE ${ARGN} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Wno-${warning})
endfunction()

gv_falsepositive(restrict gvsim_core sim/unit.cpp)
gv_falsepositive(restrict gvsimtestline sim/tests/line.cpp)
gv_falsepositive(restrict gvsim_tests sim/tests/misplace_test.cpp)
gv_falsepositive(restrict link_qt_tests link/tests/qt/p2view_test.cpp)
gv_falsepositive(restrict stemdesk_core stemdesk/core/layoutfile.cpp)
gv_falsepositive(array-bounds stemdesk_core stemdesk/core/sequencer.cpp)
gv_falsepositive(stringop-overread stemdesk_core stemdesk/core/sequencer.cpp)
gv_falsepositive(restrict stemdesk_core_tests stemdesk/tests/editor_test.cpp stemdesk/tests/layoutfile_test.cpp
                 stemdesk/tests/replies_test.cpp stemdesk/tests/sequencer_test.cpp)
gv_falsepositive(restrict stemdesk_batch_tests stemdesk/tests/qt/batch_test.cpp stemdesk/tests/qt/writeintegrity_test.cpp)
gv_falsepositive(restrict stemdesk_comport_tests stemdesk/tests/qt/flood_test.cpp)
