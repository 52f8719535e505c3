add_executable(bench_soak ${CMAKE_CURRENT_LIST_DIR}/bench_soak.cpp)
target_link_libraries(bench_soak PRIVATE game_drive game_levels engine_platform)
target_compile_definitions(bench_soak PRIVATE FLUME_SOURCE_ASSETS="${PROJECT_SOURCE_DIR}/assets")
