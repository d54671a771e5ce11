#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace app {

// The character gallery: every character of the game in the first arena, each cycling through the
// clips its triggers lead to, with its name and state under it. Each frame is a 60th of a second of
// the show, so a screenshot of frame N always shows the same moment.
//   highnoon --scene CharacterGallery        the cast in two rows, seen from close by
//   highnoon --scene CharacterGalleryArena   the cast from the game's own camera, the people running
//                                            round the arena as they would in play
class CharacterGallery : public engine::Component {
  HN_TYPE(CharacterGallery, engine::Component)

  // Seconds each trigger is shown before the next.
  static constexpr float PERIOD = 2.2f;

  bool _arena = false;

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnLateUpdate() override;

 private:
  struct Member {
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Text> label;
    std::vector<std::string> triggers;
    int next = 0;
    float offset = 0.0f;  // stagger, seconds
    float angle = 0.0f;   // arena mode: where on its circle it runs
    float radius = 0.0f;
    std::string name;
  };
  void Add(const std::string& templateName, engine::Vector3 at, float yaw, std::vector<std::string> triggers,
           float offset);
  std::vector<Member> _members;
  float _time = 0.0f;
};

// Registers the gallery's types and its two scenes by name.
void RegisterCharacterGallery();

}  // namespace app
