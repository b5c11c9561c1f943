/*
 * Checks the JSON reader and writer behind the configuration holders, and the lookups of the
 * configuration classes. A holder is a list of records of mixed classes; the reader picks the
 * class of each entry from its "_type", and GetConfig then finds a record by its C++ type. Unknown
 * or untagged entries are skipped, but a value of the wrong shape makes the whole parse throw an
 * error that carries the path to it. The writer's output is checked for stable text, for tags that
 * come first and for member order. MakeFullTitleConfiguration supplies the shared sample, and
 * tests rely on the order of its list.
 */
#include "game/cloud/SerializeHelper.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/log/LogCapture.h"
#include "game/cloud/AdsConfig.h"
#include "game/cloud/AttributesList.h"
#include "game/cloud/ConnectionConfig.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/GameAttributesConfig.h"
#include "game/cloud/GameModeConfig.h"
#include "game/cloud/GameplayConfig.h"
#include "game/cloud/LevelConfig.h"
#include "game/cloud/ListGameSkillsConfig.h"
#include "game/cloud/LobbyConfig.h"
#include "game/cloud/LocalGameConfig.h"
#include "game/cloud/NetworkConfig.h"
#include "game/cloud/NpcConfig.h"
#include "game/cloud/PlayerConfig.h"
#include "game/cloud/PurchaseList.h"
#include "game/cloud/SkillsKindList.h"
#include "game/cloud/StaticDataHolder.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

TEST(SerializeHelperTest, ListEntriesArePickedByTheClassNameBeforeTheComma) {
  engine::log::LogCapture capture;
  // Six entries yield three records. The first shows that the tag need not come first and that the
  // module after the comma is ignored; the second has no module at all. The last is a second
  // LevelConfig, kept in the list but hidden from GetConfig by the earlier one.
  auto holder = SerializeHelper::Parse<DataHolder>(R"({
    "_list": [
      {"name": "skipped member", "_type": "Game.Scripts.LocalGameConfig, OtherModule", "KillNpcBenefit": 150},
      {"_type": "CoreEngine.Scripts.Configs.LevelConfig", "MaxLevel": 3, "XpToLevel": [10, 30, 60.5]},
      {"MaxLevel": 9},
      {"_type": "CoreEngine.Scripts.Configs.NoSuchConfig, arena_game_cloud", "MaxLevel": 9},
      null,
      {"_type": "CoreEngine.Scripts.Configs.LevelConfig, arena_game_cloud", "MaxLevel": 99}
    ]})");

  ASSERT_EQ(holder._list.size(), 3u);  // untagged, unknown and null entries are no records
  auto game = holder.GetConfig<LocalGameConfig>();
  // GetConfig returns null when the list holds no record of the kind, so the pointer is checked
  // before it is used.
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->KillNpcBenefit, 150);
  EXPECT_FLOAT_EQ(game->KillAddXp, 0.3f);  // left out: the constructor's value
  EXPECT_EQ(game->NumberOfSpawnItem, 4);
  EXPECT_TRUE(game->SkinData.empty());

  auto level = holder.GetConfig<LevelConfig>();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->MaxLevel, 3);  // the first of a kind wins
  EXPECT_EQ(level->XpToLevel, (std::vector<float>{10, 30, 60.5f}));
  EXPECT_EQ(holder.GetConfig<ConnectionConfig>(), nullptr);
  // The untagged and the unknown entry each leave a trace in the log, since nothing else would
  // show that a configuration was dropped.
  EXPECT_TRUE(capture.Contains(engine::log::Level::Warning, "has no \"_type\""));
  EXPECT_TRUE(capture.Contains(engine::log::Level::Warning, "CoreEngine.Scripts.Configs.NoSuchConfig"));
}

TEST(SerializeHelperTest, ValuesOfTheWrongShapeFailTheWholeParse) {
  // The first four are not a JSON object at all; the others have one bad value each. Range counts
  // as shape too: 3000000000 is above the 2147483647 of a 32-bit int, 300 and -1 do not fit a
  // member that takes 255 at most, and 1e300 is far beyond the largest float, about 3.4e38.
  const char* documents[] = {
      "",
      "{not json",
      "[]",
      "null",
      R"({"_list": {}})",
      R"({"_list": [7]})",
      R"({"_list": [{"_type": 5}]})",
      R"({"_list": [{"_type": "CoreEngine.Scripts.Configs.LevelConfig", "MaxLevel": 1.5}]})",
      R"({"_list": [{"_type": "CoreEngine.Scripts.Configs.LevelConfig", "MaxLevel": "3"}]})",
      R"({"_list": [{"_type": "CoreEngine.Scripts.Configs.LevelConfig", "MaxLevel": null}]})",
      R"({"_list": [{"_type": "CoreEngine.Scripts.Configs.LevelConfig", "MaxLevel": 3000000000}]})",
      R"({"_list": [{"_type": "CoreEngine.Scripts.Configs.LevelConfig", "XpToLevel": [1, "2"]}]})",
      R"({"_list": [{"_type": "CoreEngine.Scripts.Configs.LevelConfig", "XpToLevel": {"a": 1}}]})",
      R"({"_list": [{"_type": "CoreEngine.Scripts.Configs.LobbyConfig", "SkillEnabled": 1}]})",
      R"({"_list": [{"_type": "CoreEngine.Scripts.Modules.Game.Configs.NetworkConfig", "MaxPlayersModeA": 300}]})",
      R"({"_list": [{"_type": "CoreEngine.Scripts.Modules.Game.Configs.NetworkConfig", "MaxPlayersModeB": -1}]})",
      R"({"_list": [{"_type": "CoreEngine.Scripts.Configs.ConnectionConfig", "ShopVersion": 1}]})",
      R"({"_list": [{"_type": "Game.Scripts.LocalGameConfig", "SkinData": [{"Speed": true}]}]})",
      R"({"_list": [{"_type": "Game.Scripts.LocalGameConfig", "GamePackList": [3]}]})",
      R"({"_list": [{"_type": "Game.Scripts.LocalGameConfig", "KillAddXp": 1e300}]})",
  };
  for (const char* document : documents) {
    // The exception leaves the caller without a holder, so a configuration that was read only in
    // part cannot be put to use.
    EXPECT_THROW(SerializeHelper::Parse<DataHolder>(document), SerializeError) << document;
  }
}

TEST(SerializeHelperTest, ErrorsNameWhereTheBadValueSits) {
  try {
    // The first pack is good and the second is not, so the path must say [1]: the index is that of
    // the bad element, not of the list's start.
    SerializeHelper::Parse<DataHolder>(
        R"({"_list": [{"_type": "Game.Scripts.LocalGameConfig", "GamePackList": [{"Cost": 1}, {"Cost": "x"}]}]})");
    // Without this line the test would pass when nothing is thrown.
    FAIL() << "no exception";
  } catch (const SerializeError& e) {
    EXPECT_STREQ(e.what(), "DataHolder._list[0].GamePackList[1].Cost: expected an integer, got string");
  }
}

TEST(SerializeHelperTest, LenientWhereTheFormAllowsIt) {
  // Null is accepted for texts and lists, where it reads as empty. For an integer it is an error,
  // as the "MaxLevel": null document above shows.
  auto holder = SerializeHelper::Parse<DataHolder>(R"({"_list": [
      {"_type": "CoreEngine.Scripts.Configs.ConnectionConfig", "DelaySendPlayerGamestate": 3, "ShopVersion": null},
      {"_type": "CoreEngine.Scripts.Configs.LevelConfig", "XpToLevel": null}]})");
  auto connection = holder.GetConfig<ConnectionConfig>();
  ASSERT_NE(connection, nullptr);
  EXPECT_FLOAT_EQ(connection->DelaySendPlayerGamestate, 3);  // a float accepts an integer
  EXPECT_EQ(connection->ShopVersion, "");                    // null is an absent text
  EXPECT_TRUE(holder.GetConfig<LevelConfig>()->XpToLevel.empty());
  // A document without the list is valid and gives an empty holder.
  EXPECT_TRUE(SerializeHelper::Parse<DataHolder>("{}")._list.empty());
}

// Holds eleven records of different classes. Several carry values that are easy to lose in a round
// trip: a float without an exact binary form, a negative number, a map and the upper limit 255.
DataHolder MakeFullTitleConfiguration() {
  DataHolder holder;
  auto connection = std::make_shared<ConnectionConfig>();
  connection->ConnectUsingSettings = "1.2.0";
  connection->DelaySendPlayerGamestate = 2.5f;
  auto level = std::make_shared<LevelConfig>();
  level->MaxLevel = 2;
  level->XpToLevel = {10, 30.3f};
  auto attributes = std::make_shared<AttributesList>();
  attributes->Attributes = {{"health", 2, {100, 200}}};
  auto skills = std::make_shared<SkillsKindList>();
  skills->TypeA = {{"typeA0", 1}};
  auto purchases = std::make_shared<PurchaseList>();
  ShopItem item;
  // A map from currency code to amount, not a record, so its JSON object carries no "_type".
  item.Price = {{"C0", 1000}};
  item.mainCurrency = "C0";
  item.mainPrize = 1000;
  item.Sku = "gold_pack_0";
  item.bonus = -5;
  purchases->Items = {item};
  auto network = std::make_shared<NetworkConfig>();
  network->MaxPlayersModeA = 255;
  auto game = std::make_shared<LocalGameConfig>();
  game->SkinData = {{1, 0.9f, 1.1f}};
  game->DamagePower = {0.25f, 1};
  game->GamePackList = {{0, 20}, {300, 50}};
  // Tests address these by position: 0 is the connection, 8 the network, 10 the game record. A new
  // record belongs at the end, and the expected size of 11 has to follow.
  holder._list = {connection,
                  level,
                  attributes,
                  skills,
                  purchases,
                  std::make_shared<AdsConfig>(),
                  std::make_shared<LobbyConfig>(),
                  std::make_shared<GameplayConfig>(),
                  network,
                  std::make_shared<NpcConfig>(),
                  game};
  return holder;
}

TEST(SerializeHelperTest, WrittenTextReadsBackToTheSameText) {
  // Comparing texts covers the whole document without an equality operator for each class. A
  // member missing from the writer would be missing from both texts, which is why some values are
  // also checked one by one below.
  const auto text = SerializeHelper::ToString(MakeFullTitleConfiguration());
  const auto again = SerializeHelper::ToString(SerializeHelper::Parse<DataHolder>(text));
  EXPECT_EQ(again, text);

  auto holder = SerializeHelper::Parse<DataHolder>(text);
  EXPECT_EQ(holder._list.size(), 11u);
  // The builder makes the same content on each call, so a second call can serve as the expected
  // value.
  EXPECT_EQ(holder.GetConfig<PurchaseList>()->Items.at(0),
            MakeFullTitleConfiguration().GetConfig<PurchaseList>()->Items.at(0));
  EXPECT_EQ(holder.GetConfig<NetworkConfig>()->MaxPlayersModeA, 255);
  EXPECT_FLOAT_EQ(holder.GetConfig<LocalGameConfig>()->SkinData.at(0).Defence, 0.9f);
}

// Every object of a written document starts with its "_type".
void ExpectTypeFirstEverywhere(const Json& json, const std::string& path) {
  // Walks the document depth first and extends the path on the way, so a failure names the place,
  // such as DataHolder._list[4].Items[0]. Plain values end the walk at the object check.
  if (json.is_array()) {
    for (std::size_t i = 0; i < json.size(); ++i)
      ExpectTypeFirstEverywhere(json[i], path + "[" + std::to_string(i) + "]");
  }
  if (!json.is_object()) return;
  // The size check comes first because subtracting 6 from a shorter length would wrap around, and
  // substr would throw.
  bool isMap = path.size() >= 6 && path.substr(path.size() - 6) == ".Price";  // a map, not a record
  if (!isMap) {
    // An object with no members has no first key to read, so the assertion leaves this call before
    // begin() is used.
    ASSERT_FALSE(json.empty()) << path;
    EXPECT_EQ(json.begin().key(), "_type") << path;
  }
  // The values of a map are visited too; only the tag check is left out for the map itself.
  for (const auto& [key, value] : json.items()) ExpectTypeFirstEverywhere(value, path + "." + key);
}

TEST(SerializeHelperTest, WriterPutsTheTagFirstAndMembersInDeclarationOrder) {
  auto json = Json::parse(SerializeHelper::ToString(MakeFullTitleConfiguration()));
  ExpectTypeFirstEverywhere(json, "DataHolder");
  // The written tag has both parts, the class name and the module, although the reader needs only
  // the first.
  EXPECT_EQ(json["_list"][0]["_type"], "CoreEngine.Scripts.Configs.ConnectionConfig, arena_game_cloud");
  EXPECT_EQ(json["_list"][8]["_type"],
            "CoreEngine.Scripts.Modules.Game.Configs.NetworkConfig, arena_game_cloud");
  EXPECT_EQ(json["_list"][10]["_type"], "Game.Scripts.LocalGameConfig, arena_game_cloud");

  std::vector<std::string> keys;
  // Json is the ordered type, so the keys come out as they were written and not sorted.
  for (const auto& [key, value] : json["_list"][0].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"_type", "ConnectUsingSettings", "ShouldUpdateToNewVersion",
                                            "DelaySendPlayerGamestate", "ShopVersion"}));
  // Floats are written as the shortest decimal that reads back as the same float.
  EXPECT_NE(SerializeHelper::ToString(MakeFullTitleConfiguration()).find("\"XpToLevel\":[10.0,30.3]"),
            std::string::npos);
}

TEST(SerializeHelperTest, LookUpsByIdentifier) {
  SkillsKindList kinds;
  kinds.TypeA = {{"shared", 1}, {"typeA1", 2}};
  kinds.TypeB = {{"typeB0", 3}};
  kinds.TypeC = {{"shared", 4}, {"typeC1", 5}};
  // "shared" exists in TypeA and TypeC; TypeA is searched first, so the answer is 1 and not 4. An
  // id that is in none of the three lists gives null.
  EXPECT_EQ(kinds.GetData("shared")->UnlockLevel, 1);
  EXPECT_EQ(kinds.GetData("typeC1")->UnlockLevel, 5);
  EXPECT_EQ(kinds.GetData("typeB1"), nullptr);

  // Fills only the id and the title. The title tells which catalogue an answer came from, since
  // "x" is in two of them.
  auto skill = [](const char* type, const char* title) {
    GameSkillBaseData data;
    data.Type = type;
    data.TitleIds = title;
    return data;
  };
  ListGameSkillsConfig catalogues;
  catalogues.TypeB.Skilles = {skill("x", "B")};
  catalogues.TypeC.Skilles = {skill("x", "C"), skill("y", "C")};
  // TypeB is searched before TypeC, so the "x" in TypeC is never reached, while "y" is found there
  // because TypeB has none.
  EXPECT_EQ(catalogues.GetData("x")->TitleIds, "B");
  EXPECT_EQ(catalogues.GetData("y")->TitleIds, "C");
  EXPECT_EQ(catalogues.GetData("z"), nullptr);

  GameAttributesConfig attributes;
  attributes.Attributes = {{"health", "IDS_HEALTH", ""}, {"speed", "IDS_SPEED", ""}};
  // The lookup takes a whole AttributeData, and setting its Type is enough to find the match. The
  // comparison is exact, so "Speed" does not find "speed".
  AttributeData speed;
  speed.Type = "speed";
  EXPECT_EQ(attributes.GetData(speed)->NameIds, "IDS_SPEED");
  speed.Type = "Speed";
  EXPECT_EQ(attributes.GetData(speed), nullptr);

  NetworkConfig network;
  network.MaxPlayersModeA = 4;
  network.MaxPlayersModeB = 8;
  // Mode 0 takes the first limit and mode 1 the second. The other two numbers tried, 2 and -1,
  // give a fixed 6 that depends on neither setting.
  EXPECT_EQ(network.GetMaxPlayer(0), 4);
  EXPECT_EQ(network.GetMaxPlayer(1), 8);
  EXPECT_EQ(network.GetMaxPlayer(2), 6);
  EXPECT_EQ(network.GetMaxPlayer(-1), 6);
}

TEST(SerializeHelperTest, StaticRecordsAndTheirArtFieldsRoundTrip) {
  auto player = std::make_shared<PlayerConfig>();
  // The components differ from each other, so a swapped pair would show, and halves and quarters
  // have exact binary forms.
  player->SkinView3dPosition = {1, 2.5f, -3};
  PlayerSkin skin;
  skin.Color = {0.5f, 0.25f, 1, 1};
  // The description holds angle brackets, which have to come back unchanged.
  skin.Description = "Fast<br>light";
  skin.Price = 500;
  player->Skins = {skin};
  auto modes = std::make_shared<GameModeConfig>();
  modes->LockModeTwoToLevel = 5;
  StaticDataHolder holder;
  // Two records of different classes in one holder, each found again by its type after the round
  // trip.
  holder._list = {player, modes};

  auto back = SerializeHelper::Parse<StaticDataHolder>(SerializeHelper::ToString(holder));
  auto readPlayer = back.GetConfig<PlayerConfig>();
  ASSERT_NE(readPlayer, nullptr);
  EXPECT_FLOAT_EQ(readPlayer->SkinView3dPosition.y, 2.5f);
  EXPECT_FLOAT_EQ(readPlayer->Skins.at(0).Color.g, 0.25f);
  EXPECT_EQ(readPlayer->Skins.at(0).Description, "Fast<br>light");
  EXPECT_EQ(back.GetConfig<GameModeConfig>()->LockModeTwoToLevel, 5);
}

}  // namespace
}  // namespace game
