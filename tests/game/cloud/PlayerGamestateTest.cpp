/*
 * Checks the player's saved record: its JSON form, how forgiving the reader is, how a new record
 * is derived from the configuration, and how skill levels are looked up and raised. Most tests
 * send a record through SerializeHelper and compare the result or the text. Missing members fall
 * back to defaults, while members of the wrong shape make the parse throw. A skill that has just
 * been given its identifier starts at level -1, and the first upgrade takes it to 0.
 */
#include "game/cloud/PlayerGamestate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

#include "engine/log/LogCapture.h"
#include "game/cloud/AttributesList.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/PlayerConfig.h"
#include "game/cloud/SerializeHelper.h"
#include "game/cloud/SkillsKindList.h"
#include "game/cloud/StaticDataHolder.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// The members set here differ from those of a fresh record, so one that is lost in writing or
// reading breaks the comparison. 152.7 has no exact binary form, which also tests that the written
// digits bring back the same float.
PlayerGamestate MakeVeteran() {
  PlayerGamestate record;
  record.Nick.SetValue("Player4711");
  record.Life.SetValue(3.25f);
  record.Xp.SetValue(152.7f);
  record.IsHacker.SetValue(true);
  record.Skin.SetValue(2);
  record.AttributesLevel = {3, 0, 10, 1};
  record.SkinBlock = {false, true, false, true};
  record.SkillLevel = {SaveSkillLevel("typeA0"), SaveSkillLevel("typeB0")};
  record.SkillLevel[1].Level = 2;
  record.ChoosenSkillA = "typeA0";
  record.ChoosenSkillB = "typeB0";
  record.ChoosenSkillC = "typeC2";
  return record;
}

TEST(PlayerGamestateTest, WrittenAndReadBackIsEqual) {
  const auto record = MakeVeteran();
  const auto text = SerializeHelper::ToString(record);
  const auto back = SerializeHelper::Parse<PlayerGamestate>(text);
  EXPECT_EQ(back, record);
  EXPECT_EQ(back.LevelSkill("typeB0"), 2);
  // Writing the parsed record again must give the same text, so loading and saving without a
  // change leaves the stored document as it was.
  EXPECT_EQ(SerializeHelper::ToString(back), text);
  EXPECT_EQ(SerializeHelper::Parse<PlayerGamestate>(SerializeHelper::ToString(PlayerGamestate{})),
            PlayerGamestate{});
}

TEST(PlayerGamestateTest, JsonFormWrapsObservablesInValueObjects) {
  // The ordered JSON type keeps members as they stand in the text; the default one would sort them
  // by name and hide the order being tested.
  auto json = Json::parse(SerializeHelper::ToString(MakeVeteran()));

  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"_type", "Nick", "Life", "Xp", "IsHacker", "Skin",
                                            "AttributesLevel", "SkinBlock", "SkillLevel", "ChoosenSkillA",
                                            "ChoosenSkillB", "ChoosenSkillC"}));
  for (const char* member : {"Nick", "Life", "Xp", "IsHacker", "Skin"}) {
    ASSERT_TRUE(json[member].is_object()) << member;
    EXPECT_EQ(json[member].begin().key(), "_type") << member;
    EXPECT_EQ(json[member].size(), 2u) << member;  // the tag and "Value": no handlers stored
  }
  EXPECT_EQ(json["Nick"]["Value"], "Player4711");
  // Life and Skin must keep different number kinds in the text, because the reader refuses a
  // fraction for an integer member.
  EXPECT_TRUE(json["Life"]["Value"].is_number_float());
  EXPECT_EQ(json["IsHacker"]["Value"], true);
  EXPECT_TRUE(json["Skin"]["Value"].is_number_integer());
  EXPECT_EQ(json["AttributesLevel"], Json::parse("[3, 0, 10, 1]"));
  EXPECT_EQ(json["SkinBlock"], Json::parse("[false, true, false, true]"));
  EXPECT_EQ(json["SkillLevel"][1]["Type"], "typeB0");
  EXPECT_EQ(json["SkillLevel"][1]["Level"], 2);
  EXPECT_EQ(json["SkillLevel"][1].begin().key(), "_type");
  EXPECT_EQ(json["ChoosenSkillC"], "typeC2");
}

TEST(PlayerGamestateTest, StoredRecordWithExtraAndMissingMembersReadsWithDefaults) {
  // No tags, an unknown member, a skill entry without its level, and most members left out.
  auto record = SerializeHelper::Parse<PlayerGamestate>(R"({
      "Nick": {"Value": "Zed"},
      "Xp": {"Value": 12},
      "Skin": {},
      "Coins": 500,
      "SkillLevel": [{"Type": "typeA0"}, {"Type": "typeA1", "Level": -1, "Stars": 3}],
      "ChoosenSkillA": null})");
  // "Coins" and "Stars" are unknown to the record and are skipped without an error, so a document
  // with additional members can still be loaded.
  EXPECT_EQ(record.Nick.Value(), "Zed");
  EXPECT_FLOAT_EQ(record.Xp.Value(), 12);
  EXPECT_FLOAT_EQ(record.Life.Value(), 0);
  EXPECT_FALSE(record.IsHacker.Value());
  // The empty object has no "Value", which leaves the default in place.
  EXPECT_EQ(record.Skin.Value(), 0);
  EXPECT_TRUE(record.AttributesLevel.empty());
  EXPECT_TRUE(record.SkinBlock.empty());
  ASSERT_EQ(record.SkillLevel.size(), 2u);
  EXPECT_EQ(record.SkillLevel[0].Level, 0);  // an entry made by the reader starts at 0
  EXPECT_EQ(record.SkillLevel[1].Level, -1);
  // A null text reads as an empty one, the same result as for the absent ChoosenSkillB.
  EXPECT_EQ(record.ChoosenSkillA, "");
  EXPECT_EQ(record.ChoosenSkillB, "");

  // The default nick is "Player", not an empty text.
  EXPECT_EQ(SerializeHelper::Parse<PlayerGamestate>("{}").Nick.Value(), "Player");
}

TEST(PlayerGamestateTest, MembersOfTheWrongShapeFailTheParse) {
  // Each document has a single fault, so one that parses points straight at the check that let it
  // through. Numbers do not pass as booleans, nor texts as either.
  const char* documents[] = {
      R"({"Xp": 5})",                 // an observable must be an object
      R"({"Skin": {"Value": 1.5}})",  // integer observable
      R"({"IsHacker": {"Value": "yes"}})",
      R"({"SkinBlock": [true, 0]})",
      R"({"SkillLevel": [{"Type": 7}]})",
      R"({"ChoosenSkillA": ["typeA0"]})",
      R"("just text")",
  };
  for (const char* document : documents) {
    EXPECT_THROW(SerializeHelper::Parse<PlayerGamestate>(document), SerializeError) << document;
  }
}

TEST(PlayerGamestateTest, ANumberThatIsNotFiniteStillLeavesALoadableRecord) {
  engine::log::LogCapture capture;
  auto record = MakeVeteran();
  // JSON has no notation for NaN or infinity. The writer puts 0 in their place, so the other
  // members, such as the nick, are not lost with them.
  record.Xp.SetValue(std::numeric_limits<float>::quiet_NaN());
  record.Life.SetValue(std::numeric_limits<float>::infinity());
  auto back = SerializeHelper::Parse<PlayerGamestate>(SerializeHelper::ToString(record));
  EXPECT_FLOAT_EQ(back.Xp.Value(), 0);
  EXPECT_FLOAT_EQ(back.Life.Value(), 0);
  EXPECT_EQ(back.Nick.Value(), "Player4711");
  // One warning for each replaced number, Xp and Life.
  EXPECT_EQ(capture.Count(engine::log::Level::Warning,
                          "SerializeHelper: a number that is not finite was written as 0"),
            2);
}

TEST(PlayerGamestateTest, NewPlayerFollowsTheConfiguration) {
  DataHolder data;
  auto attributes = std::make_shared<AttributesList>();
  // The entries stay blank because only their number matters here: four attributes give four
  // levels of 0.
  attributes->Attributes.resize(4);
  auto skills = std::make_shared<SkillsKindList>();
  skills->TypeA = {{"A0", 1}, {"A1", 3}};
  skills->TypeB = {{"B0", 1}};
  skills->TypeC = {{"C0", 1}};
  data._list = {attributes, skills};
  StaticDataHolder statics;
  auto player = std::make_shared<PlayerConfig>();
  // Skins[0] keeps its default price, the other two get one. This is what gives the false, true,
  // true of SkinBlock below.
  player->Skins.resize(3);
  player->Skins[1].Price = 500;
  player->Skins[2].Price = 1000;
  statics._list = {player};

  // The last argument is appended to "Player" to form the nick.
  auto record = PlayerGamestate::CreateNew(data, statics, 1234);
  EXPECT_EQ(record.Nick.Value(), "Player1234");
  EXPECT_FLOAT_EQ(record.Life.Value(), 4);
  EXPECT_FLOAT_EQ(record.Xp.Value(), 0);
  EXPECT_FALSE(record.IsHacker.Value());
  EXPECT_EQ(record.AttributesLevel, (std::vector<int>{0, 0, 0, 0}));
  // Skills are listed kind by kind, A then B then C, in the order of the configuration. A1 is
  // included although its second value is 3, and like the others it starts at -1. The first entry
  // of each kind becomes the chosen one.
  const std::vector<SaveSkillLevel> expected = {SaveSkillLevel("A0"), SaveSkillLevel("A1"),
                                                SaveSkillLevel("B0"), SaveSkillLevel("C0")};
  EXPECT_EQ(record.SkillLevel, expected);
  EXPECT_EQ(record.LevelSkill("A1"), -1);
  EXPECT_EQ(record.ChoosenSkillA, "A0");
  EXPECT_EQ(record.ChoosenSkillB, "B0");
  EXPECT_EQ(record.ChoosenSkillC, "C0");
  EXPECT_EQ(record.SkinBlock, (std::vector<bool>{false, true, true}));

  // With no configuration to read from, a record still comes back, with empty lists and no chosen
  // skill.
  auto bare = PlayerGamestate::CreateNew(DataHolder{}, StaticDataHolder{}, 1000);
  EXPECT_TRUE(bare.SkillLevel.empty());
  EXPECT_EQ(bare.ChoosenSkillA, "");
}

TEST(PlayerGamestateTest, SkillLevelsAreLookedUpAndRaisedByIdentifier) {
  PlayerGamestate record;
  // typeA0 is there twice on purpose, to show which entry a lookup and an upgrade pick.
  record.SkillLevel = {SaveSkillLevel("typeA0"), SaveSkillLevel("typeA1"), SaveSkillLevel("typeA0")};
  int updates = 0;
  record.SetSkillsUpdatedHandler([&] { ++updates; });

  // An unknown id gives -1, the same answer as a listed skill that was never upgraded.
  EXPECT_EQ(record.LevelSkill("typeC0"), -1);
  record.UpgradeSkill("typeA0");
  record.UpgradeSkill("typeA0");
  // Two upgrades from -1: first to 0, then to 1.
  EXPECT_EQ(record.LevelSkill("typeA0"), 1);
  EXPECT_EQ(record.SkillLevel[2].Level, -1);  // only the first entry of an id moves
  EXPECT_EQ(updates, 2);
  // An unknown id adds no entry and does not call the handler, so the count stays at 2.
  record.UpgradeSkill("typeC0");
  EXPECT_EQ(updates, 2);
}

}  // namespace
}  // namespace game
