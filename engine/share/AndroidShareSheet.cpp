/*
 * Builds a send intent through the Java bridge: action and type first, then the texts, then the
 * file URIs, and last the chooser around it. The checks that need no Java run before the first
 * bridge call. Starting the activity is the final step, so a JavaError from an earlier one leaves
 * nothing opened.
 */
#include "engine/share/AndroidShareSheet.h"

#include "engine/core/Log.h"
#include "engine/javabridge/JavaBridge.h"

namespace engine {

bool AndroidShareSheet::Open(const ShareRequest& request) {
  // The intent's type comes from files.front(), which needs at least one file.
  if (request.files.empty()) {
    Log::Error("share: a request without files is not shared");
    return false;
  }
  if (!JavaBridge::IsAttached()) {
    Log::Error("share: no Java VM, so no share sheet");
    return false;
  }
  try {
    JavaObject activity = JavaBridge::CurrentActivity();
    const JavaClass intents("android.content.Intent");
    const JavaClass files("java.io.File");
    const JavaClass provider(FILE_PROVIDER_CLASS);
    // Package "com.example.game" gives "com.example.game.fileprovider"; it must match the
    // authority in the manifest.
    const std::string authority = activity.Call<std::string>("getPackageName") + FILE_PROVIDER_SUFFIX;
    const bool several = request.files.size() > 1;

    JavaObject intent = intents.New({intents.GetStatic<std::string>(several ? "ACTION_SEND_MULTIPLE" : "ACTION_SEND")});
    intent.Call<JavaObject>("setType", {request.files.front().mimeType});
    if (!request.subject.empty())
      intent.Call<JavaObject>("putExtra", {intents.GetStatic<std::string>("EXTRA_SUBJECT"), request.subject});
    if (!request.text.empty())
      intent.Call<JavaObject>("putExtra", {intents.GetStatic<std::string>("EXTRA_TEXT"), request.text});
    const std::string stream = intents.GetStatic<std::string>("EXTRA_STREAM");
    // ACTION_SEND_MULTIPLE takes its streams as a list, while ACTION_SEND takes a single URI.
    JavaObject uris = several ? JavaClass("java.util.ArrayList").New() : JavaObject();
    for (const ShareFile& file : request.files) {
      JavaObject uri = provider.CallStatic<JavaObject>("getUriForFile", {activity, authority, files.New({file.path})});
      if (several)
        uris.Call<bool>("add", {uri});
      else
        intent.Call<JavaObject>("putExtra", {stream, uri});
    }
    if (several) intent.Call<JavaObject>("putParcelableArrayListExtra", {stream, uris});
    // Without this flag the receiving application could not open the content URIs.
    intent.Call<JavaObject>("addFlags", {intents.GetStatic<std::int32_t>("FLAG_GRANT_READ_URI_PERMISSION")});
    JavaObject chooser = intents.CallStatic<JavaObject>("createChooser", {intent, request.title});
    activity.Call("startActivity", {chooser});
  } catch (const JavaError& e) {
    Log::Error("share: {}", e.what());
    return false;
  }
  // True means the chooser was started, not that the player shared anything.
  return true;
}

}  // namespace engine
