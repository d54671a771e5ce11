/*
 * Switches between ten arenas and can lay their navigation data over them. Keys, digits and taps
 * all end in Show or SetOverlay. Show changes the arena first, then rebuilds the overlay from the
 * new navigation mesh and rewrites the label, so the order of its calls matters. The overlay is
 * built even while hidden, which lets SetOverlay merely switch its root on or off.
 */
#include "app/highnoon/EnvironmentViewer.h"

#include <array>

#include "engine/core/Format.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/navigation/NavMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ScreenPosition.h"
#include "engine/render/StandardShaderMode.h"
#include "engine/ui/Text.h"
#include "game/arena/EnvironmentManager.h"
#include "game/arena/NavMeshManager.h"

namespace app {

using namespace engine;
using game::EnvironmentManager;

namespace {

// In the order of EnvironmentManager::EType, whose arenas start at 1: entry 0 belongs to type 1. A
// changed order there needs the same change here.
constexpr std::array<const char*, 10> TITLES = {
    "Main Street",      "Desert Mesa",         "Ranch",      "Train Station",   "Gold Mine", "River Crossing",
    "Cemetery at Dusk", "Ghost Town at Night", "Snowy Pass", "Canyon at Sunset"};

// Parented to the overlay's root, so it is hidden and destroyed along with it.
SceneObject* MeshObject(const char* name, Transform& parent, std::shared_ptr<Mesh> mesh,
                        std::shared_ptr<Material> material) {
  SceneObject* o = SceneObject::Create(name, &parent);
  o->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
  o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
  return o;
}

}  // namespace

void EnvironmentViewer::OnCreate() {
  // A main camera that already exists is kept, and the viewer then adds none.
  if (!Camera::Main()) {
    SceneObject* eye = SceneObject::Create("ViewerCamera");
    eye->SetTag("MainCamera");
    eye->GetTransform().SetPosition({CAMERA_X, CAMERA_Y, CAMERA_Z});
    eye->GetTransform().LookAt({CAMERA_X, LOOK_Y, LOOK_Z});
    eye->AddComponent<Camera>()->SetFieldOfView(60.0f);
  }
  // The label, over a dark copy of itself two pixels down and right so it reads on snow as on night.
  for (int layer = 0; layer < 2; ++layer) {
    SceneObject* label = SceneObject::Create(layer == 0 ? "ViewerLabelShadow" : "ViewerLabel");
    Text* text = label->AddComponent<Text>();
    text->SetFontSize(26);
    if (layer == 0) text->SetColor({0.0f, 0.0f, 0.0f, 0.75f});
    ScreenPosition* at = label->AddComponent<ScreenPosition>();
    at->SetAnchor({0.5f, 1.0f});
    at->SetOffset(layer == 0 ? Vector2(2.0f, -38.0f) : Vector2(0.0f, -36.0f));
    (layer == 0 ? _shadow : _label) = text;
  }
  game::NavMeshManager::Instance();  // follows every change of arena from now on
  Show(_index);
}

void EnvironmentViewer::Show(int index) {
  // The second modulo is for stepping back from the first arena: -1 % 10 is -1 in C++, plus 10 is
  // 9, the last arena. Index 10 becomes 0.
  _index = ((index % 10) + 10) % 10;
  EnvironmentManager::Instance()->ManualChange(static_cast<EnvironmentManager::EType>(_index + 1));
  BuildOverlay();
  UpdateLabel();
}

// Before the first BuildOverlay there is no root; the flag is kept all the same and applied when
// one is built.
void EnvironmentViewer::SetOverlay(bool on) {
  _overlay = on;
  if (SceneObject* root = _overlayRoot.Get()) root->SetActive(on);
  UpdateLabel();
}

void EnvironmentViewer::UpdateLabel() {
  std::string line =
      Format("{0}  {1}{2}", EnvironmentManager::SceneName(static_cast<EnvironmentManager::EType>(_index + 1)),
             TITLES[static_cast<std::size_t>(_index)], _overlay ? "  [mesh]" : "");
  Log::Info("viewer: {}", line);
  if (Text* text = _label.Get()) text->SetText(line);
  if (Text* text = _shadow.Get()) text->SetText(line);
}

// Replaces the overlay with one for the current arena: the triangulated mesh in translucent blue
// and a yellow square for each sampled position. Each triangle (a, b, c) gets a twin (a, c, b);
// the count n is taken before the loop, so the twins are not doubled in turn.
void EnvironmentViewer::BuildOverlay() {
  // Destroyed at once, so the old arena's overlay is never drawn over the new one.
  if (SceneObject* old = _overlayRoot.Get()) DestroyImmediate(old);
  SceneObject* root = SceneObject::Create("ViewerOverlay");
  _overlayRoot = root;

  // The navigation mesh, a little above the ground so it is not hidden by it.
  NavMesh::Triangulation t = NavMesh::CalculateTriangulation();
  Log::Info("viewer: navigation mesh of {} triangles, {} sampled positions", t.areas.size(),
            game::NavMeshManager::Instance()->Positions().size());
  // Both windings, so the mesh shows whichever way its polygons turn.
  for (std::size_t i = 0, n = t.indices.size(); i + 2 < n; i += 3)
    t.indices.insert(t.indices.end(), {t.indices[i], t.indices[i + 2], t.indices[i + 1]});
  auto mesh = Mesh::Create("NavMeshOverlay");
  // The squares below are raised by 0.06, so they lie just above this mesh.
  for (Vector3& v : t.vertices) v.y += 0.04f;
  // Sized before the vertices are moved away; afterwards their count would be lost.
  std::vector<Vector3> normals(t.vertices.size(), Vector3::Up());
  mesh->SetVertices(std::move(t.vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetTriangles(std::move(t.indices));
  auto meshMaterial = Material::Create("Standard");
  StandardShaderMode::Apply(*meshMaterial, StandardShaderMode::FADE);
  meshMaterial->SetColor({0.2f, 0.75f, 1.0f, 0.45f});
  MeshObject("NavMesh", root->GetTransform(), mesh, meshMaterial);

  // The sampled positions as small squares.
  const auto& positions = game::NavMeshManager::Instance()->Positions();
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  vertices.reserve(positions.size() * 4);
  for (Vector3 p : positions) {
    // The square's first vertex. Each position adds four vertices and two triangles, so the second
    // square starts at 4 and uses 4, 5, 6 and 4, 6, 7.
    int base = static_cast<int>(vertices.size());
    float s = 0.08f;
    float y = p.y + 0.06f;
    vertices.insert(vertices.end(),
                    {{p.x - s, y, p.z - s}, {p.x - s, y, p.z + s}, {p.x + s, y, p.z + s}, {p.x + s, y, p.z - s}});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  auto dots = Mesh::Create("SampleOverlay");
  std::vector<Vector3> up(vertices.size(), Vector3::Up());
  dots->SetVertices(std::move(vertices));
  dots->SetNormals(std::move(up));
  dots->SetTriangles(std::move(indices));
  // Unlit, so the squares keep their colour in the dark arenas too.
  auto dotMaterial = Material::Create("Unlit/Color");
  dotMaterial->SetColor({1.0f, 0.9f, 0.2f, 1.0f});
  MeshObject("Samples", root->GetTransform(), dots, dotMaterial);
  // Carries the overlay setting over to the new arena.
  root->SetActive(_overlay);
}

void EnvironmentViewer::OnUpdate() {
  if (Keyboard::GetKeyDown(EKey::Right) || Keyboard::GetKeyDown(EKey::Space)) Show(_index + 1);
  if (Keyboard::GetKeyDown(EKey::Left)) Show(_index - 1);
  if (Keyboard::GetKeyDown(EKey::N)) SetOverlay(!_overlay);
  // Digit d opens index d, so 0 is the first arena. This relies on the digit keys having
  // consecutive values in EKey.
  for (int d = 0; d < 10; ++d)
    if (Keyboard::GetKeyDown(static_cast<EKey>(static_cast<int>(EKey::Digit0) + d))) Show(d);
  // A tap, from the mouse, the touch screen or a script alike: where the first touch to lift this
  // frame does, the left third steps back, the right third forward, the middle toggles the overlay.
  for (const Touch& touch : Input::Touches()) {
    if (touch.phase != ETouchPhase::Ended) continue;
    // The position as a share of the width, with 1 in place of a zero width to avoid dividing by
    // zero. On a screen 900 wide, a tap at 200 gives 0.22 and steps back, while 450 gives 0.5 and
    // toggles the overlay.
    float x = touch.position.x / static_cast<float>(Screen::Width() > 0 ? Screen::Width() : 1);
    if (x < 1.0f / 3.0f)
      Show(_index - 1);
    else if (x > 2.0f / 3.0f)
      Show(_index + 1);
    else
      SetOverlay(!_overlay);
    // One tap a frame: a second finger lifted at the same moment must not step again.
    break;
  }
}

}  // namespace app
