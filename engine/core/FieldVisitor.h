#pragma once
// FieldVisitor: reads a component's serialisable fields from template JSON, or writes them back.
//
// A component lists its fields once:
//   static void Fields(FieldVisitor& f, DestroyAfterDelay& c) { f("Delay", c.Delay); }
// Supported: bool, int, float, double, std::string, Vec2, Vec3 ([x,y,z]), Quat (euler degrees [x,y,z] or
// [x,y,z,w]), Color ([r,g,b,a], [r,g,b] or "#RRGGBB[AA]"), raw nlohmann::json, enums (as int), std::vector of
// any of these, and references: ObjectHandle and Handle<T> (and vectors of them) written as a path relative
// to the template root ("Panel/Button", "." for the root), resolved once the whole tree exists.
// A missing member keeps the field's default; a member of the wrong kind keeps it too and logs a warning.

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class T>
concept FieldEnum = std::is_enum_v<T>;
template <class T>
concept FieldInteger = std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int>;

// A reference field waiting for its target; `assign` returns false when the object lacks the component.
struct PendingReference {
  std::string path;
  std::string field;
  std::string componentType;
  std::string templatePath;
  std::string wanted;  // "object" or the component kind, for the warning
  std::function<bool(GameObject*)> assign;
};

class FieldVisitor {
 public:
  enum class Mode { Read, Write };

  // Reads from `fields` (a JSON object). References are queued on `pending` (ignored when null).
  FieldVisitor(const nlohmann::json& fields, std::string componentType, std::string templatePath,
               std::vector<PendingReference>* pending);
  // Writes into `out` (made a JSON object). References are written relative to `root` (or by name).
  FieldVisitor(nlohmann::json& out, const GameObject* root);

  Mode GetMode() const { return _mode; }
  bool Reading() const { return _mode == Mode::Read; }

  template <class T>
  void operator()(std::string_view name, T& value) {
    if (Reading()) {
      const nlohmann::json* member = Member(name);
      if (member) ReadValue(name, *member, value);
    } else {
      Put(name, WriteValue(value));
    }
  }

  template <class T>
  void operator()(std::string_view name, std::vector<T>& values) {
    if (!Reading()) {
      nlohmann::json array = nlohmann::json::array();
      for (const auto& value : values) array.push_back(WriteValue(static_cast<const T&>(value)));
      Put(name, std::move(array));
      return;
    }
    const nlohmann::json* member = Member(name);
    if (!member) return;
    if (!member->is_array()) {
      Mismatch(name, "an array");
      return;
    }
    values.clear();
    values.resize(member->size());
    for (std::size_t i = 0; i < member->size(); ++i) {
      if constexpr (std::is_same_v<T, bool>) {
        bool element = false;
        ReadValue(name, (*member)[i], element);
        values[i] = element;
      } else {
        ReadValue(name, (*member)[i], values[i]);
      }
    }
  }

  // Members of the read object that no field visited (reported by the registry as likely typos).
  std::vector<std::string> UnvisitedMembers() const;

 private:
  const nlohmann::json* Member(std::string_view name);
  void Put(std::string_view name, nlohmann::json value);
  void Mismatch(std::string_view name, std::string_view expected) const;
  void QueueReference(std::string_view name, const nlohmann::json& value, std::string wanted,
                      std::function<bool(GameObject*)> assign);
  nlohmann::json PathOf(const GameObject* target) const;

  void ReadValue(std::string_view name, const nlohmann::json& j, bool& v);
  void ReadValue(std::string_view name, const nlohmann::json& j, int& v);
  void ReadValue(std::string_view name, const nlohmann::json& j, float& v);
  void ReadValue(std::string_view name, const nlohmann::json& j, double& v);
  void ReadValue(std::string_view name, const nlohmann::json& j, std::string& v);
  void ReadValue(std::string_view name, const nlohmann::json& j, Vec2& v);
  void ReadValue(std::string_view name, const nlohmann::json& j, Vec3& v);
  void ReadValue(std::string_view name, const nlohmann::json& j, Quat& v);
  void ReadValue(std::string_view name, const nlohmann::json& j, Color& v);
  void ReadValue(std::string_view name, const nlohmann::json& j, nlohmann::json& v);
  void ReadValue(std::string_view name, const nlohmann::json& j, ObjectHandle& v);
  // Other integer widths (bytes, 64-bit ids): refused with a warning when the value does not fit.
  template <FieldInteger I>
  void ReadValue(std::string_view name, const nlohmann::json& j, I& v) {
    if (j.is_number_unsigned() && std::in_range<I>(j.get<std::uint64_t>())) {
      v = static_cast<I>(j.get<std::uint64_t>());
    } else if (j.is_number_integer() && !j.is_number_unsigned() && std::in_range<I>(j.get<std::int64_t>())) {
      v = static_cast<I>(j.get<std::int64_t>());
    } else {
      Mismatch(name, "a whole number in range");
    }
  }
  template <FieldEnum E>
  void ReadValue(std::string_view name, const nlohmann::json& j, E& v) {
    int raw = static_cast<int>(v);
    ReadValue(name, j, raw);
    v = static_cast<E>(raw);
  }
  template <class T>
  void ReadValue(std::string_view name, const nlohmann::json& j, Handle<T>& v) {
    QueueReference(name, j, "component", [&v](GameObject* object) {
      for (Component* component : object->Components()) {
        if (auto* target = dynamic_cast<T*>(component)) {
          v = Handle<T>(*component, target);
          return true;
        }
      }
      return false;
    });
  }

  nlohmann::json WriteValue(const bool& v) const { return v; }
  nlohmann::json WriteValue(const int& v) const { return v; }
  nlohmann::json WriteValue(const float& v) const { return v; }
  nlohmann::json WriteValue(const double& v) const { return v; }
  nlohmann::json WriteValue(const std::string& v) const { return v; }
  nlohmann::json WriteValue(const Vec2& v) const { return {v.x, v.y}; }
  nlohmann::json WriteValue(const Vec3& v) const { return {v.x, v.y, v.z}; }
  nlohmann::json WriteValue(const Quat& v) const;
  nlohmann::json WriteValue(const Color& v) const { return {v.r, v.g, v.b, v.a}; }
  nlohmann::json WriteValue(const nlohmann::json& v) const { return v; }
  nlohmann::json WriteValue(const ObjectHandle& v) const { return PathOf(v.Get()); }
  template <FieldInteger I>
  nlohmann::json WriteValue(const I& v) const {
    return v;
  }
  template <FieldEnum E>
  nlohmann::json WriteValue(const E& v) const {
    return static_cast<int>(v);
  }
  template <class T>
  nlohmann::json WriteValue(const Handle<T>& v) const {
    const T* target = v.Get();
    if (!target) return nullptr;
    const auto* component = dynamic_cast<const Component*>(target);
    return component ? PathOf(&component->GetGameObject()) : nlohmann::json(nullptr);
  }

  Mode _mode;
  const nlohmann::json* _in = nullptr;
  nlohmann::json* _out = nullptr;
  const GameObject* _root = nullptr;
  std::string _componentType;
  std::string _templatePath;
  std::vector<PendingReference>* _pending = nullptr;
  std::set<std::string, std::less<>> _visited;
};

}  // namespace engine
