#pragma once
// NavMeshBlob: the stored form of a built navmesh. A 48-byte little-endian header (magic "ANAV", format
// version, tile size, FNV-1a 64 checksum of the tile, the agent it was built for) followed by one Detour
// tile. Reading checks every field and the tile's internal indices, so a damaged or foreign file is
// refused with a reason instead of reaching Detour, which trusts its input.

#include "engine/nav/NavMeshSettings.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::nav {

class NavMeshBlob {
 public:
  static constexpr std::uint32_t kFormatVersion = 1;
  static constexpr std::size_t kHeaderSize = 48;

  struct Contents {
    NavMeshSettings settings;  // the agent and voxel fields; the rest keep their defaults
    std::span<const std::uint8_t> tile;
  };

  static std::vector<std::uint8_t> Pack(std::span<const std::uint8_t> tile, const NavMeshSettings& settings);
  // Header, size and checksum. `out.tile` points into `blob`.
  static bool Read(std::span<const std::uint8_t> blob, Contents& out, std::string& error);
  // The Detour tile's header and every index inside it; `tile` must be 4-byte aligned.
  static bool CheckTile(const std::uint8_t* tile, std::size_t size, std::string& error);
  static std::uint64_t Checksum(std::span<const std::uint8_t> bytes);
};

}  // namespace engine::nav
