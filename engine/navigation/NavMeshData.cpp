/*
 * Turns a Detour tile into a checked block of bytes and back. Make copies the tile behind a header
 * and hashes the result; FromBytes runs its checks in order, from the header's size to the tile's
 * index tables, and only then fills the fields. Load and LoadBaked end in FromBytes, while Save
 * writes the bytes just as they are held. The header values live both in the bytes and in the
 * fields, and Make and FromBytes repeat the same offsets, so a change of layout has to touch both.
 */
#include "engine/navigation/NavMeshData.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/OutputFile.h"

namespace engine {

namespace {

constexpr char MAGIC[4] = {'H', 'N', 'N', 'M'};

// An empty path means no folder has been chosen. As a function-local static it is constructed on
// first use, so a call during another file's static initialisation finds it ready too.
std::filesystem::path& ChosenFolder() {
  static std::filesystem::path folder;
  return folder;
}

constexpr std::size_t HASH_AT = 56;

// Takes the running hash so that Hash can chain two ranges as if they were one. The multiplication
// wraps modulo 2^32, which FNV-1a relies on.
std::uint32_t Fnv1a(std::uint32_t h, const std::uint8_t* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    h ^= bytes[i];
    h *= 16777619u;
  }
  return h;
}

// The hash of all the bytes but the hash itself.
std::uint32_t Hash(const std::vector<std::uint8_t>& b) {
  // Covers bytes 0 to 55, then 60 to the end, so storing the hash does not change its own input.
  // The second size would wrap for fewer than 60 bytes; FromBytes checks the size before it calls
  // this.
  std::uint32_t h = Fnv1a(2166136261u, b.data(), HASH_AT);
  return Fnv1a(h, b.data() + HASH_AT + 4, b.size() - HASH_AT - 4);
}

// Copies the value out, since a position in a byte buffer need not be aligned for T.
template <typename T>
T Read(const std::uint8_t* at) {
  T v;
  std::memcpy(&v, at, sizeof(T));
  return v;
}

// T comes from the argument and sets how many bytes are written, so callers cast counts and sizes
// to the 32 bits of their fields.
template <typename T>
void Write(std::uint8_t* at, T v) {
  std::memcpy(at, &v, sizeof(T));
}

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
std::uint64_t Align4(std::uint64_t x) { return (x + 3) & ~std::uint64_t{3}; }

// The structure of a Detour tile, checked the way addTile will walk it: every section inside the
// bytes, every index inside its table. Returns the first problem, or nullptr.
const char* TileProblem(const std::uint8_t* tile, std::size_t size, std::uint32_t polygonCount) {
  if (size < sizeof(dtMeshHeader)) return "the tile is shorter than its header";
  dtMeshHeader h = Read<dtMeshHeader>(tile);
  if (h.magic != DT_NAVMESH_MAGIC) return "the tile has no Detour magic";
  if (h.version != DT_NAVMESH_VERSION) return "the tile is of another Detour version";
  if (h.polyCount < 0 || h.vertCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 || h.detailVertCount < 0 ||
      h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0)
    return "the tile has negative counts";
  if (static_cast<std::uint32_t>(h.polyCount) != polygonCount)
    return "the tile's polygon count differs from the header's";
  if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) return "the tile has off-mesh connections";
  if (h.detailMeshCount != h.polyCount) return "the tile's detail meshes do not match its polygons";
  // In 64 bits the section sizes below cannot overflow. A negative count would turn into a huge
  // one here, so those have to be refused first.
  auto n = [](int count) { return static_cast<std::uint64_t>(count); };
  // Adds up the sections in the order Detour lays them out. Ten vertices, for example, take 4 * 3
  // * 10 = 120 bytes, so the polygons start 120 bytes after the vertices.
  std::uint64_t offset = Align4(sizeof(dtMeshHeader));
  const std::uint64_t verts = offset;
  offset += Align4(sizeof(float) * 3 * n(h.vertCount));
  const std::uint64_t polys = offset;
  offset += Align4(sizeof(dtPoly) * n(h.polyCount));
  offset += Align4(sizeof(dtLink) * n(h.maxLinkCount));
  const std::uint64_t details = offset;
  offset += Align4(sizeof(dtPolyDetail) * n(h.detailMeshCount));
  offset += Align4(sizeof(float) * 3 * n(h.detailVertCount));
  const std::uint64_t detailTris = offset;
  offset += Align4(4 * n(h.detailTriCount));
  const std::uint64_t bvNodes = offset;
  offset += Align4(sizeof(dtBVNode) * n(h.bvNodeCount));
  // With an exact match each section lies inside the tile, which the loops below need before they
  // read from the tables.
  if (offset != size) return "the tile's size does not match its counts";
  (void)verts;

  for (int i = 0; i < h.polyCount; ++i) {
    dtPoly p = Read<dtPoly>(tile + polys + sizeof(dtPoly) * static_cast<std::size_t>(i));
    if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON) return "a polygon has a bad vertex count";
    if (p.getType() != DT_POLYTYPE_GROUND) return "a polygon is not a ground polygon";
    for (int j = 0; j < p.vertCount; ++j) {
      if (p.verts[j] >= h.vertCount) return "a polygon points past the vertices";
      unsigned short nei = p.neis[j];
      // A neighbour is stored as its index plus one, with 0 for none, so a value equal to
      // polyCount is still good: among 3 polygons, 3 means polygon 2 and 4 is refused. With
      // DT_EXT_LINK set, the value names a side of the tile instead.
      if (!(nei & DT_EXT_LINK) && nei > h.polyCount) return "a polygon points past the polygons";
    }
    dtPolyDetail d = Read<dtPolyDetail>(tile + details + sizeof(dtPolyDetail) * static_cast<std::size_t>(i));
    if (n(d.vertBase) + d.vertCount > n(h.detailVertCount)) return "a detail mesh points past the detail vertices";
    if (n(d.triBase) + d.triCount > n(h.detailTriCount)) return "a detail mesh points past the detail triangles";
    for (unsigned t = 0; t < d.triCount; ++t) {
      const std::uint8_t* tri = tile + detailTris + 4 * (n(d.triBase) + t);
      // Low indices pick the polygon's own corners and the next ones its detail vertices, so 4
      // corners and 2 detail vertices allow 0 to 5. The fourth byte holds edge flags, not an
      // index.
      for (int k = 0; k < 3; ++k)
        if (tri[k] >= p.vertCount + d.vertCount) return "a detail triangle points past its vertices";
    }
  }
  for (int i = 0; i < h.bvNodeCount; ++i) {
    dtBVNode node = Read<dtBVNode>(tile + bvNodes + sizeof(dtBVNode) * static_cast<std::size_t>(i));
    // An escape is stored negated: node 2 with i = -5 leads to node 7. Landing exactly on
    // bvNodeCount is allowed, as that ends the walk.
    std::int64_t next = node.i >= 0 ? i + 1 : static_cast<std::int64_t>(i) - node.i;  // a leaf, or the escape
    if (node.i >= h.polyCount || next > h.bvNodeCount) return "a bounding-volume node points out of its table";
  }
  return nullptr;
}

}  // namespace

// The hash is written here too, so the bytes of empty data pass FromBytes.
NavMeshData::NavMeshData() : _bytes(HEADER_SIZE, 0) {
  std::memcpy(_bytes.data(), MAGIC, 4);
  Write(_bytes.data() + 4, VERSION);
  Write(_bytes.data() + HASH_AT, Hash(_bytes));
}

NavMeshData NavMeshData::Make(const std::uint8_t* tile, std::size_t tileSize, int polygonCount, float walkableArea,
                              Bounds bounds, float agentRadius, float agentHeight, float agentClimb) {
  NavMeshData d;
  // Polygons without a tile, or a tile without polygons, become empty data, because FromBytes
  // refuses a header where only one of them is zero.
  if (polygonCount <= 0 || tileSize == 0) tileSize = 0, polygonCount = 0;
  // Resizing keeps the magic and version the constructor wrote but may move the buffer, so b is
  // taken afterwards.
  d._bytes.resize(HEADER_SIZE + tileSize);
  std::uint8_t* b = d._bytes.data();
  Write(b + 8, static_cast<std::uint32_t>(polygonCount));
  Write(b + 12, walkableArea);
  Vector3 lo = bounds.Min(), hi = bounds.Max();
  const float box[6] = {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z};
  for (int i = 0; i < 6; ++i) Write(b + 16 + 4 * i, box[i]);
  Write(b + 40, agentRadius);
  Write(b + 44, agentHeight);
  Write(b + 48, agentClimb);
  Write(b + 52, static_cast<std::uint32_t>(tileSize));
  if (tileSize > 0) std::memcpy(b + HEADER_SIZE, tile, tileSize);
  // Comes last, since the hash covers the other header fields and the tile.
  Write(b + HASH_AT, Hash(d._bytes));
  d._polygonCount = static_cast<std::uint32_t>(polygonCount);
  d._walkableArea = walkableArea;
  d._bounds = bounds;
  d._agentRadius = agentRadius;
  d._agentHeight = agentHeight;
  d._agentClimb = agentClimb;
  return d;
}

std::optional<NavMeshData> NavMeshData::FromBytes(std::vector<std::uint8_t> bytes) {
  auto fail = [](const char* why) {
    Log::Error("navigation mesh data rejected: {}", why);
    return std::nullopt;
  };
  if (bytes.size() < HEADER_SIZE) return fail("shorter than its header");
  const std::uint8_t* b = bytes.data();
  if (std::memcmp(b, MAGIC, 4) != 0) return fail("not navigation mesh data");
  // Checked ahead of the size and the hash, so data of another version is reported as such.
  if (std::uint32_t v = Read<std::uint32_t>(b + 4); v != VERSION)
    return fail(v > VERSION ? "made by a newer version" : "made by an older version");
  std::uint32_t polygons = Read<std::uint32_t>(b + 8);
  std::uint32_t tileSize = Read<std::uint32_t>(b + 52);
  if (bytes.size() - HEADER_SIZE != tileSize) return fail("truncated or padded");
  if (Read<std::uint32_t>(b + HASH_AT) != Hash(bytes)) return fail("the hash does not match");
  if (Read<std::uint32_t>(b + 60) != 0) return fail("the reserved word is set");
  if (polygons == 0) {
    if (tileSize != 0) return fail("empty data with a tile");
  } else if (const char* problem = TileProblem(b + HEADER_SIZE, tileSize, polygons)) {
    return fail(problem);
  }
  NavMeshData d;
  d._polygonCount = polygons;
  d._walkableArea = Read<float>(b + 12);
  d._bounds.SetMinMax({Read<float>(b + 16), Read<float>(b + 20), Read<float>(b + 24)},
                      {Read<float>(b + 28), Read<float>(b + 32), Read<float>(b + 36)});
  d._agentRadius = Read<float>(b + 40);
  d._agentHeight = Read<float>(b + 44);
  d._agentClimb = Read<float>(b + 48);
  d._bytes = std::move(bytes);
  return d;
}

std::optional<NavMeshData> NavMeshData::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("navigation mesh data {} cannot be opened", file.string());
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    Log::Error("navigation mesh data {} cannot be read", file.string());
    return std::nullopt;
  }
  auto data = FromBytes(std::move(bytes));
  // FromBytes has logged the reason; this adds which file it was.
  if (!data) Log::Error("navigation mesh data {} is unusable", file.string());
  return data;
}

bool NavMeshData::Save(const std::filesystem::path& file) const {
  const std::string_view bytes(reinterpret_cast<const char*>(_bytes.data()), _bytes.size());
  if (OutputFile::Result written = OutputFile::Write(file, bytes, EOutputKind::File); !written) {
    Log::Error("navigation mesh data {} cannot be written ({})", file.string(), written.Describe());
    return false;
  }
  return true;
}

std::filesystem::path NavMeshData::BakedFolder() {
  if (!ChosenFolder().empty()) return ChosenFolder();
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("HN_NAVMESH_DIR"); env && *env) return env;
#ifdef HN_DEFAULT_NAVMESH_DIR
  return HN_DEFAULT_NAVMESH_DIR;
#else
  return "navmesh";
#endif
}

// Setting an empty path brings back the fallbacks of BakedFolder.
void NavMeshData::SetBakedFolder(std::filesystem::path folder) { ChosenFolder() = std::move(folder); }

std::optional<NavMeshData> NavMeshData::LoadBaked(std::string_view sceneName) {
  return Load(BakedFolder() / (std::string(sceneName) + FILE_EXTENSION));
}

}  // namespace engine
