/*
 * Checks the bake settings one by one, in the order of their declaration, and reports the first
 * that cannot be used, so a caller sees one message at a time.
 */
#include "engine/navigation/NavMeshBuildSettings.h"

#include <cmath>

namespace engine {

const char* NavMeshBuildSettings::Problem() const {
  // NaN < 0 is false, so the range tests alone would let NaN through; this test stands first in
  // each condition to catch it, and infinity too.
  auto finite = [](float f) { return std::isfinite(f); };
  if (!finite(agentRadius) || agentRadius < 0.0f) return "the agent radius must be 0 or more";
  if (!finite(agentHeight) || agentHeight <= 0.0f) return "the agent height must be above 0";
  if (!finite(agentClimb) || agentClimb < 0.0f) return "the agent climb must be 0 or more";
  if (!finite(agentSlope) || agentSlope < 0.0f || agentSlope >= 90.0f) return "the agent slope must be in [0, 90)";
  // Build divides lengths by both cell sizes, so a zero must not get past these two tests.
  if (!finite(cellSize) || cellSize < 0.01f) return "the cell size must be at least 0.01";
  if (!finite(cellHeight) || cellHeight < 0.01f) return "the cell height must be at least 0.01";
  if (!finite(minRegionArea) || minRegionArea < 0.0f) return "the minimum region area must be 0 or more";
  if (!finite(mergeRegionArea) || mergeRegionArea < 0.0f) return "the merge region area must be 0 or more";
  if (!finite(maxEdgeLength) || maxEdgeLength < 0.0f) return "the maximum edge length must be 0 or more";
  if (!finite(maxEdgeError) || maxEdgeError < 0.1f) return "the maximum edge error must be at least 0.1";
  if (!finite(detailSampleDistance) || detailSampleDistance < 0.0f)
    return "the detail sample distance must be 0 or more";
  if (!finite(detailSampleMaxError) || detailSampleMaxError < 0.0f) return "the detail sample error must be 0 or more";
  return "";
}

}  // namespace engine
