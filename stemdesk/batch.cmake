# stemdesk's batch mode: one read or write of the stem table without a
# window, and its end-to-end tests against the simulator.

add_library(stemdesk_batch STATIC ${CMAKE_CURRENT_SOURCE_DIR}/qt/batch.cpp)
target_include_directories(stemdesk_batch PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/qt)
target_link_libraries(stemdesk_batch PUBLIC stemdesk_core gvlink_qt)
gv_warnings(stemdesk_batch)

gv_test(stemdesk_batch_tests OWNMAIN
        SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/qt/batch_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/qt/writeintegrity_test.cpp
                ${CMAKE_CURRENT_SOURCE_DIR}/tests/qt/trace_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/qt/anyunit_test.cpp
                ${CMAKE_CURRENT_SOURCE_DIR}/tests/qt/batchcompare_test.cpp
        LIBS stemdesk_batch gvsim_core gvtestqt gvtestqtmain Qt6::Test)
target_include_directories(stemdesk_batch_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/sim)
