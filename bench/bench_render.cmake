add_executable(bench_render ${CMAKE_CURRENT_LIST_DIR}/bench_render.cpp)
target_link_libraries(bench_render PRIVATE game_drive engine_render engine_platform)
target_compile_definitions(bench_render PRIVATE FLUME_SOURCE_ASSETS="${PROJECT_SOURCE_DIR}/assets")
