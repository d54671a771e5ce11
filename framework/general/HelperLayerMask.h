#pragma once
#include <initializer_list>
#include <span>

namespace framework {

// 32-bit layer masks: bit n stands for layer n. A layer number is taken modulo 32 (its low five
// bits), so layer 35 is layer 3.
class HelperLayerMask {
 public:
  static constexpr int EVERYTHING = -1;
  static constexpr int DEFAULT = 1;
  static constexpr int NOTHING = 0;

  // The mask of exactly these layers; no layers give 0.
  static int OnlyInclude(std::span<const int> layers) { return MakeMask(layers); }
  static int OnlyInclude(std::initializer_list<int> layers) { return OnlyInclude(Span(layers)); }
  // Every layer but these; no layers give -1.
  static int EverythingExclude(std::span<const int> layers) { return ~MakeMask(layers); }
  static int EverythingExclude(std::initializer_list<int> layers) { return EverythingExclude(Span(layers)); }
  // True when the mask has the layer's bit set.
  static bool Contain(int layerMask, int layer) {
    return ((static_cast<unsigned int>(layerMask) >> (static_cast<unsigned int>(layer) & 31u)) & 1u) != 0;
  }

 private:
  static int MakeMask(std::span<const int> layers) {
    unsigned int mask = 0;
    for (int layer : layers) mask |= 1u << (static_cast<unsigned int>(layer) & 31u);
    return static_cast<int>(mask);
  }
  static std::span<const int> Span(std::initializer_list<int> layers) { return {layers.begin(), layers.size()}; }
};

}  // namespace framework
