#pragma once
#include "engine/core/Reflection.h"

namespace engine {

// How a navigation mesh is baked: the agent it is made for and the voxel grid it is made on.
// Lengths in world units, angles in degrees, areas in square units.
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;           // walkable surface keeps this far from walls, ledges and obstacles
  float agentHeight = 2.0f;           // free height above a walkable surface
  float agentClimb = 0.4f;            // largest step between surfaces an agent walks over
  float agentSlope = 45.0f;           // steepest walkable surface
  float cellSize = 0.1666667f;        // horizontal voxel size (a third of the radius is a good choice)
  float cellHeight = 0.1f;            // vertical voxel size
  float minRegionArea = 2.0f;         // islands smaller than this are dropped
  float mergeRegionArea = 20.0f;      // regions smaller than this are merged into their neighbours
  float maxEdgeLength = 12.0f;        // longest polygon edge along the mesh's outline
  float maxEdgeError = 1.3f;          // in cells: how far the outline may stray from the voxel border
  float detailSampleDistance = 6.0f;  // in cells: spacing of height samples on the surface
  float detailSampleMaxError = 1.0f;  // in cell heights: how far the detail mesh may stray

  // The first problem with these values, or an empty text when they can be baked.
  const char* Problem() const;

  void Fields(FieldVisitor& v) {
    v("agentRadius", agentRadius);
    v("agentHeight", agentHeight);
    v("agentClimb", agentClimb);
    v("agentSlope", agentSlope);
    v("cellSize", cellSize);
    v("cellHeight", cellHeight);
    v("minRegionArea", minRegionArea);
    v("mergeRegionArea", mergeRegionArea);
    v("maxEdgeLength", maxEdgeLength);
    v("maxEdgeError", maxEdgeError);
    v("detailSampleDistance", detailSampleDistance);
    v("detailSampleMaxError", detailSampleMaxError);
  }
};

}  // namespace engine
