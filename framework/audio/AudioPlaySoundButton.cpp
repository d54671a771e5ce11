/*
 * Turns each click of the button beside it into one sound request to the audio manager, listening
 * only between enable and disable.
 */
#include "framework/audio/AudioPlaySoundButton.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "framework/audio/AudioManager.h"

namespace framework {

void AudioPlaySoundButton::OnCreate() { _button = engine::Ref<engine::Button>(GetComponent<engine::Button>()); }

void AudioPlaySoundButton::OnEnable() {
  // Without a button on the object nothing is subscribed, and the component stays silent.
  if (engine::Button* button = _button.Get())
    _clicked = button->OnClick().Subscribe(this, &AudioPlaySoundButton::HandleClick);
}

void AudioPlaySoundButton::OnDisable() { _clicked.Reset(); }

void AudioPlaySoundButton::HandleClick() {
  // A tap with no clip set is ignored.
  if (_clip) AudioManager::Instance()->PlaySound(_clip.Shared(), _volumeScale, false);
}

void AudioPlaySoundButton::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_clip", _clip);
  v("_volumeScale", _volumeScale);
}

}  // namespace framework
