/*
 * Checks how Resources turns a name into a file, using a temporary content folder for each test.
 * The tests cover the order of lookup, the refusal of paths that lead out of the folder, and what
 * is logged for broken as opposed to missing content. Repeated loads show that texts and templates
 * are kept after the first read.
 */
#include "TempContent.h"

#include "engine/core/Resources.h"
#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using log::Level;

TEST(Resources, TextLookupOrder) {
  test::TempContent content;
  content.Write("resources/Vocabulary.txt", "IDS_A,alpha");
  content.Write("resources/Configs/StaticDataHolder.json", R"({"a": 1})");
  content.Write("resources/Both", "exact name wins");
  content.Write("resources/Both.txt", "txt loses");
  content.Write("Loose.txt", "from the root");
  Resources resources(content.Root());
  EXPECT_EQ(resources.LoadText("Vocabulary"), "IDS_A,alpha");
  EXPECT_EQ(resources.LoadText("Both"), "exact name wins");
  EXPECT_EQ(resources.LoadText("Loose"), "from the root");
  EXPECT_EQ(resources.LoadJson("Configs/StaticDataHolder")->at("a"), 1);
  EXPECT_FALSE(resources.LoadText("Nothing"));
  // Cached: later file changes are not seen.
  content.Write("resources/Vocabulary.txt", "changed");
  EXPECT_EQ(resources.LoadText("Vocabulary"), "IDS_A,alpha");
}

TEST(Resources, PathsOutsideTheContentFolderAreRefused) {
  test::TempContent content;
  // This file really exists one level above the root used below, so a path that got through would
  // return its text.
  content.Write("secret.txt", "no");
  // The inner folder must exist too, or inner/../../secret would fail for want of a folder.
  content.Write("resources/inner/x.txt", "x");
  Resources resources(content.Root() / "resources");
  for (const char* path : {"../secret", "inner/../../secret", "/etc/passwd", "..\\secret", ""}) {
    // A new capture for each path, so a warning for an earlier one cannot satisfy the check.
    log::LogCapture capture;
    EXPECT_FALSE(resources.LoadText(path)) << path;
    EXPECT_EQ(resources.LoadTemplate(path), nullptr) << path;
    EXPECT_TRUE(capture.Contains(Level::Warning, "Resources: refused path")) << path;
  }
  EXPECT_EQ(resources.LoadText("inner/x"), "x");
}

TEST(Resources, MalformedJsonIsLoggedAndMissingTemplateIsSilent) {
  test::TempContent content;
  content.Write("templates/Broken.json", "{ not json");
  content.Write("templates/Commented.json", "// a note\n{\"name\": \"Ok\"}");
  Resources resources(content.Root());
  log::LogCapture capture;
  EXPECT_EQ(resources.LoadTemplate("Broken"), nullptr);
  EXPECT_TRUE(capture.Contains(Level::Error, "Resources: Broken is not valid JSON"));
  // Drops the error from the broken file, so that the count below covers the missing template
  // alone.
  capture.Clear();
  EXPECT_EQ(resources.LoadTemplate("Missing"), nullptr);
  EXPECT_EQ(capture.Entries().size(), 0u);
  const Template* ok = resources.LoadTemplate("Commented");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->Root()["name"], "Ok");
  // The same pointer comes back: the template is parsed once and kept.
  EXPECT_EQ(resources.LoadTemplate("Commented"), ok);
  EXPECT_TRUE(resources.TemplateExists("Commented"));
  EXPECT_FALSE(resources.TemplateExists("Missing"));
}

}  // namespace
}  // namespace engine
