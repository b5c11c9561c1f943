#pragma once
// LeaderboardFieldController: one row of a leaderboard: place, name and value, an empty look for unused
// rows and a mark for the player's own row.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/core/ObjectHandle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

namespace game {

class LeaderboardFieldController : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, LeaderboardFieldController& c) {
    f("Place", c.Place);
    f("Nick", c.Nick);
    f("Wins", c.Wins);
    f("Content", c.Content);
    f("You", c.You);
  }

  void Init(int place, const std::string& nick, int wins, bool you);
  // The filled look: the row's texts show.
  void Enabled();
  // The empty look of a row without an entry.
  void Disabled();
  bool IsYou() const { return _you; }

  engine::Handle<engine::Text> Place;
  engine::Handle<engine::Text> Nick;
  engine::Handle<engine::Text> Wins;
  engine::ObjectHandle Content;  // what the empty look hides
  engine::ObjectHandle You;      // the own-row mark

 private:
  bool _you = false;
};

}  // namespace game
