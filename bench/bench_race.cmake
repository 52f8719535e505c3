add_executable(bench_race ${CMAKE_CURRENT_LIST_DIR}/bench_race.cpp)
target_link_libraries(bench_race PRIVATE game_drive engine_physics engine_platform benchmark::benchmark)
target_compile_definitions(bench_race PRIVATE FLUME_SOURCE_ASSETS="${PROJECT_SOURCE_DIR}/assets")
