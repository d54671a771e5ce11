#pragma once
#include <string>

#include "engine/share/IShareSheet.h"

namespace engine {

// The phone's share sheet, over the Java bridge: an ACTION_SEND intent (ACTION_SEND_MULTIPLE for
// several files) with the subject and the text as extras, each file as a content URI handed out by
// the application's file provider (authority: the package name and FILE_PROVIDER_SUFFIX) with read
// permission granted to whoever receives it, the MIME type of the first file as the intent's type,
// wrapped in the system's chooser with the sheet's title and started from the running activity.
//
// The application declares the provider in its manifest with a path that covers the persistent
// data folder, where shared pictures are written. Every Java failure is logged and the sheet is not
// opened; nothing is thrown.
class AndroidShareSheet final : public IShareSheet {
 public:
  static constexpr const char* FILE_PROVIDER_CLASS = "androidx.core.content.FileProvider";
  static constexpr const char* FILE_PROVIDER_SUFFIX = ".fileprovider";

  bool Open(const ShareRequest& request) override;
};

}  // namespace engine
