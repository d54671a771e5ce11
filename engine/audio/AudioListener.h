#pragma once
#include "engine/core/Component.h"

namespace engine {

// Hears the world from its object (usually the camera): positioned sources are placed relative to
// the first enabled listener. The global pause and volume live here too, as statics.
class AudioListener : public Component {
  HN_TYPE(AudioListener, Component)

  ~AudioListener() override;

  static bool Pause();
  static void SetPause(bool paused);
  static float Volume();
  static void SetVolume(float volume);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Audio;
  int _registryIndex = -1;
};

}  // namespace engine
