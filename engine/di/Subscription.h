#pragma once
// Subscription is the handle engine::Event hands out; this path stays for the code that includes it here.

#include "engine/event/Subscription.h"
