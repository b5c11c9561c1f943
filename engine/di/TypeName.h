#pragma once
// TypeName: readable names of C++ types for log lines ("CoreSignal::LoadSceneSignal").

#include <string>
#include <typeindex>

namespace engine::di {

// The demangled name without its outermost namespace.
std::string ReadableTypeName(std::type_index type);

template <typename T>
std::string TypeName() {
  return ReadableTypeName(std::type_index(typeid(T)));
}

}  // namespace engine::di
