# The fixture race of AI cars, headless: speed against real time and the cost of one physics step.
sky_bench(race_sim SOURCES race_sim.cpp MODULES vehicle)
target_link_libraries(race_sim PRIVATE sky_test_support)
