// Adverts: the interstitial pacing, the rewarded video's gold paid through the real backend, the reward
// button, and the shipped house advert with its countdown and skip button.

#include "tests/game/meta/MetaFixture.h"

#include "game/base/CoreSignal.h"
#include "game/cloud/AdsConfig.h"
#include "game/cloud/AdsService.h"
#include "game/cloud/IAdsProvider.h"
#include "game/menu/HouseAdsProvider.h"
#include "game/menu/HouseAdvertController.h"
#include "game/menu/RewardVideoController.h"
#include "game/menu/ShowAdsController.h"

#include "engine/core/World.h"

#include <deque>

namespace game::testing {
namespace {

// An ads provider whose readiness and outcomes the test sets.
class ScriptedAdsProvider : public IAdsProvider {
 public:
  std::string DefaultPlacement() const override { return "video"; }
  bool IsReady(const std::string&) const override { return ready; }
  // Notes the placement, takes the next scripted outcome, or Finished when none is queued, and
  // calls done before returning. Callers therefore see the whole advert pass inside Show. The
  // ready flag is not looked at here.
  void Show(const std::string& placement, std::function<void(AdShowResult)> done) override {
    shown.push_back(placement);
    AdShowResult result = outcomes.empty() ? AdShowResult::Finished : outcomes.front();
    if (!outcomes.empty()) outcomes.pop_front();
    done(result);
  }
  bool ready = true;
  std::deque<AdShowResult> outcomes;
  std::vector<std::string> shown;
};

// Puts the scripted provider in place of the shipped one and counts AdsFinishedSignal. The
// provider and the config are shared with the container, so tests change them directly between
// steps.
class AdsTest : public MetaFixture {
 protected:
  void SetUp() override {
    MetaFixture::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function; without this check the code
    // below would use a client that was never started.
    if (HasFatalFailure()) return;
    provider = std::make_shared<ScriptedAdsProvider>();
    Container().Rebind<IAdsProvider>(std::static_pointer_cast<IAdsProvider>(provider));
    config = Title().GetConfig<AdsConfig>();
    ASSERT_NE(config, nullptr);
    finished = Bus().Subscribe<CoreSignal::AdsFinishedSignal>([this] { ++finishedSignals; });
  }
  void TearDown() override {
    // Dropped before the base class takes the client down, because the subscription belongs to
    // that client's signal bus.
    finished.Reset();
    MetaFixture::TearDown();
  }
  AdsService& Ads() { return Container().Resolve<AdsService>(); }
  // One start of a screen that carries the pacing component.
  void VisitScreen() {
    // Each visit creates the screen, gives it one frame to start and destroys it, so the count has
    // to survive in the preferences and not in the component.
    engine::GameObject* screen = Container().InstantiateTemplate("Menu/AdsPacing");
    ASSERT_NE(screen, nullptr);
    world->Frame(0.016f);
    world->Destroy(*screen);
  }
  // The default of -1 tells a count that was never stored from a stored 0.
  int Count() { return Prefs().GetInt(ShowAdsController::KEY, -1); }

  std::shared_ptr<ScriptedAdsProvider> provider;
  std::shared_ptr<AdsConfig> config;
  engine::Subscription finished;
  int finishedSignals = 0;
};

TEST_F(AdsTest, InterstitialsComeEverySoManyVisits) {
  struct Case {
    const char* name;
    bool enabled;
    int showAfter;
    bool ready;
    std::vector<int> shownOn;  // visits (from 1) with an advert
    int countAfter;            // after 9 visits
  };
  // With ShowAfter 3, visits 1 to 3 raise the count to 3 and the fourth shows an advert and sets
  // it back to 0. The same happens on visit 8, and visit 9 leaves 1. Switched off, the count
  // simply runs up to 9.
  const Case cases[] = {
      {"every visit", true, 0, true, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
      {"every fourth", true, 3, true, {4, 8}, 1},
      {"switched off", false, 3, true, {}, 9},
      {"none ready: the count restarts all the same", true, 3, false, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no stored count; otherwise the rest of the previous case would shift
    // its visits.
    Prefs().DeleteKey(ShowAdsController::KEY);
    config->Enabled = c.enabled;
    config->ShowAfter = c.showAfter;
    provider->ready = c.ready;
    std::vector<int> shownOn;
    for (int visit = 1; visit <= 9; ++visit) {
      // The provider's list grows through all the cases, so a visit is judged by whether it added
      // an entry.
      const std::size_t before = provider->shown.size();
      VisitScreen();
      if (provider->shown.size() > before) shownOn.push_back(visit);
    }
    EXPECT_EQ(shownOn, c.shownOn);
    EXPECT_EQ(Count(), c.countAfter);
  }
  for (const auto& placement : provider->shown) EXPECT_EQ(placement, "video");
}

TEST_F(AdsTest, OnlyAFinishedRewardedVideoPaysItsGoldOnce) {
  const int gold = Money().Gold.Value();
  struct Case {
    AdShowResult result;
    int paid;
    int finishedSignals;
  };
  const Case cases[] = {
      {AdShowResult::Skipped, 0, 0}, {AdShowResult::Failed, 0, 0}, {AdShowResult::Finished, 1, 1}};
  // Carried from case to case, since the balance is never set back: only the finished video raises
  // it, by RewardValue.
  int expectedGold = gold;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(AdShowResultName(c.result)));
    finishedSignals = 0;
    provider->outcomes = {c.result};
    Ads().ShowRewardAds();
    expectedGold += c.paid * config->RewardValue;
    // The payment goes through the backend and needs time to arrive. For the skipped and failed
    // videos the same wait lets a wrong payment show itself.
    RunFor(std::chrono::milliseconds(300));
    EXPECT_EQ(finishedSignals, c.finishedSignals);
    EXPECT_EQ(Money().Gold.Value(), expectedGold);
  }
  EXPECT_EQ(provider->shown, (std::vector<std::string>{"rewardedVideo", "rewardedVideo", "rewardedVideo"}));
  // Until here the checks read the client's own figure; after reloading, the balance comes from
  // the backend and would reveal a second payment.
  ReloadBalances();
  EXPECT_EQ(Money().Gold.Value(), gold + config->RewardValue) << "the backend paid the reward once";

  // A finished interstitial is no reward.
  finishedSignals = 0;
  provider->outcomes = {AdShowResult::Finished};
  Ads().Show();
  RunFor(std::chrono::milliseconds(300));
  EXPECT_EQ(finishedSignals, 1);
  ReloadBalances();
  EXPECT_EQ(Money().Gold.Value(), gold + config->RewardValue);
  auto lines = AnalyticsLines();
  // One line per outcome whatever it was: three rewarded videos and one interstitial make four.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("AdsService.HandleShowResult") != std::string::npos;
                          }),
            4);
}

TEST_F(AdsTest, TheRewardButtonShowsOnlyWhileAVideoIsReady) {
  provider->ready = false;
  engine::GameObject* object = Container().InstantiateTemplate("Menu/RewardButton");
  ASSERT_NE(object, nullptr);
  world->Frame(0.016f);
  auto* button = object->GetComponent<RewardVideoController>();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->Shown()) << "nothing ready from the start";
  EXPECT_EQ(button->Label->GetText(), "+ " + std::to_string(config->RewardValue));
  // The second half uses a new button, so it tests one that finds a video ready at its start.
  world->Destroy(*object);

  provider->ready = true;
  object = Container().InstantiateTemplate("Menu/RewardButton");
  world->Frame(0.016f);
  button = object->GetComponent<RewardVideoController>();
  ASSERT_TRUE(button->Shown());
  provider->outcomes = {AdShowResult::Skipped};
  ASSERT_TRUE(Press(button->Button.Get()));
  // The scripted provider answers within the press, so the skipped video is already over when this
  // is checked.
  EXPECT_FALSE(button->Shown()) << "hidden while the video plays, and after a skipped one";
  provider->outcomes = {AdShowResult::Finished};
  // Called directly because the button is hidden now and could not be pressed.
  button->OnClick();
  EXPECT_TRUE(button->Shown()) << "back after a finished video, another being ready";
}

// The shipped provider: our own advert, a countdown to its end and a skip button.
class HouseAdvertTest : public MetaFixture {
 protected:
  // The cast to a reference throws when the container holds some other provider, so a changed
  // binding fails the test at once.
  HouseAdsProvider& House() { return dynamic_cast<HouseAdsProvider&>(Container().Resolve<IAdsProvider>()); }
  // The callback keeps a reference to results, so the vector must outlive the advert. The
  // controller is looked up right after Show with no frame between, and the result is null if no
  // advert opened.
  HouseAdvertController* Start(std::vector<AdShowResult>& results) {
    House().Show("rewardedVideo", [&results](AdShowResult r) { results.push_back(r); });
    return world->FindObjectOfType<HouseAdvertController>();
  }
};

TEST_F(HouseAdvertTest, CountsDownToFinishedOrIsSkipped) {
  std::vector<AdShowResult> results;
  auto* advert = Start(results);
  ASSERT_NE(advert, nullptr);
  EXPECT_TRUE(IsShown("HouseAdvert"));
  EXPECT_EQ(advert->Countdown->GetText(), "5");
  EXPECT_FALSE(House().IsReady("video")) << "one advert at a time";
  std::vector<AdShowResult> refused;
  House().Show("video", [&](AdShowResult r) { refused.push_back(r); });
  // The refusal is delivered inside Show, as no frame has run since, and the advert already
  // running goes on undisturbed.
  EXPECT_EQ(refused, std::vector<AdShowResult>{AdShowResult::Failed});

  // 105 frames of 0.02 s are 2.1 s, which leaves 2.9 of the 5 seconds; the label shows that
  // rounded up, as 3.
  for (int i = 0; i < 105; ++i) world->Frame(0.02f);  // a little over two seconds
  EXPECT_EQ(advert->Countdown->GetText(), "3");
  EXPECT_TRUE(results.empty());
  // Up to 3.2 s more, 5.3 s in all, so the end is certain to fall inside the loop, which stops at
  // the first result.
  for (int i = 0; i < 160 && results.empty(); ++i) world->Frame(0.02f);
  EXPECT_EQ(results, std::vector<AdShowResult>{AdShowResult::Finished});
  // The outcome comes first; the panel is checked a frame later, when it has had time to go.
  world->Frame(0.02f);
  EXPECT_FALSE(IsShown("HouseAdvert")) << "it closes at its end";
  EXPECT_TRUE(House().IsReady("video"));

  results.clear();
  advert = Start(results);
  ASSERT_TRUE(Press(advert->Skip.Get()));
  EXPECT_EQ(results, std::vector<AdShowResult>{AdShowResult::Skipped});
  world->Frame(0.02f);
  EXPECT_FALSE(IsShown("HouseAdvert"));

  results.clear();
  advert = Start(results);
  // Closing the window from outside must still report an outcome, or the caller would wait for
  // ever and the provider would stay busy.
  Windows().HideAll();  // closed by something else, as a reconnection does
  EXPECT_EQ(results, std::vector<AdShowResult>{AdShowResult::Skipped});
  EXPECT_TRUE(House().IsReady("video"));
}

TEST_F(HouseAdvertTest, AWatchedRewardedVideoPaysThroughTheShippedProvider) {
  const int gold = Money().Gold.Value();
  auto& ads = Container().Resolve<AdsService>();
  ASSERT_TRUE(ads.IsRewardAdsReady());
  ads.ShowRewardAds();
  // Ten seconds leave ample room for the five-second countdown. Nobody presses skip, so the advert
  // ends as finished.
  ASSERT_TRUE(RunUntil([&] { return !IsShown("HouseAdvert"); }, std::chrono::seconds(10)));
  auto config = Title().GetConfig<AdsConfig>();
  // The gold arrives some time after the advert has closed, so the balance is waited for and not
  // read once.
  ASSERT_TRUE(RunUntil([&] { return Money().Gold.Value() == gold + config->RewardValue; }));
}

TEST_F(HouseAdvertTest, ARunEndingDuringAnAdvertDropsItsOutcome) {
  Container().Resolve<AdsService>().ShowRewardAds();
  ASSERT_TRUE(IsShown("HouseAdvert"));
  StopClient();  // the services go first, the advert's panel with the world after them
  StartClient();
  // A panel closed early reports Skipped, as the test above shows, so a warning with that word
  // would mean that the outcome was still handled after the client had stopped.
  EXPECT_FALSE(log.Contains(engine::log::Level::Warning, "skipped"))
      << "no outcome reached a dropped service";
}

}  // namespace
}  // namespace game::testing
