#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/IConsentService.h"
#include "engine/platform/IFileSystem.h"

namespace engine {

// The desktop's consent step, the consent side of the local ad network. Where consent is required
// (the settings' consentRequired), the form shows until the player answers: consent, do not
// consent, or manage options (a page of purposes to tick, then confirm). The answer is remembered in
// a file of the user data folder until ResetConsent. Ads may be requested where no consent is
// required, after consent, or after confirmed options that allow storing information on the device;
// "do not consent" means no ads. The file is written as every file of the data folder is
// (OutputFile): never through a link, only into a folder of the player's own; when it cannot be
// written, the answer holds for this run and the form asks again at the next start. Under the under-age tag no form is
// shown and ads may be requested (the network then shows only non-personalised ads). LocalAdOverlay draws the form.
class LocalConsent final : public IConsentService {
 public:
  enum class EChoice { None, Consent, DoNotConsent, Options };
  enum class EPage { None, Main, Options };

  // `file` keeps the answer (normally UserDataFolder()/ads_consent.json), read and written through
  // `fileSystem` (the process's own when none is given).
  LocalConsent(bool consentRequired, std::filesystem::path file, std::shared_ptr<IFileSystem> fileSystem = nullptr);
  static std::filesystem::path DefaultFile();

  // The form as the player sees it.
  EPage Page() const { return _page; }
  bool IsFormShowing() const { return _page != EPage::None; }
  // The purposes on the options page.
  bool StoreInformation() const { return _storeInformation; }
  bool PersonalisedAds() const { return _personalisedAds; }

  // The player's buttons. Each returns false when it is not on screen.
  bool PressConsent();
  bool PressDoNotConsent();
  bool PressManageOptions();
  bool SetStoreInformation(bool on);
  bool SetPersonalisedAds(bool on);
  bool PressConfirmOptions();

  // The remembered answer.
  EChoice Choice() const { return _choice; }
  // Ads shown may be personalised.
  bool CanPersonalise() const;

  // IConsentService
  void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, ErrorCallback done) override;
  void LoadAndShowConsentFormIfRequired(ErrorCallback done) override;
  bool CanRequestAds() const override;
  bool IsPrivacyOptionsRequired() const override;
  void ResetConsent() override;

 private:
  void Answer(EChoice choice);
  void ReadFile();
  void WriteFile() const;

  bool _consentRequired;
  std::filesystem::path _file;
  std::shared_ptr<IFileSystem> _fileSystem;
  bool _updated = false;
  bool _underAge = false;
  EChoice _choice = EChoice::None;
  bool _storeInformation = false;
  bool _personalisedAds = false;
  EPage _page = EPage::None;
  ErrorCallback _formDone;
};

}  // namespace engine
