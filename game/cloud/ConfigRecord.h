#pragma once
// ConfigRecord: the common base of the records a configuration holder lists (`_list` holds mixed kinds).

#include <concepts>
#include <string_view>

namespace game {

class ConfigRecord {
 public:
  virtual ~ConfigRecord() = default;
};

// A record type that lists its JSON members once with `template <class V, class Self> static void
// Fields(V& v, Self& r)` and names itself (the qualified class name used in "_type" tags) with kTypeName.
template <typename T>
concept SerializableRecord = requires {
  { T::kTypeName } -> std::convertible_to<std::string_view>;
};

}  // namespace game
