/*
 * Moves values between JSON and a component's fields, in the direction fixed by the constructor.
 * When reading, Member finds a value and the ReadValue overload for the field's type converts it,
 * or logs a mismatch and leaves the field as it was. References are queued with a callback that
 * assigns the target later. When writing, values go into the output object, with references turned
 * into paths by PathOf.
 */
#include "engine/core/FieldVisitor.h"

#include "engine/log/Log.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace engine {

namespace {

// The exact count matters: the Quat and Color readers tell their two array forms apart by length
// alone.
bool Numbers(const nlohmann::json& j, std::size_t count) {
  if (!j.is_array() || j.size() != count) return false;
  for (const auto& e : j) {
    if (!e.is_number()) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool ParseHexColor(const std::string& text, Color& out) {
  // Both accepted lengths are odd, so after the '#' the digits come in pairs and text[i + 1] below
  // stays in range.
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // Alpha stays 1 when only six digits are given: "#FF8000" fills three parts with 1, 128 / 255
  // (about 0.502) and 0.
  float parts[4] = {1, 1, 1, 1};
  for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
    int hi = HexDigit(text[i]);
    int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    parts[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  // Written only after every digit has parsed, so a bad string leaves the caller's colour
  // unchanged.
  out = {parts[0], parts[1], parts[2], parts[3]};
  return true;
}

}  // namespace

// Keeps a pointer to the JSON, not a copy, so the JSON must outlive the visitor.
FieldVisitor::FieldVisitor(const nlohmann::json& fields, std::string componentType, std::string templatePath,
                           std::vector<PendingReference>* pending)
    : _mode(Mode::Read),
      _in(&fields),
      _componentType(std::move(componentType)),
      _templatePath(std::move(templatePath)),
      _pending(pending) {}

FieldVisitor::FieldVisitor(nlohmann::json& out, const GameObject* root)
    : _mode(Mode::Write), _out(&out), _root(root) {
  if (!out.is_object()) out = nlohmann::json::object();
}

const nlohmann::json* FieldVisitor::Member(std::string_view name) {
  if (!_in || !_in->is_object()) return nullptr;
  auto it = _in->find(name);
  if (it == _in->end()) return nullptr;
  // Recorded before the value's kind is checked, so a member of the wrong kind gets a mismatch
  // warning but is not also reported as unknown.
  _visited.emplace(name);
  return &*it;
}

void FieldVisitor::Put(std::string_view name, nlohmann::json value) {
  (*_out)[std::string(name)] = std::move(value);
}

void FieldVisitor::Mismatch(std::string_view name, std::string_view expected) const {
  log::Warning("FieldVisitor: {}.{} in {} expects {}", _componentType, name, _templatePath, expected);
}

std::vector<std::string> FieldVisitor::UnvisitedMembers() const {
  std::vector<std::string> result;
  if (!_in || !_in->is_object()) return result;
  for (auto it = _in->begin(); it != _in->end(); ++it) {
    if (!_visited.contains(it.key())) result.push_back(it.key());
  }
  return result;
}

void FieldVisitor::QueueReference(std::string_view name, const nlohmann::json& value, std::string wanted,
                                  std::function<bool(GameObject*)> assign) {
  if (value.is_null()) return;  // explicitly none
  if (!value.is_string()) {
    Mismatch(name, "a path");
    return;
  }
  if (!_pending) return;
  _pending->push_back({value.get<std::string>(), std::string(name), _componentType, _templatePath,
                       std::move(wanted), std::move(assign)});
}

// Climbs from the target to the root, putting each name in front: for Button under Panel under the
// root, the path grows from "Button" to "Panel/Button" and is returned when the root is reached.
nlohmann::json FieldVisitor::PathOf(const GameObject* target) const {
  if (!target) return nullptr;
  if (!_root) return target->Name();
  if (target == _root) return ".";
  std::string path;
  for (const Transform* t = &target->GetTransform(); t; t = t->Parent()) {
    if (&t->Owner() == _root) return path;
    path = path.empty() ? t->Owner().Name() : t->Owner().Name() + "/" + path;
  }
  return nullptr;  // outside the tree: cannot be written as a path
}

void FieldVisitor::ReadValue(std::string_view name, const nlohmann::json& j, bool& v) {
  if (j.is_boolean()) {
    v = j.get<bool>();
    return;
  }
  Mismatch(name, "true or false");
}

void FieldVisitor::ReadValue(std::string_view name, const nlohmann::json& j, int& v) {
  // Tested first because the library's is_number_integer is also true for unsigned values, and
  // reading a huge one as signed could change it.
  if (j.is_number_unsigned()) {
    if (std::in_range<int>(j.get<std::uint64_t>())) {
      v = static_cast<int>(j.get<std::uint64_t>());
      return;
    }
  } else if (j.is_number_integer()) {
    if (std::in_range<int>(j.get<std::int64_t>())) {
      v = static_cast<int>(j.get<std::int64_t>());
      return;
    }
  } else if (j.is_number_float()) {
    // 3.0 written by a tool is still a whole number.
    double d = j.get<double>();
    // The range is checked before the cast, since converting an out-of-range double to int is
    // undefined. NaN fails the floor comparison, and 3.5 fails it because its floor is 3.
    if (std::floor(d) == d && d >= -2147483648.0 && d <= 2147483647.0) {
      v = static_cast<int>(d);
      return;
    }
  }
  Mismatch(name, "a whole number");
}

void FieldVisitor::ReadValue(std::string_view name, const nlohmann::json& j, float& v) {
  if (j.is_number()) {
    v = j.get<float>();
    return;
  }
  Mismatch(name, "a number");
}

void FieldVisitor::ReadValue(std::string_view name, const nlohmann::json& j, double& v) {
  if (j.is_number()) {
    v = j.get<double>();
    return;
  }
  Mismatch(name, "a number");
}

void FieldVisitor::ReadValue(std::string_view name, const nlohmann::json& j, std::string& v) {
  if (j.is_string()) {
    v = j.get<std::string>();
    return;
  }
  Mismatch(name, "a string");
}

void FieldVisitor::ReadValue(std::string_view name, const nlohmann::json& j, Vec2& v) {
  if (Numbers(j, 2)) {
    v = {j[0].get<float>(), j[1].get<float>()};
    return;
  }
  Mismatch(name, "[x, y]");
}

void FieldVisitor::ReadValue(std::string_view name, const nlohmann::json& j, Vec3& v) {
  if (Numbers(j, 3)) {
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return;
  }
  Mismatch(name, "[x, y, z]");
}

void FieldVisitor::ReadValue(std::string_view name, const nlohmann::json& j, Quat& v) {
  if (Numbers(j, 3)) {
    v = Quat::FromEuler({j[0].get<float>(), j[1].get<float>(), j[2].get<float>()});
    return;
  }
  if (Numbers(j, 4)) {
    // Normalised because hand-written components need not have unit length.
    v = Quat{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()}.Normalized();
    return;
  }
  Mismatch(name, "euler degrees [x, y, z] or a quaternion [x, y, z, w]");
}

void FieldVisitor::ReadValue(std::string_view name, const nlohmann::json& j, Color& v) {
  if (Numbers(j, 4)) {
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    return;
  }
  if (Numbers(j, 3)) {
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), 1.0f};
    return;
  }
  if (j.is_string() && ParseHexColor(j.get<std::string>(), v)) return;
  Mismatch(name, "[r, g, b, a] or \"#RRGGBB\"");
}

void FieldVisitor::ReadValue(std::string_view, const nlohmann::json& j, nlohmann::json& v) {
  v = j;
}

void FieldVisitor::ReadValue(std::string_view name, const nlohmann::json& j, ObjectHandle& v) {
  // The callback holds a reference to the field itself, so the component, and any vector holding
  // the handle, must keep it at the same address until the reference is resolved.
  QueueReference(name, j, "object", [&v](GameObject* object) {
    v = ObjectHandle(object);
    return true;
  });
}

// Writes three Euler angles in degrees, which the Quat reader recognises by the array's length.
nlohmann::json FieldVisitor::WriteValue(const Quat& v) const {
  Vec3 e = v.EulerDegrees();
  return {e.x, e.y, e.z};
}

}  // namespace engine
