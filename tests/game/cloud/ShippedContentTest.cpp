// Loads the content the application and the backend ship with and checks that it holds together: every record
// the code reads without checking is there, every list indexed by a level or an index is long enough, and
// identifiers agree across the title configuration, the display catalogues, the texts and a new player
// record.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/cloud/AdsConfig.h"
#include "game/cloud/ApplicationConfig.h"
#include "game/cloud/AttributesList.h"
#include "game/cloud/ConnectionConfig.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/GameAttributesConfig.h"
#include "game/cloud/GameModeConfig.h"
#include "game/cloud/GameplayConfig.h"
#include "game/cloud/LayoutConfig.h"
#include "game/cloud/LeaderboardConfig.h"
#include "game/cloud/LevelConfig.h"
#include "game/cloud/ListGameSkillsConfig.h"
#include "game/cloud/LobbyConfig.h"
#include "game/cloud/LocalGameConfig.h"
#include "game/cloud/LocalNotificationConfig.h"
#include "game/cloud/NetworkConfig.h"
#include "game/cloud/NpcConfig.h"
#include "game/cloud/PlayerConfig.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/cloud/PurchaseList.h"
#include "game/cloud/SerializeHelper.h"
#include "game/cloud/SkillsKindList.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/ui/Vocabulary.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Root of the shipped content, set at build time. Documents the backend seeds lie under title/,
// those the application loads under resources/. The id scan further down also expects the game's
// source folder next to this root.
const fs::path kContent = ARENA_CONTENT_DIR;

// Reads the bytes as they are. Binary mode matters on platforms that translate line ends: text
// mode would swallow a carriage return before the vocabulary check could find it. A file that
// cannot be opened throws, so it fails the test instead of passing on as empty text.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Resource path constants carry no extension, and the extension passed here brings its own dot.
fs::path ResourceFile(std::string_view resourcePath, const char* extension) {
  return kContent / "resources" / (std::string(resourcePath) + extension);
}

// Holds a fresh copy of the shipped documents for each test, so no test depends on another or on
// the order they run in.
class ShippedContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = SerializeHelper::Parse<DataHolder>(ReadText(kContent / "title" / "dataholder.json"));
    statics = SerializeHelper::Parse<StaticDataHolder>(
        ReadText(ResourceFile(StaticDataHolder::kResourcePath, ".json")));
    attributesCatalogue = SerializeHelper::Parse<GameAttributesConfig>(
        ReadText(ResourceFile(GameAttributesConfig::kResourcePath, ".json")));
    // The targets are paired with kResourcePaths by index. Changing the order on one side alone
    // would load a catalogue into the wrong kind, which the skill tree test would notice by its
    // type names.
    GameSkillsConfig* kinds[] = {&skillCatalogues.TypeA, &skillCatalogues.TypeB, &skillCatalogues.TypeC};
    for (int i = 0; i < 3; ++i) {
      *kinds[i] = SerializeHelper::Parse<GameSkillsConfig>(
          ReadText(ResourceFile(ListGameSkillsConfig::kResourcePaths[i], ".json")));
    }
    // The raw text is kept beside the parsed table because Init accepts things the format check
    // must refuse, such as a repeated id or extra commas.
    vocabularyText = ReadText(ResourceFile(Vocabulary::kResourcePath, ".txt"));
    vocabulary.Init(vocabularyText);
  }

  // Finds a record by type and throws if the holder has none, so a test stops with the type's name
  // rather than reading through null. The local handle ends with the call, so the reference is
  // good only as long as the holder keeps the record.
  template <typename T>
  const T& Config(const ConfigHolder& holder) {
    auto record = holder.GetConfig<T>();
    if (!record) throw std::runtime_error(std::string("missing record ") + std::string(T::kTypeName));
    return *record;
  }

  // Takes 0, 1 or 2 for TypeA, TypeB or TypeC. The index is not checked, so the caller must stay
  // in that range.
  const GameSkillsConfig& Catalogue(int kind) {
    const GameSkillsConfig* kinds[] = {&skillCatalogues.TypeA, &skillCatalogues.TypeB,
                                       &skillCatalogues.TypeC};
    return *kinds[kind];
  }

  DataHolder data;
  StaticDataHolder statics;
  GameAttributesConfig attributesCatalogue;
  ListGameSkillsConfig skillCatalogues;
  std::string vocabularyText;
  Vocabulary vocabulary;
};

// A misspelt member would be skipped without a word: every member of a shipped document must be one the
// reader knows, so writing what was read gives the document back.
template <typename T>
void ExpectEveryMemberKnown(const fs::path& file) {
  // Parses the text into T, writes T out again and compares the two as JSON values, so spacing and
  // indentation do not count. The order of members does count, because ordered_json keeps objects
  // as sequences. A member the writer adds but the document leaves out is a difference too.
  const auto text = ReadText(file);
  EXPECT_EQ(Json::parse(SerializeHelper::ToString(SerializeHelper::Parse<T>(text))), Json::parse(text))
      << file << " has members or entries the reader does not know";
}

TEST_F(ShippedContentTest, DocumentsHoldOnlyKnownMembers) {
  ExpectEveryMemberKnown<DataHolder>(kContent / "title" / "dataholder.json");
  ExpectEveryMemberKnown<StaticDataHolder>(ResourceFile(StaticDataHolder::kResourcePath, ".json"));
  ExpectEveryMemberKnown<GameAttributesConfig>(ResourceFile(GameAttributesConfig::kResourcePath, ".json"));
  for (auto path : ListGameSkillsConfig::kResourcePaths)
    ExpectEveryMemberKnown<GameSkillsConfig>(ResourceFile(path, ".json"));
}

// Runs one count over the whole list for each type named and returns the counts in the order of
// the types. A holder with one record of the first type and none of the second gives {1, 0}. The
// cast yields null for records of other types, so these are simply not counted.
template <typename... T>
std::vector<int> CountKinds(const ConfigHolder& holder) {
  return {static_cast<int>(std::count_if(holder._list.begin(), holder._list.end(), [](const auto& r) {
    return dynamic_cast<const T*>(r.get()) != nullptr;
  }))...};
}

// Two checks are needed for each holder. The counts show a missing kind as 0 and a doubled kind as
// 2, but they cannot see a record of a kind that is not in the list. The size closes that gap:
// eleven known records and one foreign one still count as all ones, yet the size is 12.
TEST_F(ShippedContentTest, HoldersCarryOneRecordOfEveryKind) {
  EXPECT_EQ(
      (CountKinds<ConnectionConfig, LevelConfig, AttributesList, SkillsKindList, PurchaseList, AdsConfig,
                  LobbyConfig, GameplayConfig, NetworkConfig, NpcConfig, LocalGameConfig>(data)),
      std::vector<int>(11, 1));
  EXPECT_EQ(data._list.size(), 11u);
  EXPECT_EQ((CountKinds<PlayerConfig, GameModeConfig, LeaderboardConfig, LocalNotificationConfig,
                        LayoutConfig, ApplicationConfig>(statics)),
            std::vector<int>(6, 1));
  EXPECT_EQ(statics._list.size(), 6u);
}

// Keys in the seed file may contain a {version} mark. The test fills in the build's version and
// checks that the key the application would ask for is among the results, and that each key points
// to an existing file.
TEST_F(ShippedContentTest, TitleDataIsSeededUnderThisVersionsKey) {
  auto titleData = Json::parse(ReadText(kContent / "title" / "title-data.json"));
  ASSERT_TRUE(titleData.is_object());
  std::set<std::string> keys;
  for (const auto& [key, file] : titleData.items()) {
    std::string expanded = key;
    // The mark is nine characters long, braces included. With a version of 1.2,
    // "dataholder{version}" becomes "dataholder1.2". Keys without the mark stay as they are, and
    // only the first mark in a key is replaced.
    if (auto at = expanded.find("{version}"); at != std::string::npos) expanded.replace(at, 9, ARENA_VERSION);
    keys.insert(expanded);
    // Asserted before the value is read as a string, since get would throw on any other JSON type
    // and hide which key was wrong.
    ASSERT_TRUE(file.is_string()) << key;
    EXPECT_TRUE(fs::exists(kContent / "title" / file.get<std::string>())) << file;
  }
  EXPECT_EQ(keys.count(DataHolder::TitleDataKey(ARENA_VERSION)), 1u);
  EXPECT_EQ(titleData.at("dataholder{version}"), "dataholder.json");

  const auto& connection = Config<ConnectionConfig>(data);
  EXPECT_FALSE(connection.ShouldUpdateToNewVersion);  // true would stop every start at the update popup
  EXPECT_EQ(connection.ConnectUsingSettings, ARENA_VERSION);
  EXPECT_EQ(Config<NetworkConfig>(data).Version, ARENA_VERSION);
  EXPECT_GT(connection.DelaySendPlayerGamestate, 0);
  EXPECT_LE(connection.DelaySendPlayerGamestate, 30);
}

TEST_F(ShippedContentTest, LevelCurveIsLongAndAscending) {
  const auto& levels = Config<LevelConfig>(data);
  // The length has to be asserted, not just expected, because front() and back() on an empty list
  // are undefined.
  ASSERT_GE(levels.XpToLevel.size(), 30u);
  EXPECT_EQ(levels.MaxLevel, static_cast<int>(levels.XpToLevel.size()));  // the levels run without a gap
  EXPECT_GT(levels.XpToLevel.front(), 0);
  // Equal neighbours fail as well: two levels with the same threshold would leave a bar of zero
  // width between them.
  for (std::size_t i = 1; i < levels.XpToLevel.size(); ++i)
    EXPECT_LT(levels.XpToLevel[i - 1], levels.XpToLevel[i]);

  // The last sample lies one point below the final threshold, the highest range that still has an
  // upper end. For each sample the bar must be half open, with Min <= xp < Max, so xp equal to a
  // threshold belongs to the next level.
  for (float xp : {0.f, 150.f, 700.f, levels.XpToLevel.back() - 1}) {
    auto bar = levels.GetLevelBar(xp);
    EXPECT_LT(bar.Level, levels.MaxLevel);
    EXPECT_LE(bar.Min, xp);
    EXPECT_GT(bar.Max, xp);
  }
}

TEST_F(ShippedContentTest, AttributesHavePricesMultipliersAndNamesForEveryLevel) {
  const auto& attributes = Config<AttributesList>(data).Attributes;
  const auto& player = Config<PlayerConfig>(statics);
  // The count and the order both matter. Attribute i is matched to multiplier list i by position
  // alone, so a fifth attribute would read past the array of four pointers below.
  ASSERT_EQ(attributes.size(), 4u);  // health, defence, attack, speed
  const std::vector<float>* multipliers[] = {&player.Health, &player.Defence, &player.Attack, &player.Speed};
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    const auto& attribute = attributes[i];
    SCOPED_TRACE(attribute.Type);
    EXPECT_GE(attribute.MaxLevel, 1);
    // A cost is paid for each step up, while a multiplier is needed for each level including 0.
    // With a MaxLevel of 5 that makes at least 5 costs and at least 6 multipliers, which is why
    // the multiplier check further down is strict.
    ASSERT_GE(attribute.Cost.size(), static_cast<std::size_t>(attribute.MaxLevel));
    for (int cost : attribute.Cost) EXPECT_GT(cost, 0);
    ASSERT_GT(multipliers[i]->size(), static_cast<std::size_t>(attribute.MaxLevel));  // levels 0..MaxLevel
    for (float m : *multipliers[i]) EXPECT_GT(m, 0);
    // The catalogue is looked up by the configured attribute, so this is where the backend's
    // identifiers and the application's display data must agree.
    const auto* display = attributesCatalogue.GetData(attribute);
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(vocabulary.Contains(display->NameIds)) << display->NameIds;
  }
  // Level 0 of every attribute changes nothing, and with the first skin the base speed is kept.
  for (const auto* list : multipliers) EXPECT_FLOAT_EQ(list->front(), 1);
  EXPECT_FLOAT_EQ(player.Speed.front() * Config<LocalGameConfig>(data).SkinData.front().Speed, 1);
}

TEST_F(ShippedContentTest, SkinsMatchTheirMultipliersAndTheFirstIsFree) {
  const auto& player = Config<PlayerConfig>(statics);
  const auto& game = Config<LocalGameConfig>(data);
  ASSERT_EQ(player.Skins.size(), 4u);  // one per character template "Avatars/Player0".."Avatars/Player3"
  // Display data and match multipliers for a skin live in two different records and are joined by
  // index, so a skin added to one list must be added to the other at the same place.
  EXPECT_EQ(game.SkinData.size(), player.Skins.size());
  EXPECT_EQ(player.Skins.front().Price, 0);  // a new player wears skin 0, so it must be unlocked
  for (const auto& skin : player.Skins) {
    SCOPED_TRACE(skin.Title);
    EXPECT_FALSE(skin.Title.empty());
    EXPECT_FALSE(skin.Image.empty());
    // Star counts run from 0 to 3 on each of the three lines.
    for (int stars : {skin.StarLine0, skin.StarLine1, skin.StarLine2}) {
      EXPECT_GE(stars, 0);
      EXPECT_LE(stars, 3);
    }
  }
  for (const auto& skin : game.SkinData) {
    for (float m : {skin.Speed, skin.Defence, skin.Attack}) EXPECT_GT(m, 0);
  }
}

TEST_F(ShippedContentTest, MatchTuningCoversPacksWeaponsAndColliders) {
  const auto& game = Config<LocalGameConfig>(data);
  // Asserted because the first pack is read by index right after. The loop then requires each
  // later pack to cost strictly more than the one before.
  ASSERT_EQ(game.GamePackList.size(), 3u);
  EXPECT_EQ(game.GamePackList[0].Cost, 0);  // the first pack is never charged
  for (std::size_t i = 0; i < game.GamePackList.size(); ++i) {
    EXPECT_GT(game.GamePackList[i].Bullet, 0);
    if (i > 0) {
      EXPECT_GT(game.GamePackList[i].Cost, game.GamePackList[i - 1].Cost);
    }
  }
  // Weapon numbers index this list directly, so using weapon 2 takes three entries, 0 to 2.
  ASSERT_GE(game.DamagePower.size(), 3u);  // the packs hand out weapons 1 and 2
  for (float damage : game.DamagePower) EXPECT_GT(damage, 0);
  // The muzzle sits in front of the shooter's own capsule, or its bullets would hit the shooter.
  EXPECT_GT(game.PlayerColliderRadius, 0);
  EXPECT_GT(game.PlayerBulletZPosition, game.PlayerColliderRadius);
  EXPECT_GT(game.NpcColliderRadius, 0);
  EXPECT_GT(game.NpcBulletZPosition, game.NpcColliderRadius);
  EXPECT_GT(game.NumberOfSpawnItem, 0);

  const auto& network = Config<NetworkConfig>(data);
  EXPECT_GE(network.MaxPlayersModeA, 2);
  EXPECT_GE(network.MaxPlayersModeB, 2);
  EXPECT_EQ(network.MaxPlayersModeB % 2, 0);  // two teams of equal size
  EXPECT_GT(network.SendRate, 0);
  EXPECT_GT(network.SendRateOnSerialize, 0);
  EXPECT_GE(Config<GameplayConfig>(data).SpawnNPCMaxModeA, 1);
  EXPECT_GE(Config<GameplayConfig>(data).SpawnNPCMaxModeB, 1);
}

// Compares two views of each kind: the backend's list with unlock levels and the application's
// catalogue with texts, icons and child links. The names must match first, then the links are
// walked as a tree, then the single entries are checked.
TEST_F(ShippedContentTest, SkillTreesHoldTheNineSkillsEachOnce) {
  const auto& kinds = Config<SkillsKindList>(data);
  const auto& levels = Config<LevelConfig>(data);
  const std::vector<SkillBaseData>* lists[] = {&kinds.TypeA, &kinds.TypeB, &kinds.TypeC};
  const char branch[] = {'A', 'B', 'C'};
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(std::string("kind ") + branch[kind]);
    const auto& list = *lists[kind];
    const auto& catalogue = Catalogue(kind);
    std::set<std::string> expected, configured, catalogued;
    // Builds the names both sides must use, for example typeA0, typeA1 and typeA2 for the first
    // kind.
    for (int i = 0; i < 3; ++i) expected.insert(std::string("type") + branch[kind] + std::to_string(i));
    for (const auto& skill : list) configured.insert(skill.Type);
    for (const auto& skill : catalogue.Skilles) catalogued.insert(skill.Type);
    // A set drops repeats, so equal sets alone would accept a skill listed twice. Together with
    // the size of 3 they prove that each name occurs exactly once.
    EXPECT_EQ(configured, expected);
    EXPECT_EQ(catalogued, expected);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(catalogue.Skilles.size(), 3u);
    EXPECT_TRUE(vocabulary.Contains(catalogue.TitleIds)) << catalogue.TitleIds;
    EXPECT_FALSE(catalogue.IconOn.empty());
    EXPECT_FALSE(catalogue.IconOff.empty());
    ASSERT_FALSE(list.empty());

    // From the root, Children reach every skill of the kind exactly once: no loop, no stray, no orphan.
    std::map<std::string, int> seen;
    // The root is the first entry of the backend's list, so the order of that list carries
    // meaning. Types still to visit wait in this stack.
    std::vector<std::string> open = {list.front().Type};
    while (!open.empty()) {
      auto type = open.back();
      open.pop_back();
      // A second visit means a loop or a skill with two parents. Stopping here keeps a loop from
      // running for ever, and the count of 2 left behind makes the check after the walk fail.
      if (++seen[type] > 1) break;
      const auto* node = catalogue.GetData(type);
      ASSERT_NE(node, nullptr) << type;
      for (const auto& child : node->Children) {
        open.push_back(child);
        // A child is checked before it is used on the next line and before its own turn as a
        // parent, so the lookups of unlock levels never go through null. The order asked for is
        // that no child unlocks at a lower level than its parent.
        ASSERT_NE(kinds.GetData(child), nullptr) << child;
        EXPECT_GE(kinds.GetData(child)->UnlockLevel, kinds.GetData(type)->UnlockLevel) << child;
      }
    }
    // Reading a type that was never reached inserts it with 0, so an orphan fails here just as a
    // repeated skill does with 2.
    for (const auto& type : expected) EXPECT_EQ(seen[type], 1) << type;
    EXPECT_EQ(list.front().UnlockLevel, 1) << "a new player can buy the root";

    for (const auto& skill : list) {
      EXPECT_GE(skill.UnlockLevel, 1) << skill.Type;
      EXPECT_LE(skill.UnlockLevel, levels.MaxLevel + 1) << skill.Type;
    }
    for (const auto& skill : catalogue.Skilles) {
      SCOPED_TRACE(skill.Type);
      EXPECT_TRUE(vocabulary.Contains(skill.TitleIds)) << skill.TitleIds;
      EXPECT_TRUE(vocabulary.Contains(skill.DescriptionIds)) << skill.DescriptionIds;
      EXPECT_FALSE(skill.Icon.empty());
      EXPECT_FALSE(skill.Disabled.empty());
      ASSERT_FALSE(skill.Levels.empty());
      EXPECT_LE(skill.Levels.size(), 4u) << "the star line shows at most three stars";
      for (const auto& level : skill.Levels) {
        EXPECT_GT(level.Multiplayer, 0);
        EXPECT_GT(level.Price, 0);
      }
    }
  }
}

// Builds a new player from both holders and compares it with the catalogues: four attributes, four
// skins, and nine skills from three kinds of three. Each chosen skill must be in the catalogue of
// its own kind, not just in any of them.
TEST_F(ShippedContentTest, NewPlayerRecordAgreesWithTheCatalogues) {
  auto record = PlayerGamestate::CreateNew(data, statics, 4242);
  EXPECT_EQ(record.AttributesLevel.size(), 4u);
  EXPECT_EQ(record.SkinBlock.size(), 4u);
  // A false entry means the skin is not blocked. at() also throws if the chosen skin has no entry
  // at all.
  EXPECT_FALSE(record.SkinBlock.at(record.Skin.Value()));
  EXPECT_EQ(record.SkillLevel.size(), 9u);
  for (const auto& skill : record.SkillLevel)
    EXPECT_NE(skillCatalogues.GetData(skill.Type), nullptr) << skill.Type;
  EXPECT_NE(Catalogue(0).GetData(record.ChoosenSkillA), nullptr);
  EXPECT_NE(Catalogue(1).GetData(record.ChoosenSkillB), nullptr);
  EXPECT_NE(Catalogue(2).GetData(record.ChoosenSkillC), nullptr);
  // Saving and loading must give back an equal record, or a new player's state would change on the
  // first trip through storage.
  EXPECT_EQ(SerializeHelper::Parse<PlayerGamestate>(SerializeHelper::ToString(record)), record);
}

TEST_F(ShippedContentTest, VocabularyLinesAreWellFormed) {
  EXPECT_EQ(vocabularyText.find('\r'), std::string::npos);  // a carriage return would end up in the text
  const std::regex idForm("IDS_[A-Z0-9_]+");
  std::set<std::string> ids;
  std::istringstream lines(vocabularyText);
  std::string line;
  int number = 0;
  // A line feed at the end of the text does not produce an extra line here, but an empty line in
  // the middle does, and it fails the comma check.
  while (std::getline(lines, line)) {
    ++number;
    auto comma = line.find(',');
    ASSERT_NE(comma, std::string::npos) << "line " << number << " has no comma: " << line;
    // The reader keeps just the part between the first and second comma, so "IDS_A,one, two" would
    // show "one".
    EXPECT_EQ(line.find(',', comma + 1), std::string::npos) << "a comma would cut the text: " << line;
    auto id = line.substr(0, comma);
    EXPECT_TRUE(std::regex_match(id, idForm)) << id;
    // insert reports false for an id already present. The table keeps the first text for such an
    // id, so the later line would be lost.
    EXPECT_TRUE(ids.insert(id).second) << "repeated id " << id;
    // For "IDS_A," the comma is at 5 and the size is 6, so 6 > 6 fails. One character of text is
    // enough to pass.
    EXPECT_GT(line.size(), comma + 1) << id << " has no text";
  }

  const char* plain[] = {"IDS_RECONNECT_TITLE",
                         "IDS_RECONNECT_TEXT",
                         "IDS_MORE_COINS",
                         "IDS_MORE_GOLD",
                         "IDS_PURCHASE_FAIL_TITLE",
                         "IDS_PURCHASE_FAIL_TEXT",
                         "IDS_BONUS",
                         "IDS_SUCCESSFULLY_ADD_CURRENCIES"};
  const char* formats[] = {"IDS_NEED_MORE_COINS", "IDS_NEED_MORE_GOLD", "IDS_LOCK_MODE_B",
                           "IDS_SKILL_REACH_LEVEL"};
  // Contains must be tested next to Get, because Get hands back the id itself when there is no
  // text, and an id without "{0}" would pass the second check.
  for (const char* id : plain) {
    EXPECT_TRUE(vocabulary.Contains(id)) << id;
    EXPECT_EQ(vocabulary.Get(id).find("{0}"), std::string::npos) << id;
  }
  for (const char* id : formats) {
    EXPECT_TRUE(vocabulary.Contains(id)) << id;
    EXPECT_NE(vocabulary.Get(id).find("{0}"), std::string::npos) << id << " shows a number";
  }
}

// Every "IDS_..." id that a template, a scene or the game's code names must have a text, or the player sees
// the id itself.
TEST_F(ShippedContentTest, TemplatesAndCodeNameOnlyIdsTheVocabularyHas) {
  // Lower case letters are accepted here although the vocabulary allows none, so a badly typed id
  // is caught and reported instead of being skipped. The quotes must enclose the id exactly; an id
  // inside a longer string is not found.
  const std::regex idUse("\"(IDS_[A-Za-z0-9_]+)\"");
  const std::pair<fs::path, std::set<std::string>> places[] = {
      {kContent / "templates", {".json"}},
      {kContent / "scenes", {".json"}},
      {kContent / "arenas", {".json"}},
      {kContent.parent_path() / "game", {".h", ".cpp"}},
  };
  for (const auto& [folder, extensions] : places) {
    // A folder that is absent is passed over, since opening an iterator on it would throw.
    if (!fs::exists(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file() || !extensions.count(entry.path().extension().string())) continue;
      const auto text = ReadText(entry.path());
      // The iterator points into text and refers to idUse, so both must be named objects that
      // outlive the loop. Group 1 is the id without its quotes. The scan does not parse the files,
      // so an id quoted in a C++ comment counts as well.
      for (std::sregex_iterator it(text.begin(), text.end(), idUse), end; it != end; ++it) {
        EXPECT_TRUE(vocabulary.Contains((*it)[1].str())) << entry.path() << " names " << (*it)[1].str();
      }
    }
  }
}

TEST_F(ShippedContentTest, StaticSettingsAreUsable) {
  const auto& modes = Config<GameModeConfig>(statics);
  EXPECT_GE(modes.LockModeTwoToLevel, 1);
  EXPECT_LE(modes.LockModeTwoToLevel, Config<LevelConfig>(data).MaxLevel + 1);
  // An empty path is allowed and is not looked up. Otherwise the template must exist under that
  // name.
  if (!modes.GameModePopupPath.empty()) {
    EXPECT_TRUE(fs::exists(kContent / "templates" / (modes.GameModePopupPath + ".json")))
        << modes.GameModePopupPath;
  }
  EXPECT_FALSE(Config<LeaderboardConfig>(statics).MainLeaderboard.empty());
  EXPECT_GT(Config<LocalNotificationConfig>(statics).DelayInHours, 0);
  EXPECT_FALSE(Config<LocalNotificationConfig>(statics).Message.empty());
  // With an alpha of 0 the text would be drawn but invisible.
  EXPECT_GT(Config<LayoutConfig>(statics).TextColor.a, 0);
  EXPECT_GT(Config<AdsConfig>(data).RewardValue, 0);
}

// One catalogue item reduced to its first price and its first bundle entry, which are what the
// rate checks use. Amounts are kept as double so that the divisions below do not truncate.
struct Pack {
  std::string id, priceCurrency, addCurrency;
  double price = 0, amount = 0;
  int bonus = 0;
};

TEST_F(ShippedContentTest, CatalogueMatchesTheShopAndHasNoMoneyLoop) {
  auto catalog = Json::parse(ReadText(kContent / "title" / "catalog.json"));
  EXPECT_EQ(catalog.at("version"), Config<ConnectionConfig>(data).ShopVersion);
  std::vector<Pack> packs;
  std::set<std::string> ids;
  for (const auto& item : catalog.at("items")) {
    Pack pack;
    pack.id = item.at("item_id").get<std::string>();
    SCOPED_TRACE(pack.id);
    EXPECT_TRUE(ids.insert(pack.id).second) << "repeated item id";
    EXPECT_FALSE(item.at("display_name").get<std::string>().empty());
    EXPECT_TRUE(item.at("consumable").is_boolean());
    ASSERT_FALSE(item.at("prices").empty());
    ASSERT_FALSE(item.at("bundle").empty());
    for (const auto* list : {&item.at("prices"), &item.at("bundle")}) {
      for (const auto& entry : *list) {
        EXPECT_TRUE(entry.at("currency") == "C0" || entry.at("currency") == "C1") << entry;
        // The JSON parser marks only non-negative whole numbers as unsigned, so -5 and 1.5 both
        // fail here. The two checks that follow narrow the amount to 1 up to the largest 32-bit
        // value.
        ASSERT_TRUE(entry.at("amount").is_number_unsigned()) << entry;
        EXPECT_GT(entry.at("amount").get<std::uint64_t>(), 0u);
        EXPECT_LE(entry.at("amount").get<std::uint64_t>(), 0xFFFFFFFFu);
      }
    }
    pack.priceCurrency = item["prices"][0].at("currency").get<std::string>();
    pack.price = item["prices"][0].at("amount").get<double>();
    pack.addCurrency = item["bundle"][0].at("currency").get<std::string>();
    pack.amount = item["bundle"][0].at("amount").get<double>();
    EXPECT_NE(pack.priceCurrency, pack.addCurrency);
    // Without a bonus in its custom data an item would show 10 × its position.
    ASSERT_TRUE(item.at("custom_data").is_string());
    // The custom data is JSON written inside a JSON string, so it needs a second parse of its own.
    auto custom = Json::parse(item.at("custom_data").get<std::string>());
    ASSERT_TRUE(custom.at("bonus").is_number_integer());
    pack.bonus = custom.at("bonus").get<int>();
    packs.push_back(pack);
  }
  for (const char* id : {"gold_pack_0", "gold_pack_1", "gold_pack_2"}) {
    auto it = std::find_if(packs.begin(), packs.end(), [&](const Pack& p) { return p.id == id; });
    ASSERT_NE(it, packs.end()) << id;
    EXPECT_EQ(it->addCurrency, "C1") << id;
  }
  for (const auto& pack : packs) {
    // The bonus shown is what the pack really gives over the first pack of the same exchange.
    const auto& base = *std::find_if(packs.begin(), packs.end(), [&](const Pack& p) {
      return p.priceCurrency == pack.priceCurrency && p.addCurrency == pack.addCurrency;
    });
    // If the first pack gives 100 for 10, its rate is 10. A pack giving 575 for 50 has 11.5, so
    // 11.5 / 10 - 1 is 0.15 and the bonus must be 15. The first pack of an exchange is its own
    // base and must state 0. The search cannot miss, because the pack itself matches.
    double real = (pack.amount / pack.price) / (base.amount / base.price) - 1;
    EXPECT_EQ(static_cast<int>(std::lround(real * 100)), pack.bonus) << pack.id;
    // Buying one currency and selling it back never ends with more than was spent.
    for (const auto& back : packs) {
      // Only packs that reverse the exchange are paired. If one unit buys 0.1 and each of those
      // buys back 8, the product is 0.8 and the trip loses. A product of exactly 1 fails too.
      if (back.priceCurrency != pack.addCurrency || back.addCurrency != pack.priceCurrency) continue;
      EXPECT_LT((pack.amount / pack.price) * (back.amount / back.price), 1.0)
          << pack.id << " then " << back.id;
    }
  }
}

TEST_F(ShippedContentTest, StartingBalancesBuyTheFirstUpgrades) {
  auto currencies = Json::parse(ReadText(kContent / "title" / "currencies.json"));
  std::map<std::string, int> initial;
  for (const auto& entry : currencies)
    initial[entry.at("code").get<std::string>()] = entry.at("initial").get<int>();
  // Both codes are asserted because the map's index operator would quietly add a missing currency
  // with a balance of 0.
  ASSERT_EQ(initial.size(), 2u);
  ASSERT_EQ(initial.count("C0"), 1u);
  ASSERT_EQ(initial.count("C1"), 1u);

  // Starts at the largest value so the first price replaces it. An empty attribute list would
  // leave it there and fail the comparison. Only the first cost counts, the step up from level 0.
  int cheapestAttribute = INT32_MAX;
  for (const auto& attribute : Config<AttributesList>(data).Attributes) {
    cheapestAttribute = std::min(cheapestAttribute, attribute.Cost.front());
  }
  EXPECT_GE(initial["C0"], cheapestAttribute);
  int cheapestRoot = INT32_MAX;
  for (int kind = 0; kind < 3; ++kind) {
    // The minimum over the three kinds means that one affordable skill is enough; the balance need
    // not cover the first skill of each kind.
    cheapestRoot = std::min(cheapestRoot, Catalogue(kind).Skilles.front().Levels.front().Price);
  }
  EXPECT_GE(initial["C1"], cheapestRoot);
}

}  // namespace
}  // namespace game
