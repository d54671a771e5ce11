/*
 * Turns scene files into navigation mesh files, statistics or both. Main reads the whole command
 * line before touching anything, then makes the output folder, loads the project settings and
 * registers the physics and navigation types, since the scene loads come after these. BakeScene
 * then takes one scene at a time from load through collected sources and settings to a mesh, which
 * it saves and measures as asked. Results go to _out, problems to _err.
 */
#include "app/navbake/NavBakeTool.h"

#include <fmt/format.h>

#include <map>
#include <ostream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshGeometryCollector.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"

namespace tool {

namespace {

// The grid the game samples walkable positions on: x -13 .. -1 and z 34 .. 53 at y 0, every 0.5
// (25 x 39 = 975 points), each point counting when the mesh is within 1 of it.
constexpr float GRID_MIN_X = -13.0f, GRID_MAX_X = -1.0f;
constexpr float GRID_MIN_Z = 34.0f, GRID_MAX_Z = 53.0f;
constexpr float GRID_Y = 0.0f, GRID_STEP = 0.5f, GRID_DISTANCE = 1.0f;

// sampled counts a subset of points, so it never exceeds it.
struct GridCount {
  int points = 0;
  int sampled = 0;
};

// Adds the mesh to the engine's navigation for the length of the count and removes it again, so
// that the next scene's count does not meet this one's mesh.
GridCount SampleGrid(const engine::NavMeshData& data) {
  GridCount count;
  auto instance = engine::NavMesh::AddNavMeshData(data);
  // Position is index times step, not a running sum, so no rounding builds up: -13 + 0.5 * 24 is
  // exactly -1, and the far edge is counted.
  for (int i = 0; GRID_MIN_X + GRID_STEP * static_cast<float>(i) <= GRID_MAX_X; ++i)
    for (int k = 0; GRID_MIN_Z + GRID_STEP * static_cast<float>(k) <= GRID_MAX_Z; ++k) {
      ++count.points;
      engine::Vector3 p(GRID_MIN_X + GRID_STEP * static_cast<float>(i), GRID_Y,
                        GRID_MIN_Z + GRID_STEP * static_cast<float>(k));
      if (engine::NavMesh::SamplePosition(p, GRID_DISTANCE)) ++count.sampled;
    }
  engine::NavMesh::RemoveNavMeshData(instance);
  return count;
}

}  // namespace

// Returns the exit code so that a caller can report and leave in one statement.
int NavBakeTool::Usage(const std::string& message) {
  _err << "highnoon-navbake: " << message << "\n(see highnoon-navbake --help)\n";
  return EXIT_USAGE;
}

void NavBakeTool::Help() {
  _out << "Usage: highnoon-navbake SCENE.json... --out DIR [--stats] [--verbose]\n"
          "       highnoon-navbake SCENE.json... --stats\n"
          "\n"
          "Bakes the navigation mesh of each scene file into DIR/<scene>.navmesh. Walkable geometry\n"
          "is every enabled collider on the \"Environment\" layer; carving NavMeshObstacles and\n"
          "NavMeshModifierVolumes mark holes and areas; a NavMeshSurface gives the bake settings.\n"
          "Component types the tool does not know (renderers, game components) are skipped.\n"
          "\n"
          "  --out DIR   where the .navmesh files go (made when missing)\n"
          "  --stats     print per scene: polygons, walkable area, and how many points of the game's\n"
          "              sampling grid (x -13..-1, z 34..53, step 0.5: 975 points) lie within 1 of the mesh\n"
          "  --verbose   print every warning of the scene loads\n"
          "  --help      this text\n"
          "\n"
          "The project settings (layer names) come from the assets folder: HN_ASSETS or the source tree's.\n";
}

// Stops at the first wrong argument, or at --help, before any folder is made or scene loaded.
int NavBakeTool::Main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      Help();
      return EXIT_OK;
    } else if (a == "--out") {
      // Takes the next argument whatever it looks like, so a folder name may start with a dash.
      if (++i >= argc) return Usage("--out needs a folder");
      options.out = argv[i];
    } else if (a == "--stats") {
      options.stats = true;
    } else if (a == "--verbose") {
      // A lone "-" is not an option here; it falls through to the scene names.
      options.verbose = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a);
    } else {
      options.scenes.emplace_back(a);
    }
  }
  if (options.scenes.empty()) return Usage("no scene file given");
  // An empty path stands for no --out at all, here and in BakeScene.
  if (options.out.empty() && !options.stats) return Usage("nothing to do: give --out DIR, --stats or both");
  if (!options.out.empty()) {
    std::error_code ec;
    // A folder that already exists is no error; ec is set only when the path cannot be made.
    std::filesystem::create_directories(options.out, ec);
    if (ec) {
      _err << "highnoon-navbake: cannot make " << options.out.string() << ": " << ec.message() << "\n";
      return EXIT_FAILED;
    }
  }

  if (!engine::ProjectSettings::Load()) return EXIT_FAILED;
  engine::RegisterPhysicsTypes();
  engine::RegisterNavigationTypes();
  // Must be set before the first load: scenes hold renderers and game components that are not
  // registered here.
  engine::SceneFile::SetSkipUnknownTypes(true);

  int failed = 0;
  // A failed scene does not stop the rest; one failure among them is enough for EXIT_FAILED.
  for (const auto& scene : options.scenes)
    if (!BakeScene(scene, options)) ++failed;
  return failed == 0 ? EXIT_OK : EXIT_FAILED;
}

// The file's stem names the scene, its messages and its output: maps/Town.json is reported as
// Town. Returns false as soon as a stage fails, after printing why.
bool NavBakeTool::BakeScene(const std::filesystem::path& file, const Options& options) {
  const std::string name = file.stem().string();
  engine::World world;  // each scene alone, from a clean slate

  // The load's warnings are mostly the skipped component types: counted, and shown with --verbose
  // (which shows every line as it comes); errors are always shown.
  engine::LogCapture log(options.verbose);
  engine::Scene& scene = engine::SceneManager::CreateScene(name);
  const bool loaded = engine::SceneFile::LoadFile(scene, file);
  std::vector<engine::NavMeshBuildSource> sources;
  engine::NavMeshBuildSettings settings;
  // Stays empty when the load failed as well as when the build did, so loaded has to be tested
  // first below.
  std::optional<engine::NavMeshData> data;
  if (loaded) {
    sources = engine::NavMeshGeometryCollector::Collect(&scene);
    settings = engine::NavMeshGeometryCollector::FindSettings(&scene);
    data = engine::NavMeshBuilder::Build(sources, settings);
  }
  int skipped = 0;
  // Runs before the failure checks, so that the errors explaining a failed load or bake come out
  // ahead of the summary line.
  for (const auto& line : log.Lines()) {
    // With verbose on, the line has been shown already and is not printed twice.
    if (line.level == engine::ELogLevel::Error && !options.verbose)
      _err << name << ": " << line.text << "\n";
    else if (line.level == engine::ELogLevel::Warning && line.text.find("skipped: not known") != std::string::npos)
      ++skipped;
  }
  if (!loaded) {
    _err << "highnoon-navbake: " << file.string() << " cannot be loaded\n";
    return false;
  }
  if (!data) {
    _err << "highnoon-navbake: " << name << " cannot be baked\n";
    return false;
  }
  // An empty mesh is only a warning: it is still saved and the scene counts as done.
  if (data->IsEmpty()) _err << "highnoon-navbake: warning: " << name << " has no walkable surface\n";

  if (!options.out.empty()) {
    const auto target = options.out / (name + engine::NavMeshData::FILE_EXTENSION);
    // A capture of its own, so that a failed save prints just the errors of saving and not those
    // of the load again.
    engine::LogCapture saving(options.verbose);
    if (!data->Save(target)) {
      if (!options.verbose)
        for (const auto& line : saving.Lines(engine::ELogLevel::Error)) _err << name << ": " << line << "\n";
      _err << "highnoon-navbake: " << target.string() << " cannot be written\n";
      return false;
    }
  }
  if (options.stats) {
    // Indexing a missing kind gives 0, so a scene without obstacles prints "0 obstacles".
    std::map<engine::ENavMeshSourceKind, int> kinds;
    for (const auto& s : sources) ++kinds[s.kind];
    GridCount grid = SampleGrid(*data);
    _out << fmt::format(
        "{}: {} polygons, {:.1f} m2 walkable, {} of {} grid points sampled "
        "({} colliders, {} obstacles, {} volumes, {} components skipped)\n",
        name, data->PolygonCount(), data->WalkableArea(), grid.sampled, grid.points,
        kinds[engine::ENavMeshSourceKind::Walkable], kinds[engine::ENavMeshSourceKind::Obstacle],
        kinds[engine::ENavMeshSourceKind::AreaVolume], skipped);
  }
  return true;
}

}  // namespace tool
