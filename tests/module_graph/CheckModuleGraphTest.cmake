# Runs tools/CheckModuleGraph.cmake on tests/module_graph/tree, which breaks each rule once, and expects the
# run to fail with every violation at its file and line; a check that reports nothing would fail here.
#   cmake -DARENA_SOURCE_DIR=SOURCE -P tests/module_graph/CheckModuleGraphTest.cmake
cmake_minimum_required(VERSION 3.25)
set(tree ${ARENA_SOURCE_DIR}/tests/module_graph/tree)
execute_process(COMMAND ${CMAKE_COMMAND} -DARENA_SOURCE_DIR=${tree} -DGAME_MODULES_FILE=${tree}/modules.cmake
                        -P ${ARENA_SOURCE_DIR}/tools/CheckModuleGraph.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(expected
    "game/low/Undeclared.h:4: includes game/platform/Platform.h of module platform, which module low does not declare"
    "game/high/High.h:2: includes <SDL2/SDL.h>: outside game/platform"
    "game/high/High.h:3: includes realtime/client/RealtimeClient.h: outside game/platform"
    "game/high/High.h:4: includes engine/render/Render.h, but module high does not declare arena_render"
    "game/stray/Stray.h:1: game/stray is not a game module"
    "game/main.cpp:1: includes game/low/Low.h of module low, which the program arena does not declare"
    "game/high/CMakeLists.txt:1: module high declares arena_game_platform but includes nothing of game/platform"
    "game/CMakeLists.txt:1: the game modules low, high depend on each other in a cycle"
    "engine/x/X.h:2: includes game/low/Low.h: engine/ includes nothing of game/"
    "CheckModuleGraph: 9 violation(s)")
set(missing "")
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    string(APPEND missing "\n  ${line}")
  endif()
endforeach()
if(result EQUAL 0 OR missing)
  message(FATAL_ERROR "CheckModuleGraphTest: exit ${result}; not reported:${missing}\nThe check said:\n${output}")
endif()
message(STATUS "CheckModuleGraphTest: all 9 violations reported")
