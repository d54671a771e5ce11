/*
 * Turns triangle sources into one Detour tile by running Recast's steps in a fixed order. Walkable
 * sources are joined into one triangle soup that sets the bounds of the voxel grid; obstacle and
 * area volumes are rasterised later, each on a small grid of its own, and change the area codes of
 * the finished surface. Areas travel through Recast as codes and are turned back into indices and
 * flags just before the tile is made. A step that fails ends the bake with no result, while input
 * that leaves no surface gives empty data.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/navigation/NavMesh.h"

namespace engine {

namespace {

// One owner per Recast object of the pipeline.
struct RecastFree {
  // The overload is picked by the pointer's type, so one deleter serves each Recast object below,
  // and the early returns in Build free whatever was made up to then.
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <typename T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// Detour allocates the tile with its own allocator, so the buffer has to go back through dtFree
// and not through delete.
struct DetourFree {
  void operator()(unsigned char* p) const { dtFree(p); }
};

// Recast's messages go to our log.
class BuildContext final : public rcContext {
 public:
  BuildContext() : rcContext(true) {}

 protected:
  // Progress messages are dropped; just errors and warnings pass. The length is kept at 0 or more
  // because a negative one would turn into a huge size.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    std::string_view text(msg, static_cast<std::size_t>(std::max(len, 0)));
    if (category == RC_LOG_ERROR)
      Log::Error("navigation bake: {}", text);
    else if (category == RC_LOG_WARNING)
      Log::Warning("navigation bake: {}", text);
  }
};

// Recast's area codes: 0 is no surface, 63 the plain walkable one; other areas keep their index.
unsigned char AreaCode(int area) {
  if (area == NavMesh::WALKABLE_AREA) return RC_WALKABLE_AREA;
  if (area == NavMesh::NOT_WALKABLE_AREA) return RC_NULL_AREA;
  return static_cast<unsigned char>(area);
}
// Undoes AreaCode once the polygons exist. Source areas are checked to lie below
// NavMesh::MAX_AREAS first, so an index is not mistaken for Recast's code 63.
int AreaIndex(unsigned char code) { return code == RC_WALKABLE_AREA ? NavMesh::WALKABLE_AREA : code; }

// Triangles in the flat layout Recast reads: three floats per vertex and three indices per
// triangle.
struct Triangles {
  std::vector<float> vertices;
  std::vector<int> indices;
  int VertexCount() const { return static_cast<int>(vertices.size() / 3); }
  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// Makes a copy, which lets MarkVolume shift the vertices without touching the caller's source.
Triangles Flatten(const NavMeshBuildSource& s) {
  Triangles t;
  t.vertices.reserve(s.vertices.size() * 3);
  for (Vector3 v : s.vertices) t.vertices.insert(t.vertices.end(), {v.x, v.y, v.z});
  t.indices = s.indices;
  return t;
}

// What makes a source unusable; empty when nothing does.
std::string SourceProblem(const NavMeshBuildSource& s) {
  // The indices are checked before anything reads through them: the later steps hand them to
  // Recast, which does not check them against the vertex count.
  if (s.indices.size() % 3 != 0) return "its index count is not a multiple of 3";
  for (int i : s.indices)
    if (i < 0 || static_cast<std::size_t>(i) >= s.vertices.size()) return "an index is outside its vertices";
  for (Vector3 v : s.vertices) {
    // Must come before the range test, since a NaN coordinate would compare false there and pass.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return "a vertex is not finite";
    const float m = NavMeshBuilder::MAX_COORDINATE;
    if (std::abs(v.x) > m || std::abs(v.y) > m || std::abs(v.z) > m)
      return fmt::format("a vertex at ({:g}, {:g}, {:g}) lies outside the world (-{:g} .. {:g} on each axis)", v.x, v.y,
                         v.z, m, m);
  }
  if (s.area < 0 || s.area >= NavMesh::MAX_AREAS) return "its area is outside 0 .. 15";
  return {};
}

// Marks the compact spans inside a volume source: it is rasterised on its own, over just the cells
// it covers, and each column it touches counts as filled from its lowest to its highest span. A
// span is inside when an agent standing on it would overlap that range.
bool MarkVolume(rcContext& ctx, const NavMeshBuildSource& source, const rcConfig& cfg, rcCompactHeightfield& chf) {
  // Gives false just when Recast fails; a volume that has no triangles or touches no cell is a
  // success that changes nothing. The source must have passed SourceProblem.
  Triangles t = Flatten(source);
  if (t.TriangleCount() == 0) return true;
  // Recast gives a face lying exactly on a cell border to the cells on both sides; drawn in a hair
  // towards its middle, a volume covers just the cells it is in.
  float mid[2] = {0, 0};
  // The middle is the mean of the vertices in x and z; height plays no part. A triangle with valid
  // indices implies at least one vertex, so the divisions below are not by zero.
  for (int i = 0; i < t.VertexCount(); ++i) mid[0] += t.vertices[i * 3], mid[1] += t.vertices[i * 3 + 2];
  mid[0] /= static_cast<float>(t.VertexCount());
  mid[1] /= static_cast<float>(t.VertexCount());
  for (int i = 0; i < t.VertexCount(); ++i) {
    float& x = t.vertices[i * 3];
    float& z = t.vertices[i * 3 + 2];
    float dx = x - mid[0], dz = z - mid[1], d = std::sqrt(dx * dx + dz * dz);
    // Moves the vertex a hundredth of a cell inwards: with cells of 0.2 that is 0.002. Vertices
    // within two hundredths of the middle stay put, which avoids dividing by zero and stepping
    // past the middle.
    if (d > 0.02f * cfg.cs) x -= dx / d * 0.01f * cfg.cs, z -= dz / d * 0.01f * cfg.cs;
  }
  float lo[3], hi[3];
  rcCalcBounds(t.vertices.data(), t.VertexCount(), lo, hi);
  // The covered cells with one spare cell on each side, clamped to the grid. With cells of 0.5 and
  // a grid starting at 0, a volume from 2.3 to 3.1 lies in cells 4 to 6 and gets the range 3 to 7.
  int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - cfg.bmin[0]) / cfg.cs)) - 1);
  int z0 = std::max(0, static_cast<int>(std::floor((lo[2] - cfg.bmin[2]) / cfg.cs)) - 1);
  int x1 = std::min(chf.width - 1, static_cast<int>(std::floor((hi[0] - cfg.bmin[0]) / cfg.cs)) + 1);
  int z1 = std::min(chf.height - 1, static_cast<int>(std::floor((hi[2] - cfg.bmin[2]) / cfg.cs)) + 1);
  if (x0 > x1 || z0 > z1) return true;  // beside the walkable surface altogether

  // Same origin and cells as the walkable field, so spans compare directly; tall enough for the
  // volume (what lies below the field counts from its floor).
  const float ceiling = std::min(std::max(hi[1], cfg.bmax[1]), cfg.bmin[1] + cfg.ch * (RC_SPAN_MAX_HEIGHT - 1));
  // The small grid starts a whole number of cells into the large one, so its column (x, z) is
  // column (x0 + x, z0 + z) there. A fractional offset would break the lookup below.
  const float subMin[3] = {cfg.bmin[0] + static_cast<float>(x0) * cfg.cs, cfg.bmin[1],
                           cfg.bmin[2] + static_cast<float>(z0) * cfg.cs};
  const float subMax[3] = {cfg.bmin[0] + static_cast<float>(x1 + 1) * cfg.cs, ceiling,
                           cfg.bmin[2] + static_cast<float>(z1 + 1) * cfg.cs};
  const int w = x1 - x0 + 1, h = z1 - z0 + 1;
  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, w, h, subMin, subMax, cfg.cs, cfg.ch)) return false;
  // The code 1 just has to differ from no surface; only the heights of these spans are read
  // afterwards.
  std::vector<unsigned char> areas(static_cast<std::size_t>(t.TriangleCount()), 1);
  if (!rcRasterizeTriangles(&ctx, t.vertices.data(), t.VertexCount(), t.indices.data(), areas.data(), t.TriangleCount(),
                            *solid, 0))
    return false;

  const bool removes = source.kind == ENavMeshSourceKind::Obstacle || source.area == NavMesh::NOT_WALKABLE_AREA;
  const unsigned char code = removes ? RC_NULL_AREA : AreaCode(source.area);
  for (int z = 0; z < h; ++z) {
    for (int x = 0; x < w; ++x) {
      const rcSpan* s = solid->spans[x + z * w];
      if (!s) continue;
      // The spans of a column are linked from the bottom up, so the first holds the lowest point.
      // Rasterising gives just the shell of a closed mesh; taking the range from lowest to highest
      // fills its hollow inside.
      int bottom = static_cast<int>(s->smin), top = static_cast<int>(s->smax);
      for (; s; s = s->next) top = std::max(top, static_cast<int>(s->smax));
      const rcCompactCell& cell = chf.cells[(x0 + x) + (z0 + z) * chf.width];
      for (unsigned i = cell.index, end = cell.index + cell.count; i < end; ++i) {
        int y = chf.spans[i].y;
        // With a walkable height of 20 and a volume from 30 to 40, a floor at 10 is left alone (10
        // + 20 <= 30), floors from 11 to 40 are marked, and one at 41 is above it.
        if (y > top || y + cfg.walkableHeight <= bottom) continue;
        if (removes)
          chf.areas[i] = RC_NULL_AREA;
        else if (chf.areas[i] != RC_NULL_AREA)
          chf.areas[i] = code;
      }
    }
  }
  return true;
}

// Sums half the length of each triangle's cross product, so slopes count with their true surface
// and not their footprint. The sum is kept in double because many small triangles would lose
// digits in a float.
float DetailArea(const rcPolyMeshDetail& d) {
  double area = 0.0;
  for (int m = 0; m < d.nmeshes; ++m) {
    // Four numbers describe each sub-mesh: first vertex, vertex count, first triangle, triangle
    // count. Triangle corners count from the sub-mesh's own first vertex.
    const unsigned* mesh = &d.meshes[m * 4];
    const float* verts = &d.verts[mesh[0] * 3];
    for (unsigned t = 0; t < mesh[3]; ++t) {
      const unsigned char* tri = &d.tris[(mesh[2] + t) * 4];
      const float* a = &verts[tri[0] * 3];
      const float* b = &verts[tri[1] * 3];
      const float* c = &verts[tri[2] * 3];
      float e0[3], e1[3], n[3];
      rcVsub(e0, b, a);
      rcVsub(e1, c, a);
      rcVcross(n, e0, e1);
      area += 0.5 * std::sqrt(static_cast<double>(rcVdot(n, n)));
    }
  }
  return static_cast<float>(area);
}

}  // namespace

std::optional<NavMeshData> NavMeshBuilder::Build(const std::vector<NavMeshBuildSource>& sources,
                                                 const NavMeshBuildSettings& settings) {
  if (const char* problem = settings.Problem(); *problem) {
    Log::Error("navigation bake: {}", problem);
    return std::nullopt;
  }
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (std::string problem = SourceProblem(sources[i]); !problem.empty()) {
      if (sources[i].name.empty())
        Log::Error("navigation bake: source {} is unusable: {}", i, problem);
      else
        Log::Error("navigation bake: {} is unusable: {}", sources[i].name, problem);
      return std::nullopt;
    }
  }
  // Empty data still carries the agent's size, but no tile bytes and no polygons.
  auto empty = [&] {
    return NavMeshData::Make(nullptr, 0, 0, 0.0f, {}, settings.agentRadius, settings.agentHeight, settings.agentClimb);
  };

  // The walkable geometry, as one soup; its bounds are the bake's.
  Triangles soup;
  std::vector<unsigned char> areas;
  for (const NavMeshBuildSource& s : sources) {
    // Volumes stay out of the soup, so a large obstacle does not enlarge the grid.
    if (s.kind != ENavMeshSourceKind::Walkable || s.indices.empty()) continue;
    Triangles t = Flatten(s);
    // Recast sets the triangles that are flat enough and leaves the others as they are, so the
    // marks must start as no surface. Steep triangles still go into the soup and block space.
    std::vector<unsigned char> marks(static_cast<std::size_t>(t.TriangleCount()), RC_NULL_AREA);
    rcMarkWalkableTriangles(nullptr, settings.agentSlope, t.vertices.data(), t.VertexCount(), t.indices.data(),
                            t.TriangleCount(), marks.data());
    const unsigned char code = AreaCode(s.area);
    for (unsigned char& m : marks)
      if (m == RC_WALKABLE_AREA) m = code;
    // Taken before the vertices are added: indices count from the start of their own source, so
    // after 8 earlier vertices index 2 becomes 10.
    const int base = soup.VertexCount();
    soup.vertices.insert(soup.vertices.end(), t.vertices.begin(), t.vertices.end());
    for (int i : t.indices) soup.indices.push_back(base + i);
    areas.insert(areas.end(), marks.begin(), marks.end());
  }
  if (soup.TriangleCount() == 0) return empty();

  rcConfig cfg{};
  cfg.cs = settings.cellSize;
  cfg.ch = settings.cellHeight;
  cfg.walkableSlopeAngle = settings.agentSlope;
  // Height and radius round up and climb rounds down, so the voxel agent is no smaller or more
  // agile than asked. The default settings give 20 cells of height, 4 of climb and 3 of radius.
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(settings.maxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = settings.maxEdgeError;
  // Areas become cell counts, cut down to whole cells: the default 2 square units over cells of
  // 0.1666667 come to just under 72 and give 71.
  cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(settings.mergeRegionArea / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // A distance of zero tells Recast to add no height samples inside the polygons; spacings under
  // 0.9 cells are treated that way.
  cfg.detailSampleDist = settings.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * settings.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * settings.detailSampleMaxError;
  rcCalcBounds(soup.vertices.data(), soup.VertexCount(), cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Geometry thinner than half a cell across (a floor scaled to zero, say) covers no cell: nothing
  // stands on it, and Recast cannot rasterise into an empty grid.
  if (cfg.width < 1 || cfg.height < 1) return empty();
  if (cfg.width > 4096 || cfg.height > 4096) {
    Log::Error(
        "navigation bake: the geometry is {} x {} cells, more than one piece of data may hold (4096 x 4096); "
        "use larger cells",
        cfg.width, cfg.height);
    return std::nullopt;
  }
  // Span heights are stored in a limited number of bits, so a taller grid could not hold them.
  if ((cfg.bmax[1] - cfg.bmin[1]) / cfg.ch > static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
    Log::Error("navigation bake: the geometry is too tall for the cell height");
    return std::nullopt;
  }

  BuildContext ctx;
  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return std::nullopt;
  if (!rcRasterizeTriangles(&ctx, soup.vertices.data(), soup.VertexCount(), soup.indices.data(), areas.data(),
                            soup.TriangleCount(), *solid, cfg.walkableClimb))
    return std::nullopt;
  // This filter has to run before the ledge filter: it makes low steps walkable again and would
  // otherwise undo some of the ledges found.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return std::nullopt;
  // The compact field holds what the remaining steps read, so the solid one is freed early to
  // lower the peak memory.
  solid.reset();
  // Volumes are marked before the erosion so that the surface around an obstacle is carved back as
  // it is at a wall. Changing the order would let agents overlap obstacles.
  for (const NavMeshBuildSource& s : sources)
    if (s.kind != ENavMeshSourceKind::Walkable && !MarkVolume(ctx, s, cfg, *chf)) return std::nullopt;
  if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return std::nullopt;
  // rcBuildRegions grows its regions from this distance field, so it must be built first, and
  // after the last change to the walkable surface.
  if (!rcBuildDistanceField(&ctx, *chf)) return std::nullopt;
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return std::nullopt;

  RecastPtr<rcContourSet> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return std::nullopt;
  RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) return std::nullopt;
  RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
    return std::nullopt;
  // Obstacles and the erosion can use up the whole surface even though there were triangles to
  // start with; that is an empty result and not an error.
  if (polys->npolys == 0) return empty();
  if (polys->npolys > NavMesh::MAX_POLYGONS_PER_DATA || polys->nverts >= 0xffff) {
    Log::Error("navigation bake: {} polygons and {} vertices are more than one piece of data may hold ({} polygons)",
               polys->npolys, polys->nverts, NavMesh::MAX_POLYGONS_PER_DATA);
    return std::nullopt;
  }

  for (int i = 0; i < polys->npolys; ++i) {
    int area = AreaIndex(polys->areas[i]);
    polys->areas[i] = static_cast<unsigned char>(area);
    // Recast leaves the flags at zero, and a Detour filter rejects a polygon with no matching
    // flag. Area 3 gets 1 << 3 = 8.
    polys->flags[i] = static_cast<unsigned short>(1u << area);
  }
  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // Detour takes the agent's size in world units, not the rounded cell counts used above.
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentClimb;
  // Recast's surface is the top of the voxel a face lies in, a cell above a face on a cell border
  // (such as a floor at height 0): lowered by a cell, the mesh lies on such faces exactly.
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  // The shift is made twice because polygon vertices are stored relative to bmin and follow it,
  // while detail vertices are in world space and have to be moved one by one.
  params.bmin[1] -= cfg.ch;
  params.bmax[1] -= cfg.ch;
  for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= cfg.ch;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* raw = nullptr;
  int rawSize = 0;
  if (!dtCreateNavMeshData(&params, &raw, &rawSize)) {
    Log::Error("navigation bake: Detour could not make a tile of {} polygons", polys->npolys);
    return std::nullopt;
  }
  // Owns the buffer from here on, so it is freed when the function returns.
  std::unique_ptr<unsigned char, DetourFree> tile(raw);

  Bounds bounds;
  bounds.SetMinMax({params.bmin[0], params.bmin[1], params.bmin[2]}, {params.bmax[0], params.bmax[1], params.bmax[2]});
  return NavMeshData::Make(tile.get(), static_cast<std::size_t>(rawSize), polys->npolys, DetailArea(*detail), bounds,
                           settings.agentRadius, settings.agentHeight, settings.agentClimb);
}

}  // namespace engine
