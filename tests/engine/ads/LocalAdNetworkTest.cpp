#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/LocalAdNetwork.h"
#include "engine/ads/LocalAdSettings.h"
#include "engine/ads/LocalConsent.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempFolder.h"

using namespace engine;

namespace {

// A folder of its own for each test, removed after it.
class TempFolder : public testing_support::TempFolder {
 public:
  TempFolder() : testing_support::TempFolder("hn-local-ads") {}
};

void Write(const std::filesystem::path& file, const std::string& text) {
  // The settings path lies in a "highnoon" folder that does not exist yet in a fresh temporary
  // folder, and opening a stream does not create folders.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// What a load reported: "ad" or the error's text.
struct Loaded {
  // One entry is added per answer, so a load that answered twice would be seen as well.
  std::vector<std::string> heard;
  AdHandle ad;
  IAdsSdk::LoadCallback Callback() {
    // The callback keeps a pointer to this object, so a Loaded must stay in place until its load
    // has answered or its network is gone.
    return [this](AdHandle a, const std::optional<AdError>& e) {
      heard.push_back(e ? e->message : "ad");
      ad = a;
    };
  }
};

class LocalAdNetworkTest : public ::testing::Test {
 protected:
  // Short times that are easy to count in frames of 0.1 s: a load takes 5 frames, the rewarded
  // video 20, and an interstitial can be closed after 10. What is not set here keeps its default.
  LocalAdSettings Quick() {
    LocalAdSettings s;
    s.interstitial.loadDelay = 0.5f;
    s.rewarded.loadDelay = 0.5f;
    s.rewardedDuration = 2.0f;
    s.interstitialCloseAfter = 1.0f;
    return s;
  }
  // As a member of the fixture the world exists before a test body builds its network and is
  // destroyed after it.
  World _world;
};

}  // namespace

TEST(LocalAdSettingsTest, AFileReadsWhatItSaysAndReportsWhatDoesNotFitByName) {
  std::vector<std::string> errors;
  // A bad value costs no more than itself: in "interstitial" the fill rate 2 and the delay "soon"
  // are refused, while closeAfter and expireAfter beside them are taken.
  LocalAdSettings s = LocalAdSettings::Parse(R"({
      "seed": 9, "consentRequired": false,
      "banner": {"fillRate": 0.5, "height": 60, "expireAfter": 30},
      "interstitial": {"fillRate": 2, "loadDelay": "soon", "closeAfter": 4, "expireAfter": 3600},
      "rewarded": {"failToShowRate": 1, "duration": 5, "rewardAfterClose": true, "colour": "red", "expireAfter": -1},
      "volume": 3})",
                                             errors);
  EXPECT_EQ(s.seed, 9u);
  EXPECT_FALSE(s.consentRequired);
  EXPECT_EQ(s.banner.fillRate, 0.5f);
  EXPECT_EQ(s.bannerHeight, 60.0f);
  EXPECT_EQ(s.banner.expireAfter, 30.0f);
  EXPECT_EQ(s.interstitial.expireAfter, 3600.0f);
  EXPECT_EQ(s.rewarded.expireAfter, 0.0f) << "out of range: never, the default, stays";
  EXPECT_EQ(s.interstitial.fillRate, 1.0f) << "out of range: the default stays";
  EXPECT_EQ(s.interstitial.loadDelay, 1.0f);
  EXPECT_EQ(s.interstitialCloseAfter, 4.0f);
  EXPECT_EQ(s.rewarded.failToShowRate, 1.0f);
  EXPECT_EQ(s.rewardedDuration, 5.0f);
  EXPECT_TRUE(s.rewardAfterClose);
  // The order is not that of the text: "expireAfter" stands last in "rewarded" and is still
  // reported before "colour". Unknown names follow the known settings of their object.
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "\"interstitial.fillRate\" must be from 0 to 1, not 2",
                        "\"interstitial.loadDelay\" must be a number",
                        "\"rewarded.expireAfter\" must be from 0 to 3600, not -1",
                        "\"rewarded.colour\" is not a setting",
                        "\"volume\" is not a setting",
                    }));

  errors.clear();
  LocalAdSettings broken = LocalAdSettings::Parse("{ \"seed\": ", errors);
  EXPECT_EQ(errors, (std::vector<std::string>{"not JSON"}));
  // Text that cannot be parsed gives a usable object with default values, so a caller can go on
  // after reporting the error.
  EXPECT_EQ(broken.rewardedDuration, LocalAdSettings{}.rewardedDuration);
}

TEST(LocalAdSettingsTest, ADamagedFileIsRefusedWholeNamingTheFileAndWhatIsWrong) {
  struct Case {
    const char* fixture;
    const char* error;  // after the file's name
  };
  // Offsets count from zero, so 12 of 13 is the very last byte: even a NUL with nothing after it
  // has the file refused.
  const Case cases[] = {
      // What follows a NUL was never read: the file is damaged, whatever its first part says.
      {"ads-after-nul.json", "a NUL byte at offset 37 of 63: the text is damaged; none of it is used"},
      {"ads-trailing-nul.json", "a NUL byte at offset 12 of 13: the text is damaged; none of it is used"},
      {"ads-nul-inside.json", "a NUL byte at offset 38 of 56: the text is damaged; none of it is used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::filesystem::path path = std::filesystem::path(HN_FIXTURES) / c.fixture;
    std::vector<std::string> errors;
    LocalAdSettings s = LocalAdSettings::Load(path, errors);
    EXPECT_EQ(errors, (std::vector<std::string>{path.string() + ": " + c.error}));
    // Comparing with a fresh object, not with written numbers, keeps these checks right when a
    // default changes.
    EXPECT_EQ(s.seed, LocalAdSettings{}.seed);
    EXPECT_EQ(s.consentRequired, LocalAdSettings{}.consentRequired);
    EXPECT_EQ(s.banner.fillRate, LocalAdSettings{}.banner.fillRate);
  }
}

TEST(LocalAdSettingsTest, TheFileLivesInTheUsersConfigFolderAndAMissingOneIsTheDefaults) {
  TempFolder folder;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // The value is copied because setenv may invalidate the pointer getenv gave. An empty optional
  // records that the variable was not set at all, which is restored differently from an empty
  // value.
  std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
  std::filesystem::path path = LocalAdSettings::DefaultPath("highnoon");
  EXPECT_EQ(path, folder.Path() / "highnoon" / "ads.json");
  // The XDG base directory rules have relative paths ignored, so the folder must come from
  // elsewhere while the file name stays.
  setenv("XDG_CONFIG_HOME", "relative/not/used", 1);
  EXPECT_EQ(LocalAdSettings::DefaultPath("highnoon").filename(), "ads.json");
  EXPECT_NE(LocalAdSettings::DefaultPath("highnoon").parent_path().parent_path(), "relative/not/used");
  if (saved)
    setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");

  std::vector<std::string> errors;
  // The variable is restored by now, but path was worked out before and still names the file in
  // the temporary folder. Nothing has been written there yet, and a missing file is no error.
  LocalAdSettings::Load(path, errors);
  EXPECT_TRUE(errors.empty());
  Write(path, R"({"rewarded": {"fillRate": 0}, "banner": []})");
  LocalAdSettings s = LocalAdSettings::Load(path, errors);
  // The wrong type of "banner" does not stop the rest from being read: the rewarded fill rate
  // still arrives.
  EXPECT_EQ(s.rewarded.fillRate, 0.0f);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], path.string() + ": \"banner\" must be an object");
}

TEST_F(LocalAdNetworkTest, LoadsAnswerBetweenFramesAfterTheirDelayAtTheFillRate) {
  LocalAdSettings settings = Quick();
  settings.interstitial.fillRate = 0.0f;
  LocalAdNetwork net(settings);
  Loaded video, interstitial;
  net.LoadRewarded("video", video.Callback());
  net.LoadInterstitial("inter", interstitial.Callback());
  EXPECT_TRUE(video.heard.empty()) << "never inside the call";
  Time::SetTimeScale(0.0f);  // the network's clock is real time
  // Four frames make 0.4 s, short of the 0.5 s delay; the fifth reaches it, although the time
  // scale is zero.
  PlayerLoop::StepFrames(4, 0.1f);
  EXPECT_TRUE(video.heard.empty());
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(video.heard, (std::vector<std::string>{"ad"}));
  EXPECT_EQ(interstitial.heard, (std::vector<std::string>{"no ad to show"}));
  EXPECT_TRUE(net.CanShowAd(video.ad));
  // The interstitial load was answered with an error and so leaves no ad behind to be counted.
  EXPECT_EQ(net.LiveAds(), 1u);

  // A fill rate between the ends fills some loads: the same seed, the same ones.
  auto fills = [&](std::uint32_t seed) {
    LocalAdSettings half = Quick();
    half.rewarded.fillRate = 0.5f;
    half.seed = seed;
    LocalAdNetwork n(half);
    std::string pattern;
    for (int i = 0; i < 16; ++i) {
      Loaded l;
      n.LoadRewarded("", l.Callback());
      // Six frames cover the five of the delay with one to spare, so a '-' means a load that was
      // not filled, not one still pending.
      PlayerLoop::StepFrames(6, 0.1f);
      pattern += l.ad.IsNone() ? '-' : '+';
      if (!l.ad.IsNone()) n.DestroyAd(l.ad);
    }
    return pattern;
  };
  // The seed is fixed, so the pattern is the same in each run and the two searches below cannot
  // fail by chance.
  std::string a = fills(3);
  EXPECT_EQ(a, fills(3));
  EXPECT_NE(a.find('+'), std::string::npos);
  EXPECT_NE(a.find('-'), std::string::npos);
}

TEST_F(LocalAdNetworkTest, AFullScreenAdStopsGameTimeAndSoundAndGivesThemBack) {
  LocalAdNetwork net(Quick());
  Loaded video;
  net.LoadRewarded("", video.Callback());
  PlayerLoop::StepFrames(6, 0.1f);
  ASSERT_FALSE(video.ad.IsNone());
  // A scale other than 1 shows that closing the ad restores the earlier value and does not simply
  // set normal speed.
  Time::SetTimeScale(0.5f);

  std::vector<std::string> heard;
  net.ShowRewarded(video.ad,
                   [&](const AdReward& r) { heard.push_back("earned " + std::to_string(static_cast<int>(r.amount))); },
                   {[&] { heard.push_back("closed"); }, [&](const AdError&) { heard.push_back("failed"); }});
  ASSERT_TRUE(net.Showing());
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  EXPECT_TRUE(AudioListener::Pause());
  EXPECT_FALSE(net.CanShowAd(video.ad)) << "an ad shows once";

  PlayerLoop::StepFrames(10, 0.1f);
  // Ten frames use 1 s of the 2 s video. The tolerance is for the rounding of repeated 0.1 steps.
  EXPECT_NEAR(net.Showing()->countdown, 1.0f, 1e-4f);
  EXPECT_FALSE(net.Showing()->rewardEarned);
  Application::SetPaused(true);  // in the background the video stands still
  // These 3 s would more than use up the remaining second if the countdown ran in the background.
  PlayerLoop::StepFrames(30, 0.1f);
  Application::SetPaused(false);
  EXPECT_NEAR(net.Showing()->countdown, 1.0f, 1e-4f);
  // Ten frames would end the video on paper; the eleventh keeps a rounding remainder from leaving
  // it unfinished.
  PlayerLoop::StepFrames(11, 0.1f);
  EXPECT_TRUE(net.Showing()->rewardEarned);
  EXPECT_TRUE(heard.empty()) << "the reward is reported with the close";

  ASSERT_TRUE(net.Close());
  EXPECT_EQ(Time::TimeScale(), 0.5f);
  EXPECT_FALSE(AudioListener::Pause());
  // Close() gives time and sound back inside the call, while the callbacks wait for the next
  // frame. Code in them therefore already finds the game running again, and hears of the reward
  // before the close.
  EXPECT_TRUE(heard.empty());
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(heard, (std::vector<std::string>{"earned 1", "closed"}));
  // With nothing on screen there is nothing to close, and the result says so.
  EXPECT_FALSE(net.Close());
}

TEST_F(LocalAdNetworkTest, AnInterstitialOffersItsCloseButtonAfterAFewSeconds) {
  LocalAdNetwork net(Quick());
  Loaded inter;
  net.LoadInterstitial("", inter.Callback());
  PlayerLoop::StepFrames(6, 0.1f);
  int closed = 0;
  net.ShowInterstitial(inter.ad, {[&] { ++closed; }, nullptr});
  // Nine frames are 0.9 s of the 1 s wait. The refused Close() has to leave the ad up, since the
  // next step reads Showing() again.
  PlayerLoop::StepFrames(9, 0.1f);
  EXPECT_FALSE(net.Showing()->canClose);
  EXPECT_FALSE(net.Close());
  PlayerLoop::Step(0.1f);
  EXPECT_TRUE(net.Showing()->canClose);
  EXPECT_TRUE(net.Close());
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(closed, 1);
}

TEST_F(LocalAdNetworkTest, ShowingsThatCannotBeAreReportedAsFailuresOnTheNextFrame) {
  LocalAdSettings settings = Quick();
  // Only the rewarded format is set to fail, so the interstitial can still take the screen further
  // down.
  settings.rewarded.failToShowRate = 1.0f;
  LocalAdNetwork net(settings);
  Loaded first, second;
  net.LoadRewarded("", first.Callback());
  net.LoadInterstitial("", second.Callback());
  PlayerLoop::StepFrames(6, 0.1f);
  std::vector<std::string> heard;
  auto ends = [&] {
    return FullScreenAdCallbacks{[&] { heard.push_back("closed"); },
                                 [&](const AdError& e) { heard.push_back(e.message); }};
  };
  // The failed attempt uses the ad up: the same handle is answered with "the ad is not ready" on
  // the next call.
  net.ShowRewarded(first.ad, nullptr, ends());
  EXPECT_FALSE(net.Showing()) << "failed before it was seen";
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  net.ShowRewarded(first.ad, nullptr, ends());   // shown once already
  net.ShowRewarded(second.ad, nullptr, ends());  // not a rewarded ad
  net.ShowInterstitial(second.ad, ends());       // this one shows
  net.ShowInterstitial(second.ad, ends());       // already on screen
  EXPECT_TRUE(heard.empty());
  PlayerLoop::Step(0.1f);
  // Five showings give four errors in the order of the calls. The interstitial that did appear
  // adds nothing, because it has not been closed.
  EXPECT_EQ(heard, (std::vector<std::string>{"the ad could not be shown", "the ad is not ready", "the ad is not ready",
                                             "the ad is not ready"}));
  // Destroying the ad has to undo its hold on the time scale too, as no Close() follows.
  net.DestroyAd(second.ad);
  EXPECT_FALSE(net.Showing()) << "a destroyed ad leaves the screen";
  EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(LocalAdNetworkTest, LoadedAdsExpireOnRealTimeWhenSetAndTheShowingOneIsSpared) {
  LocalAdSettings settings = Quick();
  settings.banner.expireAfter = settings.interstitial.expireAfter = settings.rewarded.expireAfter = 2.0f;
  LocalAdNetwork net(settings);
  Loaded inter, watched, kept;
  net.LoadInterstitial("", inter.Callback());
  net.LoadRewarded("", watched.Callback());
  net.LoadRewarded("", kept.Callback());
  AdHandle banner = net.CreateBanner("", AdSize::AnchoredAdaptive(), EBannerPosition::Bottom, nullptr, nullptr);
  net.ShowBanner(banner);
  net.LoadBanner(banner);
  PlayerLoop::StepFrames(6, 0.1f);  // loaded in the fifth frame, 0.1 s old now
  ASSERT_TRUE(net.CanShowAd(banner));
  std::vector<std::string> heard;
  net.ShowRewarded(watched.ad, [&](const AdReward&) { heard.push_back("earned"); },
                   {[&] { heard.push_back("closed"); }, [&](const AdError& e) { heard.push_back(e.message); }});
  ASSERT_EQ(Time::TimeScale(), 0.0f) << "the ads age on real time all the same";

  // The ads go from 0.1 s to 1.9 s of age, just under the limit of 2 s; the single frame after
  // that brings them to 2 s and they expire.
  PlayerLoop::StepFrames(18, 0.1f);
  EXPECT_TRUE(net.CanShowAd(inter.ad));
  EXPECT_TRUE(net.CanShowAd(kept.ad));
  EXPECT_TRUE(net.CanShowAd(banner));
  EXPECT_TRUE(net.VisibleBanner());
  PlayerLoop::Step(0.1f);
  EXPECT_FALSE(net.CanShowAd(inter.ad));
  EXPECT_FALSE(net.CanShowAd(kept.ad));
  EXPECT_FALSE(net.CanShowAd(banner));
  EXPECT_FALSE(net.VisibleBanner()) << "the strip goes with its ad";

  // The video has now run 21 frames, past its 2 s, and its ad is older than the limit. It must
  // still end normally, with the reward and then the close.
  PlayerLoop::StepFrames(2, 0.1f);
  ASSERT_TRUE(net.Showing()) << "the ad on screen stays";
  EXPECT_TRUE(net.Showing()->rewardEarned);
  ASSERT_TRUE(net.Close());
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(heard, (std::vector<std::string>{"earned", "closed"}));
  // The handle of an expired ad is still accepted by the call, and the showing ends in the failure
  // callback.
  net.ShowRewarded(kept.ad, nullptr, {nullptr, [&](const AdError& e) { heard.push_back(e.message); }});
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(heard.back(), "the ad is not ready");

  // Expiry takes the loaded ad but not the banner itself: the same handle loads again, and the
  // strip returns without a second ShowBanner because it was not hidden.
  net.LoadBanner(banner);
  PlayerLoop::StepFrames(5, 0.1f);
  EXPECT_TRUE(net.CanShowAd(banner)) << "a new load, a new ad";
  EXPECT_TRUE(net.VisibleBanner());

  LocalAdNetwork lasting(Quick());  // by default ads never expire
  Loaded old;
  lasting.LoadInterstitial("", old.Callback());
  // Two hours is twice the longest expiry a settings file may ask for.
  PlayerLoop::StepSeconds(7200.0f, 10.0f);
  EXPECT_TRUE(lasting.CanShowAd(old.ad));
}

TEST_F(LocalAdNetworkTest, TheBannerIsAStripAtTheBottomOnceLoadedAndShown) {
  Screen::SetSize(1080, 1920);
  // At 160 dots per inch one dp is one pixel, so 320 gives two: 1080 pixels are 540 dp, and a
  // height of 84 dp is 168 pixels.
  Screen::SetDpi(320.0f);
  LocalAdNetwork net(Quick());
  std::vector<std::string> heard;
  AdHandle banner = net.CreateBanner(
      "", AdSize::AnchoredAdaptive(), EBannerPosition::Bottom, [&] { heard.push_back("loaded"); },
      [&](const AdError&) { heard.push_back("failed"); });
  // The wish to show is remembered: the load further down brings the strip up with no further
  // call.
  net.ShowBanner(banner);
  EXPECT_FALSE(net.VisibleBanner()) << "nothing to show before a load";
  EXPECT_EQ(net.GetBannerHeightInPixels(banner), 168.0f) << "540 dp wide: 84 dp at two pixels each";
  net.LoadBanner(banner);
  PlayerLoop::StepFrames(6, 0.1f);
  EXPECT_EQ(heard, (std::vector<std::string>{"loaded"}));
  ASSERT_TRUE(net.VisibleBanner());
  EXPECT_EQ(net.VisibleBanner()->heightInPixels, 168.0f);
  net.HideBanner(banner);
  EXPECT_FALSE(net.VisibleBanner());
  net.DestroyAd(banner);
  // A destroyed banner takes up no room, so a layout that still asks by the old handle gets zero.
  EXPECT_EQ(net.GetBannerHeightInPixels(banner), 0.0f);
}

TEST(LocalConsentTest, TheFormAsksUntilAnsweredRemembersTheAnswerAndAResetAsksAgain) {
  World world;  // the form draws itself in a world of the test
  TempFolder folder;
  std::filesystem::path file = folder.Path() / "ads_consent.json";
  std::vector<std::string> heard;
  auto note = [&](const std::optional<AdError>& e) { heard.push_back(e ? e->message : "ok"); };

  struct Case {
    const char* name;
    std::function<void(LocalConsent&)> answer;
    bool canRequestAds;
  };
  // On the options page the storage choice decides: personalised ads without it leave requests
  // forbidden, while storage alone allows them.
  const Case cases[] = {
      {"consent", [](LocalConsent& c) { c.PressConsent(); }, true},
      {"do not consent", [](LocalConsent& c) { c.PressDoNotConsent(); }, false},
      {"options without storing information",
       [](LocalConsent& c) {
         c.PressManageOptions();
         c.SetPersonalisedAds(true);
         c.PressConfirmOptions();
       },
       false},
      {"options with storing information",
       [](LocalConsent& c) {
         c.PressManageOptions();
         c.SetStoreInformation(true);
         c.PressConfirmOptions();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears any earlier answer, which would keep the form from appearing.
    std::filesystem::remove(file);
    heard.clear();
    {
      // The inner block ends this object before the next one is made, so what the second knows of
      // the answer must come from the file.
      LocalConsent consent(true, file);
      EXPECT_FALSE(consent.CanRequestAds()) << "nothing before the update";
      consent.RequestConsentInfoUpdate({}, note);
      consent.LoadAndShowConsentFormIfRequired(note);
      EXPECT_EQ(consent.Page(), LocalConsent::EPage::Main);
      // The single "ok" belongs to the update. The form's own callback is held back until a button
      // answers it, which gives the second one.
      EXPECT_EQ(heard, (std::vector<std::string>{"ok"})) << "the form waits for the player";
      EXPECT_FALSE(consent.CanRequestAds());
      c.answer(consent);
      EXPECT_FALSE(consent.IsFormShowing());
      EXPECT_EQ(heard, (std::vector<std::string>{"ok", "ok"}));
      EXPECT_EQ(consent.CanRequestAds(), c.canRequestAds);
      // The way back to the choice has to stay open after a refusal as well as after a consent.
      EXPECT_TRUE(consent.IsPrivacyOptionsRequired());
    }
    LocalConsent next(true, file);  // the next start
    next.RequestConsentInfoUpdate({}, note);
    next.LoadAndShowConsentFormIfRequired(note);
    EXPECT_FALSE(next.IsFormShowing()) << "remembered";
    EXPECT_EQ(next.CanRequestAds(), c.canRequestAds);
    // The reset removes the file and the update is requested anew, so the form that follows comes
    // from an empty start.
    next.ResetConsent();
    EXPECT_FALSE(std::filesystem::exists(file));
    next.RequestConsentInfoUpdate({}, note);
    next.LoadAndShowConsentFormIfRequired(note);
    EXPECT_TRUE(next.IsFormShowing()) << "asked again after the reset";
  }
}

TEST(LocalConsentTest, NoFormWhereNoneIsRequiredOrUnderAgeAndADamagedFileAsksAgain) {
  World world;  // the form draws itself in a world of the test
  TempFolder folder;
  std::filesystem::path file = folder.Path() / "ads_consent.json";
  std::vector<std::string> heard;
  auto note = [&](const std::optional<AdError>& e) { heard.push_back(e ? e->message : "ok"); };

  // The first argument says whether consent is required here. Without that need requests are
  // allowed although nobody was asked, and there is no choice to reopen.
  LocalConsent elsewhere(false, file);
  elsewhere.RequestConsentInfoUpdate({}, note);
  elsewhere.LoadAndShowConsentFormIfRequired(note);
  EXPECT_TRUE(elsewhere.CanRequestAds());
  EXPECT_FALSE(elsewhere.IsPrivacyOptionsRequired());

  LocalConsent young(true, file);
  // Under age there is no form to answer: ads may be requested, but not personalised ones.
  young.RequestConsentInfoUpdate({true, {}}, note);
  young.LoadAndShowConsentFormIfRequired(note);
  EXPECT_FALSE(young.IsFormShowing());
  EXPECT_TRUE(young.CanRequestAds());
  EXPECT_FALSE(young.CanPersonalise());

  LocalConsent early(true, file);
  // Calling the form before the update is reported through the callback, with the reason as its
  // text.
  early.LoadAndShowConsentFormIfRequired(note);
  EXPECT_EQ(heard.back(), "the consent information was not updated first");

  // This is valid JSON with an unknown choice, so reading has to check the value as well as the
  // syntax.
  Write(file, "{\"choice\": \"maybe\"}");
  LocalConsent damaged(true, file);
  LogCapture log;
  damaged.RequestConsentInfoUpdate({}, note);
  // The capture starts after the object was built, so the error counted here was logged by the
  // update.
  EXPECT_EQ(log.Count(ELogLevel::Error), 1);
  damaged.LoadAndShowConsentFormIfRequired(note);
  EXPECT_TRUE(damaged.IsFormShowing());
  // A button that is not on the current page returns false and changes nothing, so the form is
  // still open for the next press.
  EXPECT_FALSE(damaged.PressConfirmOptions()) << "not on this page";
  EXPECT_TRUE(damaged.PressConsent());
  EXPECT_TRUE(damaged.CanRequestAds());
}

// Names planted in the data folder, as links to a file outside it: the answer is written beside
// them, never through them, and the folder keeps a file of its own.
TEST(LocalConsentTest, APlantedLinkIsNeverFollowedAndTheAnswerStaysAFileOfTheFolder) {
  World world;
  TempFolder folder;
  const std::filesystem::path data = folder.Path() / "data", outside = folder.Path() / "precious.txt";
  const std::filesystem::path file = data / "ads_consent.json";
  for (const char* planted : {"ads_consent.json.tmp", "ads_consent.json"}) {
    SCOPED_TRACE(planted);
    // Removing the folder deletes the link in it and not the file it points to; that file is
    // written afresh so that one round cannot affect the next.
    std::filesystem::remove_all(data);
    std::filesystem::create_directory(data);
    Write(outside, "keep me");
    std::filesystem::create_symlink(outside, data / planted);
    LocalConsent consent(true, file);
    consent.RequestConsentInfoUpdate({}, nullptr);
    consent.LoadAndShowConsentFormIfRequired(nullptr);
    ASSERT_TRUE(consent.PressConsent());
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    LocalConsent next(true, file);
    next.RequestConsentInfoUpdate({}, nullptr);
    // A fresh object reads the answer back, which shows that the regular file in the folder holds
    // it and that it is complete.
    EXPECT_EQ(next.Choice(), LocalConsent::EChoice::Consent);
  }
}

// A full disk, or a data folder others may write to: the answer is not written, the log says why,
// the answer holds for this run and the next start asks again.
TEST(LocalConsentTest, AnAnswerThatCannotBeWrittenIsReportedAndHoldsForThisRun) {
  World world;
  TempFolder folder;
  const std::filesystem::path file = folder.Path() / "ads_consent.json";
  struct Case {
    const char* name;
    int failAt;  // the step of writing that fails: 2 is the first write
    int mode;
    const char* reason;
  };
  // Each case sets one fault and leaves the other at -1, so the reason found in the log can be
  // tied to it. The octal mode 0777 includes write permission for group and others.
  for (const Case& c : {Case{"full disk", 2, -1, "write: No space left on device"},
                        Case{"shared folder", -1, 0777, "other users may write to the folder"}}) {
    SCOPED_TRACE(c.name);
    auto fs = std::make_shared<testing_support::FaultyFileSystem>();
    fs->failAt = c.failAt;
    fs->mode = c.mode;
    LocalConsent consent(true, file, fs);
    consent.RequestConsentInfoUpdate({}, nullptr);
    consent.LoadAndShowConsentFormIfRequired(nullptr);
    // Capturing starts just before the press, so the one error belongs to writing the answer and
    // not to reading a missing file.
    LogCapture log;
    ASSERT_TRUE(consent.PressConsent());
    ASSERT_EQ(log.Count(ELogLevel::Error), 1);
    EXPECT_NE(log.Lines()[0].text.find(file.string()), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find(c.reason), std::string::npos) << log.Lines()[0].text;
    EXPECT_TRUE(consent.CanRequestAds()) << "the answer holds for this run";
    // Neither the answer nor a half-written temporary file may be left behind by a failed write.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    // This object uses the ordinary file system and finds no file, as at a first start.
    LocalConsent next(true, file);
    next.RequestConsentInfoUpdate({}, nullptr);
    next.LoadAndShowConsentFormIfRequired(nullptr);
    EXPECT_TRUE(next.IsFormShowing()) << "asked again";
  }
}
