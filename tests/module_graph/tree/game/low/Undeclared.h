#pragma once
// a line with ; and [ that must not shift the line numbers

#include "game/platform/Platform.h"
