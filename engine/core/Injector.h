#pragma once
// Injector: the hook that hands each new component to the dependency layer before it is created.

#include <functional>

namespace engine {

class Component;
using Injector = std::function<void(Component&)>;

}  // namespace engine
