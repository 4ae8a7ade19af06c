sky_bench(core_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_bench.cpp MODULES core)
