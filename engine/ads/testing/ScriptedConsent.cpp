/*
 * Records requests by name and runs their callbacks inside the same call, except for a held form,
 * whose callback waits for AnswerForm.
 */
#include "engine/ads/testing/ScriptedConsent.h"

#include <utility>

namespace engine {

void ScriptedConsent::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, ErrorCallback done) {
  _calls.push_back("RequestConsentInfoUpdate");
  _parameters = parameters;
  if (done) done(_updateError);
}

void ScriptedConsent::LoadAndShowConsentFormIfRequired(ErrorCallback done) {
  _calls.push_back("LoadAndShowConsentFormIfRequired");
  if (_holdForm && done) {
    _formDone = std::move(done);
    return;
  }
  if (done) done(_formError);
}

bool ScriptedConsent::AnswerForm(bool canRequestAds, std::optional<AdError> error) {
  if (!_formDone) return false;
  _canRequestAds = canRequestAds;
  // Emptied before the call, so the callback finds no form showing and may itself hold a new one.
  ErrorCallback done = std::exchange(_formDone, nullptr);
  done(error);
  return true;
}

void ScriptedConsent::ResetConsent() {
  _calls.push_back("ResetConsent");
  ++_resets;
}

}  // namespace engine
