#pragma once
#include <filesystem>
#include <string_view>

namespace assetgen {

// Writes one generated asset whole or not at all (OutputFile), and says so: "wrote <file>" on
// standard output, or why it could not on stderr (then false).
bool WriteAsset(const std::filesystem::path& file, std::string_view bytes);

}  // namespace assetgen
