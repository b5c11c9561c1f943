/*
 * Checks how text is split into lines and runs and how lines are placed in a box. The layout takes
 * its measuring function as an argument, so the tests pass Mono and need no font. With fixed
 * character widths, each expected number can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/render/TextLayout.h"

namespace engine {
namespace {

// 10 px per character, bold 12 px: enough to see which face measured what.
float Mono(bool bold, std::string_view s) {
  // Spaces count like any other character.
  return static_cast<float>(s.size()) * (bold ? 12.0f : 10.0f);
}

std::vector<std::string> LineTexts(const std::vector<TextLayout::Line>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    std::string text;
    // Runs are joined with a bar, so an unexpected split within a line makes the comparison fail.
    for (const auto& run : line.runs) text += (text.empty() ? "" : "|") + run.text;
    out.push_back(text);
  }
  return out;
}

TEST(TextLayoutTest, WrapsWordsAndKeepsLineFeeds) {
  struct Case {
    std::string text;
    bool wrap;
    float width;
    std::vector<std::string> lines;
  };
  // In the first case "one two" takes 70 of 75 pixels and the third word would make it 130, so it
  // wraps. Empty text still gives one empty line, and repeated spaces become one.
  const Case cases[] = {
      {"one two three", true, 75, {"one two", "three"}},
      {"one two three", false, 75, {"one two three"}},
      {"one\ntwo", true, 1000, {"one", "two"}},
      {"one<br>two", true, 1000, {"one", "two"}},
      {"a\n\nb", true, 1000, {"a", "", "b"}},
      {"unbreakableword x",
       true,
       50,
       {"unbreakableword", "x"}},  // a long word overflows rather than vanishing
      {"", true, 100, {""}},
      {"x  y", true, 100, {"x y"}},
  };
  TextStyle style;
  for (const Case& c : cases) {
    style.wrap = c.wrap;
    EXPECT_EQ(LineTexts(TextLayout::Layout(c.text, style, c.width, Mono)), c.lines) << c.text;
  }
}

TEST(TextLayoutTest, BoldMarkupMakesRunsInTheBoldFace) {
  TextStyle style;
  auto lines = TextLayout::Layout("<b>Speed</b>: 5", style, 1000, Mono);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].runs.size(), 2u);
  EXPECT_EQ(lines[0].runs[0].text, "Speed");
  EXPECT_TRUE(lines[0].runs[0].bold);
  // Five characters at 12 pixels.
  EXPECT_EQ(lines[0].runs[0].width, 60);
  EXPECT_EQ(lines[0].runs[1].text, ": 5");  // the next word joins the regular run
  EXPECT_FALSE(lines[0].runs[1].bold);
  EXPECT_EQ(lines[0].runs[1].x, 60);  // no space between "</b>" and ":"
  // The regular run adds three characters at 10, counting the space before the 5.
  EXPECT_EQ(lines[0].width, 60 + 30);

  style.bold = true;
  lines = TextLayout::Layout("all bold", style, 1000, Mono);
  EXPECT_TRUE(lines[0].runs[0].bold);
  // A bold style applies without any markup, and the space is measured in the bold face too.
  EXPECT_EQ(lines[0].width, 8 * 12);
}

TEST(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
  TextStyle style;
  auto lines = TextLayout::Layout("ab\nabcd", style, 100, Mono);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(TextLayout::AlignX(lines[0], HorizontalAlign::Left, 100), 0);
  // The line is 20 wide, so (100 - 20) / 2 = 40. The second line is 40 wide: 30 when centred and
  // 100 - 40 = 60 at the right.
  EXPECT_EQ(TextLayout::AlignX(lines[0], HorizontalAlign::Center, 100), 40);
  EXPECT_EQ(TextLayout::AlignX(lines[1], HorizontalAlign::Center, 100), 30);
  EXPECT_EQ(TextLayout::AlignX(lines[1], HorizontalAlign::Right, 100), 60);
}

}  // namespace
}  // namespace engine
