/*
 * Builds the game's visual effects as JSON template documents, each chosen by its name. An effect
 * function fills one or more System values, which start from one-shot defaults, often through the
 * Sparks and Smoke presets that it then adjusts field by field. System::Component turns such a
 * value into a ParticleSystem component, and Object wraps components and children into the
 * template tree. Nothing is kept between calls except the list of names, so Build makes a new
 * document each time. The names in that list, in Build's comparisons and in the documents
 * themselves have to agree.
 */
#include "app/assetgen/EffectGenerator.h"

#include <stdexcept>

namespace assetgen {

namespace {

using Json = nlohmann::ordered_json;

// Enlarges the start sizes in System::Component and nothing else. Speeds, shape radii and size
// curves, which are ratios of the start size, go out as written.
constexpr float VIEW_SIZE = 2.0f;

// The smaller value belongs first; the two are written as given, without sorting. For negative
// ranges this means the larger magnitude comes first, as in Range(-1.0f, -0.6f).
Json Range(float a, float b) { return Json{{"min", a}, {"max", b}}; }
// A fixed value is still written as a range with equal ends, so readers such as Component can rely
// on both "min" and "max" being there.
Json Range(float a) { return Range(a, a); }
Json Rgba(float r, float g, float b, float a = 1.0f) { return Json::array({r, g, b, a}); }
// Keys are written in the order given and are not sorted, so callers list them by rising time,
// from 0 to 1 over a particle's life.
Json Curve(std::initializer_list<std::pair<float, float>> keys) {
  Json k = Json::array();
  for (auto [t, v] : keys) k.push_back({{"time", t}, {"value", v}});
  return {{"keys", k}, {"multiplier", 1.0}};
}
// Takes the same kind of time keys as Curve, but with a colour at each one and no multiplier.
Json Gradient(std::initializer_list<std::pair<float, Json>> keys) {
  Json k = Json::array();
  for (const auto& [t, c] : keys) k.push_back({{"time", t}, {"color", c}});
  return {{"keys", k}};
}

// One particle system's fields: a one-shot by default, world space, no emission over time.
struct System {
  // Component reads "startSize" as a min and max pair, so an effect that replaces it has to use
  // Range. Keys missing here, such as "startColor" or "gravityModifier", appear in the document
  // only when an effect sets them.
  Json main{{"duration", 0.2},           {"looping", false},         {"startLifetime", Range(0.5f)},
            {"startSpeed", Range(1.0f)}, {"startSize", Range(0.3f)}, {"simulationSpace", "World"},
            {"playOnCreate", false},     {"maxParticles", 200}};
  // With a rate of zero, a system emits by itself only what Burst adds; one without bursts stays
  // silent until something else triggers it.
  Json emission{{"enabled", true}, {"rateOverTime", Range(0.0f)}, {"bursts", Json::array()}};
  Json shape{{"enabled", true}, {"shapeType", "Point"}, {"radius", 0.1}};
  // Optional modules by field name. Assigning a name again replaces the whole module, while
  // indexing into it changes a single value.
  Json modules = Json::object();
  Json renderer{{"renderMode", "Billboard"}, {"blendMode", "Alpha"}, {"texture", 0}};

  // Appends a burst and keeps the earlier ones, so counts add up. Returning the system allows
  // chained calls, as the ring in Swirl does.
  System& Burst(int count, float time = 0.0f) {
    emission["bursts"].push_back({{"time", time}, {"count", count}, {"cycles", 1}, {"interval", 0.01}});
    return *this;
  }
  // Works on a copy of main, so the system keeps its unscaled sizes and a second call gives the
  // same result instead of doubling again. A start size of 0.25 to 0.6 goes out as 0.5 to 1.2.
  Json Component() const {
    Json m = main;
    // Particle sizes are written for what the game's camera sees from 6 to 15 m away.
    m["startSize"]["min"] = m["startSize"]["min"].get<float>() * VIEW_SIZE;
    m["startSize"]["max"] = m["startSize"]["max"].get<float>() * VIEW_SIZE;
    Json fields{{"_main", m}, {"_emission", emission}, {"_shape", shape}};
    // The document type keeps insertion order, so the optional modules land between the shape and
    // the renderer.
    for (const auto& [k, v] : modules.items()) fields[k] = v;
    fields["_renderer"] = renderer;
    return {{"type", "ParticleSystem"}, {"fields", fields}};
  }
};

// Only a position goes into the transform; an effect that needs a rotation adds it to the returned
// object, as Confetti does.
Json Object(const std::string& name, Json components, Json children = Json::array(),
            Json position = Json::array({0, 0, 0})) {
  Json o{{"name", name}, {"transform", {{"localPosition", position}}}, {"components", std::move(components)}};
  // A leaf gets no "children" key at all rather than an empty array.
  if (!children.empty()) o["children"] = std::move(children);
  return o;
}

// Goes on the root object of an effect, beside its main particle system; the children carry only
// their own systems.
Json Pooled(float checkInterval = 0.25f) {
  return {{"type", "ParticleObject"}, {"fields", {{"_checkInterval", checkInterval}}}};
}

// Hot gunpowder: white at the core, through yellow and orange to nothing.
Json FireGradient() {
  return Gradient({{0.0f, Rgba(1, 1, 0.9f, 1)},
                   {0.25f, Rgba(1, 0.8f, 0.3f, 1)},
                   {0.6f, Rgba(1, 0.45f, 0.1f, 0.7f)},
                   {1.0f, Rgba(0.8f, 0.2f, 0.0f, 0)}});
}

// Lifetimes spread from half of life up to life, so a burst thins out instead of vanishing at
// once: 0.3 gives 0.15 to 0.3. A negative gravity makes the sparks drift upwards.
System Sparks(int count, float speedMin, float speedMax, float life, float gravity) {
  System s;
  s.main["startLifetime"] = Range(life * 0.5f, life);
  s.main["startSpeed"] = Range(speedMin, speedMax);
  s.main["startSize"] = Range(0.05f, 0.09f);
  s.main["startColor"] = {{"min", Rgba(1, 0.95f, 0.6f)}, {"max", Rgba(1, 0.7f, 0.25f)}};
  s.main["gravityModifier"] = Range(gravity);
  // A default spread; callers narrow or widen it by setting only "angle", or replace the whole
  // shape.
  s.shape = {{"enabled", true}, {"shapeType", "Cone"}, {"radius", 0.05}, {"angle", 35}};
  s.modules["_limitVelocityOverLifetime"] = {{"enabled", true}, {"drag", 2.5}};
  s.modules["_colorOverLifetime"] = {{"enabled", true}, {"color", FireGradient()}};
  // Replaces the default renderer completely, so each key the stretched look needs is listed here.
  s.renderer = {{"renderMode", "Stretch"},
                {"blendMode", "Additive"},
                {"lengthScale", 2.5},
                {"velocityScale", 0.06},
                {"texture", 2}};
  // The comma makes the burst go in before the system is copied out as the result.
  return s.Burst(count), s;
}

// The shape stays at the default point, so each caller sets its own. Further bursts can be added
// to the one made here from count.
System Smoke(int count, Json color, float sizeFrom, float sizeTo, float life, float speedMin, float speedMax) {
  System s;
  s.main["startLifetime"] = Range(life * 0.7f, life);
  s.main["startSpeed"] = Range(speedMin, speedMax);
  // Start sizes vary by a fifth either way: 0.25 gives 0.2 to 0.3, before Component enlarges them.
  s.main["startSize"] = Range(sizeFrom * 0.8f, sizeFrom * 1.2f);
  s.main["startRotation"] = Range(0, 360);
  s.main["startColor"] = {{"min", color}, {"max", color}};
  s.modules["_limitVelocityOverLifetime"] = {{"enabled", true}, {"drag", 3.0}};
  // A gentle lift in world space, so smoke and dust rise the same way however the effect is
  // turned.
  s.modules["_forceOverLifetime"] = {{"enabled", true}, {"force", Json::array({0, 0.6, 0})}, {"space", "World"}};
  // The curve is relative to the start size, hence the division: growing from 0.25 to 1.1 ends at
  // a factor of 4.4. sizeFrom must therefore not be zero.
  s.modules["_sizeOverLifetime"] = {{"enabled", true}, {"size", Curve({{0.0f, 1.0f}, {1.0f, sizeTo / sizeFrom}})}};
  // White at each key, so only the alpha changes over time and the tint is left to the start
  // colour.
  s.modules["_colorOverLifetime"] = {
      {"enabled", true},
      {"color", Gradient({{0.0f, Rgba(1, 1, 1, 0.9f)}, {0.5f, Rgba(1, 1, 1, 0.55f)}, {1.0f, Rgba(1, 1, 1, 0)}})}};
  s.modules["_rotationOverLifetime"] = {{"enabled", true}, {"angularVelocity", Range(-60, 60)}};
  return s.Burst(count), s;
}

// The fireball sits on the root with the pooling component, and the other three layers are
// children that share its origin and direction.
Json MuzzleBlast() {
  // Along +z, the gun's forward: a short fireball, a fan of sparks, then a puff of smoke.
  System flash;
  flash.main["startLifetime"] = Range(0.09f, 0.15f);
  flash.main["startSpeed"] = Range(1.0f, 6.0f);
  flash.main["startSize"] = Range(0.35f, 0.6f);
  flash.main["startRotation"] = Range(0, 360);
  flash.shape = {{"enabled", true}, {"shapeType", "Cone"}, {"radius", 0.02}, {"angle", 12}};
  flash.modules["_colorOverLifetime"] = {{"enabled", true}, {"color", FireGradient()}};
  flash.modules["_sizeOverLifetime"] = {{"enabled", true}, {"size", Curve({{0.0f, 0.6f}, {0.3f, 1.3f}, {1.0f, 0.4f}})}};
  // Alpha blended, so the fire reads as orange on pale sand too; the core adds the glow.
  flash.renderer["blendMode"] = "Alpha";
  flash.Burst(9);
  // One motionless particle at the muzzle. It starts at 0.9, enlarged to 1.8, and shrinks to 0.3
  // of that within a tenth of a second.
  System core;
  core.main["startLifetime"] = Range(0.1f);
  core.main["startSpeed"] = Range(0.0f);
  core.main["startSize"] = Range(0.9f);
  core.main["startColor"] = {{"min", Rgba(1, 0.9f, 0.6f, 0.9f)}, {"max", Rgba(1, 0.9f, 0.6f, 0.9f)}};
  core.modules["_sizeOverLifetime"] = {{"enabled", true}, {"size", Curve({{0.0f, 1.0f}, {1.0f, 0.3f}})}};
  core.renderer["blendMode"] = "Additive";
  core.Burst(1);
  System sparks = Sparks(22, 8.0f, 15.0f, 0.3f, 0.5f);
  // Changes only the angle, from the preset's 35 to 14, to keep the sparks close to the line of
  // fire.
  sparks.shape["angle"] = 14;
  System smoke = Smoke(10, Rgba(0.55f, 0.52f, 0.5f, 0.75f), 0.25f, 1.1f, 1.1f, 0.8f, 3.5f);
  smoke.shape = {{"enabled", true}, {"shapeType", "Cone"}, {"radius", 0.05}, {"angle", 20}};
  // A second, smaller burst follows the first ten particles after 0.05, well inside the 0.2
  // duration, which makes 14 in all.
  smoke.Burst(4, 0.05f);
  return Object(
      "Fx_MuzzleBlast", Json::array({Pooled(), flash.Component()}),
      Json::array({Object("Core", Json::array({core.Component()})), Object("Sparks", Json::array({sparks.Component()})),
                   Object("Smoke", Json::array({smoke.Component()}))}));
}

// Cone angles set the layers apart: sparks spread widest at 55, dust at 45 and chips at 40.
Json BulletImpact() {
  // Along +z, the surface's normal: a kick of dust, a spray of sparks and a quick flash.
  System dust = Smoke(14, Rgba(0.72f, 0.56f, 0.36f, 0.9f), 0.25f, 1.0f, 0.9f, 1.5f, 4.0f);
  dust.shape = {{"enabled", true}, {"shapeType", "Cone"}, {"radius", 0.1}, {"angle", 45}};
  // Some weight against the lift that Smoke gives, so the dust kicked out hangs lower than gun
  // smoke.
  dust.main["gravityModifier"] = Range(0.15f);
  System sparks = Sparks(24, 4.0f, 10.0f, 0.4f, 1.2f);
  sparks.shape["angle"] = 55;
  System flash;
  flash.main["startLifetime"] = Range(0.12f);
  flash.main["startSpeed"] = Range(0.0f);
  flash.main["startSize"] = Range(0.7f);
  flash.main["startColor"] = {{"min", Rgba(1, 0.85f, 0.5f)}, {"max", Rgba(1, 0.85f, 0.5f)}};
  flash.modules["_colorOverLifetime"] = {{"enabled", true}, {"color", FireGradient()}};
  flash.renderer["blendMode"] = "Additive";
  flash.Burst(1);
  // No colour or size module is set, so the chips keep their look until their lifetime ends.
  System chips;  // bits of the surface knocked off, falling back
  chips.main["startLifetime"] = Range(0.5f, 0.8f);
  chips.main["startSpeed"] = Range(2.0f, 4.5f);
  chips.main["startSize"] = Range(0.05f, 0.08f);
  chips.main["startColor"] = {{"min", Rgba(0.45f, 0.3f, 0.18f)}, {"max", Rgba(0.6f, 0.45f, 0.28f)}};
  chips.main["gravityModifier"] = Range(1.5f);
  chips.shape = {{"enabled", true}, {"shapeType", "Cone"}, {"radius", 0.05}, {"angle", 40}};
  chips.renderer["texture"] = 1;
  chips.Burst(8);
  return Object("Fx_BulletImpact", Json::array({Pooled(), dust.Component()}),
                Json::array({Object("Sparks", Json::array({sparks.Component()})),
                             Object("Flash", Json::array({flash.Component()})),
                             Object("Chips", Json::array({chips.Component()}))}));
}

// Both layers are smoke presets with a sandy tint; the faster and more numerous ring is the root,
// and the slower rise is its child.
Json DustPuff() {
  // A ring of dust rolling out along the ground where a person falls, a little of it rising.
  System ring = Smoke(26, Rgba(0.85f, 0.74f, 0.55f, 0.9f), 0.35f, 1.4f, 1.3f, 2.0f, 3.5f);
  ring.shape = {{"enabled", true}, {"shapeType", "Circle"}, {"radius", 0.35}, {"radiusThickness", 0.0}};
  // Lowers the preset's lift from 0.6 to 0.25 to keep the ring near the ground, leaving the
  // module's other keys alone.
  ring.modules["_forceOverLifetime"]["force"] = Json::array({0, 0.25, 0});
  System rise = Smoke(8, Rgba(0.9f, 0.8f, 0.62f, 0.75f), 0.4f, 1.2f, 1.5f, 0.5f, 1.5f);
  rise.shape = {{"enabled", true}, {"shapeType", "Hemisphere"}, {"radius", 0.3}};
  return Object("Fx_DustPuff", Json::array({Pooled(), ring.Component()}),
                Json::array({Object("Rise", Json::array({rise.Component()}))}));
}

// Hat and band are two separate systems that must move as one, so anything that affects their
// flight has to be equal in both.
Json FlyingHat() {
  // The hat knocked off: thrown up and spinning, brim and crown one dark piece, falling back.
  System hat;
  hat.main["duration"] = 0.1;
  hat.main["startLifetime"] = Range(1.3f);
  hat.main["startSpeed"] = Range(5.0f, 6.0f);
  hat.main["startSize"] = Range(0.55f);
  hat.main["startColor"] = {{"min", Rgba(0.32f, 0.2f, 0.11f)}, {"max", Rgba(0.32f, 0.2f, 0.11f)}};
  hat.main["gravityModifier"] = Range(1.0f);
  hat.shape = {{"enabled", true}, {"shapeType", "Cone"}, {"radius", 0.0}, {"angle", 20}};
  hat.modules["_rotationOverLifetime"] = {{"enabled", true}, {"angularVelocity", Range(420, 540)}};
  // The hat stays opaque for 85 percent of its 1.3 lifetime, about 1.1, and fades only in the
  // rest.
  hat.modules["_colorOverLifetime"] = {
      {"enabled", true},
      {"color", Gradient({{0.0f, Rgba(1, 1, 1, 1)}, {0.85f, Rgba(1, 1, 1, 1)}, {1.0f, Rgba(1, 1, 1, 0)}})}};
  hat.renderer = {
      {"renderMode", "Stretch"}, {"blendMode", "Alpha"}, {"lengthScale", 1.0}, {"velocityScale", 0.0}, {"texture", 1}};
  hat.Burst(1);
  // Copied after the burst and the flight values are set, so the band inherits them. Later changes
  // to hat no longer reach it.
  System band = hat;  // the hat's light band, riding with it
  band.main["startSize"] = Range(0.3f);
  band.main["startColor"] = {{"min", Rgba(0.85f, 0.7f, 0.45f)}, {"max", Rgba(0.85f, 0.7f, 0.45f)}};
  // Both systems get the same fixed seed with automatic seeding off. Speed and direction are
  // random within the cone, and with different seeds the band would fly away from the hat.
  band.main["randomSeed"] = 7;
  hat.main["autoRandomSeed"] = false;
  hat.main["randomSeed"] = 7;
  band.main["autoRandomSeed"] = false;
  band.renderer["lengthScale"] = 0.35;
  System puff = Smoke(6, Rgba(0.85f, 0.74f, 0.55f, 0.7f), 0.2f, 0.7f, 0.6f, 0.5f, 1.5f);
  puff.shape = {{"enabled", true}, {"shapeType", "Sphere"}, {"radius", 0.15}};
  return Object(
      "Fx_FlyingHat", Json::array({Pooled(), hat.Component()}),
      Json::array({Object("Band", Json::array({band.Component()})), Object("Puff", Json::array({puff.Component()}))}));
}

// The circle has no thickness, so particles start on its rim, and the negative start speed carries
// them inwards while the velocity module lifts them.
Json Swirl() {
  // A person appears: a ring of light closing in as it rises, glints spinning up through it.
  System ring;
  ring.main["startLifetime"] = Range(0.7f, 0.9f);
  ring.main["startSpeed"] = Range(-1.0f, -0.6f);
  ring.main["startSize"] = Range(0.18f, 0.28f);
  ring.main["startColor"] = {{"min", Rgba(1.0f, 0.65f, 0.1f)}, {"max", Rgba(0.15f, 0.75f, 0.9f)}};
  ring.shape = {{"enabled", true}, {"shapeType", "Circle"}, {"radius", 0.75}, {"radiusThickness", 0.0}};
  ring.modules["_velocityOverLifetime"] = {{"enabled", true},
                                           {"linear", Json::array({0, 2.6, 0})},
                                           {"space", "World"},
                                           {"speedModifier", Curve({{0.0f, 0.3f}, {1.0f, 1.0f}})}};
  ring.modules["_colorOverLifetime"] = {
      {"enabled", true},
      {"color", Gradient({{0.0f, Rgba(1, 1, 1, 0)}, {0.2f, Rgba(1, 1, 1, 1)}, {1.0f, Rgba(1, 1, 1, 0)}})}};
  ring.modules["_sizeOverLifetime"] = {{"enabled", true}, {"size", Curve({{0.0f, 1.0f}, {1.0f, 0.3f}})}};
  // Alpha blended: saturated gold and teal stay coloured over the pale sand.
  ring.renderer = {
      {"renderMode", "Stretch"}, {"blendMode", "Alpha"}, {"lengthScale", 1.5}, {"velocityScale", 0.12}, {"texture", 0}};
  // The second burst trails the first by 0.12, giving 60 particles in two waves, below the default
  // limit of 200.
  ring.Burst(36).Burst(24, 0.12f);
  System glints = Sparks(18, 0.5f, 1.5f, 1.0f, -0.4f);
  glints.shape = {{"enabled", true}, {"shapeType", "Circle"}, {"radius", 0.4}, {"radiusThickness", 1.0}};
  // Drops the stretched look of the preset together with its length and velocity scales, so the
  // glints show as round points of light.
  glints.renderer = {{"renderMode", "Billboard"}, {"blendMode", "Additive"}, {"texture", 0}};
  glints.main["startSize"] = Range(0.08f, 0.16f);
  System base = Smoke(10, Rgba(0.9f, 0.8f, 0.6f, 0.6f), 0.3f, 1.0f, 0.8f, 1.0f, 1.8f);
  base.shape = {{"enabled", true}, {"shapeType", "Circle"}, {"radius", 0.3}, {"radiusThickness", 0.0}};
  return Object("Fx_Swirl", Json::array({Pooled(), ring.Component()}),
                Json::array({Object("Glints", Json::array({glints.Component()})),
                             Object("Base", Json::array({base.Component()}))}));
}

// Each colour is a child system without bursts of its own. Only the event's actions make it emit,
// 30 pieces per colour and 120 for each event.
Json Confetti() {
  // A won level: bursts of paper in four colours, fluttering down; a visual effect whose
  // "OnManualSpawn" event bursts every colour at once.
  const std::pair<const char*, Json> colours[] = {{"Red", Rgba(0.95f, 0.2f, 0.25f)},
                                                  {"Yellow", Rgba(1.0f, 0.85f, 0.15f)},
                                                  {"Green", Rgba(0.2f, 0.85f, 0.35f)},
                                                  {"Blue", Rgba(0.25f, 0.5f, 1.0f)}};
  Json children = Json::array();
  Json actions = Json::array();
  for (const auto& [name, colour] : colours) {
    System paper;
    paper.main["duration"] = 1.0;
    paper.main["startLifetime"] = Range(2.0f, 3.0f);
    paper.main["startSpeed"] = Range(7.0f, 11.0f);
    paper.main["startSize"] = Range(0.12f, 0.2f);
    paper.main["startRotation"] = Range(0, 360);
    paper.main["startColor"] = {{"min", colour}, {"max", colour}};
    paper.main["gravityModifier"] = Range(0.35f, 0.5f);
    // Pieces live up to 3.0 and events may come 0.5 apart, so about seven bursts of 30 can overlap
    // in one colour. That is 210, more than the default limit of 200.
    paper.main["maxParticles"] = 400;
    paper.shape = {{"enabled", true}, {"shapeType", "Cone"}, {"radius", 0.3}, {"angle", 30}};
    paper.modules["_limitVelocityOverLifetime"] = {{"enabled", true}, {"drag", 1.4}};
    paper.modules["_rotationOverLifetime"] = {{"enabled", true}, {"angularVelocity", Range(-400, 400)}};
    paper.modules["_colorOverLifetime"] = {
        {"enabled", true},
        {"color", Gradient({{0.0f, Rgba(1, 1, 1, 1)}, {0.8f, Rgba(1, 1, 1, 1)}, {1.0f, Rgba(1, 1, 1, 0)}})}};
    paper.modules["_sizeOverLifetime"] = {{"enabled", true},
                                          {"size", Curve({{0.0f, 1.0f}, {0.5f, 0.6f}, {1.0f, 1.0f}})}};
    paper.renderer = {{"renderMode", "Stretch"},
                      {"blendMode", "Alpha"},
                      {"lengthScale", 0.6},
                      {"velocityScale", 0.0},
                      {"texture", 1}};
    children.push_back(Object(name, Json::array({paper.Component()})));
    // The action finds its system by the child's name, so both have to use the same string.
    actions.push_back({{"action", "Burst"}, {"target", name}, {"count", 30}});
  }
  Json effect{{"type", "VisualEffect"},
              {"fields", {{"_events", Json::array({{{"name", "OnManualSpawn"}, {"actions", actions}}})}}}};
  // Fires the event on creation, with the interval bounds for the spawns after it.
  Json spawn{{"type", "VFXManualSpawn"},
             {"fields", {{"_playOnCreate", true}, {"_minInterval", 0.5}, {"_maxInterval", 0.8}}}};
  Json o = Object("Fx_Confetti", Json::array({effect, spawn}), children);
  o["transform"]["localEulerAngles"] = Json::array({-90, 0, 0});  // the cones point up
  return o;
}

}  // namespace

// The list lives as long as the program, so callers may keep the reference. A new effect needs an
// entry here and a branch in Build.
const std::vector<std::string>& EffectGenerator::Names() {
  static const std::vector<std::string> NAMES = {"Fx_MuzzleBlast", "Fx_BulletImpact", "Fx_DustPuff",
                                                 "Fx_FlyingHat",   "Fx_Swirl",        "Fx_Confetti"};
  return NAMES;
}

// The match is exact and case-sensitive. An unknown or empty name throws, so a typing error stops
// the caller instead of yielding an empty template.
nlohmann::ordered_json EffectGenerator::Build(const std::string& name) {
  if (name == "Fx_MuzzleBlast") return MuzzleBlast();
  if (name == "Fx_BulletImpact") return BulletImpact();
  if (name == "Fx_DustPuff") return DustPuff();
  if (name == "Fx_FlyingHat") return FlyingHat();
  if (name == "Fx_Swirl") return Swirl();
  if (name == "Fx_Confetti") return Confetti();
  throw std::invalid_argument("no effect named " + name);
}

}  // namespace assetgen
