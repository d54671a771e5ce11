/*
 * Gives the particle modules' plain data its two behaviours: naming its members to a FieldVisitor,
 * and sampling gradients and curves over a particle's life. Compound members such as keys, bursts
 * and curves are handed over whole and have a Fields of their own. Nothing here clamps, sorts or
 * checks a value. Both Evaluate functions take the keys as they come, so whoever fills them must
 * keep them in ascending time order.
 */
#include "engine/particles/ParticleTypes.h"

#include <algorithm>

#include "engine/core/Reflection.h"

namespace engine {

// The order of the two is not enforced: Evaluate interpolates from min to max just as well when
// min is the larger.
void ParticleMinMax::Fields(FieldVisitor& v) {
  v("min", min);
  v("max", max);
}

void ParticleMinMaxColor::Fields(FieldVisitor& v) {
  v("min", min);
  v("max", max);
}

void ParticleGradientKey::Fields(FieldVisitor& v) {
  v("time", time);
  v("color", color);
}

Color ParticleGradient::Evaluate(float t) const {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().time) return keys.front().color;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const ParticleGradientKey& b = keys[i];
    if (t <= b.time) {
      const ParticleGradientKey& a = keys[i - 1];
      float span = b.time - a.time;
      return span > 0.0f ? Color::Lerp(a.color, b.color, (t - a.time) / span) : b.color;
    }
  }
  return keys.back().color;
}

void ParticleGradient::Fields(FieldVisitor& v) { v("keys", keys); }

void ParticleCurveKey::Fields(FieldVisitor& v) {
  v("time", time);
  v("value", value);
}

// Same search as the gradient's, with the multiplier applied on every path. Keys of value 1 at
// time 0 and value 0 at time 1, with multiplier 2, give 0.75 * 2 = 1.5 at t = 0.25.
float ParticleCurve::Evaluate(float t) const {
  if (keys.empty()) return multiplier;
  if (t <= keys.front().time) return keys.front().value * multiplier;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const ParticleCurveKey& b = keys[i];
    if (t <= b.time) {
      const ParticleCurveKey& a = keys[i - 1];
      float span = b.time - a.time;
      float value = span > 0.0f ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
      return value * multiplier;
    }
  }
  return keys.back().value * multiplier;
}

void ParticleCurve::Fields(FieldVisitor& v) {
  v("keys", keys);
  v("multiplier", multiplier);
}

void ParticleBurst::Fields(FieldVisitor& v) {
  v("time", time);
  v("count", count);
  v("cycles", cycles);
  v("interval", interval);
}

void ParticleMainModule::Fields(FieldVisitor& v) {
  v("duration", duration);
  v("looping", looping);
  v("startDelay", startDelay);
  v("startLifetime", startLifetime);
  v("startSpeed", startSpeed);
  v("startSize", startSize);
  v("startRotation", startRotation);
  v("startColor", startColor);
  v("gravityModifier", gravityModifier);
  v("simulationSpace", simulationSpace);
  v("scalingMode", scalingMode);
  v("simulationSpeed", simulationSpeed);
  v("playOnCreate", playOnCreate);
  v("maxParticles", maxParticles);
  v("autoRandomSeed", autoRandomSeed);
  v("randomSeed", randomSeed);
}

void ParticleEmissionModule::Fields(FieldVisitor& v) {
  v("enabled", enabled);
  v("rateOverTime", rateOverTime);
  v("bursts", bursts);
}

void ParticleShapeModule::Fields(FieldVisitor& v) {
  v("enabled", enabled);
  v("shapeType", shapeType);
  v("radius", radius);
  v("angle", angle);
  v("radiusThickness", radiusThickness);
  v("position", position);
  v("scale", scale);
  v("randomizeDirection", randomizeDirection);
}

void ParticleVelocityModule::Fields(FieldVisitor& v) {
  v("enabled", enabled);
  v("linear", linear);
  v("space", space);
  v("speedModifier", speedModifier);
}

void ParticleLimitVelocityModule::Fields(FieldVisitor& v) {
  v("enabled", enabled);
  v("limit", limit);
  v("dampen", dampen);
  v("drag", drag);
}

void ParticleForceModule::Fields(FieldVisitor& v) {
  v("enabled", enabled);
  v("force", force);
  v("space", space);
}

void ParticleColorModule::Fields(FieldVisitor& v) {
  v("enabled", enabled);
  v("color", color);
}

void ParticleSizeModule::Fields(FieldVisitor& v) {
  v("enabled", enabled);
  v("size", size);
}

void ParticleRotationModule::Fields(FieldVisitor& v) {
  v("enabled", enabled);
  v("angularVelocity", angularVelocity);
}

// Like the main module, and unlike the others, this one has no enabled switch.
void ParticleRendererModule::Fields(FieldVisitor& v) {
  v("renderMode", renderMode);
  v("blendMode", blendMode);
  v("lengthScale", lengthScale);
  v("velocityScale", velocityScale);
  v("texture", texture);
}

}  // namespace engine
