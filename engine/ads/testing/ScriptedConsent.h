#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/IConsentService.h"

namespace engine {

// A consent step for tests, driven by the test itself. The update answers at once with what the
// script says. The form answers at once too, unless the script holds it open: then it stays on
// screen until the test answers it, as a player would. Operations are recorded by name in the
// order they were asked.
class ScriptedConsent final : public IConsentService {
 public:
  // The script.
  void SetUpdateError(std::optional<AdError> error) { _updateError = std::move(error); }
  void SetFormError(std::optional<AdError> error) { _formError = std::move(error); }
  void SetCanRequestAds(bool can) { _canRequestAds = can; }
  void SetPrivacyOptionsRequired(bool required) { _privacyOptionsRequired = required; }
  // The form waits for AnswerForm instead of answering at once.
  void SetHoldForm(bool hold) { _holdForm = hold; }

  // The held form is on screen.
  bool IsFormShowing() const { return static_cast<bool>(_formDone); }
  // The player answers the held form: ads allowed or not; `error` ends the form step with an error.
  // False when no form is showing.
  bool AnswerForm(bool canRequestAds, std::optional<AdError> error = std::nullopt);

  // What was asked.
  const std::vector<std::string>& Calls() const { return _calls; }
  const ConsentRequestParameters& LastParameters() const { return _parameters; }
  int Resets() const { return _resets; }

  // IConsentService
  void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, ErrorCallback done) override;
  void LoadAndShowConsentFormIfRequired(ErrorCallback done) override;
  bool CanRequestAds() const override { return _canRequestAds; }
  bool IsPrivacyOptionsRequired() const override { return _privacyOptionsRequired; }
  void ResetConsent() override;

 private:
  std::optional<AdError> _updateError;
  std::optional<AdError> _formError;
  bool _canRequestAds = true;
  bool _privacyOptionsRequired = false;
  bool _holdForm = false;
  ErrorCallback _formDone;

  std::vector<std::string> _calls;
  ConsentRequestParameters _parameters;
  int _resets = 0;
};

}  // namespace engine
