/*
 * Pins down how Vocabulary turns a text into a table and answers lookups. Init splits the text
 * into lines and each line at its commas, and Get returns the stored text or the id itself when
 * there is none. Each test uses its own table and short literal input, so none needs a shipped
 * file.
 */
#include "game/ui/Vocabulary.h"

#include <gtest/gtest.h>

#include "engine/log/LogCapture.h"

namespace game {
namespace {

TEST(VocabularyTest, ReadsLinesAsTheResourceFormatSays) {
  Vocabulary vocabulary;
  vocabulary.Init(
      "IDS_BREAK,first<br>second<br>\n"
      "IDS_THREE,kept,dropped,also dropped\n"
      "IDS_BLANK, leading blank\n"
      "IDS_CR,ends with cr\r\n"
      "no comma here\n"
      "\n"
      "IDS_EMPTY,\n"
      "IDS_LAST,no final line feed");

  struct Case {
    const char* id;
    const char* text;
  };
  // The carriage return and the leading blank stay in the text, since nothing is trimmed, while
  // <br> becomes a line feed. An empty text still counts as present.
  const Case cases[] = {
      {"IDS_BREAK", "first\nsecond\n"}, {"IDS_THREE", "kept"}, {"IDS_BLANK", " leading blank"},
      {"IDS_CR", "ends with cr\r"},     {"IDS_EMPTY", ""},     {"IDS_LAST", "no final line feed"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(vocabulary.Contains(c.id)) << c.id;
    EXPECT_EQ(vocabulary.Get(c.id), c.text) << c.id;
  }
  EXPECT_FALSE(vocabulary.Contains("no comma here"));
  EXPECT_FALSE(vocabulary.Contains(""));
}

TEST(VocabularyTest, MissingIdsComeBackUnchanged) {
  Vocabulary vocabulary;
  EXPECT_EQ(vocabulary.Get("IDS_ANYTHING"), "IDS_ANYTHING");  // empty before Init

  // The blank after the line feed becomes part of the second id.
  vocabulary.Init("IDS_OK,Ok\n IDS_SPACED,Spaced");
  EXPECT_EQ(vocabulary.Get("IDS_OK "), "IDS_OK ");  // ids are matched exactly, blanks included
  EXPECT_EQ(vocabulary.Get("ids_ok"), "ids_ok");
  EXPECT_EQ(vocabulary.Get("IDS_SPACED"), "IDS_SPACED");
  EXPECT_EQ(vocabulary.Get(" IDS_SPACED"), "Spaced");
}

TEST(VocabularyTest, InitReplacesTheWholeTable) {
  Vocabulary vocabulary;
  vocabulary.Init("IDS_A,a\nIDS_B,b\nIDS_C,c");
  vocabulary.Init("IDS_B,new b");
  EXPECT_EQ(vocabulary.Get("IDS_A"), "IDS_A");
  EXPECT_EQ(vocabulary.Get("IDS_B"), "new b");
  EXPECT_EQ(vocabulary.Get("IDS_C"), "IDS_C");
}

// The capture must exist before Init runs, or the warning would go unrecorded.
TEST(VocabularyTest, ARepeatedIdKeepsItsFirstTextAndIsReported) {
  engine::log::LogCapture capture;
  Vocabulary vocabulary;
  vocabulary.Init("IDS_A,first\nIDS_A,second");
  EXPECT_EQ(vocabulary.Get("IDS_A"), "first");
  EXPECT_EQ(capture.Count(engine::log::Level::Warning, "Vocabulary: repeated id IDS_A keeps its first text"),
            1);
}

}  // namespace
}  // namespace game
