#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Bounds.h"

namespace engine {

// Baked navigation mesh data: one Detour tile behind a small header of ours. The bytes are what a
// .navmesh file holds; they are checked whole before anything reads them.
//
// Layout (little-endian), 64 bytes of header then the tile:
//   0  "HNNM"           4  version            8  polygon count     12 walkable area (float)
//   16 bounds min xyz   28 bounds max xyz     40 agent radius, height, climb (floats)
//   52 tile size        56 FNV-1a hash of all other bytes         60 reserved (0)
// Data with no polygons has no tile (size 0); adding it puts nothing on the mesh.
class NavMeshData {
 public:
  static constexpr std::uint32_t VERSION = 1;
  static constexpr std::size_t HEADER_SIZE = 64;
  static constexpr const char* FILE_EXTENSION = ".navmesh";

  // Empty data: no polygons.
  NavMeshData();

  // The data in `bytes`, or none (with a logged error) when they are not whole, valid data of
  // this version.
  static std::optional<NavMeshData> FromBytes(std::vector<std::uint8_t> bytes);
  static std::optional<NavMeshData> Load(const std::filesystem::path& file);
  // Writes the file whole or not at all (OutputFile), so a failed write never leaves half a file.
  bool Save(const std::filesystem::path& file) const;

  // The folder the build bakes the environment scenes into: the one set with SetBakedFolder, else
  // the HN_NAVMESH_DIR environment variable, else the build tree's navmesh folder.
  static std::filesystem::path BakedFolder();
  static void SetBakedFolder(std::filesystem::path folder);
  // <baked folder>/<scene name>.navmesh, loaded; none (and a logged error) when it is missing.
  static std::optional<NavMeshData> LoadBaked(std::string_view sceneName);

  const std::vector<std::uint8_t>& Bytes() const { return _bytes; }
  bool IsEmpty() const { return _polygonCount == 0; }
  int PolygonCount() const { return static_cast<int>(_polygonCount); }
  // Total area of the walkable surface, in square units.
  float WalkableArea() const { return _walkableArea; }
  Bounds GetBounds() const { return _bounds; }
  float AgentRadius() const { return _agentRadius; }
  float AgentHeight() const { return _agentHeight; }
  float AgentClimb() const { return _agentClimb; }
  // The Detour tile: the bytes after the header.
  const std::uint8_t* Tile() const { return _bytes.data() + HEADER_SIZE; }
  std::size_t TileSize() const { return _bytes.size() - HEADER_SIZE; }

  // Puts a header in front of a Detour tile (none for empty data). Used by the builder.
  static NavMeshData Make(const std::uint8_t* tile, std::size_t tileSize, int polygonCount, float walkableArea,
                          Bounds bounds, float agentRadius, float agentHeight, float agentClimb);

 private:
  std::vector<std::uint8_t> _bytes;
  std::uint32_t _polygonCount = 0;
  float _walkableArea = 0.0f;
  Bounds _bounds;
  float _agentRadius = 0.0f;
  float _agentHeight = 0.0f;
  float _agentClimb = 0.0f;
};

}  // namespace engine
