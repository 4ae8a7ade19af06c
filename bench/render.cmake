sky_bench(render_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render_bench.cpp MODULES render frontend ui)
# The shipped game's scene: every module the program has.
sky_bench(render_game_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render_game_bench.cpp MODULES ${SKY_ALL_MODULES})
