/*
 * Reads the ad settings from a JSON file and is lenient about single entries. LoadFile returns
 * null only when the file cannot be opened or does not hold a JSON object; otherwise good entries
 * are copied in, and a bad one is logged while its field keeps its default. The setting names are
 * spelled out in Fields, in the reading calls and in KNOWN, so a new setting has to be added to
 * all three.
 */
#include "framework/advertise/AdvertiseData.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace framework {

void AdvertiseData::Fields(engine::FieldVisitor& v) {
  v("BannerID", BannerID);
  v("InterstitialID", InterstitialID);
  v("VideoID", VideoID);
  v("NativeID", NativeID);
  v("BannerIDAndroid", BannerIDAndroid);
  v("InterstitialIDAndroid", InterstitialIDAndroid);
  v("VideoIDAndroid", VideoIDAndroid);
  v("NativeIDAndroid", NativeIDAndroid);
  v("DevicesID", DevicesID);
  v("TestDevicesID", TestDevicesID);
}

std::shared_ptr<AdvertiseData> AdvertiseData::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Log::Error("advertise data {}: cannot be read", file.string());
    return nullptr;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With the last argument false the parser does not throw on malformed text but returns a
  // discarded value, which the next check catches.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Error("advertise data {}: not a JSON object", file.string());
    return nullptr;
  }
  auto data = std::make_shared<AdvertiseData>();
  // Copies one string setting. A missing key is passed over silently; a value of another type,
  // such as a number, is logged.
  auto text_ = [&](const char* key, std::string& into) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_string())
      into = it->get<std::string>();
    else
      engine::Log::Error("advertise data {}: \"{}\" must be a text", file.string(), key);
  };
  // Copies a list as a whole or not at all: ["a", 5] is logged and leaves the field untouched,
  // while [] is valid and empties it.
  auto list = [&](const char* key, std::vector<std::string>& into) {
    auto it = j.find(key);
    if (it == j.end()) return;
    bool ok = it->is_array();
    // Gathered aside first, so that a wrong element halfway through cannot leave the field partly
    // filled.
    std::vector<std::string> read;
    if (ok)
      for (const auto& e : *it) {
        if (!e.is_string()) {
          ok = false;
          break;
        }
        read.push_back(e.get<std::string>());
      }
    if (ok)
      into = std::move(read);
    else
      engine::Log::Error("advertise data {}: \"{}\" must be a list of texts", file.string(), key);
  };
  text_("BannerID", data->BannerID);
  text_("InterstitialID", data->InterstitialID);
  text_("VideoID", data->VideoID);
  text_("NativeID", data->NativeID);
  text_("BannerIDAndroid", data->BannerIDAndroid);
  text_("InterstitialIDAndroid", data->InterstitialIDAndroid);
  text_("VideoIDAndroid", data->VideoIDAndroid);
  text_("NativeIDAndroid", data->NativeIDAndroid);
  list("DevicesID", data->DevicesID);
  list("TestDevicesID", data->TestDevicesID);
  static const char* const KNOWN[] = {"BannerID",        "InterstitialID",        "VideoID",        "NativeID",
                                      "BannerIDAndroid", "InterstitialIDAndroid", "VideoIDAndroid", "NativeIDAndroid",
                                      "DevicesID",       "TestDevicesID"};
  // Catches misspelt keys, which the readers above would take for missing ones: "BannerId" is
  // logged here while BannerID keeps its default. The comparison is case-sensitive, and an unknown
  // key does not fail the load.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::none_of(std::begin(KNOWN), std::end(KNOWN), [&](const char* k) { return it.key() == k; }))
      engine::Log::Error("advertise data {}: \"{}\" is not a setting", file.string(), it.key());
  return data;
}

// Has to run before settings of this type are requested through the asset cache, which gets
// LoadFile as their loader.
void AdvertiseData::RegisterLoader() {
  engine::AssetCache::RegisterLoader<AdvertiseData>("advertise data", "settings", ".json", &AdvertiseData::LoadFile);
}

}  // namespace framework
