/*
 * Empties the mesh each time the graphic is asked to fill it.
 */
#include "framework/canvas/EmptyGraphic.h"

namespace framework {

void EmptyGraphic::PopulateMesh(engine::UiMesh& mesh, const engine::Rect&) { mesh.Clear(); }

}  // namespace framework
