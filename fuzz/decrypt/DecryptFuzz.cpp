// Feeds arbitrary texts to everything that reads stored or received player data: the cipher, the
// typed preference reads, and the date and time-span texts. Nothing may crash, and whatever reads
// must read back the same once written.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/prefs/DateTime.h"
#include "framework/prefs/EncryptedPrefs.h"
#include "framework/prefs/SimpleEncryption.h"
#include "framework/prefs/TimeSpan.h"

using framework::DateTime;
using framework::EDateTimeKind;
using framework::EncryptedPrefs;
using framework::SimpleEncryption;
using framework::TimeSpan;

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Well-formed UTF-8, checked on its own terms: code points up to U+10FFFF, shortest forms, no
// surrogates.
bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    std::uint32_t cp = n == 1 ? b : b & (0x7Fu >> n);
    for (std::size_t k = 1; k < n; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

engine::MemoryPrefsStore* g_store = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetMuted(true);
  auto store = std::make_unique<engine::MemoryPrefsStore>();
  g_store = store.get();
  engine::Prefs::SetStore(std::move(store));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The cipher on received text.
  std::optional<std::string> plain = SimpleEncryption::DecryptString(text);
  if (plain) {
    Check(IsUtf8(*plain));
    Check(SimpleEncryption::DecryptString(SimpleEncryption::EncryptString(*plain)) == plain);
  }
  SimpleEncryption::DecryptInt(text);
  SimpleEncryption::DecryptFloat(text);

  // Any bytes through the cipher come back as themselves when they are UTF-8, and as UTF-8 anyway.
  std::optional<std::string> back = SimpleEncryption::DecryptString(SimpleEncryption::EncryptString(text));
  Check(back.has_value() && IsUtf8(*back));
  if (IsUtf8(text)) Check(*back == text);

  // The typed reads of a hand-made stored value.
  g_store->DeleteAll();
  g_store->SetString(EncryptedPrefs::EncryptKey("k"), text);
  EncryptedPrefs::GetInt("k", 0);
  EncryptedPrefs::GetFloat("k", 0.0f);
  EncryptedPrefs::GetBool("k", false);
  EncryptedPrefs::GetString("k", "");
  EncryptedPrefs::GetLong("k", 0);
  EncryptedPrefs::GetDateTime("k", DateTime());
  EncryptedPrefs::GetTimeSpan("k", TimeSpan());
  EncryptedPrefs::GetValue("k");
  EncryptedPrefs::DecryptKey(text);

  // The texts of dates and time spans, as a stored text would hold them after decryption.
  if (std::optional<DateTime> d = DateTime::ParseRoundTrip(text)) {
    std::optional<DateTime> again = DateTime::ParseRoundTrip(d->ToRoundTripString());
    Check(again == d);
    if (d->Kind() != EDateTimeKind::Local) Check(d->ToRoundTripString() == text);
  }
  if (std::optional<TimeSpan> t = TimeSpan::Parse(text)) Check(TimeSpan::Parse(t->ToString()) == t);
  EncryptedPrefs::SetString("t", text);
  Check(EncryptedPrefs::GetString("t", "") == *back);
  return 0;
}
