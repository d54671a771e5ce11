/*
 * Switches a material between the four standard rendering modes by copying one table row into its
 * tag, values, keywords and queue. The shader itself is untouched, so materials sharing it can be
 * in different modes.
 */
#include "engine/render/StandardShaderMode.h"

#include "engine/render/Material.h"

namespace engine {

namespace {

struct Mode {
  const char* renderType;
  int srcBlend;
  int dstBlend;
  int zWrite;
  bool alphaTest;
  bool alphaBlend;
  bool alphaPremultiply;
  int queue;
};

// The row number is the mode, so the rows must keep the order of the constants OPAQUE to
// TRANSPARENT.
constexpr Mode MODES[] = {
    {"Opaque", 1, 0, 1, false, false, false, -1},
    {"Cutout", 1, 0, 1, true, false, false, 2450},
    {"Fade", 5, 10, 0, false, true, false, 3000},
    {"Transparent", 1, 10, 0, false, false, true, 3000},
};

void Keyword(Material& m, const char* keyword, bool on) {
  if (on)
    m.EnableKeyword(keyword);
  else
    m.DisableKeyword(keyword);
}

}  // namespace

void StandardShaderMode::Apply(Material& material, int blendMode) {
  // Guards the table index below and leaves the material as it was.
  if (blendMode < OPAQUE || blendMode > TRANSPARENT) return;
  const Mode& m = MODES[blendMode];
  material.SetOverrideTag("RenderType", m.renderType);
  material.SetFloat("_Mode", static_cast<float>(blendMode));
  material.SetInt("_SrcBlend", m.srcBlend);
  material.SetInt("_DstBlend", m.dstBlend);
  material.SetInt("_ZWrite", m.zWrite);
  // All three keywords are set either way, so going from Fade to Cutout also turns
  // "_ALPHABLEND_ON" off.
  Keyword(material, "_ALPHATEST_ON", m.alphaTest);
  Keyword(material, "_ALPHABLEND_ON", m.alphaBlend);
  Keyword(material, "_ALPHAPREMULTIPLY_ON", m.alphaPremultiply);
  material.SetRenderQueue(m.queue);
}

}  // namespace engine
