# The fixture race of AI cars, headless: speed against real time and the cost of one physics step.
sky_bench(race_sim SOURCES race_sim.cpp MODULES vehicle)
target_link_libraries(race_sim PRIVATE sky_test_support)
# A level's track built from its waypoints: geometry, volumes, the builder's whole build and its first step.
sky_bench(track_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/track_build.cpp MODULES vehicle)
