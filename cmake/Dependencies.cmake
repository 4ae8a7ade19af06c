# Every library is a Debian package; nothing is vendored or downloaded.
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(glm REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
# Bullet's own CONFIG file is broken on Debian; CMake's module works.
find_package(Bullet REQUIRED MODULE)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
find_path(STB_INCLUDE_DIR stb/stb_image.h REQUIRED)
find_library(STB_LIBRARY stb REQUIRED)
find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h REQUIRED)
# glTF models: Debian builds tinygltf as a shared library on libstb and nlohmann-json, so no
# TINYGLTF_IMPLEMENTATION (nor any STB_*_IMPLEMENTATION) is compiled here.
find_package(TinyGLTF REQUIRED CONFIG)

add_library(sky_deps INTERFACE)
target_include_directories(sky_deps SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS} ${RECAST_INCLUDE_DIR}/recastnavigation
                                                     ${STB_INCLUDE_DIR} ${TWEENY_INCLUDE_DIR})
target_link_libraries(sky_deps INTERFACE
  nlohmann_json::nlohmann_json glm::glm Threads::Threads
  ${BULLET_LIBRARIES} ${RECAST_LIBRARY} ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${STB_LIBRARY}
  PkgConfig::SDL2 PkgConfig::EPOXY PkgConfig::OPENAL PkgConfig::IMGUI TinyGLTF::TinyGLTF)
target_compile_definitions(sky_deps INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
