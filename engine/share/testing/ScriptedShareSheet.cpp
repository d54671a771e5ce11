/*
 * Reading the files inside Open lets a test compare their bytes even after the caller has deleted
 * or rewritten them.
 */
#include "engine/share/testing/ScriptedShareSheet.h"

#include <fstream>
#include <iterator>

namespace engine {

bool ScriptedShareSheet::Open(const ShareRequest& request) {
  Opened opened{request, {}};
  for (const ShareFile& f : request.files) {
    std::ifstream in(f.path, std::ios::binary);
    // An unreadable file still adds an entry, keeping contents parallel to request.files.
    if (in)
      opened.contents.emplace_back(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    else
      opened.contents.emplace_back(std::nullopt);
  }
  _requests.push_back(std::move(opened));
  return _opens;
}

}  // namespace engine
