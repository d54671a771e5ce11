/*
 * Turns one shared 128-bit state into random numbers and points. NextUInt alone steps the state;
 * Value and the integer Range scale its output, and the point pickers build on the float Range.
 * Every draw moves the shared state, so repeating a sequence takes the same seed or saved state
 * and the same calls in the same order.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {

namespace {
std::uint32_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
}
constexpr std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

Random::State Random::_state = {0x12345678u, 0x9ABCDEF0u, 0x0FEDCBA9u, 0x87654321u};

void Random::InitState(std::int32_t seed) {
  // Going through 32 unsigned bits keeps a negative seed from sign-extending: -1 becomes
  // 0xFFFFFFFF.
  std::uint64_t x = static_cast<std::uint32_t>(seed);
  for (auto& s : _state) s = SplitMix(x);
  // An all-zero state would stay zero forever, since the steps in NextUInt only xor, shift and
  // rotate.
  if ((_state[0] | _state[1] | _state[2] | _state[3]) == 0) _state[0] = 1;
}

Random::State Random::GetState() { return _state; }
void Random::SetState(const State& state) { _state = state; }

std::uint32_t Random::NextUInt() {
  std::uint32_t result = Rotl(_state[1] * 5u, 7) * 9u;
  std::uint32_t t = _state[1] << 9;
  _state[2] ^= _state[0];
  _state[3] ^= _state[1];
  _state[1] ^= _state[2];
  _state[0] ^= _state[3];
  _state[2] ^= t;
  _state[3] = Rotl(_state[3], 11);
  return result;
}

// The top 24 bits fit a float exactly; the largest, 16777215, gives 1.
float Random::Value() { return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f); }

float Random::Range(float a, float b) {
  float t = Value();
  float v = a * (1.0f - t) + b * t;
  float lo = a < b ? a : b;
  float hi = a < b ? b : a;
  return Mathf::Clamp(v, lo, hi);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Lemire's unbiased bounded draw.
  std::uint64_t m = static_cast<std::uint64_t>(NextUInt()) * span;
  auto low = static_cast<std::uint32_t>(m);
  if (low < span) {
    // The threshold is 2^32 mod span: for span 6 it is 4, so a low word under 4 is drawn again.
    auto threshold = static_cast<std::uint32_t>((0x100000000ull - span) % span);
    while (low < threshold) {
      m = static_cast<std::uint64_t>(NextUInt()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

Vector2 Random::InsideUnitCircle() {
  for (;;) {
    Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::InsideUnitSphere() {
  for (;;) {
    Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::OnUnitSphere() {
  for (;;) {
    Vector3 p = InsideUnitSphere();
    // A vector this short has no reliable direction, so another is drawn.
    if (p.SqrMagnitude() > 1e-6f) return p.Normalized();
  }
}

}  // namespace engine
