/*
 * Forwards validity checks and removal to NavMesh; the handle itself stays unchanged afterwards.
 */
#include "engine/navigation/NavMeshDataInstance.h"

#include "engine/navigation/NavMesh.h"

namespace engine {

bool NavMeshDataInstance::IsValid() const { return NavMesh::IsValid(*this); }
void NavMeshDataInstance::Remove() const { NavMesh::RemoveNavMeshData(*this); }

}  // namespace engine
