#pragma once
// CompositeFormat: puts values in place of the numbered placeholders "{0}", "{1}", ... of a text; a
// placeholder with no value, and any other brace, stays as written.

#include <string>
#include <string_view>
#include <vector>

namespace game {

std::string CompositeFormat(std::string_view format, const std::vector<std::string>& values);

}  // namespace game
