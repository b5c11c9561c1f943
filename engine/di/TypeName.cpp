#include "engine/di/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine::di {

std::string ReadableTypeName(std::type_index type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Drop the outermost namespace ("game::", "engine::") but keep nesting such as CoreSignal::LoadSceneSignal.
  auto first = name.find("::");
  if (first != std::string::npos && name.find('<') > first) name.erase(0, first + 2);
  return name;
}

}  // namespace engine::di
