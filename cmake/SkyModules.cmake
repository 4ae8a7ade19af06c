# Each folder of platform/ and of the game is one module: an OBJECT library named sky_<name> that lists its
# sources explicitly. Programs and test binaries take the object files of the modules they need (and those
# modules' dependencies) directly, so types that register themselves from static initialisers are all linked.

# sky_module(<name> SOURCES <files...> [DEPS <modules...>] [LIBS <libraries...>])
function(sky_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;LIBS" ${ARGN})
  add_library(sky_${name} OBJECT ${M_SOURCES})
  target_include_directories(sky_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(sky_${name} PUBLIC sky_options sky_deps ${M_LIBS})
  foreach(dep ${M_DEPS})
    target_link_libraries(sky_${name} PUBLIC sky_${dep})
  endforeach()
  set_property(GLOBAL PROPERTY SKY_MODULE_DEPS_${name} ${M_DEPS})
  set_property(GLOBAL APPEND PROPERTY SKY_MODULES ${name})
endfunction()

# The module and everything it depends on, dependencies first.
function(sky_module_closure out)
  set(result "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo m)
    if(NOT m IN_LIST result)
      list(APPEND result ${m})
      get_property(deps GLOBAL PROPERTY SKY_MODULE_DEPS_${m})
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# sky_use_modules(<target> <modules...>): links the modules' object files and their dependencies'.
function(sky_use_modules target)
  sky_module_closure(all ${ARGN})
  foreach(m ${all})
    target_link_libraries(${target} PRIVATE sky_${m})
  endforeach()
endfunction()

# sky_test(<name> SOURCES <files...> MODULES <modules...> [TIMEOUT <seconds>]): a GoogleTest binary run by
# ctest. Its tests get the presets' timeout unless TIMEOUT gives them their own (for the few that run the
# whole program many times over).
function(sky_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;MODULES" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/TestEnvironment.cpp)
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main sky_options)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  sky_use_modules(${name} ${T_MODULES})
  if(T_TIMEOUT)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${T_TIMEOUT})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# sky_bench(<name> SOURCES <files...> MODULES <modules...>): a Google Benchmark program.
function(sky_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;MODULES" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark sky_options)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  sky_use_modules(${name} ${B_MODULES})
endfunction()
