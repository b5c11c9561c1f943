#pragma once
#include <SDL2/SDL.h>
#include "realtime/client/RealtimeClient.h"
  #  include "engine/render/Render.h"
#include "game/low/Low.h"
