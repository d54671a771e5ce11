/*
 * Shows a fixed table of effects one after another over the first arena, either as an endless
 * cycle or as image strips written to disk. OnCreate loads the arena, the labels and one template
 * per table row, then hands over to one of two drivers: OnUpdate's timer, or the WriteStrips
 * routine, which captures frames and quits at the end. Both go through Show, which places the
 * effect of a row. The row number ties the table, the templates and the captured crop together, so
 * their order must stay the same.
 */
#include "app/highnoon/EffectsGallery.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Quaternion.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/particles/ParticleEffectFile.h"
#include "engine/particles/VisualEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageConversion.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/ScreenPosition.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Text.h"
#include "framework/particle/ParticleManager.h"
#include "framework/vfx/VFXManualSpawn.h"

using namespace engine;

namespace app {

namespace {

// The game's camera, as the arena viewer has it.
constexpr Vector3 CAMERA{-7.0f, 6.5f, 23.5f};
// From the camera this is 17.5 ahead along z and 6.5 down, a view tilted about 20 degrees
// downward.
constexpr Vector3 LOOK{-7.0f, 0.0f, 41.0f};

struct Spot {
  const char* name;
  const char* label;
  Vector3 position;
  Vector3 euler;
};
// Where the game shows each effect: the gun at the gunslinger's spot (-7, 0, 29) pointing into the
// arena, a person's chest for the impact (facing the shooter), the arena floor for the rest.
const Spot SPOTS[] = {
    {"Fx_MuzzleBlast", "Muzzle blast", {-6.7f, 1.35f, 29.8f}, {0, 0, 0}},
    {"Fx_BulletImpact", "Bullet impact", {-7.0f, 1.1f, 34.5f}, {0, 180, 0}},
    {"Fx_DustPuff", "Dust puff (a person falls)", {-7.0f, 0.05f, 33.5f}, {0, 0, 0}},
    {"Fx_FlyingHat", "Flying hat (a person falls)", {-7.0f, 1.7f, 33.5f}, {-90, 0, 0}},
    {"Fx_Swirl", "Swirl (a person appears)", {-7.0f, 0.05f, 33.5f}, {0, 0, 0}},
    {"Fx_Confetti", "Confetti (a won level)", {-7.0f, 0.0f, 31.0f}, {-90, 0, 0}},
};
constexpr int COUNT = static_cast<int>(std::size(SPOTS));
// Seconds after the spawn of the strip's frames.
constexpr float STRIP_TIMES[] = {0.02f, 0.08f, 0.2f, 0.45f, 0.9f};
// Sets both the strip's width and the width of a cell in AddToStrip, so a time added to the list
// widens the picture by itself.
constexpr int STRIP_FRAMES = static_cast<int>(std::size(STRIP_TIMES));

// OnCreate chooses its driver by _strips, so the flag has to be set before OnCreate runs.
void Build(Scene& scene, bool strips) {
  SceneObject::Create("EffectsGallery", scene)->AddComponent<EffectsGallery>()->_strips = strips;
}

}  // namespace

void EffectsGallery::Register() {
  TypeRegistry::Register<EffectsGallery>();
  SceneManager::RegisterSceneBuilder("EffectsGallery", [](Scene& s) { Build(s, false); });
  SceneManager::RegisterSceneBuilder("EffectsGalleryStrips", [](Scene& s) { Build(s, true); });
}

void EffectsGallery::OnCreate() {
  SceneManager::LoadScene("Environment_00", ELoadSceneMode::Additive);
  // A main camera that already exists is kept; the gallery makes its own only when there is none.
  if (!Camera::Main()) {
    SceneObject* eye = SceneObject::Create("GalleryCamera");
    eye->SetTag(Camera::MAIN_CAMERA_TAG);
    eye->GetTransform().SetPosition(CAMERA);
    eye->GetTransform().LookAt(LOOK);
    eye->AddComponent<Camera>()->SetFieldOfView(60.0f);
  }
  // The same text twice: a translucent black copy, set 2 to the right and 2 lower, is created
  // before the label it shades.
  for (int layer = 0; layer < 2; ++layer) {
    SceneObject* label = SceneObject::Create(layer == 0 ? "GalleryLabelShadow" : "GalleryLabel");
    Text* text = label->AddComponent<Text>();
    text->SetFontSize(26);
    if (layer == 0) text->SetColor({0.0f, 0.0f, 0.0f, 0.75f});
    ScreenPosition* at = label->AddComponent<ScreenPosition>();
    at->SetAnchor({0.5f, 1.0f});
    at->SetOffset(layer == 0 ? Vector2(2.0f, -38.0f) : Vector2(0.0f, -36.0f));
    (layer == 0 ? _shadow : _label) = text;
  }
  // The templates, kept inactive; the particle manager pools their copies.
  framework::ParticleManager* manager = framework::ParticleManager::Instance();
  for (const Spot& spot : SPOTS) {
    auto t = ParticleEffectFile::LoadTemplate(spot.name);
    SceneObject* o = t ? t->Instantiate() : nullptr;
    if (!o) {
      Log::Error("effects gallery: the effect {} is missing", spot.name);
      // An empty entry keeps the later templates at their row's index, which Show relies on.
      _templates.emplace_back();
      continue;
    }
    o->SetName(spot.name);
    o->SetActive(false);
    if (auto* fx = o->GetComponent<framework::ParticleObject>()) {
      manager->AddTemplate(fx);
      manager->Preload(fx, 2);
      _templates.emplace_back(fx);
    } else {
      // An effect without a ParticleObject cannot go through the particle manager. It is kept here
      // for Show to copy directly, and its entry in the list stays empty.
      _confettiTemplate = o;
      _templates.emplace_back();
    }
  }
  if (_strips)
    StartRoutine(WriteStrips());
  else
    Show(0);
}

void EffectsGallery::OnUpdate() {
  // In strip mode the routine calls Show itself; the timer would switch effects in the middle of a
  // strip.
  if (_strips) return;
  _time += Time::DeltaTime();
  if (_time >= PERIOD) Show(_index + 1);
}

// Copies that their timed Destroy has already removed are skipped by the null check.
void EffectsGallery::StopConfetti() {
  for (const auto& c : _confetti)
    if (SceneObject* o = c.Get()) {
      if (auto* spawn = o->GetComponent<framework::VFXManualSpawn>()) spawn->Stop();
    }
}

void EffectsGallery::Show(int index) {
  // Wraps past the last row: with six rows, index 6 shows row 0 again.
  _index = index % COUNT;
  _time = 0.0f;
  const Spot& spot = SPOTS[_index];
  for (Text* t : {_label.Get(), _shadow.Get()})
    if (t) t->SetText(spot.label);
  StopConfetti();
  Quaternion rotation = Quaternion::Euler(spot.euler);
  if (framework::ParticleObject* templ = _templates[static_cast<std::size_t>(_index)].Get()) {
    framework::ParticleManager::Instance()->Spawn(templ, spot.position, rotation);
    return;
  }
  SceneObject* confetti = _confettiTemplate.Get();
  if (!confetti) return;
  // Two bursts from the corners of the arena's front, as the complete panel shows them.
  for (float x : {-1.6f, 1.6f}) {
    // With the spot at x = -7 the copies stand at -8.6 and -5.4.
    SceneObject* copy = Instantiate(*confetti, spot.position + Vector3(x, 0, 0), rotation);
    // The template is inactive, so its copy has to be switched on.
    copy->SetActive(true);
    _confetti.emplace_back(copy);
    // 5.2 seconds in all, so a copy outlives its turn by three seconds and then removes itself.
    Destroy(copy, PERIOD + 3.0f);
  }
}

// Averages a block of the captured frame into each pixel of one cell. For a frame 972 wide and a
// cell of 216 x 288, scale is 972 * 2 / 3 / 216 = 3, the crop is 648 x 864, and each strip pixel
// is the mean of 3 x 3 frame pixels. Without a captured frame the cell is left as it was.
void EffectsGallery::AddToStrip(Texture2D& strip, int slot) {
  std::shared_ptr<Texture2D> frame = ScreenCapture::CaptureScreenshotAsTexture();
  if (!frame) return;
  const int w = strip.Width() / STRIP_FRAMES, h = strip.Height();
  const int fw = frame->Width(), fh = frame->Height();
  // A box filter down to the strip's cell from the part of the frame around the effect (two
  // thirds of its width), as large as it shows on the phone.
  const float scale = static_cast<float>(fw) * 2.0f / 3.0f / static_cast<float>(w);
  const int cropW = static_cast<int>(static_cast<float>(w) * scale),
            cropH = static_cast<int>(static_cast<float>(h) * scale);
  // Aims one unit above the effect's spot; without a main camera the crop falls back to the
  // frame's origin.
  Vector3 at =
      Camera::Main() ? Camera::Main()->WorldToScreenPoint(SPOTS[_index].position + Vector3(0, 1.0f, 0)) : Vector3();
  // Slides the crop back inside the frame; at 972 wide, x0 stays within 0 and 324. The max keeps
  // the upper bound from going below zero when the crop is larger than the frame, as std::clamp
  // needs ordered bounds.
  const int x0 = std::clamp(static_cast<int>(at.x) - cropW / 2, 0, std::max(0, fw - cropW));
  const int y0 = std::clamp(static_cast<int>(at.y) - cropH / 2, 0, std::max(0, fh - cropH));
  const auto& src = frame->RawPixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float r = 0, g = 0, b = 0;
      int n = 0;
      for (int sy = static_cast<int>(y * scale); sy < static_cast<int>((y + 1) * scale); ++sy)
        for (int sx = static_cast<int>(x * scale); sx < static_cast<int>((x + 1) * scale); ++sx) {
          // Where the crop is larger than the frame, this repeats the edge pixels instead of
          // reading past the buffer.
          int yy = std::clamp(y0 + sy, 0, fh - 1), xx = std::clamp(x0 + sx, 0, fw - 1);
          const Color32& p = src[static_cast<std::size_t>(yy * fw + xx)];
          r += p.r;
          g += p.g;
          b += p.b;
          ++n;
        }
      // A frame narrower than 324 gives a scale below 1, so some blocks hold no source pixel;
      // those come out black rather than dividing by zero.
      n = std::max(n, 1);
      strip.SetPixel(slot * w + x, y, Color(r / n / 255.0f, g / n / 255.0f, b / n / 255.0f, 1.0f));
    }
}

Routine EffectsGallery::WriteStrips() {
  std::filesystem::path folder = "docs/images/effects";
  std::error_code ec;
  // The folder is relative to the working directory. With the error code a failure does not throw
  // here.
  std::filesystem::create_directories(folder, ec);
  co_await NextFrame();
  for (int i = 0; i < COUNT; ++i) {
    // A cell of 216 x 288 per frame.
    auto strip = Texture2D::Create(216 * STRIP_FRAMES, 288, ETextureFormat::RGB24);
    Show(i);
    float shown = 0.0f;
    for (int f = 0; f < STRIP_FRAMES; ++f) {
      // The times count from the spawn, so only the difference is waited: 0.02, 0.06, 0.12, 0.25
      // and 0.45 seconds.
      if (STRIP_TIMES[f] > shown) co_await WaitForSeconds{STRIP_TIMES[f] - shown};
      shown = STRIP_TIMES[f];
      // The capture needs a finished picture, so it waits until the frame has been drawn.
      co_await WaitForEndOfFrame{};
      AddToStrip(*strip, f);
    }
    const std::filesystem::path file = folder / (std::string(SPOTS[i].name) + ".png");
    if (ImageConversion::WriteFile(file, strip->EncodeToPNG())) Log::Info("effects gallery: wrote {}", file.string());
    // Added to the 0.9 seconds of the strip, this puts about 2.5 seconds between the starts of two
    // effects.
    co_await WaitForSeconds{1.6f};
  }
  PlayerLoop::RequestQuit();
}

}  // namespace app
