/*
 * Compile-time tests by which the JSON code picks a branch for a field. The general templates
 * answer false and the specialisations true; the match is exact, so a const or reference type does
 * not count.
 */
#pragma once
// Type traits shared by JsonReader and JsonWriter: which field types are lists, maps and observable values.

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "game/base/NotifiableValue.h"

namespace game::json_traits {

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <typename T>
struct IsStringMap : std::false_type {};
// Only std::string keys match, since JSON object keys are strings.
template <typename T, typename C, typename A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

template <typename T>
struct IsNotifiable : std::false_type {};
template <typename T>
struct IsNotifiable<NotifiableValue<T>> : std::true_type {};

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <typename T>
inline constexpr bool kIsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// Depends on the template parameter so that a static_assert on it fires only when its branch is
// instantiated.
template <typename>
inline constexpr bool kUnsupported = false;

}  // namespace game::json_traits
