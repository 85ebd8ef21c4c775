// The manager: the playing set and its pending starts and stops, skips asked for by the
// player and received as message 152, renaming.

#include "tests/cutscene/Kovan_CutsceneTestSupport.h"

namespace {

class Kovan_CutsceneManagerTest : public Kovan_CutsceneTest {
 protected:
  // A loaded cutscene of ten seconds with a camera, owned by the manager.
  Kovan_Cutscene* Load(const char* name, uint32_t flags) {
    auto* c = new Kovan_Cutscene(name);
    c->SetDuration(10.0f);
    c->SetFlags(flags);
    auto cam = std::make_unique<Kovan_CutsceneCamera>(c);
    cam->SetName("Cam");
    cam->AddTrack(Kovan_Test_Track({0.0f, 10.0f}));
    c->AddActor(std::move(cam));
    EXPECT_TRUE(Manager().Add(c));
    return c;
  }
  static void Play(Kovan_Cutscene* c, float seconds) {
    c->Start();
    Manager().Update();
    c->Update(seconds);
  }
};

TEST_F(Kovan_CutsceneManagerTest, RequestSkipWaitsForTheMinimumAndTellsTheServer) {
  m_xServices.m_bNetworked = true;
  m_xServices.m_uLocalPlayer = 10000007;
  ASSERT_TRUE(Kovan_Message_CreatePool());
  Kovan_Cutscene* c = Load("Skippable", kKovanCutsceneSkippable);
  Play(c, 0.5f);
  EXPECT_FALSE(Manager().RequestSkip(1.0f));
  EXPECT_TRUE(c->IsPlaying());
  EXPECT_TRUE(m_xServices.m_axSent.empty());
  c->Update(1.5f);
  EXPECT_TRUE(Manager().RequestSkip(1.0f));
  EXPECT_FALSE(c->IsPlaying());
  ASSERT_EQ(m_xServices.m_axSent.size(), 1u);
  EXPECT_EQ(m_xServices.m_axSent[0].m_uId, 152);
  EXPECT_EQ(m_xServices.m_axSent[0].m_uDestination, 0u);
  EXPECT_EQ(m_xServices.m_axSent[0].m_uSource, 10000007u);
  EXPECT_EQ(m_xServices.m_axSent[0].m_uFlags & kKovanMessageReliable, 0u);
  Kovan_Message_DestroyPool();
}

TEST_F(Kovan_CutsceneManagerTest, OneUnskippableCutsceneBlocksSkipsAndReceivedSkipsToo) {
  Kovan_Cutscene* skippable = Load("A", kKovanCutsceneSkippable);
  Kovan_Cutscene* fixed = Load("B", 0);
  Play(skippable, 3.0f);
  Play(fixed, 3.0f);
  EXPECT_FALSE(Manager().RequestSkip(1.0f));
  EXPECT_FALSE(Manager().SkipReceived());
  EXPECT_TRUE(skippable->IsPlaying());
  EXPECT_TRUE(fixed->IsPlaying());
  fixed->Stop();
  Manager().Update();
  Kovan_CutsceneManager_SkipReceived();
  EXPECT_FALSE(skippable->IsPlaying());
}

TEST_F(Kovan_CutsceneManagerTest, ACutsceneThatNeverTakesTheCameraNeitherBlocksNorIsSkipped) {
  Kovan_Cutscene* skippable = Load("A", kKovanCutsceneSkippable);
  Kovan_Cutscene* aside = Load("B", kKovanCutsceneNeverTakesCamera);
  Play(aside, 3.0f);
  Play(skippable, 3.0f);
  EXPECT_TRUE(Manager().RequestSkip(1.0f));
  EXPECT_FALSE(skippable->IsPlaying());
  EXPECT_TRUE(aside->IsPlaying());
}

TEST_F(Kovan_CutsceneManagerTest, StartedAndStoppedWithinAFrameIsNeverPlayingListed) {
  Kovan_Cutscene* c = Load("Brief", 0);
  c->Start();
  c->Stop();
  Manager().Update();
  int32_t visited = 0;
  Manager().ForEachPlaying([&visited](Kovan_Cutscene&) { ++visited; });
  EXPECT_EQ(visited, 0);
  c->Start();
  EXPECT_FALSE(Manager().IsPlayingListed(Kovan_Hash_NameNoCase("Brief")));
  Manager().Update();
  EXPECT_TRUE(Manager().IsPlayingListed(Kovan_Hash_NameNoCase("Brief")));
}

// The playing flag follows Start and Stop at once; the playing set waits for Update.
TEST_F(Kovan_CutsceneManagerTest, ACutsceneCountsAsPlayingFromItsStartToItsStop) {
  Kovan_Cutscene* c = Load("Aside", kKovanCutsceneNeverTakesCamera);
  EXPECT_FALSE(Manager().IsAnyPlaying());
  c->Start();
  EXPECT_TRUE(Manager().IsAnyPlaying()) << "started, before the manager's update";
  Manager().Update();
  EXPECT_TRUE(Manager().IsAnyPlaying());
  c->Stop();
  EXPECT_FALSE(Manager().IsAnyPlaying()) << "stopped, still in the playing set until the update";
  EXPECT_TRUE(Manager().IsPlayingListed(Kovan_Hash_NameNoCase("Aside")));
  c->Start();
  c->Stop();
  Manager().Update();
  EXPECT_FALSE(Manager().IsAnyPlaying());
  c->Start();
  c->Stop();
  c->Start();
  EXPECT_TRUE(Manager().IsAnyPlaying()) << "restarted within the frame";
}

TEST_F(Kovan_CutsceneManagerTest, RenameToALoadedNameChangesNothing) {
  Kovan_Cutscene* a = Load("First", 0);
  Load("Second", 0);
  EXPECT_FALSE(Manager().Rename("First", "second"));
  EXPECT_EQ(Loaded("First"), a);
  EXPECT_TRUE(Manager().Rename("First", "Third"));
  EXPECT_EQ(Loaded("Third"), a);
  EXPECT_STREQ(a->GetName().Text(), "Third");
}

TEST_F(Kovan_CutsceneManagerTest, StartPositionAndActorsByEntity) {
  Kovan_Cutscene* c = Load("Start", kKovanCutsceneStartPosition);
  c->Actors()[0]->SetBoundEntity(100050);
  Kovan_Vector3 position{9, 9, 9};
  Kovan_Cutscene* found = nullptr;
  EXPECT_TRUE(Manager().FindStartPosition(&position, &found));
  EXPECT_EQ(found, c);
  EXPECT_EQ(position.x, 0.0f);
  EXPECT_EQ(Manager().FindActorByEntity(100050), c->Actors()[0].get());
  EXPECT_EQ(Manager().FindActorByEntity(100051), nullptr);
}

TEST_F(Kovan_CutsceneManagerTest, ClearStopsAndDeletesEverything) {
  Kovan_Cutscene* c = Load("Gone", 0);
  Play(c, 1.0f);
  Manager().Clear();
  EXPECT_EQ(Manager().LoadedCount(), 0);
  EXPECT_EQ(Manager().PlayingCount(), 0);
  EXPECT_FALSE(Kovan_Cutscene_IsCameraActive());
}

TEST(Kovan_StringEqualsNoCase, EmptyTextsAreEqualAndCaseIsIgnored) {
  struct Case {
    const char* m_pcA;
    const char* m_pcB;
    bool m_bEqual;
  };
  for (const Case& test : {Case{nullptr, nullptr, true}, Case{"", nullptr, true}, Case{nullptr, "", true},
                           Case{"Hero", "hERO", true}, Case{"Hero", "", false}, Case{nullptr, "x", false},
                           Case{"Hero", "Heroes", false}}) {
    Kovan_String a;
    a.Init(test.m_pcA);
    EXPECT_EQ(a.EqualsNoCase(test.m_pcB), test.m_bEqual) << (test.m_pcA ? test.m_pcA : "null");
  }
}

}  // namespace
