#pragma once
#include <filesystem>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

class AudioSource;
class AudioListener;
class LoopbackAudioDevice;

struct AudioSettings {
  EAudioMode mode = EAudioMode::Device;
  // The loopback device's rate.
  int frequency = 44100;
  // Loopback only: keep what is rendered in memory (tests), or write it to this WAV file.
  bool capture = false;
  std::filesystem::path recordTo;
  // How the mixer streams music: the mapped ring where it has one (tests ask for the queued buffers
  // to run over both).
  EStreamPath streamPath = EStreamPath::Mapped;
};

// The audio front of the current world: its back end, its sources and listeners, the global pause
// and volume. Every world has its own back end (an OpenAL device and context of its own, made
// current whenever that world's audio works), so two worlds never hear each other. Until Start, and
// after Shutdown, the back end is the null one.
//
//   LateUpdate (order 1000)  positioned sources and the listener follow their objects, then the back
//                            end's frame: streams refilled, ended voices freed, ramped stops finished;
//                            the loopback device renders the frame's unscaled duration of sound;
//                            sources whose voice moved on to their next clip take it as theirs.
//
// Going to the background (Application::OnPause) pauses every source; coming back resumes those
// that were playing.
class Audio {
 public:
  // Opens the back end. An output device that does not open gives the null back end, with one log
  // line per process; the game plays on silently. False only when a loopback device or its
  // recording file cannot be opened (the back end is then the null one).
  static bool Start(const AudioSettings& settings);
  // Stops every source, finishes a recording and goes back to the null back end. False when the
  // recording could not be written (logged; an earlier file at its name is left as it was).
  static bool Shutdown();

  static AudioDevice& Device();
  static EAudioMode Mode() { return Device().Mode(); }
  // The loopback device, when that is the back end.
  static LoopbackAudioDevice* Loopback();

  // The global pause: every source holds where it is (and still reports playing).
  static bool IsPaused();
  static void SetPaused(bool paused);
  // The global volume, 0..1 (values above 1 amplify).
  static float Volume();
  static void SetVolume(float volume);

  // The frame's audio step (the LateUpdate system). Public for benchmarks.
  static void Update(float unscaledDeltaSeconds);
  // Applies the global pause and the background state to every source (the OnPause handler).
  static void ApplyHold();

 private:
  friend class AudioSource;
  friend class AudioListener;
  static void Register(AudioSource& source);
  static void Unregister(AudioSource& source);
  static void Register(AudioListener& listener);
  static void Unregister(AudioListener& listener);
  // True when sources must hold: the global pause or the application in the background.
  static bool Holding();
};

}  // namespace engine
