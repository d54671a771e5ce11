#include "engine/render/RenderPipeline.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenPosition.h"
#include "engine/render/ShaderChecks.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/StaticBatching.h"
#include "engine/render/TransparencySort.h"

namespace engine {

namespace {

// Where a draw goes in the order: a small copy of what it sorts by, so the sort moves little.
struct SortKey {
  std::uint64_t state;  // 0 where draws do not group by state
  float depth;          // nearest first (the distance negated for back to front)
  int queue;
  int sequence;  // the draw's index before sorting
  bool operator<(const SortKey& o) const {
    if (queue != o.queue) return queue < o.queue;
    if (state != o.state) return state < o.state;
    if (depth != o.depth) return depth < o.depth;
    return sequence < o.sequence;
  }
};

// Scratch kept between frames so that a steady frame allocates nothing; one per world, with the
// world's screen overlay.
struct Scratch {
  std::vector<RenderItem> items;
  std::vector<RenderItem> sorted;  // the other half of a sort
  std::vector<SortKey> keys;
  std::vector<RenderItem> casters;
  std::vector<Camera*> cameras;
  ScreenBatch overlay;
  EOpaqueOrder opaqueOrder = EOpaqueOrder::ByState;
};
Scratch& Work() { return World::Current().Get<Scratch>(); }

// Puts `items` in the order of the scratch's keys (one per item, by index): the keys are sorted,
// then every item is moved once.
void Reorder(std::vector<RenderItem>& items, Scratch& work) {
  std::sort(work.keys.begin(), work.keys.end());
  work.sorted.clear();
  for (const SortKey& key : work.keys) work.sorted.push_back(items[static_cast<std::size_t>(key.sequence)]);
  items.swap(work.sorted);
}

// Cameras draw by depth, those of equal depth in the order they were enabled.
bool Before(const Camera& a, const Camera& b) {
  if (a.GetDepth() != b.GetDepth()) return a.GetDepth() < b.GetDepth();
  return a.EnableOrder() < b.EnableOrder();
}

// The layer wraps to 0..31, so layer 33 tests bit 1. Shifting as unsigned keeps a mask with bit 31
// set from being a negative shift operand.
bool InMask(int mask, int layer) {
  return ((static_cast<std::uint32_t>(mask) >> static_cast<std::uint32_t>(layer & 31)) & 1u) != 0;
}

// Determinant of the upper-left 3 x 3 part, leaving out the translation. Its sign tells whether
// the matrix mirrors: a scale of (-1, 1, 1) gives -1, while (-1, -1, 1) gives 1 because two flips
// cancel into a rotation.
float Determinant3(const Matrix4x4& m) {
  return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
         m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// A skinned draw carries its skin matrices; its faces wind the other way when its bones mirror.
void SkinCommand(const RenderItem& item, DrawCommand& cmd) {
  if (item.bones.empty()) return;
  cmd.bones = item.bones;
  cmd.mirrored = Determinant3(item.bones.front()) < 0.0f;
}

DrawCommand Command(IGraphicsDevice& device, const RenderItem& item) {
  DrawCommand cmd;
  const MaterialState& state = item.material->State();
  if (item.mesh) {
    cmd.mesh = item.mesh->Prepare(device);
    cmd.indexStart = item.indexStart;
    cmd.indexCount = item.indexCount;
  } else {
    cmd.vertices = item.vertices;
    cmd.indices = item.indices;
    cmd.indexStart = 0;
    cmd.indexCount = static_cast<int>(item.indices.size());
  }
  cmd.topology = item.topology;
  cmd.material =
      item.mesh && !ShaderChecks::MeshFits(*item.mesh, state, !item.bones.empty()) ? &MaterialState::Error() : &state;
  cmd.model = item.model;
  cmd.mirrored = Determinant3(item.model) < 0.0f;
  cmd.receiveShadows = item.receiveShadows;
  SkinCommand(item, cmd);
  return cmd;
}

// The light's view and projection covering the camera's view up to `distance`, steady as the
// camera moves (the box is a sphere's and its centre snaps to whole shadow-map texels).
// Casters up to this far towards the light still throw their shadows into the box.
constexpr float SHADOW_BEHIND = 60.0f;
// How far behind a surface a caster must lie to shadow it, in world units.
constexpr float SHADOW_BIAS = 0.03f;

// Encloses the eight corners of the view slice in a sphere about their mean. A sphere's size does
// not change as the camera turns, so the box and its texels keep their size too. The depth range
// is handed back so that the caller can scale the bias to it.
Matrix4x4 ShadowViewProjection(const Camera& camera, Vector3 lightDirection, float distance, int mapSize,
                               float& depthRange) {
  float nearZ = camera.GetNearClipPlane();
  // Keeps the slice from collapsing when the shadow distance ends before the near plane: near 0.3
  // and distance 0.1 give a far of 0.31, while distance 40 with a far plane of 1000 gives 40.
  float farZ = std::max(nearZ + 0.01f, std::min(camera.GetFarClipPlane(), distance));
  Vector3 corners[8];
  int k = 0;
  for (float z : {nearZ, farZ})
    for (float x : {0.0f, 1.0f})
      for (float y : {0.0f, 1.0f}) corners[k++] = camera.ViewportToWorldPoint({x, y, z});
  Vector3 center;
  for (const Vector3& c : corners) center += c;
  center /= 8.0f;
  float radius = 0.0f;
  for (const Vector3& c : corners) radius = std::max(radius, Vector3::Distance(c, center));
  // Rounding up to sixteenths hides small float differences between frames that would otherwise
  // resize the texels: 10.03 becomes 161 / 16 = 10.0625. Rounding down could leave corners outside
  // the box.
  radius = std::ceil(radius * 16.0f) / 16.0f;
  // A light shining almost straight up or down is nearly parallel to the usual up vector, which
  // would leave the rotation about its axis ill-defined, so another axis is used.
  Vector3 up = std::fabs(lightDirection.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
  // Rotation only, placed at the world origin. If it followed the camera, the texel grid that the
  // centre snaps to would move along with it.
  Matrix4x4 lightView =
      Matrix4x4::TRS(Vector3::Zero(), Quaternion::LookRotation(lightDirection, up), Vector3::One()).Inverse();
  Vector3 c = lightView.MultiplyPoint3x4(center);
  // World size of one texel. With radius 16 and a map of 1024 it is 0.03125, so a centre x of 5.05
  // snaps down to 161 texels, 5.03125. Depth needs no snapping, as it does not move texel edges.
  float texel = 2.0f * radius / static_cast<float>(mapSize);
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  // Must equal the far minus near distance given to Ortho below: the sphere's diameter plus the
  // stretch added on the light's side.
  depthRange = 2.0f * radius + SHADOW_BEHIND;
  Matrix4x4 projection = Matrix4x4::Ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                          c.z - radius - SHADOW_BEHIND, c.z + radius);
  return projection * lightView;
}

// Scales by a half and then adds a half on each axis, taking clip values -1..1 to 0..1: -1 becomes
// 0, 0 becomes 0.5 and 1 becomes 1.
Matrix4x4 ClipToTexture() {
  Matrix4x4 m = Matrix4x4::Identity();
  for (int i = 0; i < 3; ++i) {
    m(i, i) = 0.5f;
    m(i, 3) = 0.5f;
  }
  return m;
}

// Where a shader stands among the loaded ones: a small number, the same every run (unlike its
// address), for grouping draws.
std::uint64_t ShaderNumber(const Shader* shader) {
  const auto& all = Shader::All();
  return static_cast<std::uint64_t>(std::find(all.begin(), all.end(), shader) - all.begin());
}

// Draws of equal keys share their program, material and mesh: the program in the top 8 bits (the
// shader, skinned or not, its keywords), then the material and the mesh by their ids (28 bits each;
// ids past that, and programs past the 8 bits, only group less well).
std::uint64_t StateKey(const RenderItem& item) {
  constexpr std::uint64_t ID_MASK = (std::uint64_t{1} << 28) - 1;
  const MaterialState& state = item.material->State();
  const std::uint64_t program =
      (ShaderNumber(state.shader) << 4 | (item.bones.empty() ? 0u : 8u) | (state.keywords & 7u)) & 255u;
  const std::uint64_t material = item.material->InstanceId() & ID_MASK;
  const std::uint64_t mesh = item.mesh ? item.mesh->InstanceId() & ID_MASK : 0;
  return program << 56 | material << 28 | mesh;
}

// The static batches' draws, and their casters, beside the renderers'.
void CollectBatches(int mask, const std::array<Plane, 6>& planes, bool casters, RenderStats* stats,
                    std::vector<RenderItem>& out) {
  for (const auto& batch : StaticBatching::Batches()) {
    if ((casters && !batch->GetCastShadows()) || !InMask(mask, batch->GetLayer())) continue;
    if (!GeometryUtility::TestPlanesAABB(planes, batch->GetBounds())) {
      if (stats) ++stats->culledRenderers;
      continue;
    }
    if (stats) {
      ++stats->visibleRenderers;
      batch->MarkVisible();
    }
    batch->CollectDraws(out);
  }
}

}  // namespace

void RenderPipeline::SetOpaqueOrder(EOpaqueOrder order) { Work().opaqueOrder = order; }
EOpaqueOrder RenderPipeline::OpaqueOrder() { return Work().opaqueOrder; }

// A total order (the collection sequence breaks ties), so an unstable sort, which allocates
// nothing, gives the same order every frame. Opaque draws go by program, material and mesh, so
// state changes only between groups, and front to back within a group (or all front to back);
// transparent ones back to front.
void RenderPipeline::SortItems(std::vector<RenderItem>& items, const RenderView& view, EOpaqueOrder order) {
  Scratch& work = Work();
  work.keys.clear();
  int sequence = 0;
  for (RenderItem& item : items) {
    item.sequence = sequence++;
    item.queue = item.material->GetRenderQueue();
    item.depth = Vector3::Dot(item.center - view.position, view.forward);
    item.state = StateKey(item);
    const bool opaque = item.queue <= OPAQUE_QUEUE_END;
    const bool byState = opaque && order == EOpaqueOrder::ByState;
    work.keys.push_back({byState ? item.state : 0, opaque ? item.depth : -item.depth, item.queue, item.sequence});
  }
  Reorder(items, work);
}

// Shadow casters draw with their shader's caster pass (most borrow the one of
// "Hidden/ShadowCaster"), rigid or skinned, so they are grouped by that and by mesh, in collection
// order within a group.
void RenderPipeline::SortCasters(std::vector<RenderItem>& casters) {
  Scratch& work = Work();
  work.keys.clear();
  int sequence = 0;
  for (RenderItem& item : casters) {
    item.sequence = sequence++;
    item.state = (item.bones.empty() ? 0 : std::uint64_t{1} << 63) | (item.mesh ? item.mesh->InstanceId() : 0);
    work.keys.push_back({item.state, 0.0f, 0, item.sequence});
  }
  Reorder(casters, work);
}

ScreenBatch& RenderPipeline::Overlay() { return Work().overlay; }

void RenderPipeline::RenderCamera(Camera& camera) {
  // Drawn on its own, outside the frame: the bones are read as they are now.
  SkinnedMeshRenderer::NextFrame();
  RenderCamera(Graphics::Device(), camera);
}

void RenderPipeline::RenderCamera(IGraphicsDevice& device, Camera& camera) {
  Rect px = camera.PixelRect();
  if (px.width < 1.0f || px.height < 1.0f) return;
  Scratch& work = Work();
  RenderStats& stats = device.Stats();
  ++stats.cameras;

  const Transform& ct = camera.GetTransform();
  RenderView view;
  view.position = ct.GetPosition();
  view.forward = ct.Forward();
  view.orthographic = camera.IsOrthographic();
  view.worldToCamera = camera.WorldToCameraMatrix();
  Matrix4x4 projection = camera.ProjectionMatrix();
  Matrix4x4 viewProjection = projection * view.worldToCamera;
  auto planes = GeometryUtility::CalculateFrustumPlanes(viewProjection);
  int mask = camera.GetCullingMask();

  const RenderEnvironment& env = RenderSettings::Current();
  FrameConstants frame;
  frame.view = view.worldToCamera;
  frame.projection = projection;
  frame.viewProjection = viewProjection;
  frame.cameraPosition = view.position;
  frame.ambientSky = env.ambientColor;
  frame.ambientGround = env.ambientGroundColor;
  frame.fogMode = env.fog ? env.fogMode : EFogMode::Off;
  frame.fogColor = env.fogColor;
  frame.fogDensity = env.fogDensity;
  frame.fogStart = env.fogStartDistance;
  frame.fogEnd = env.fogEndDistance;
  frame.skyColor = env.skyColor;
  frame.horizonColor = env.fogColor;
  Light* light = Light::MainDirectional();
  if (light) {
    Vector3 travel = light->GetTransform().Forward();
    frame.hasLight = true;
    frame.lightDirection = -travel;
    frame.lightColor = light->GetColor() * light->GetIntensity();
    frame.lightColor.a = 1.0f;
    if (light->GetShadows() != ELightShadows::None && env.shadowDistance > 0.0f) {
      int size = Graphics::ShadowMapSize();
      float depthRange = 1.0f;
      Matrix4x4 lightViewProjection = ShadowViewProjection(camera, travel, env.shadowDistance, size, depthRange);
      auto lightPlanes = GeometryUtility::CalculateFrustumPlanes(lightViewProjection);
      work.casters.clear();
      for (Renderer* r : Renderer::All()) {
        if (!r->GetCastShadows() || r->InStaticBatch() || !InMask(mask, r->GetSceneObject().GetLayer()) ||
            !r->HasGeometry())
          continue;
        if (!GeometryUtility::TestPlanesAABB(lightPlanes, r->GetBounds())) continue;
        r->CollectDraws(view, work.casters);
      }
      CollectBatches(mask, lightPlanes, true, nullptr, work.casters);
      SortCasters(work.casters);
      device.BeginShadowMap(size, lightViewProjection);
      for (const RenderItem& item : work.casters)
        if (item.castShadows && item.material->GetRenderQueue() <= OPAQUE_QUEUE_END)
          device.DrawShadowCaster(Command(device, item));
      device.EndShadowMap();
      frame.shadows = true;
      frame.shadowMatrix = ClipToTexture() * lightViewProjection;
      frame.shadowStrength = light->GetShadowStrength();
      frame.shadowBias = SHADOW_BIAS / depthRange;
      frame.softShadows = light->GetShadows() == ELightShadows::Soft;
      frame.shadowMapSize = size;
    }
  }

  // After the shadow pass: a renderer's inline geometry is built once per pass.
  work.items.clear();
  for (Renderer* r : Renderer::All()) {
    if (r->InStaticBatch() || !InMask(mask, r->GetSceneObject().GetLayer()) || !r->HasGeometry()) continue;
    if (!GeometryUtility::TestPlanesAABB(planes, r->GetBounds())) {
      ++stats.culledRenderers;
      continue;
    }
    ++stats.visibleRenderers;
    r->MarkVisible();
    r->CollectDraws(view, work.items);
  }
  CollectBatches(mask, planes, false, &stats, work.items);
  SortItems(work.items, view, work.opaqueOrder);
  TransparencySort::Sort(camera, work.items);

  const auto& target = camera.GetTargetTexture();
  device.SetRenderTarget(target ? target->PrepareTarget(device) : 0);
  device.SetViewport(static_cast<int>(px.x), static_cast<int>(px.y), static_cast<int>(std::lround(px.width)),
                     static_cast<int>(std::lround(px.height)));
  device.SetFrameConstants(frame);
  switch (camera.GetClearFlags()) {
    case ECameraClearFlags::Skybox:
      device.Clear(true, true, env.skyColor);
      break;
    case ECameraClearFlags::SolidColor:
      device.Clear(true, true, camera.GetBackgroundColor());
      break;
    case ECameraClearFlags::Depth:
      device.Clear(false, true, Color::Black());
      break;
    case ECameraClearFlags::Nothing:
      break;
  }
  bool sky = camera.GetClearFlags() == ECameraClearFlags::Skybox;
  for (const RenderItem& item : work.items) {
    if (sky && item.queue > OPAQUE_QUEUE_END) {
      device.DrawSky();
      sky = false;
    }
    device.Draw(Command(device, item));
  }
  if (sky) device.DrawSky();
}

void RenderPipeline::DrawOverlay(IGraphicsDevice& device, ScreenBatch& batch) {
  // The last camera may have left its own texture bound, so the screen is selected again.
  device.SetRenderTarget(0);
  batch.Draw(device, Screen::Width(), Screen::Height());
}

void RenderPipeline::RenderFrame(IGraphicsDevice& device) {
  device.BeginFrame();
  Renderer::NextFrame();
  SkinnedMeshRenderer::NextFrame();
  StaticBatching::Update();
  Scratch& work = Work();
  work.cameras.assign(Camera::AllCameras().begin(), Camera::AllCameras().end());
  // By depth, cameras of equal depth in the order they were enabled (an insertion sort: a handful
  // of cameras, and no allocation).
  for (std::size_t i = 1; i < work.cameras.size(); ++i)
    for (std::size_t j = i; j > 0 && Before(*work.cameras[j], *work.cameras[j - 1]); --j)
      std::swap(work.cameras[j], work.cameras[j - 1]);
  bool screenCamera =
      std::any_of(work.cameras.begin(), work.cameras.end(), [](const Camera* c) { return !c->GetTargetTexture(); });
  if (!screenCamera) {
    device.SetRenderTarget(0);
    device.SetViewport(0, 0, Screen::Width(), Screen::Height());
    device.Clear(true, true, Color::Black());
  }
  for (Camera* c : work.cameras) RenderCamera(device, *c);

  ScreenBatch& overlay = Overlay();
  overlay.Clear();
  ScreenPosition::AddLabels(overlay, Screen::Width(), Screen::Height());
  OnOverlay.Raise(overlay);
  DrawOverlay(device, overlay);
}

}  // namespace engine
