/*
 * Writes values through one Prefs object, saves, and reads them back through a second one opened
 * on the same folder, so the compared values come from disk. Where the log is checked, a
 * LogCapture is created before the call that should write to it. Bad input is tried at both ends:
 * a non-finite float given to a setter, and a malformed file found on opening.
 */
#include "engine/prefs/Prefs.h"

#include "TempFolder.h"
#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::Prefs;
using engine::log::Level;
using engine::log::LogCapture;

TEST(Prefs, RoundTripThroughTheInterface) {
  TempFolder folder;
  {
    Prefs prefs(folder.Path());
    engine::IPrefs& store = prefs;
    store.SetString("name", "Ann \"the\" player");
    store.SetInt("max", std::numeric_limits<int>::min());
    // One third has no exact decimal form, so a text format that rounds to too few digits would
    // fail the exact comparison below.
    store.SetFloat("sensitivity", 1.0f / 3.0f);
    store.SetBool("music", false);
    ASSERT_TRUE(store.Save());
  }
  Prefs prefs(folder.Path());
  EXPECT_EQ(prefs.GetString("name", ""), "Ann \"the\" player");
  EXPECT_EQ(prefs.GetInt("max", 0), std::numeric_limits<int>::min());
  EXPECT_EQ(prefs.GetFloat("sensitivity", 0.0f), 1.0f / 3.0f) << "floats come back bit for bit";
  EXPECT_TRUE(prefs.HasKey("music"));
  // The default is the opposite of the stored value, so false can only come from the file.
  EXPECT_FALSE(prefs.GetBool("music", true));
}

TEST(Prefs, NonFiniteFloatIsRefusedSoTheFileStaysReadable) {
  TempFolder folder;
  LogCapture capture;
  Prefs prefs(folder.Path());
  prefs.SetFloat("volume", 0.5f);
  prefs.SetFloat("volume", std::nanf(""));
  EXPECT_TRUE(capture.Contains(Level::Warning, "Prefs: refused a non-finite value for volume"));
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(Prefs(folder.Path()).GetFloat("volume", 0.0f), 0.5f);
}

TEST(Prefs, BrokenFileIsKeptAside) {
  TempFolder folder;
  const auto file = folder.Path() / Prefs::kFileName;
  // This is well-formed JSON, but the value is a string where the entry's type says int.
  TempFolder::WriteAll(file, "{\"format\":1,\"values\":{\"a\":{\"type\":\"int\",\"value\":\"x\"}}}");
  LogCapture capture;
  Prefs prefs(folder.Path());
  EXPECT_TRUE(capture.Contains(Level::Error, "Prefs: cannot open " + file.string()));
  EXPECT_FALSE(prefs.HasKey("a"));
  EXPECT_TRUE(std::filesystem::exists(file.string() + ".corrupt"));
}
