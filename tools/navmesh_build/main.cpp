// navmesh_build: reads a triangle file ("v x y z" / "f a b c" lines, see NavGeometry) and writes the navmesh
// blob the game loads. The output is written to a temporary file and renamed, so a failed build never
// leaves a half-written navmesh behind.

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "navmesh_build: %s\n", message.c_str());
  return 1;
}

// Returns false with `error` filled in when the write or the rename fails, and tries to remove the
// temporary file in both cases. The target's folder must already exist, as none is created here.
bool WriteAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                     std::string& error) {
  std::filesystem::path temp = path;
  // Appends to the whole name, so "a.bin" becomes "a.bin.tmp" in the same folder, which lets a
  // plain rename put it in place.
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a write that fails only at the end, as on a full
    // disk, still shows in the check below.
    out.close();
    if (!out) {
      error = "cannot write " + temp.string();
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    // The message is built first because the remove below reuses `ec` and would overwrite the
    // reason.
    error = "cannot replace " + path.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Holds the defaults: an option left out keeps the value set here, and capture_default_str shows
  // that value in the help.
  engine::nav::NavMeshSettings settings;
  std::string input;
  std::string output;
  CLI::App app{"Builds a navmesh blob from a triangle file (v x y z / f a b c lines, 1-based indices)"};
  app.set_version_flag("--version", std::string(ARENA_VERSION));
  app.add_option("input", input, "Triangle file")->required();
  app.add_option("output", output, "Navmesh blob to write")->required();
  app.add_option("--agent-radius", settings.agentRadius, "Agent radius")->capture_default_str();
  app.add_option("--agent-height", settings.agentHeight, "Agent height")->capture_default_str();
  app.add_option("--agent-climb", settings.agentMaxClimb, "Highest step the agent walks up")
      ->capture_default_str();
  app.add_option("--agent-slope", settings.agentMaxSlope, "Steepest walkable slope, degrees")
      ->capture_default_str();
  app.add_option("--cell-size", settings.cellSize, "Voxel size across")->capture_default_str();
  app.add_option("--cell-height", settings.cellHeight, "Voxel size up")->capture_default_str();
  // Returns from main on a bad command line, and also for --help and --version, so both paths are
  // set below this point.
  CLI11_PARSE(app, argc, argv);

  std::ifstream in(input, std::ios::binary);
  if (!in) return Fail("cannot read " + input);
  std::ostringstream text;
  text << in.rdbuf();
  engine::nav::NavGeometry geometry;
  try {
    geometry = engine::nav::NavGeometry::FromText(text.str());
  } catch (const std::exception& e) {
    return Fail(input + ": " + e.what());
  }

  // Times the build alone, without the parsing before it or the load check and write after it.
  auto start = std::chrono::steady_clock::now();
  engine::nav::NavBuildResult result = engine::nav::NavMeshBuilder::Build(geometry, settings);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // A failed build is reported in the result, while a parse error arrives as an exception above.
  if (!result.Ok()) return Fail(input + ": " + result.error);
  // Read the blob back before writing it, so what lands on disk is known to load.
  std::string error;
  if (!engine::nav::NavMesh::Load(result.blob, error))
    return Fail("the built navmesh does not load: " + error);
  // The output path is first touched here, so any earlier failure leaves an existing navmesh as it
  // was.
  if (!WriteAtomically(output, result.blob, error)) return Fail(error);
  std::printf("navmesh_build: %zu triangles -> %d polygons, %zu bytes in %.1f ms -> %s\n",
              geometry.TriangleCount(), result.polygonCount, result.blob.size(), ms, output.c_str());
  return 0;
}
