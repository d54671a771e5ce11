/*
 * Runs a small form as a state machine of pages and keeps its answer in a JSON file.
 * RequestConsentInfoUpdate must come first: it loads the stored answer and unlocks the rest.
 * LoadAndShowConsentFormIfRequired then either finishes at once or opens the main page and holds
 * the caller's callback. A button leads, directly or through the options page, to Answer, which
 * closes the form, saves and calls back. Whether ads may be requested or personalised is worked
 * out from the choice and the two purpose flags.
 */
#include "engine/ads/LocalConsent.h"

#include <cerrno>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "engine/ads/LocalAdOverlay.h"
#include "engine/core/Log.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PosixFileSystem.h"

namespace engine {

namespace {

// Far more than any answer takes.
constexpr std::size_t MAX_FILE_BYTES = 64 * 1024;

// These words are the file format: WriteFile stores them and ReadFile matches against them, so
// after a change to one, files holding the old word count as unknown.
const char* ChoiceName(LocalConsent::EChoice c) {
  switch (c) {
    case LocalConsent::EChoice::Consent:
      return "consent";
    case LocalConsent::EChoice::DoNotConsent:
      return "doNotConsent";
    case LocalConsent::EChoice::Options:
      return "options";
    case LocalConsent::EChoice::None:
      break;
  }
  return "none";
}

}  // namespace

LocalConsent::LocalConsent(bool consentRequired, std::filesystem::path file, std::shared_ptr<IFileSystem> fileSystem)
    : _consentRequired(consentRequired),
      _file(std::move(file)),
      _fileSystem(fileSystem ? std::move(fileSystem) : PosixFileSystem::Shared()) {}

std::filesystem::path LocalConsent::DefaultFile() { return Platform::UserDataFolder() / "ads_consent.json"; }

void LocalConsent::ReadFile() {
  // Cleared before reading so that no failure below leaves an earlier answer standing.
  _choice = EChoice::None;
  _storeInformation = _personalisedAds = false;
  std::string text;
  auto fail = [&](const std::string& why) {
    Log::Error("consent: {}: {}; the form asks again", _file.string(), why);
    _choice = EChoice::None;
  };
  if (int err = _fileSystem->ReadFile(_file, MAX_FILE_BYTES, text)) {
    // No file just means no answer yet, so it is not logged.
    if (err != ENOENT) fail(std::generic_category().message(err));
    return;
  }
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  auto choice = j.find("choice");
  if (choice == j.end() || !choice->is_string()) return fail("no \"choice\"");
  const std::string name = choice->get<std::string>();
  for (EChoice c : {EChoice::Consent, EChoice::DoNotConsent, EChoice::Options})
    if (name == ChoiceName(c)) _choice = c;
  if (_choice == EChoice::None) return fail("unknown \"choice\"");
  // A purpose that is missing or not a boolean stays false.
  auto flag = [&](const char* key, bool& into) {
    auto it = j.find(key);
    if (it != j.end() && it->is_boolean()) into = it->get<bool>();
  };
  if (_choice == EChoice::Options) {
    flag("storeInformation", _storeInformation);
    flag("personalisedAds", _personalisedAds);
  } else {
    // The stored flags are ignored here: "doNotConsent" beside a true "personalisedAds" still
    // reads as false.
    _storeInformation = _personalisedAds = _choice == EChoice::Consent;
  }
}

void LocalConsent::WriteFile() const {
  nlohmann::json j{
      {"choice", ChoiceName(_choice)}, {"storeInformation", _storeInformation}, {"personalisedAds", _personalisedAds}};
  OutputFile::Result written = OutputFile::Write(*_fileSystem, _file, j.dump(2) + "\n", EOutputKind::DataFile);
  if (!written)
    Log::Error("consent: cannot write {} ({}); the answer holds for this run only", _file.string(), written.Describe());
}

void LocalConsent::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, ErrorCallback done) {
  _underAge = parameters.tagForUnderAgeOfConsent;
  ReadFile();
  // Set even when the file could not be used; the choice is then None and the form asks.
  _updated = true;
  if (done) done(std::nullopt);
}

void LocalConsent::LoadAndShowConsentFormIfRequired(ErrorCallback done) {
  if (!_updated) {
    if (done) done(AdError{1, "the consent information was not updated first"});
    return;
  }
  if (_page != EPage::None) {
    if (done) done(AdError{2, "the consent form is already on screen"});
    return;
  }
  if (!_consentRequired || _underAge || _choice != EChoice::None) {
    if (done) done(std::nullopt);
    return;
  }
  // Held until Answer; opening the options page does not call it.
  _formDone = std::move(done);
  _page = EPage::Main;
  LocalAdOverlay::Ensure();
}

void LocalConsent::Answer(EChoice choice) {
  _choice = choice;
  // For options, the setters have already put the ticks in place.
  if (choice != EChoice::Options) _storeInformation = _personalisedAds = choice == EChoice::Consent;
  _page = EPage::None;
  WriteFile();
  // Taken out before the call, with the page already closed, so the callback may itself start the
  // consent steps again.
  ErrorCallback done = std::exchange(_formDone, nullptr);
  if (done) done(std::nullopt);
}

bool LocalConsent::PressConsent() {
  if (_page != EPage::Main) return false;
  Answer(EChoice::Consent);
  return true;
}

bool LocalConsent::PressDoNotConsent() {
  if (_page != EPage::Main) return false;
  Answer(EChoice::DoNotConsent);
  return true;
}

bool LocalConsent::PressManageOptions() {
  if (_page != EPage::Main) return false;
  _page = EPage::Options;
  return true;
}

// Changes memory only; the file is written when the options are confirmed.
bool LocalConsent::SetStoreInformation(bool on) {
  if (_page != EPage::Options) return false;
  _storeInformation = on;
  return true;
}

bool LocalConsent::SetPersonalisedAds(bool on) {
  if (_page != EPage::Options) return false;
  _personalisedAds = on;
  return true;
}

bool LocalConsent::PressConfirmOptions() {
  if (_page != EPage::Options) return false;
  Answer(EChoice::Options);
  return true;
}

bool LocalConsent::CanRequestAds() const {
  if (!_updated) return false;
  if (!_consentRequired || _underAge) return true;
  // Options with storeInformation off give false, even when personalisedAds is on.
  return _choice == EChoice::Consent || (_choice == EChoice::Options && _storeInformation);
}

// Options with only storeInformation on allow ads but not personalised ones; under the under-age
// tag ads are allowed and this stays false.
bool LocalConsent::CanPersonalise() const {
  if (!CanRequestAds() || _underAge) return false;
  return !_consentRequired || _personalisedAds;
}

bool LocalConsent::IsPrivacyOptionsRequired() const { return _updated && _consentRequired && !_underAge; }

void LocalConsent::ResetConsent() {
  if (int err = _fileSystem->Remove(_file); err && err != ENOENT)
    Log::Error("consent: cannot remove {} ({})", _file.string(), std::generic_category().message(err));
  _choice = EChoice::None;
  _storeInformation = _personalisedAds = false;
  // Another RequestConsentInfoUpdate is needed before the form or ads are available again.
  _updated = false;
}

}  // namespace engine
