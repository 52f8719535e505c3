add_executable(bench_blur ${CMAKE_CURRENT_LIST_DIR}/bench_blur.cpp)
target_link_libraries(bench_blur PRIVATE game_graphics)
