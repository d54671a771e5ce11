/*
 * Builds a fixed scene of eight sample shapes, each with its own material, and keeps a caption on
 * the screen under each of them. The scene builder sets up the camera, sun, ground and wall, then
 * creates the gallery component, since each shape it places afterwards hands that component a
 * world point and a name. The component stores these pairs and, late in the frame, projects the
 * points through the main camera and moves the captions there. Registration stores the builder
 * under the scene's name, so nothing is created until that scene is loaded.
 */
#include "app/highnoon/ShaderGallery.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/ScreenPosition.h"
#include "engine/render/StandardShaderMode.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Text.h"

namespace app {

using namespace engine;

namespace {

// Squares of `a` and `b`, `cells` to a side.
std::shared_ptr<Texture2D> Checker(int cells, Color a, Color b) {
  // One pixel per cell, so the texture is tiny and point filtering is what keeps the edges between
  // cells sharp when it is stretched over a shape. With 2 cells, (0,0) and (1,1) get `a`, (1,0)
  // and (0,1) get `b`.
  auto t = Texture2D::Create(cells, cells);
  t->SetFilterMode(EFilterMode::Point);
  for (int y = 0; y < cells; ++y)
    for (int x = 0; x < cells; ++x) t->SetPixel(x, y, (x + y) % 2 == 0 ? a : b);
  t->Apply(false);
  return t;
}

SceneObject* Shape(Scene& scene, const char* name, EPrimitiveType type, std::shared_ptr<Material> material, Vector3 at,
                   Vector3 scale = Vector3::One(), Vector3 euler = {}) {
  SceneObject* o = SceneObject::Create(name, scene);
  o->GetTransform().SetPosition(at);
  o->GetTransform().SetLocalScale(scale);
  o->GetTransform().SetRotation(Quaternion::Euler(euler.x, euler.y, euler.z));
  o->AddComponent<MeshFilter>()->SetSharedMesh(PrimitiveMeshes::Shared(type));
  o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
  return o;
}

std::shared_ptr<Material> Standard(Color color, int mode, float glossiness) {
  auto m = Material::Create("Standard");
  m->SetColor(color);
  m->SetFloat("_Glossiness", glossiness);
  StandardShaderMode::Apply(*m, mode);
  return m;
}

// The order matters in one place: the gallery component has to exist before the two rows are
// placed, because the loops call its Label.
void Build(Scene& scene) {
  SceneObject* eye = SceneObject::Create("GalleryCamera", scene);
  eye->SetTag(Camera::MAIN_CAMERA_TAG);
  eye->GetTransform().SetPosition({0.0f, 5.2f, -8.2f});
  eye->GetTransform().LookAt({0.0f, 0.6f, 0.6f});
  eye->AddComponent<Camera>()->SetFieldOfView(52.0f);
  SceneObject* sun = SceneObject::Create("Sun", scene);
  sun->GetTransform().SetRotation(Quaternion::Euler(50.0f, -30.0f, 0.0f));
  auto* light = sun->AddComponent<Light>();
  light->SetLightType(ELightType::Directional);
  light->SetColor({1.0f, 0.94f, 0.84f, 1.0f});
  light->SetShadows(ELightShadows::Soft);
  light->SetShadowStrength(0.7f);

  auto ground = Standard({0.86f, 0.74f, 0.55f, 1.0f}, StandardShaderMode::OPAQUE, 0.1f);
  Shape(scene, "Ground", EPrimitiveType::Plane, ground, {0, 0, 0}, {2.0f, 1.0f, 2.0f});
  // The wall behind the see-through modes: stripes show what they let through.
  auto stripes = Material::Create("Unlit/Texture");
  stripes->SetMainTexture(Checker(2, {0.2f, 0.25f, 0.45f, 1.0f}, {0.95f, 0.93f, 0.88f, 1.0f}));
  // The zero vertical scale makes all heights of the quad read the same texture row, which turns
  // the checker into upright stripes. Eight repeats of two cells give 16 stripes over a width of
  // 7, each about 0.44 wide.
  stripes->SetTextureScale("_MainTex", {8.0f, 0.0f});
  Shape(scene, "Wall", EPrimitiveType::Quad, stripes, {0.0f, 1.25f, 3.2f}, {7.0f, 2.5f, 1.0f});

  auto* gallery = SceneObject::Create("ShaderGallery", scene)->AddComponent<ShaderGallery>();
  const Color orange{0.95f, 0.45f, 0.12f, 1.0f};
  // Back row: Standard's four modes.
  auto holes = Material::Create("Standard");
  // Half of the 16 cells have zero alpha, and these are the ones the cutout mode drops.
  holes->SetMainTexture(Checker(4, orange, {0, 0, 0, 0}));
  StandardShaderMode::Apply(*holes, StandardShaderMode::CUTOUT);
  // Fade and Transparent get the same colour, alpha and glossiness, so the difference seen between
  // them comes from the mode alone.
  Color see{orange.r, orange.g, orange.b, 0.35f};
  struct Back {
    const char* name;
    std::shared_ptr<Material> material;
  };
  const Back back[] = {{"Opaque", Standard(orange, StandardShaderMode::OPAQUE, 0.8f)},
                       {"Cutout", holes},
                       {"Fade", Standard(see, StandardShaderMode::FADE, 0.8f)},
                       {"Transparent", Standard(see, StandardShaderMode::TRANSPARENT, 0.8f)}};
  for (int i = 0; i < 4; ++i) {
    // x runs -2.1, -0.7, 0.7, 2.1, centred on the camera's axis. The height 0.55 is half the scale
    // of 1.1, which rests the spheres on the ground.
    Vector3 at{-2.1f + 1.4f * static_cast<float>(i), 0.55f, 2.0f};
    Shape(scene, back[i].name, EPrimitiveType::Sphere, back[i].material, at, Vector3::One() * 1.1f);
    gallery->Label(at + Vector3(0, -0.6f, -0.5f), back[i].name);
  }
  // Front row.
  auto diffuse = Material::Create("Transparent/Diffuse");
  diffuse->SetColor({0.2f, 0.55f, 0.95f, 0.5f});
  auto unlit = Material::Create("Unlit/Color");
  unlit->SetColor({0.3f, 0.75f, 0.35f, 1.0f});
  auto tiled = Material::Create("Unlit/Texture");
  tiled->SetMainTexture(Checker(2, {0.75f, 0.15f, 0.15f, 1.0f}, {0.98f, 0.9f, 0.7f, 1.0f}));
  tiled->SetTextureScale("_MainTex", {3.0f, 3.0f});
  // A quarter of the texture is half a cell here, as the checker has two cells to a side; the
  // shift shows as a cut cell at the cube's edge.
  tiled->SetTextureOffset("_MainTex", {0.25f, 0.0f});
  auto broken = Material::Create("Unlit/Color");
  broken->SetName("Broken");
  broken->EnableKeyword("_GALLERY_SHOWS_AN_ERROR");
  struct Front {
    const char* name;
    EPrimitiveType type;
    std::shared_ptr<Material> material;
  };
  const Front front[] = {{"Transparent/Diffuse", EPrimitiveType::Sphere, diffuse},
                         {"Unlit/Color", EPrimitiveType::Cube, unlit},
                         {"Unlit/Texture x3 +0.25", EPrimitiveType::Cube, tiled},
                         {"error shader", EPrimitiveType::Cube, broken}};
  // Two to a row: the nearer row is the lower one on the screen.
  for (int i = 0; i < 4; ++i) {
    // Shapes 0 and 1 stand at z -0.4, 2 and 3 at z -2.9, closer to the camera at z -8.2; even ones
    // go left, odd ones right.
    Vector3 at{i % 2 == 0 ? -1.2f : 1.2f, 0.4f, i < 2 ? -0.4f : -2.9f};
    Shape(scene, front[i].name, front[i].type, front[i].material, at, Vector3::One() * 0.8f, {0.0f, 30.0f, 0.0f});
    gallery->Label(at + Vector3(0, -0.45f, -0.75f), front[i].name);
  }
}

}  // namespace

// The caption is an object of its own in the gallery's scene, not a child of the shape. Its pivot
// is the middle of its top edge, so the text hangs below the point `at`. It gets its place on the
// screen at the next OnLateUpdate.
void ShaderGallery::Label(Vector3 at, const char* text) {
  SceneObject* o = SceneObject::Create(std::string(text) + " label", *GetSceneObject().GetScene());
  Text* t = o->AddComponent<Text>();
  t->SetFontSize(15);
  t->SetText(text);
  t->SetColor({0.1f, 0.07f, 0.05f, 1.0f});
  o->AddComponent<ScreenPosition>()->SetPivot({0.5f, 1.0f});
  _labels.push_back({at, t});
}

// Turns each stored world point into an anchor, a fraction of the screen: a point at pixel 270 of
// a 540 wide screen gives 0.5. Doing this anew each frame keeps the captions in place when the
// window changes size. Without a main camera or a screen width the captions stay where they were,
// and an entry whose text is gone is skipped.
void ShaderGallery::OnLateUpdate() {
  Camera* camera = Camera::Main();
  if (!camera || Screen::Width() <= 0) return;
  for (Entry& e : _labels) {
    Text* label = e.label.Get();
    if (!label) continue;
    Vector3 p = camera->WorldToScreenPoint(e.at);
    label->GetSceneObject().GetComponent<ScreenPosition>()->SetAnchor(
        {p.x / static_cast<float>(Screen::Width()), p.y / static_cast<float>(Screen::Height())});
  }
}

void RegisterShaderGallery() {
  TypeRegistry::Register<ShaderGallery>();
  SceneManager::RegisterSceneBuilder("ShaderGallery", [](Scene& s) { Build(s); });
}

}  // namespace app
