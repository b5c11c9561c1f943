#pragma once
// Vocabulary: the one table of user-facing texts by id, filled from the text resource "Vocabulary".

#include <map>
#include <string>
#include <string_view>

namespace game {

class Vocabulary {
 public:
  static constexpr std::string_view kResourcePath = "Vocabulary";

  // Empties the table, then adds one entry per line of the form "id,text" (line feeds end lines; pieces after
  // the second comma are dropped; "<br>" in a text becomes a line feed; nothing is trimmed).
  void Init(std::string_view text);
  // The same as Init, for loaders that call it so.
  void Load(std::string_view text) { Init(text); }

  // The text stored under ids (exact match); ids itself when the table has no such entry.
  std::string Get(std::string_view ids) const;
  bool Contains(std::string_view ids) const { return _vocabulary.find(ids) != _vocabulary.end(); }

 private:
  std::map<std::string, std::string, std::less<>> _vocabulary;
};

}  // namespace game
