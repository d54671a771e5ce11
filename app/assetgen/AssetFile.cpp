/*
 * Hands the bytes to OutputFile and turns its result into a bool and one printed line, so the
 * reason for a failure reaches stderr but not the caller.
 */
#include "app/assetgen/AssetFile.h"

#include <cstdio>

#include "engine/platform/OutputFile.h"

namespace assetgen {

bool WriteAsset(const std::filesystem::path& file, std::string_view bytes) {
  if (engine::OutputFile::Result written = engine::OutputFile::Write(file, bytes, engine::EOutputKind::File);
      !written) {
    std::fprintf(stderr, "highnoon-assets: cannot write %s (%s)\n", file.string().c_str(), written.Describe().c_str());
    return false;
  }
  std::printf("wrote %s\n", file.string().c_str());
  return true;
}

}  // namespace assetgen
