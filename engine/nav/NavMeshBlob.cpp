/*
 * Wraps a Detour tile in a fixed header and takes it apart again, refusing bytes that contradict
 * each other. Pack and Read share the same offsets and the SettingsField order, so a change to one
 * side has to be made to the other. Read covers the header and hands back a view of the tile;
 * CheckTile is a separate step that walks Detour's own layout inside it. No state is kept between
 * calls, and a refusal is a false return with the reason in the error string.
 */
#include "engine/nav/NavMeshBlob.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <fmt/format.h>

#include <bit>
#include <cstring>

namespace engine::nav {

// Put and Get copy values in the host's byte order, so a big-endian build would store and read the
// fields reversed.
static_assert(std::endian::native == std::endian::little, "the navmesh blob is stored little-endian");

namespace {

constexpr char kMagic[4] = {'A', 'N', 'A', 'V'};

// There is no bounds check: offset + sizeof(T) must lie within the buffer, which Pack ensures by
// sizing it first.
template <class T>
void Put(std::vector<std::uint8_t>& out, std::size_t offset, T value) {
  std::memcpy(out.data() + offset, &value, sizeof(T));
}

// Copying instead of casting a pointer lets the blob start at any address. The caller must have
// checked the length.
template <class T>
T Get(std::span<const std::uint8_t> in, std::size_t offset) {
  T value;
  std::memcpy(&value, in.data() + offset, sizeof(T));
  return value;
}

// The agent and voxel fields, in their stored order after the checksum.
constexpr std::size_t kSettingsOffset = 24;
// The array order is the stored order, so moving an entry changes the meaning of existing blobs.
// Field i lies at 24 + 4 * i, which puts cellHeight (i = 5) at byte 44. The pointer refers into s,
// and i must be 0 to 5.
float* SettingsField(NavMeshSettings& s, int i) {
  float* fields[] = {&s.agentRadius,   &s.agentHeight, &s.agentMaxClimb,
                     &s.agentMaxSlope, &s.cellSize,    &s.cellHeight};
  return fields[i];
}
// Six floats fill bytes 24 to 47. A seventh would land at 48, where the tile begins, so
// kHeaderSize and kFormatVersion would have to change with it.
constexpr int kSettingsFields = 6;

}  // namespace

// XOR before multiply is what makes this the 1a variant, and the product wraps modulo 2^64. An
// empty span returns the starting value. Pack and Read feed it the tile alone, so the header
// fields need checks of their own.
std::uint64_t NavMeshBlob::Checksum(std::span<const std::uint8_t> bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return hash;
}

std::vector<std::uint8_t> NavMeshBlob::Pack(std::span<const std::uint8_t> tile,
                                            const NavMeshSettings& settings) {
  std::vector<std::uint8_t> out(kHeaderSize + tile.size(), 0);
  std::memcpy(out.data(), kMagic, sizeof(kMagic));
  Put<std::uint32_t>(out, 4, kFormatVersion);
  // The size field is 32 bits wide, so the tile must be smaller than 4 GiB to match it again in
  // Read. Bytes 12 to 15 stay zero, which puts the 64-bit checksum on a multiple of eight.
  Put<std::uint32_t>(out, 8, static_cast<std::uint32_t>(tile.size()));
  Put<std::uint64_t>(out, 16, Checksum(tile));
  // SettingsField hands out mutable pointers, so it needs a copy of the const settings.
  NavMeshSettings copy = settings;
  for (int i = 0; i < kSettingsFields; ++i) Put<float>(out, kSettingsOffset + i * 4, *SettingsField(copy, i));
  if (!tile.empty()) std::memcpy(out.data() + kHeaderSize, tile.data(), tile.size());
  return out;
}

bool NavMeshBlob::Read(std::span<const std::uint8_t> blob, Contents& out, std::string& error) {
  // This has to come first: the reads below reach up to byte 47, and the subtraction of
  // kHeaderSize would wrap on a shorter blob.
  if (blob.size() < kHeaderSize) {
    error = fmt::format("{} bytes is too short for a navmesh blob (the header alone is {})", blob.size(),
                        kHeaderSize);
    return false;
  }
  if (std::memcmp(blob.data(), kMagic, sizeof(kMagic)) != 0) {
    error = "not a navmesh blob (the file does not start with ANAV)";
    return false;
  }
  auto version = Get<std::uint32_t>(blob, 4);
  if (version != kFormatVersion) {
    error = fmt::format("navmesh format version {} is not supported (expected {}); rebuild the navmesh",
                        version, kFormatVersion);
    return false;
  }
  auto size = Get<std::uint32_t>(blob, 8);
  // Both a cut-off file and extra bytes at the end are refused: a 148-byte blob must announce
  // exactly 100.
  if (blob.size() - kHeaderSize != size) {
    error = fmt::format("the header announces {} bytes of navmesh data but {} follow", size,
                        blob.size() - kHeaderSize);
    return false;
  }
  // The result is filled in while checks are still running, so it counts only when Read returns
  // true.
  out.tile = blob.subspan(kHeaderSize);
  if (Checksum(out.tile) != Get<std::uint64_t>(blob, 16)) {
    error = "the navmesh data does not match its checksum (the file is damaged)";
    return false;
  }
  out.settings = NavMeshSettings{};
  for (int i = 0; i < kSettingsFields; ++i) {
    float value = Get<float>(blob, kSettingsOffset + i * 4);
    // Comparisons with NaN are false, so the negated form rejects NaN as well as negatives; the
    // upper limit rejects infinity.
    if (!(value >= 0.0f) || value > 1e6f) {
      error = "the navmesh header holds an invalid agent setting";
      return false;
    }
    *SettingsField(out.settings, i) = value;
  }
  return true;
}

bool NavMeshBlob::CheckTile(const std::uint8_t* tile, std::size_t size, std::string& error) {
  if (size < sizeof(dtMeshHeader)) {
    error = "the navmesh data is shorter than a tile header";
    return false;
  }
  const auto* header = reinterpret_cast<const dtMeshHeader*>(tile);
  if (header->magic != DT_NAVMESH_MAGIC || header->version != DT_NAVMESH_VERSION) {
    error = fmt::format("the navmesh tile has magic {:#x} version {} (expected {:#x} version {})",
                        static_cast<unsigned>(header->magic), header->version,
                        static_cast<unsigned>(DT_NAVMESH_MAGIC), DT_NAVMESH_VERSION);
    return false;
  }
  // The limit of 2^24 per count keeps each section's byte size within int, which dtAlign4 works
  // in.
  const int counts[] = {header->vertCount,       header->polyCount,       header->maxLinkCount,
                        header->detailMeshCount, header->detailVertCount, header->detailTriCount,
                        header->bvNodeCount,     header->offMeshConCount, header->offMeshBase};
  for (int count : counts) {
    if (count < 0 || count > (1 << 24)) {
      error = "the navmesh tile header holds an impossible count";
      return false;
    }
  }
  // Ground polygons come first, each with its detail mesh, then one polygon per off-mesh link.
  if (header->polyCount < 1 || header->detailMeshCount != header->offMeshBase ||
      header->offMeshBase + header->offMeshConCount != header->polyCount) {
    error = "the navmesh tile header counts disagree";
    return false;
  }
  // The layout dtCreateNavMeshData writes and dtNavMesh::addTile reads back.
  std::size_t expected =
      dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(sizeof(float) * 3 * header->vertCount) +
      dtAlign4(sizeof(dtPoly) * header->polyCount) + dtAlign4(sizeof(dtLink) * header->maxLinkCount) +
      dtAlign4(sizeof(dtPolyDetail) * header->detailMeshCount) +
      dtAlign4(sizeof(float) * 3 * header->detailVertCount) + dtAlign4(4 * header->detailTriCount) +
      dtAlign4(sizeof(dtBVNode) * header->bvNodeCount) +
      dtAlign4(sizeof(dtOffMeshConnection) * header->offMeshConCount);
  if (expected != size) {
    error = fmt::format("the navmesh tile is {} bytes but its header describes {}", size, expected);
    return false;
  }
  // The section pointers may be formed only now that the sizes add up. They step through the
  // sections in the order of the sum above, passing over the links, which Detour sets up itself
  // when a tile is added.
  const std::uint8_t* cursor = tile + dtAlign4(sizeof(dtMeshHeader));
  cursor += dtAlign4(sizeof(float) * 3 * header->vertCount);
  const auto* polys = reinterpret_cast<const dtPoly*>(cursor);
  cursor += dtAlign4(sizeof(dtPoly) * header->polyCount) + dtAlign4(sizeof(dtLink) * header->maxLinkCount);
  const auto* details = reinterpret_cast<const dtPolyDetail*>(cursor);
  cursor += dtAlign4(sizeof(dtPolyDetail) * header->detailMeshCount) +
            dtAlign4(sizeof(float) * 3 * header->detailVertCount);
  const std::uint8_t* detailTris = cursor;
  cursor += dtAlign4(4 * header->detailTriCount);
  const auto* nodes = reinterpret_cast<const dtBVNode*>(cursor);
  cursor += dtAlign4(sizeof(dtBVNode) * header->bvNodeCount);
  const auto* connections = reinterpret_cast<const dtOffMeshConnection*>(cursor);

  auto fail = [&](std::string_view what, int index) {
    error = fmt::format("the navmesh tile has a bad {} (number {})", what, index);
    return false;
  };
  for (int i = 0; i < header->polyCount; ++i) {
    const dtPoly& poly = polys[i];
    bool offMesh = poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
    if (offMesh != (i >= header->offMeshBase)) return fail("polygon kind", i);
    // A link is a segment with two ends. For ground polygons the upper limit is the size of the
    // verts and neis arrays, so it must hold before the loop below indexes them.
    if (offMesh ? poly.vertCount != 2 : (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)) {
      return fail("polygon", i);
    }
    for (int j = 0; j < poly.vertCount; ++j) {
      if (poly.verts[j] >= header->vertCount) return fail("polygon vertex", i);
      // Neighbours are stored as index plus one, with 0 for none, so with 10 polygons the value 10
      // is valid and means polygon 9. DT_EXT_LINK marks a tile border, not an index.
      unsigned short nei = poly.neis[j];
      if (nei != 0 && !(nei & DT_EXT_LINK) && nei > header->polyCount) return fail("polygon neighbour", i);
    }
  }
  for (int i = 0; i < header->detailMeshCount; ++i) {
    const dtPolyDetail& detail = details[i];
    if (std::size_t(detail.vertBase) + detail.vertCount > std::size_t(header->detailVertCount) ||
        std::size_t(detail.triBase) + detail.triCount > std::size_t(header->detailTriCount)) {
      return fail("detail mesh", i);
    }
    // Corner numbers count the polygon's own vertices first and its extra detail vertices after
    // them: 4 and 3 allow 0 to 6. The fourth byte of each triangle holds flags and is not an
    // index.
    int corners = polys[i].vertCount + detail.vertCount;
    for (int t = 0; t < detail.triCount; ++t) {
      const std::uint8_t* tri = detailTris + (detail.triBase + t) * 4;
      if (tri[0] >= corners || tri[1] >= corners || tri[2] >= corners) return fail("detail triangle", i);
    }
  }
  for (int i = 0; i < header->bvNodeCount; ++i) {
    int value = nodes[i].i;
    // A value of zero or more is a leaf's polygon index; a negative one says how many nodes to
    // skip when the box is missed. Node 3 of 10 may skip at most 7, which lands just past the end.
    if (value >= 0 ? value >= header->polyCount : -value > header->bvNodeCount - i) {
      return fail("search tree node", i);
    }
  }
  for (int i = 0; i < header->offMeshConCount; ++i) {
    if (connections[i].poly >= header->polyCount) return fail("off-mesh link", i);
  }
  return true;
}

}  // namespace engine::nav
