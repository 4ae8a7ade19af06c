# A race headless: speed against real time and the cost of one physics step, with the game's components on the
# shipped level (default) or the vehicle package alone on the fixture track (--package).
sky_bench(race_sim SOURCES race_sim.cpp MODULES game vehicle)
target_link_libraries(race_sim PRIVATE sky_test_support)
