#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// The made-up ads of the local ad network: a product of the old West, its slogan and its call to
// action, and a poster of it painted on the spot (a sky at some hour, mesas, a sunburst and the
// product in front). Everything follows from the ad's picture number, so an ad looks the same each
// time it is drawn.
struct LocalAdCreative {
  enum class EProduct { Bottle, Can, Boot, Hat, CoffeePot, Horseshoe, Badge, Harmonica };
  static constexpr int PRODUCT_COUNT = 8;
  static constexpr int PALETTE_COUNT = 3;

  std::string advertiser;  // the product's maker, the banner's and the ad's headline
  std::string slogan;
  std::string action;  // the call to action on the ad's button
  EProduct product = EProduct::Bottle;
  int palette = 0;  // 0 noon, 1 sunset, 2 dusk
  Color accent;     // the button's colour
  Color ink;        // text over the sky

  static LocalAdCreative ForPicture(std::uint32_t picture);

  // The poster at `width` x `height` pixels, rows from the bottom up (as Texture2D keeps them). A
  // wide picture (a banner) puts the product at its left end; any other, in the middle.
  static std::vector<Color32> Paint(std::uint32_t picture, int width, int height);
};

}  // namespace engine
