add_executable(bench_x ${CMAKE_CURRENT_LIST_DIR}/bench_x.cpp)
