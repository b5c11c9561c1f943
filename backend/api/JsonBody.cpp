#include "backend/api/JsonBody.h"

#include "backend/api/FieldReader.h"

#include <fmt/format.h>

#include <vector>

namespace backend {
namespace {

using nlohmann::json;

// Where the parser stands: one frame per open object (its last key) or array (its next index).
struct Frame {
  bool array = false;
  size_t index = 0;
  std::string key;
};

std::string PathOf(const std::vector<Frame>& frames) {
  std::string path;
  for (const Frame& f : frames) {
    if (f.array) {
      path += fmt::format("[{}]", f.index);
    } else {
      if (!path.empty()) path += '.';
      path += f.key;
    }
  }
  return path;
}

// Parses again, following the path, up to the number the first parse refused.
std::string PathOfFailure(const std::string& text) {
  std::vector<Frame> frames;
  auto step = [&frames](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        frames.push_back({false, 0, ""});
        break;
      case json::parse_event_t::array_start:
        frames.push_back({true, 0, ""});
        break;
      case json::parse_event_t::key:
        frames.back().key = parsed.get<std::string>();
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        frames.pop_back();
        if (!frames.empty() && frames.back().array) ++frames.back().index;
        break;
      case json::parse_event_t::value:
        if (!frames.empty() && frames.back().array) ++frames.back().index;
        break;
    }
    return true;
  };
  try {
    json discarded = json::parse(text, step);
  } catch (const json::exception&) {
  }
  return PathOf(frames);
}

}  // namespace

json ParseJsonBody(const std::string& text) {
  try {
    return json::parse(text);
  } catch (const json::out_of_range&) {
    // The only range error the parser raises is a number that overflows a double.
    throw FieldError(PathOfFailure(text), "is out of range");
  } catch (const json::exception& e) {
    throw FieldError("", fmt::format("is not valid JSON ({})", e.what()));
  }
}

}  // namespace backend
