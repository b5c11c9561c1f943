#pragma once
#include <enet/enet.h>
#include "realtime/client/RealtimeClient.h"
