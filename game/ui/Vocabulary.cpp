/*
 * Parses the text table and answers lookups in it. Init cuts the input into lines and the lines
 * into pieces, and stores copies, so the input needn't outlive the call.
 */
#include "game/ui/Vocabulary.h"

#include <vector>

#include "engine/log/Log.h"

namespace game {

namespace {

// Returns one piece more than there are separators, empty ones included: "a,,b" gives "a", "" and
// "b". The pieces are views into text.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    auto at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string ReplaceLineBreaks(std::string_view text) {
  static constexpr std::string_view kBreak = "<br>";
  std::string result;
  std::size_t start = 0;
  for (auto at = text.find(kBreak); at != std::string_view::npos; at = text.find(kBreak, start)) {
    result.append(text.substr(start, at - start));
    result.push_back('\n');
    start = at + kBreak.size();
  }
  result.append(text.substr(start));
  return result;
}

}  // namespace

void Vocabulary::Init(std::string_view text) {
  _vocabulary.clear();
  for (auto line : Split(text, '\n')) {
    auto pieces = Split(line, ',');
    // Skips lines without a comma, such as the empty piece after a final line feed.
    if (pieces.size() < 2) continue;
    // A repeated id keeps its first text: the table never changes under a label that already read it.
    auto [at, added] = _vocabulary.emplace(std::string(pieces[0]), ReplaceLineBreaks(pieces[1]));
    if (!added) engine::log::Warning("Vocabulary: repeated id {} keeps its first text", at->first);
  }
}

std::string Vocabulary::Get(std::string_view ids) const {
  auto found = _vocabulary.find(ids);
  // Falling back to the id keeps a missing entry visible on screen.
  return found == _vocabulary.end() ? std::string(ids) : found->second;
}

}  // namespace game
