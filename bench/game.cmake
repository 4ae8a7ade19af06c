# The game spine's figures: profile save and load, level-to-level reload, start to the main menu.
sky_bench(game_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/game_spine.cpp MODULES game)
