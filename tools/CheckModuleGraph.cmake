# Checks the includes of game/ and engine/ against the module graph; every violation is printed as
# FILE:LINE: reason, and any violation fails the run. Run by the build and by the test module_graph:
#   cmake -DARENA_SOURCE_DIR=. -DGAME_MODULES_FILE=build/game_modules.cmake -P tools/CheckModuleGraph.cmake
# GAME_MODULES_FILE is written at configure time from each module's arena_game_module(... DEPS ...).
#
# The rules:
# - a file of game/X includes game/Y/... (Y != X) only when module X declares arena_game_Y, and every
#   declared game module is included somewhere, so the declarations are the real graph; it has no cycle;
# - a file of game/X includes engine/E/... only when X declares arena_E;
# - outside game/platform, game/ includes neither realtime/ nor backend/ nor the libraries platform wraps
#   (SDL, OpenGL/epoxy, Bullet, Recast/Detour, ENet, cpp-httplib, SQLite, libsodium, MessagePack);
# - engine/ includes nothing of game/, realtime/ or backend/.
cmake_minimum_required(VERSION 3.25)

if(NOT ARENA_SOURCE_DIR OR NOT IS_DIRECTORY "${ARENA_SOURCE_DIR}/game")
  message(FATAL_ERROR "CheckModuleGraph: ARENA_SOURCE_DIR must name the source tree "
                      "(got '${ARENA_SOURCE_DIR}')")
endif()
if(NOT GAME_MODULES_FILE OR NOT EXISTS "${GAME_MODULES_FILE}")
  message(FATAL_ERROR "CheckModuleGraph: no module list at '${GAME_MODULES_FILE}'; "
                      "configure a build tree with game/ in it first")
endif()
include("${GAME_MODULES_FILE}")
get_filename_component(ARENA_SOURCE_DIR "${ARENA_SOURCE_DIR}" ABSOLUTE)

# Libraries only game/platform may include, matched against the path inside the include's brackets.
string(JOIN "|" wrapped_libraries "^(SDL2?/" "SDL[_.A-Za-z0-9]*\\.h$" "epoxy/" "GL/" "GLES[0-9]*/" "btBullet"
     "bullet/" "BulletCollision/" "BulletDynamics/" "LinearMath/" "Recast" "Detour" "recastnavigation/"
     "enet/" "httplib\\.h$" "sqlite3\\.h$" "sodium(\\.h$|/)" "msgpack)")

set(violations "")
# violation(WHERE TEXT...): one violation at FILE:LINE, its text the pieces joined.
function(violation where)
  string(JOIN "" text ${ARGN})
  set(violations ${violations} "${where}: ${text}" PARENT_SCOPE)
endfunction()

# Sets out_lines to the line numbers and out_paths to the included paths of every #include of `file`.
function(read_includes file out_lines out_paths)
  file(READ "${file}" content)
  # Keep one list element per line: characters that mean something to CMake lists are neutralised.
  string(REPLACE "\\" "/" content "${content}")
  string(REPLACE ";" "," content "${content}")
  string(REPLACE "[" "(" content "${content}")
  string(REPLACE "]" ")" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(number 0)
  set(found_lines "")
  set(found_paths "")
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      list(APPEND found_lines ${number})
      list(APPEND found_paths "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out_lines} "${found_lines}" PARENT_SCOPE)
  set(${out_paths} "${found_paths}" PARENT_SCOPE)
endfunction()

# game/: each file belongs to the module of its folder; game/main.cpp belongs to the program.
file(GLOB_RECURSE game_files RELATIVE "${ARENA_SOURCE_DIR}" "${ARENA_SOURCE_DIR}/game/*.h"
     "${ARENA_SOURCE_DIR}/game/*.cpp")
list(SORT game_files)
if(NOT game_files OR NOT GAME_MODULES)
  message(FATAL_ERROR "CheckModuleGraph: no game sources or no game modules found under ${ARENA_SOURCE_DIR}")
endif()
foreach(m ${GAME_MODULES})
  set(used_${m} "")
endforeach()
foreach(rel ${game_files})
  if(rel MATCHES "^game/([^/]+)/")
    set(owner "${CMAKE_MATCH_1}")
    if(NOT owner IN_LIST GAME_MODULES)
      violation("${rel}:1" "game/${owner} is not a game module (no arena_game_module in game/${owner}, "
                "or not added by game/CMakeLists.txt)")
      continue()
    endif()
    set(deps ${GAME_DEPS_${owner}})
    set(label "module ${owner}")
  else()
    set(owner "")
    set(deps ${GAME_PROGRAM_DEPS})
    set(label "the program arena")
  endif()
  read_includes("${ARENA_SOURCE_DIR}/${rel}" numbers paths)
  foreach(number path IN ZIP_LISTS numbers paths)
    set(where "${rel}:${number}")
    if(path MATCHES "^game/([^/]+)/")
      set(target "${CMAKE_MATCH_1}")
      if(target STREQUAL owner)
        continue()
      endif()
      if(NOT target IN_LIST GAME_MODULES)
        violation("${where}" "includes ${path}, but game/${target} is no game module")
      elseif(NOT "arena_game_${target}" IN_LIST deps)
        violation("${where}" "includes ${path} of module ${target}, "
                  "which ${label} does not declare (arena_game_${target})")
      elseif(owner)
        list(APPEND used_${owner} ${target})
      endif()
    elseif(path MATCHES "^engine/([^/]+)/")
      if(NOT "arena_${CMAKE_MATCH_1}" IN_LIST deps)
        violation("${where}" "includes ${path}, but ${label} does not declare arena_${CMAKE_MATCH_1}")
      endif()
    elseif(path MATCHES "^(realtime|backend)/([^/]+)/")
      if(NOT owner STREQUAL "platform")
        violation("${where}" "includes ${path}: "
                  "outside game/platform the game reaches the services through game/platform")
      elseif(NOT "arena_${CMAKE_MATCH_1}_${CMAKE_MATCH_2}" IN_LIST deps)
        violation("${where}" "includes ${path}, "
                  "but ${label} does not declare arena_${CMAKE_MATCH_1}_${CMAKE_MATCH_2}")
      endif()
    elseif(path MATCHES "${wrapped_libraries}" AND NOT owner STREQUAL "platform")
      violation("${where}" "includes <${path}>: "
                "outside game/platform the game reaches this library through game/platform")
    endif()
  endforeach()
endforeach()

# A declared game module that is never included is no real dependency.
foreach(m ${GAME_MODULES})
  foreach(dep ${GAME_DEPS_${m}})
    if(dep MATCHES "^arena_game_(.+)$" AND NOT CMAKE_MATCH_1 IN_LIST used_${m})
      violation("game/${m}/CMakeLists.txt:1" "module ${m} declares ${dep} "
                "but includes nothing of game/${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()

# The game modules form a graph without cycles: peel off modules whose game dependencies are all peeled.
set(left ${GAME_MODULES})
set(peeled "")
while(left)
  set(progress FALSE)
  foreach(m ${left})
    set(ready TRUE)
    foreach(dep ${GAME_DEPS_${m}})
      if(dep MATCHES "^arena_game_(.+)$" AND NOT CMAKE_MATCH_1 IN_LIST peeled)
        set(ready FALSE)
      endif()
    endforeach()
    if(ready)
      list(APPEND peeled ${m})
      list(REMOVE_ITEM left ${m})
      set(progress TRUE)
    endif()
  endforeach()
  if(NOT progress)
    string(REPLACE ";" ", " cycle "${left}")
    violation("game/CMakeLists.txt:1" "the game modules ${cycle} depend on each other in a cycle")
    break()
  endif()
endwhile()

# engine/ is game-agnostic and knows no service.
file(GLOB_RECURSE engine_files RELATIVE "${ARENA_SOURCE_DIR}" "${ARENA_SOURCE_DIR}/engine/*.h"
     "${ARENA_SOURCE_DIR}/engine/*.cpp")
list(SORT engine_files)
foreach(rel ${engine_files})
  read_includes("${ARENA_SOURCE_DIR}/${rel}" numbers paths)
  foreach(number path IN ZIP_LISTS numbers paths)
    if(path MATCHES "^(game|realtime|backend)/")
      violation("${rel}:${number}" "includes ${path}: "
                "engine/ includes nothing of game/, realtime/ or backend/")
    endif()
  endforeach()
endforeach()

list(LENGTH game_files game_count)
list(LENGTH engine_files engine_count)
if(violations)
  foreach(v IN LISTS violations)
    message(NOTICE "${v}")
  endforeach()
  list(LENGTH violations count)
  message(FATAL_ERROR "CheckModuleGraph: ${count} violation(s) of the module graph")
endif()
string(REPLACE ";" " " order "${peeled}")
message(STATUS "CheckModuleGraph: ${game_count} game and ${engine_count} engine files "
               "follow the module graph (bottom-up: ${order})")
