#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/PathFwd.h"
#include "engine/render/Shader.h"

namespace engine {

// Reads a shader description file into a Shader (see Shader and docs/rendering.md for the format).
// Every count, name and value is checked; a description that does not read gives no shader and the
// reason.
struct ShaderDescription {
  // A pass taken from another shader ("use"), filled in once that shader is known.
  struct PendingUse {
    std::size_t pass;
    std::string shader;
  };

  // The shader a description text gives, with its sources read from `folder`; nullptr with `error`.
  static std::unique_ptr<Shader> Read(std::string_view text, const std::filesystem::path& folder,
                                      std::vector<PendingUse>& uses, std::string& error);
  // Fills in the passes taken from the shaders `find` gives by name.
  static bool ResolveUses(Shader& shader, const std::vector<PendingUse>& uses,
                          const std::function<const Shader*(std::string_view)>& find, std::string& error);
  // "Hidden/Error": flat magenta, positions only.
  static std::unique_ptr<Shader> MakeError();
  static std::string ReadText(const std::filesystem::path& file, std::string& error);

 private:
  static std::unique_ptr<Shader> Read(const nlohmann::json& d, const std::filesystem::path& folder,
                                      std::vector<PendingUse>& uses, std::string& error);
  static bool ReadProperty(Shader& s, const nlohmann::json& p, std::string& error);
  static bool ReadPass(Shader& s, const nlohmann::json& p, const std::filesystem::path& folder,
                       const std::string& defines, std::vector<PendingUse>& uses, std::string& error);
  static bool ReadState(const Shader& s, const nlohmann::json& v, const char* what, ShaderStateValue& out,
                        std::string& error);
};

}  // namespace engine
