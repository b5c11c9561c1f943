// level_triangles: reads a level description (content/arenas/*.json) and writes the triangles of its
// colliding, navigable solids in the text form navmesh_build reads. These are the same triangles the game
// draws and collides with, so the navmesh matches the arena. Written through a temporary file and a rename.

#include "engine/level/LevelDescription.h"
#include "engine/level/LevelGeometry.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "level_triangles: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input;
  std::string output;
  CLI::App app{"Writes the navmesh triangles of a level description"};
  app.set_version_flag("--version", std::string(ARENA_VERSION));
  app.add_option("input", input, "Level description (JSON)")->required();
  app.add_option("output", output, "Triangle file to write")->required();
  CLI11_PARSE(app, argc, argv);

  std::ifstream in(input, std::ios::binary);
  if (!in) return Fail("cannot read " + input);
  std::ostringstream text;
  text << in.rdbuf();
  engine::nav::NavGeometry geometry;
  try {
    geometry = engine::level::LevelGeometry::NavInput(engine::level::LevelDescription::FromText(text.str()));
  } catch (const std::exception& e) {
    return Fail(input + ": " + e.what());
  }
  if (geometry.Empty()) return Fail(input + ": no solid to walk on");

  const std::filesystem::path target(output);
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::filesystem::path temp = target;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << "# " << std::filesystem::path(input).filename().string() << "\n" << geometry.ToText();
    out.close();
    if (!out) return Fail("cannot write " + temp.string());
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return Fail("cannot replace " + output);
  }
  std::printf("level_triangles: %zu triangles -> %s\n", geometry.TriangleCount(), output.c_str());
  return 0;
}
