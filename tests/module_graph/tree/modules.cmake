# low and high name each other (a cycle); high declares platform without including it.
set(GAME_MODULES low high platform)
set(GAME_DEPS_low arena_game_high arena_log)
set(GAME_DEPS_high arena_game_low arena_game_platform arena_log)
set(GAME_DEPS_platform arena_realtime_client)
set(GAME_PROGRAM_DEPS arena_game_high)
