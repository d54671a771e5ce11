/*
 * Assembles the generator's spawn templates in code. Fill walks the two name lists; for each name
 * a character is instantiated under the holder, given a collider, an agent and its people
 * component, then linked to effects that the characters share. A character that fails to load is
 * skipped, and a missing effect only leaves its list shorter. Fill has to run before the
 * generator's OnCreate, which makes the pools from the templates it finds.
 */
#include "game/people/PeopleTemplates.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/particles/ParticleEffectFile.h"
#include "engine/physics/CapsuleCollider.h"
#include "framework/particle/ParticleObject.h"
#include "game/arena/GameDefine.h"
#include "game/people/BadPeople.h"
#include "game/people/GoodPeople.h"
#include "game/people/PeopleGenerator.h"

namespace game {

namespace {

constexpr std::string_view APPEAR_EFFECT = "Fx_Swirl";
constexpr std::string_view FALL_EFFECTS[] = {"Fx_DustPuff", "Fx_FlyingHat"};

// Builds the part both sides have in common. The null result is passed on by MakeGoodPeople and
// MakeBadPeople, and Fill then leaves that character out.
engine::SceneObject* Character(std::string_view name, engine::Transform* holder) {
  auto templ = engine::Template::Load(name);
  engine::SceneObject* object = templ ? templ->Instantiate(holder) : nullptr;
  if (!object) {
    engine::Log::Error("People template: the character \"{}\" cannot be loaded", name);
    return nullptr;
  }
  object->SetName(std::string(name));
  object->SetLayer(GameDefine::LAYER_PEOPLE());
  auto* collider = object->AddComponent<engine::CapsuleCollider>();
  collider->SetRadius(PeopleTemplates::CAPSULE_RADIUS);
  collider->SetHeight(PeopleTemplates::CAPSULE_HEIGHT);
  // Half the height puts the capsule's lower end at the root: with 1.8 the centre is at 0.9 and it
  // spans 0 to 1.8.
  collider->SetCenter({0.0f, PeopleTemplates::CAPSULE_HEIGHT / 2.0f, 0.0f});
  // Copies start with this setting, so a person cannot be hit before its component turns the
  // collider on.
  collider->SetEnabled(false);
  return object;
}

// The two sides differ in speed alone; every other agent setting is shared.
void Agent(engine::SceneObject& object, float speed) {
  auto* agent = object.AddComponent<engine::NavMeshAgent>();
  agent->SetSpeed(speed);
  agent->SetAcceleration(PeopleTemplates::ACCELERATION);
  agent->SetAngularSpeed(PeopleTemplates::ANGULAR_SPEED);
  agent->SetRadius(PeopleTemplates::AGENT_RADIUS);
  agent->SetHeight(PeopleTemplates::AGENT_HEIGHT);
  agent->SetEnabled(false);
}

// The effects by template name, each made once under `holder` (a missing one is left out).
engine::Ref<framework::ParticleObject> Effect(std::string_view name, engine::Transform* holder) {
  // An effect made for an earlier character is found by its name under the holder and reused, so
  // the holder gets one object per effect, not one per character. Without a holder there is
  // nothing to search and each call makes its own.
  engine::Transform* existing = holder ? holder->Find(name) : nullptr;
  if (existing)
    if (auto* effect = existing->GetSceneObject().GetComponent<framework::ParticleObject>()) return effect;
  auto templ = engine::ParticleEffectFile::LoadTemplate(name);
  engine::SceneObject* object = templ ? templ->Instantiate(holder) : nullptr;
  auto* effect = object ? object->GetComponent<framework::ParticleObject>() : nullptr;
  if (!effect) {
    engine::Log::Warning("People template: no effect \"{}\"", name);
    return nullptr;
  }
  // The name must match the one looked up above, or the next character would load the effect
  // again.
  object->SetName(std::string(name));
  return effect;
}

// A template because the two people classes are unrelated types that happen to have the same two
// effect lists. Effects that could not be made are not added, so the lists hold no empty entries
// from here.
template <typename T>
void Effects(T& people, engine::Transform* holder) {
  if (auto appear = Effect(APPEAR_EFFECT, holder)) people._appearParticles.push_back(appear);
  for (std::string_view name : FALL_EFFECTS)
    if (auto fall = Effect(name, holder)) people._deadParticles.push_back(fall);
}

}  // namespace

const std::vector<std::string_view>& PeopleTemplates::GoodCharacters() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid. The order here is also the order of the generator's templates.
  static const std::vector<std::string_view> NAMES = {"Bystander_0", "Bystander_1", "Bystander_2", "Bystander_3"};
  return NAMES;
}

const std::vector<std::string_view>& PeopleTemplates::BadCharacters() {
  static const std::vector<std::string_view> NAMES = {"Bandit_0", "Bandit_1", "Bandit_2"};
  return NAMES;
}

GoodPeople* PeopleTemplates::MakeGoodPeople(std::string_view character, engine::Transform* holder) {
  engine::SceneObject* object = Character(character, holder);
  if (!object) return nullptr;
  // Added before the people component, so the agent is already on the object when that component
  // is attached.
  Agent(*object, GOOD_SPEED);
  auto* people = object->AddComponent<GoodPeople>();
  people->_deadClip = engine::AssetRef<engine::AudioClip>::Load("audio/bystander_cry.ogg", "_deadClip");
  Effects(*people, holder);
  return people;
}

BadPeople* PeopleTemplates::MakeBadPeople(std::string_view character, engine::Transform* holder) {
  engine::SceneObject* object = Character(character, holder);
  if (!object) return nullptr;
  Agent(*object, BAD_SPEED);
  auto* people = object->AddComponent<BadPeople>();
  people->_deadClip = engine::AssetRef<engine::AudioClip>::Load("audio/attacker_grunt.ogg", "_deadClip");
  Effects(*people, holder);
  return people;
}

// Appends to the generator's lists without clearing them, so a second call would enter every
// character twice and make the pick among templates count them double.
void PeopleTemplates::Fill(PeopleGenerator& generator, engine::Transform* holder) {
  for (std::string_view name : GoodCharacters())
    if (GoodPeople* people = MakeGoodPeople(name, holder)) generator._goodPeopleTemplates.emplace_back(people);
  for (std::string_view name : BadCharacters())
    if (BadPeople* people = MakeBadPeople(name, holder)) generator._badPeopleTemplates.emplace_back(people);
}

}  // namespace game
