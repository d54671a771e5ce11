#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// The ads of the local ad network: an advertiser, its slogan and its call to action, and a poster
// of its product painted on the spot (a sky at some hour, mesas, a sunburst and the product in
// front). The advertisers, their texts, products and colours are the game's, read from
// assets/ads/creatives.json; the products are the shapes the poster can paint. Everything follows
// from the ad's picture number, so an ad looks the same each time it is drawn.
struct LocalAdCreative {
  // Plain: no product, the fallback poster of a plain colour.
  enum class EProduct { Plain, Bottle, Can, Boot, Hat, CoffeePot, Horseshoe, Badge, Harmonica };
  static constexpr int PRODUCT_COUNT = 8;  // the shapes, Plain aside
  static constexpr int PALETTE_COUNT = 3;
  // The file of the creatives, under the asset root.
  static constexpr const char* FILE = "ads/creatives.json";

  std::string advertiser;  // the product's maker, the banner's and the ad's headline
  std::string slogan;
  std::string action;  // the call to action on the ad's button
  EProduct product = EProduct::Plain;
  int palette = 0;  // 0 noon, 1 sunset, 2 dusk
  Color accent;     // the button's colour
  Color ink;        // text over the sky

  // The creatives of `file`, in its order. A missing or damaged file is one error naming it, and the
  // list holds only the plain creative (Plain()).
  static std::vector<LocalAdCreative> Load(const std::filesystem::path& file);
  // The creatives of the asset root's file, read on first use and again when the root changed. Main
  // thread only.
  static const std::vector<LocalAdCreative>& All();
  // The ad shown when there is no file to tell.
  static LocalAdCreative Plain();

  // The creative of `picture`: the creatives in turn, each at the palettes in turn.
  static LocalAdCreative ForPicture(std::uint32_t picture);
  static LocalAdCreative ForPicture(std::uint32_t picture, const std::vector<LocalAdCreative>& creatives);

  // The poster at `width` x `height` pixels, rows from the bottom up (as Texture2D keeps them). A
  // wide picture (a banner) puts the product at its left end; any other, in the middle.
  static std::vector<Color32> Paint(std::uint32_t picture, int width, int height);
  static std::vector<Color32> Paint(std::uint32_t picture, const LocalAdCreative& creative, int width, int height);
};

}  // namespace engine
