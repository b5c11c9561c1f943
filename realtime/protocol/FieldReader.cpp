/*
 * Reads declared fields off the wire and checks each against its rule. Every operator calls Begin
 * first, which counts the field against the arguments the sender wrote, and Finish rejects
 * leftovers. A mismatch throws WireError, so the target may be left partly filled.
 */
#include "realtime/protocol/FieldReader.h"

#include <fmt/format.h>

#include "realtime/protocol/Protocol.h"

namespace realtime {
namespace {

bool Fits(std::string_view text, TextRule rule) {
  switch (rule) {
    case TextRule::Name:
    case TextRule::OptionalName:
      return !text.empty() && text.size() <= kMaxNameBytes;
    case TextRule::NameOrEmpty:
      return text.size() <= kMaxNameBytes;
    case TextRule::Text:
      return true;
  }
  return false;
}

}  // namespace

void FieldReader::Begin(const char* name) {
  *_field = name;
  // Fail throws, so the unsigned count never drops below zero. With two arguments written, the
  // third Begin finds 0 and stops there.
  if (_left == 0) Fail("missing");
  --_left;
}

void FieldReader::Fail(const char* why) {
  throw WireError(why);
}

void FieldReader::Finish() const {
  *_field = "(end)";
  if (_left != 0) throw WireError(fmt::format("{} argument(s) more than declared", _left));
}

void FieldReader::operator()(const char* name, Properties& v) {
  Begin(name);
  const uint32_t n = _reader.ReadMapHeader();
  v.clear();
  for (uint32_t i = 0; i < n; ++i) {
    if (_reader.PeekType() != WireReader::Type::String) Fail("property keys must be names");
    const std::string_view key = _reader.ReadString();
    if (!Fits(key, TextRule::Name)) Fail("property keys must be names");
    // Keys come sorted from our own writers, so the end is the right hint; a repeated key keeps its last
    // value, as a write of both in turn would.
    v.try_emplace(v.end(), std::string(key))->second = _reader.ReadValue(_depth + 1);
  }
}

void FieldReader::operator()(const char* name, std::string& v, TextRule rule) {
  Begin(name);
  // An absent name is sent as nil and becomes an empty string; an empty text on the wire is
  // refused under this rule.
  if (rule == TextRule::OptionalName && _reader.ReadNilIf()) {
    v.clear();
    return;
  }
  const std::string_view text = _reader.ReadString();
  if (!Fits(text, rule)) Fail(rule == TextRule::NameOrEmpty ? "longer than a name" : "not a name");
  v.assign(text);
}

void FieldReader::operator()(const char* name, std::vector<std::string>& v, TextRule rule, size_t maxItems) {
  Begin(name);
  const uint32_t n = _reader.ReadArrayHeader();
  // Checked before reserve, so an excessive declared count cannot cause a large allocation.
  if (n > maxItems) Fail("too many items");
  v.clear();
  v.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    const std::string_view text = _reader.ReadString();
    if (!Fits(text, rule)) Fail("not a name");
    v.emplace_back(text);
  }
}

}  // namespace realtime
