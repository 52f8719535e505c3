add_executable(bench_tween ${CMAKE_CURRENT_LIST_DIR}/bench_tween.cpp)
target_link_libraries(bench_tween PRIVATE engine_tween engine_platform benchmark::benchmark)
