#pragma once
#include <string>
#include <vector>

namespace engine {

// A file handed to the share sheet, with the MIME type of its contents ("image/png").
struct ShareFile {
  std::string path;
  std::string mimeType;
};

// What the player is asked to share: a subject, a text, the sheet's title and files.
struct ShareRequest {
  std::string subject;
  std::string text;
  std::string title;
  std::vector<ShareFile> files;

  void AddFile(std::string path, std::string mimeType) { files.push_back({std::move(path), std::move(mimeType)}); }
};

// The platform's share sheet: shows the request to the player, who picks where it goes. Every file
// must exist when the sheet opens. Main thread only.
class IShareSheet {
 public:
  virtual ~IShareSheet() = default;
  // Opens the sheet; false, with the reason logged, when it cannot be opened.
  virtual bool Open(const ShareRequest& request) = 0;
};

}  // namespace engine
