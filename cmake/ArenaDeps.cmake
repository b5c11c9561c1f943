# Every outside library, found once for the whole tree. All come from Debian packages (scripts/setup.sh).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

find_package(fmt CONFIG REQUIRED)
find_package(spdlog CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(nlohmann_json 3 CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(PostgreSQL REQUIRED)  # libpq (libpq-dev); target PostgreSQL::PostgreSQL
find_package(msgpack CONFIG REQUIRED)  # found in cmake/msgpackc-cxx; target msgpackc-cxx
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET GLOBAL libsodium)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET GLOBAL libenet)
# The Debian build of cpp-httplib is compiled with TLS and compression support: its Cflags must be used.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)

# Display stack: only the client's engine layers use these; the servers never link them.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET GLOBAL epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET GLOBAL imgui)

find_package(Bullet REQUIRED)
add_library(arena_bullet INTERFACE)
target_include_directories(arena_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(arena_bullet INTERFACE ${BULLET_LIBRARIES})

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(l Recast Detour DetourCrowd)
  find_library(${l}_LIB ${l} REQUIRED)
  add_library(RecastNavigation::${l} UNKNOWN IMPORTED GLOBAL)
  set_target_properties(RecastNavigation::${l} PROPERTIES IMPORTED_LOCATION ${${l}_LIB}
                        INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
endforeach()

if(ARENA_BUILD_TESTS OR ARENA_BUILD_BENCH)
  find_package(GTest REQUIRED)
  find_package(benchmark CONFIG REQUIRED)
endif()
