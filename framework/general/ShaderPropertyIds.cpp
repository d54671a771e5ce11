/*
 * Looks up the shared material property identifiers by shader property name during static
 * initialisation.
 */
#include "framework/general/ShaderPropertyIds.h"

#include "engine/render/Shader.h"

namespace framework {

// Initialisation order between source files is not fixed, so static initialisers elsewhere must
// not read these values; they could still see 0.
const int ShaderPropertyIds::BASE_MAP_ID = engine::Shader::PropertyToID("_BaseMap");
const int ShaderPropertyIds::BASE_COLOR_ID = engine::Shader::PropertyToID("_BaseColor");
const int ShaderPropertyIds::SPECULAR_MAP_ID = engine::Shader::PropertyToID("_SpecGlossMap");
const int ShaderPropertyIds::SPECULAR_COLOR_ID = engine::Shader::PropertyToID("_SpecColor");
const int ShaderPropertyIds::NORMAL_MAP_ID = engine::Shader::PropertyToID("_BumpMap");
const int ShaderPropertyIds::EMISSION_MAP_ID = engine::Shader::PropertyToID("_EmissionMap");
const int ShaderPropertyIds::EMISSION_COLOR_ID = engine::Shader::PropertyToID("_EmissionColor");

}  // namespace framework
