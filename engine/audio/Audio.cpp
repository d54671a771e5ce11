/*
 * Holds the audio state of the current world and runs it frame by frame. Sources and listeners
 * enter its lists through Register, and Update walks those lists to push positions into the
 * device, advance it and then let sources catch up with voices that changed clip. Start passes
 * through Shutdown first, so a new back end replaces a null one and a failed opening leaves the
 * null one in place. The pause flags and the volume belong to the state rather than the device, so
 * they outlast a change of back end.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/EngineSystems.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {

struct AudioState {
  // Replaced but never left empty, which is what lets Device() and Update dereference it without a
  // check.
  std::unique_ptr<AudioDevice> device = std::make_unique<NullAudioDevice>();
  std::vector<AudioSource*> sources;
  std::vector<AudioListener*> listeners;
  // Kept apart from `background` so that returning to the foreground does not undo a pause set
  // through SetPaused.
  bool paused = false;
  bool background = false;
  float volume = 1.0f;

  AudioState() {
    sources.reserve(64);
    Application::OnPause.Add([](bool toBackground) {
      State().background = toBackground;
      Audio::ApplyHold();
    });
  }
  // The pause subscription belongs to this world and goes with it; the sources are
  // gone before us (a world drops its scenes before its module states), and the device closes with us.

  static AudioState& State() { return World::Current().Get<AudioState>(); }
};

AudioState& S() { return AudioState::State(); }

// The world's Audio system, once it has audio.
const bool PROVIDED = EngineSystems::Provide(ESystem::Audio, [](World& world) {
  // Find rather than Get, so that a world that never touched audio does not gain a state just by
  // running its frame.
  if (world.Find<AudioState>()) Audio::Update(Time::UnscaledDeltaTime());
});
// The state when it exists: sources going away during a world's teardown must not make it again.
AudioState* Existing() { return World::Current().Find<AudioState>(); }

}  // namespace

void Audio::ApplyHold() {
  AudioState& s = S();
  // Either flag is enough to hold: with paused = false and background = true the sources still
  // hold, and they go on only once both are false.
  const bool holding = s.paused || s.background;
  for (AudioSource* source : s.sources) source->ApplyHold(holding);
}

bool Audio::Start(const AudioSettings& settings) {
  Shutdown();
  AudioState& s = S();
  std::string error;
  bool ok = true;
  switch (settings.mode) {
    case EAudioMode::Null:
      break;
    case EAudioMode::Device:
      if (auto device = OpenAlAudioDevice::OpenDefault(error, settings.streamPath)) {
        s.device = std::move(device);
      } else {
        // Static, so shared by all worlds of the process: later failures to open the output are
        // silent.
        static bool told = false;
        if (!told) Log::Warning("audio: {}; the game plays on silently", error);
        told = true;
      }
      break;
    case EAudioMode::Loopback:
      if (auto device = LoopbackAudioDevice::Open(settings.frequency, error, settings.streamPath)) {
        device->SetCapture(settings.capture);
        // When the recording cannot start, `device` is not moved into the state; it closes at the
        // end of this branch and the null back end stays.
        if (!settings.recordTo.empty() && !device->StartRecording(settings.recordTo, error)) {
          Log::Error("audio: {}", error);
          ok = false;
        } else {
          s.device = std::move(device);
        }
      } else {
        Log::Error("audio: {}", error);
        ok = false;
      }
      break;
  }
  // A new device knows nothing of a volume set before it was opened, so the stored one is handed
  // over here.
  s.device->SetMasterGain(s.volume);
  if (s.device->Mode() != EAudioMode::Null)
    Log::Info("audio: {} at {} Hz", s.device->Describe(), s.device->Frequency());
  return ok;
}

bool Audio::Shutdown() {
  // Does not create a state: shutting down a world without audio counts as success.
  AudioState* s = Existing();
  if (!s) return true;
  // The order matters: sources stop while their device still exists, a loopback device then
  // renders the ramps and closes its recording, and only after that is the device replaced.
  for (AudioSource* source : s->sources) source->Stop();
  bool recorded = true;
  if (auto* loopback = dynamic_cast<LoopbackAudioDevice*>(s->device.get())) {
    loopback->Render(nullptr, OpenAlAudioDevice::RAMP_FRAMES * 2);  // the stops' ramps reach the file
    recorded = loopback->StopRecording();
  }
  s->device = std::make_unique<NullAudioDevice>();
  return recorded;
}

AudioDevice& Audio::Device() { return *S().device; }

LoopbackAudioDevice* Audio::Loopback() { return dynamic_cast<LoopbackAudioDevice*>(S().device.get()); }

bool Audio::IsPaused() { return S().paused; }

void Audio::SetPaused(bool paused) {
  S().paused = paused;
  ApplyHold();
}

float Audio::Volume() { return S().volume; }

void Audio::SetVolume(float volume) {
  AudioState& s = S();
  // Negative values become 0, while there is no upper limit: -0.5 is stored as 0 and 1.5 stays
  // 1.5.
  s.volume = std::max(0.0f, volume);
  s.device->SetMasterGain(s.volume);
}

bool Audio::Holding() {
  const AudioState* s = Existing();
  return s && (s->paused || s->background);
}

void Audio::Update(float unscaledDeltaSeconds) {
  AudioState& s = S();
  AudioDevice& device = *s.device;
  // Positions and the listener go in before device.Update, so that the sound rendered there uses
  // this frame's places.
  for (AudioSource* source : s.sources)
    if (source->_spatial && source->_voice) device.SetPosition(source->_voice, source->GetTransform().GetPosition());
  // Only the first listener in the list is heard from; without one the device keeps the last
  // placement it was given.
  if (!s.listeners.empty()) {
    const Transform& t = s.listeners.front()->GetTransform();
    device.SetListener(t.GetPosition(), t.Forward(), t.Up());
  }
  device.Update(unscaledDeltaSeconds);
  // Runs after device.Update, so that a move to the next clip made during that step is picked up
  // in the same frame.
  for (AudioSource* source : s.sources)
    if (source->_next && source->_voice) source->FollowVoice(device);
}

// Sources and listeners keep their index in the world's list, so that leaving it is O(1).
void Audio::Register(AudioSource& source) {
  // An index of 0 or more means already listed, so registering twice has no effect.
  if (source._registryIndex >= 0) return;
  auto& list = S().sources;
  source._registryIndex = static_cast<int>(list.size());
  list.push_back(&source);
}

void Audio::Unregister(AudioSource& source) {
  AudioState* s = Existing();
  if (!s || source._registryIndex < 0) return;
  auto& list = s->sources;
  const auto i = static_cast<std::size_t>(source._registryIndex);
  // The last source fills the gap: removing index 0 of three moves the one at 2 to 0. The leaving
  // source's index is reset last, because when it is itself the last entry the line below writes
  // `i` back into it.
  list[i] = list.back();
  list[i]->_registryIndex = static_cast<int>(i);
  list.pop_back();
  source._registryIndex = -1;
}

void Audio::Register(AudioListener& listener) {
  if (listener._registryIndex >= 0) return;
  auto& list = S().listeners;
  listener._registryIndex = static_cast<int>(list.size());
  list.push_back(&listener);
}

void Audio::Unregister(AudioListener& listener) {
  AudioState* s = Existing();
  if (!s || listener._registryIndex < 0) return;
  auto& list = s->listeners;
  const auto i = static_cast<std::size_t>(listener._registryIndex);
  // Same swap as for sources, so list order is not kept: removing A from A, B, C leaves C, B, and
  // C becomes the listener that Update uses.
  list[i] = list.back();
  list[i]->_registryIndex = static_cast<int>(i);
  list.pop_back();
  listener._registryIndex = -1;
}

}  // namespace engine
