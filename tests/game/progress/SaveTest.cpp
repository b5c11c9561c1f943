// Saving the player record: the local copy and its flag, the send delay, the forced send, retries while the
// backend is down, and restarts between a save and its confirmation.

#include "tests/game/progress/ProgressFixture.h"

#include "game/base/CloudSignal.h"
#include "game/base/PlayerSignal.h"
#include "game/cloud/ConnectionConfig.h"
#include "game/cloud/LocalSaveHelper.h"
#include "game/cloud/PlayerGamestateBinder.h"
#include "game/cloud/PlayerGamestateModel.h"
#include "game/cloud/SerializeHelper.h"

namespace game::testing {
namespace {

using engine::log::Level;
using std::chrono::milliseconds;

// The helpers resolve everything anew on each call, so they go on working after StopClient and
// StartClient have replaced the run. A record reference from BindRecord belongs to the run that
// bound it, so a test that restarts reads through Record() afterwards.
class SaveTest : public ProgressFixture {
 protected:
  void Save(bool force) { Bus().Fire(CloudSignal::SendPlayerGamestateSignal{.Force = force}); }
  PlayerGamestateModel& Model() { return Container().Resolve<PlayerGamestateModel>(); }
  bool LocalFlag() { return LocalSaveHelper::GetShouldLoadLocal(Prefs()); }
  PlayerGamestate LocalCopy() {
    return SerializeHelper::Parse<PlayerGamestate>(LocalSaveHelper::LoadLocal(Prefs()));
  }
  // Two flags have to be down: the one in the running model, which is lost with the process, and
  // the one in the prefs, which the next run reads to choose between the local copy and the cloud.
  bool Confirmed() { return !Model().ShouldSendPlayerGamestate && !LocalFlag(); }
};

TEST_F(SaveTest, SavesWithinTheDelayWriteTheLocalCopyEachTimeAndSendOnceTheLatestState) {
  PlayerGamestate& record = BindRecord(SampleRecord("Saver", 1));
  for (float xp : {2.0f, 3.0f, 4.0f}) {
    record.Xp.SetValue(xp);
    Save(false);
    EXPECT_EQ(LocalCopy(), record) << "the local copy is written by every save";
    EXPECT_TRUE(LocalFlag());
    EXPECT_TRUE(Model().ShouldSendPlayerGamestate);
  }
  // Half the delay: 0.3 * 1000 / 2 = 150 ms, so a send timed from any of the three saves is still
  // waiting.
  RunFor(milliseconds(static_cast<int>(kSendDelay * 1000 / 2)));
  EXPECT_TRUE(user->uploads.empty()) << "nothing goes out before the delay";

  ASSERT_TRUE(RunUntil([&] { return Confirmed(); }));
  ASSERT_EQ(user->uploads.size(), 1u);
  EXPECT_EQ(SerializeHelper::Parse<PlayerGamestate>(user->uploads[0]).Xp.Value(), 4.0f);
  EXPECT_EQ(CloudRecord(), record);
  // Two whole delays, 0.3 * 2000 = 600 ms, so a send left over from an earlier save would have
  // shown up by now.
  RunFor(milliseconds(static_cast<int>(kSendDelay * 2000)));
  EXPECT_EQ(user->uploads.size(), 1u) << "a confirmed save is not sent again";
}

TEST_F(SaveTest, AForcedSaveReplacesThePendingDelayedSendAndGoesOutAtOnce) {
  PlayerGamestate& record = BindRecord(SampleRecord("Forced", 1));
  Save(false);
  record.Xp.SetValue(7);
  Save(true);
  // No frame has run since the firing, so this upload was made synchronously by the signal's
  // handler and not by a timer.
  EXPECT_EQ(user->uploads.size(), 1u) << "sent within the firing";
  EXPECT_FALSE(Model().HasPendingSend());

  ASSERT_TRUE(RunUntil([&] { return Confirmed(); }));
  // Waits past the moment when the send scheduled by the first, unforced save would have been due.
  RunFor(milliseconds(static_cast<int>(kSendDelay * 2000)));
  EXPECT_EQ(user->uploads.size(), 1u) << "the cancelled delayed send never runs";
  EXPECT_EQ(CloudRecord()->Xp.Value(), 7.0f);
}

TEST_F(SaveTest, AFailedSendIsRetriedAfterTheDelayUntilTheRestartedBackendConfirmsIt) {
  PlayerGamestate& record = BindRecord(SampleRecord("Patient", 1));
  StopServer();
  record.Xp.SetValue(12);
  Save(true);
  // The recorder notes an upload before passing it on, so failed attempts count too. Three entries
  // mean the forced send and at least two retries, 0.3 s apart or more.
  ASSERT_TRUE(RunUntil([&] { return user->uploads.size() >= 3; })) << "each failure schedules another send";
  EXPECT_TRUE(Model().ShouldSendPlayerGamestate);
  EXPECT_TRUE(LocalFlag());

  StartServer();
  ASSERT_TRUE(RunUntil([&] { return Confirmed(); }));
  EXPECT_EQ(CloudRecord(), record);
  // The number of attempts depends on how long the backend was away, so it is read after the
  // confirmation and only its staying the same is checked.
  size_t sent = user->uploads.size();
  RunFor(milliseconds(static_cast<int>(kSendDelay * 2000)));
  EXPECT_EQ(user->uploads.size(), sent) << "retries stop once a send succeeds";
}

TEST_F(SaveTest, ARestartBeforeTheConfirmationBindsTheLocalCopyAndUploadsIt) {
  // The two records differ in name and experience, so the later checks can tell which of them was
  // bound and which one the backend ends up with.
  SetCloudRecord(SampleRecord("Cloud", 1));
  BindRecord(SampleRecord("Local", 25));
  Save(false);
  StopClient();  // killed before the delayed send

  StartClient();
  ASSERT_TRUE(LocalSaveHelper::GetShouldLoadLocal(Prefs()));
  ASSERT_TRUE(PlayerGamestateBinder::TryBindLocalCopy(Container(), Prefs()));
  EXPECT_EQ(Record()->Nick.Value(), "Local");
  Save(true);  // what the start-up load does after binding the local copy
  ASSERT_TRUE(RunUntil([&] { return Confirmed(); }));
  EXPECT_EQ(CloudRecord()->Nick.Value(), "Local");
  EXPECT_EQ(CloudRecord()->Xp.Value(), 25.0f);
}

TEST_F(SaveTest, AConfirmationOfAnEarlierStateKeepsTheFlagForTheSaveMadeMeanwhile) {
  // The delay is in seconds and far exceeds the 5 s deadline of RunUntil, so the second save
  // cannot be sent, and cannot clear the flag, while this test runs.
  Title().GetConfig<ConnectionConfig>()->DelaySendPlayerGamestate = 30;
  PlayerGamestate& record = BindRecord(SampleRecord("Racer", 1));
  // The forced save takes its text during the firing, with experience 1. The change to 40 on the
  // next line reaches only the local copy written by the second save.
  Save(true);  // on its way
  record.Xp.SetValue(40);
  Save(false);  // its delayed send is still pending when the first reply arrives
  // The recorder raises `confirmed` just before it calls the client's own success handler, in the
  // same callback. When the frame is over, both have run and the flag can be checked.
  ASSERT_TRUE(RunUntil([&] { return user->confirmed == 1; }));
  ASSERT_EQ(user->uploads.size(), 1u);
  EXPECT_EQ(CloudRecord()->Xp.Value(), 1.0f) << "the first send carried the state before the change";
  EXPECT_TRUE(LocalFlag()) << "the cloud holds an older state than the local copy";
  StopClient();

  StartClient();
  ASSERT_TRUE(PlayerGamestateBinder::TryBindLocalCopy(Container(), Prefs()))
      << "a restart must prefer the newer local copy over the older cloud one";
  EXPECT_EQ(Record()->Xp.Value(), 40.0f);
}

TEST_F(SaveTest, TheLocalCopyIsOnlyUsedWhenFlaggedAndParsable) {
  struct Case {
    const char* name;
    bool flag;
    const char* local;
    bool bound;
  };
  const std::string good = SerializeHelper::ToString(SampleRecord("Good", 3));
  // The third case is cut-off JSON; the fourth is valid JSON with text where the record has a
  // collection, so it fails only when converted to a record. The table keeps pointers into `good`,
  // which must outlive it.
  const Case cases[] = {
      {"flag clear", false, good.c_str(), false},
      {"flagged", true, good.c_str(), true},
      {"not JSON", true, "{\"Nick\": {", false},
      {"wrong shape", true, "{\"AttributesLevel\": \"many\"}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the record bound by the "flagged" case would still be there and Record() would
    // not be null in the two broken cases.
    Container().Unbind<PlayerGamestate>();
    LocalSaveHelper::SaveLocal(Prefs(), c.local);
    LocalSaveHelper::SetShouldLoadLocal(Prefs(), c.flag);
    // A new capture for each case keeps an error logged by one case from satisfying the next.
    engine::log::LogCapture capture;
    EXPECT_EQ(PlayerGamestateBinder::TryBindLocalCopy(Container(), Prefs()), c.bound);
    EXPECT_EQ(Record() != nullptr, c.bound);
    // An error is due only when the copy was wanted and could not be used. With the flag clear
    // nothing is bound either, but that is the normal path and logs nothing.
    bool broken = c.flag && !c.bound;
    EXPECT_EQ(capture.Contains(Level::Error, "the local copy does not parse"), broken);
  }
}

TEST_F(SaveTest, ABrokenLocalCopyFallsBackToTheCloudRecord) {
  SetCloudRecord(SampleRecord("Cloud", 9));
  LocalSaveHelper::SaveLocal(Prefs(), "not a record");
  LocalSaveHelper::SetShouldLoadLocal(Prefs(), true);
  StopClient();

  StartClient();
  ASSERT_FALSE(PlayerGamestateBinder::TryBindLocalCopy(Container(), Prefs()));
  std::optional<PlayerGamestate> cloud = CloudRecord();
  ASSERT_TRUE(cloud);
  PlayerGamestateBinder::ParseAndBind(Container(), SerializeHelper::ToString(*cloud));
  EXPECT_EQ(Record()->Nick.Value(), "Cloud");
  EXPECT_EQ(Record()->Xp.Value(), 9.0f);
}

TEST_F(SaveTest, ANewPlayerIsBoundFromTheShippedConfigurationAndUploadedAtOnce) {
  Bus().Fire(PlayerSignal::CreatePlayerSignal{});
  PlayerGamestate* record = Record();
  ASSERT_NE(record, nullptr);
  const std::string nick = record->Nick.Value();
  // rfind with position 0 tests for a prefix. The prefix has six letters, so for "Player57"
  // substr(6) leaves "57". The upper bound below is exclusive.
  ASSERT_EQ(nick.rfind("Player", 0), 0u) << nick;
  int number = std::stoi(nick.substr(6));
  EXPECT_GE(number, PlayerGamestate::kNickNumberMin);
  EXPECT_LT(number, PlayerGamestate::kNickNumberMax);
  EXPECT_EQ(record->Life.Value(), 4.0f);
  EXPECT_FALSE(record->AttributesLevel.empty());
  EXPECT_FALSE(record->SkillLevel.empty());
  EXPECT_FALSE(record->SkinBlock.empty());
  EXPECT_EQ(user->uploads.size(), 1u) << "a new player is sent without waiting";

  ASSERT_TRUE(RunUntil([&] { return Confirmed(); }));
  EXPECT_EQ(CloudRecord(), *record);

  int updates = 0;
  auto subscription = Bus().Subscribe<PlayerSignal::UpdateSkills>([&] { ++updates; });
  // This changes the record, so it comes after the comparison with the cloud copy.
  record->UpgradeSkill(record->SkillLevel.front().Type);
  EXPECT_EQ(updates, 1) << "skill changes of the bound record are announced";
}

}  // namespace
}  // namespace game::testing
