#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Plane.h"
#include "engine/core/Ray.h"
#include "engine/core/Rect.h"
#include "engine/render/EnabledRegistry.h"

namespace engine {

class RenderTexture;

enum class ECameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
HN_ENUM_NAMES(ECameraClearFlags, Skybox, SolidColor, Depth, Nothing)

// How a camera orders its transparent draws back to front (after their sorting layers and orders):
//   Default        Perspective for a perspective camera, Orthographic for an orthographic one
//   Perspective    by the distance from the camera's position
//   Orthographic   by the depth along the camera's forward
//   CustomAxis     by the position along the camera's transparency sort axis (in world space):
//                  the draw further along it is drawn first, so with (0, 1, 0) the higher
//                  sprite goes behind the lower one
enum class ETransparencySortMode { Default = 0, Perspective = 1, Orthographic = 2, CustomAxis = 3 };
HN_ENUM_NAMES(ETransparencySortMode, Default, Perspective, Orthographic, CustomAxis)

// A view of the scene: perspective or orthographic, drawn each frame into its viewport rectangle of
// the screen or of its target texture. Cameras draw by ascending depth; each draws the renderers
// whose layer is in its culling mask.
//
// Coordinates: screen points are pixels of the camera's target with the origin at the bottom-left
// (z: world units in front of the camera); viewport points run from 0 to 1 across the camera's
// rectangle. The camera looks along its object's forward (+z) with its up (+y) on top.
class Camera : public Component {
  HN_TYPE(Camera, Component)

  static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

  // The first enabled camera whose object is tagged "MainCamera", or nullptr.
  static Camera* Main();
  // The enabled cameras of the current world, in no particular order (see EnableOrder).
  static const std::vector<Camera*>& AllCameras();
  // Grows with every enabling in a world: sorts cameras in the order they were enabled.
  std::uint64_t EnableOrder() const { return _registry.order; }

  bool IsOrthographic() const { return _orthographic; }
  void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
  // Vertical field of view in degrees.
  float GetFieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
  // Half the view's height in world units, when orthographic.
  float GetOrthographicSize() const { return _orthographicSize; }
  void SetOrthographicSize(float size) { _orthographicSize = size; }
  float GetNearClipPlane() const { return _nearClipPlane; }
  void SetNearClipPlane(float distance) { _nearClipPlane = distance; }
  float GetFarClipPlane() const { return _farClipPlane; }
  void SetFarClipPlane(float distance) { _farClipPlane = distance; }
  ECameraClearFlags GetClearFlags() const { return _clearFlags; }
  void SetClearFlags(ECameraClearFlags flags) { _clearFlags = flags; }
  Color GetBackgroundColor() const { return _backgroundColor; }
  void SetBackgroundColor(Color c) { _backgroundColor = c; }
  int GetCullingMask() const { return _cullingMask; }
  void SetCullingMask(int mask) { _cullingMask = mask; }
  float GetDepth() const { return _depth; }
  void SetDepth(float depth) { _depth = depth; }
  // The viewport rectangle in fractions of the target (0, 0, 1, 1 is all of it).
  Rect GetRect() const { return _rect; }
  void SetRect(Rect r) { _rect = r; }
  ETransparencySortMode GetTransparencySortMode() const { return _transparencySortMode; }
  void SetTransparencySortMode(ETransparencySortMode mode) { _transparencySortMode = mode; }
  // Default resolved by the projection: never Default.
  ETransparencySortMode EffectiveTransparencySortMode() const;
  Vector3 GetTransparencySortAxis() const { return _transparencySortAxis; }
  void SetTransparencySortAxis(Vector3 axis) { _transparencySortAxis = axis; }
  const std::shared_ptr<RenderTexture>& GetTargetTexture() const { return _targetTexture; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> target) { _targetTexture = std::move(target); }

  // The target's size: the target texture's, or the screen's.
  int TargetWidth() const;
  int TargetHeight() const;
  Rect PixelRect() const;
  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;

  Matrix4x4 WorldToCameraMatrix() const;
  Matrix4x4 CameraToWorldMatrix() const;
  Matrix4x4 ProjectionMatrix() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // A ray from the near plane through the point (z is ignored).
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3(screen)); }
  Ray ViewportPointToRay(Vector3 viewport) const;

  std::array<Plane, 6> CalculateFrustumPlanes() const;

  // Draws the camera once, now, into its target (or the screen).
  void Render();

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool _orthographic = false;
  float _fieldOfView = 60.0f;
  float _orthographicSize = 5.0f;
  float _nearClipPlane = 0.3f;
  float _farClipPlane = 1000.0f;
  ECameraClearFlags _clearFlags = ECameraClearFlags::Skybox;
  Color _backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
  int _cullingMask = -1;
  float _depth = 0.0f;
  Rect _rect{0, 0, 1, 1};
  ETransparencySortMode _transparencySortMode = ETransparencySortMode::Default;
  Vector3 _transparencySortAxis{0, 0, 1};
  std::shared_ptr<RenderTexture> _targetTexture;
  RegistrySlot _registry;
};

}  // namespace engine
