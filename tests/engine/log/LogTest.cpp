/*
 * Checks the log at two outlets, an in-memory capture and a file.
 */
#include "engine/log/Log.h"
#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using engine::log::Level;
using engine::log::LogCapture;

TEST(Log, CaptureSeesLevelsAndExactText) {
  LogCapture capture;
  engine::log::Info("Thing: {} of {}", 1, 2);
  engine::log::Warning("Thing: careful");
  engine::log::Error("Thing: broken");
  EXPECT_EQ(capture.Count(Level::Info, "Thing: 1 of 2"), 1);
  EXPECT_EQ(capture.Count(Level::Warning, "Thing: careful"), 1);
  EXPECT_TRUE(capture.Contains(Level::Error, "broken"));
  // The text was logged, but as an error: a match needs the level as well.
  EXPECT_FALSE(capture.Contains(Level::Info, "broken"));
}

TEST(Log, FileSinkReceivesLines) {
  auto path = std::filesystem::temp_directory_path() / "arena_log_test.log";
  // A file left by an earlier run would already hold the line and let the test pass without any
  // writing.
  std::filesystem::remove(path);
  engine::log::Init({.file = path.string(), .console = false});
  engine::log::Info("Writer: hello file");
  // Replaces the file setup before the file is read, so the check does not depend on when an open
  // sink flushes.
  engine::log::Init({});
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Writer: hello file"), std::string::npos);
  std::filesystem::remove(path);
}
