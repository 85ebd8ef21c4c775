/*
 * Tests the view trigger, from a single visibility check up to its events, with camera views set
 * by hand. A global set of fake views stands behind the local-views link: the client object asks
 * it for cameras, counts the views and reports to the trigger, which runs the hold time and fires.
 * A test sets the views, calls Start with a record and then Run, whose frames update the client
 * before the trigger. The link and the client factory have to be installed before a trigger
 * starts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/message/Kovan_PlayerReceiver.h"
#include "engine/world/types/Kovan_LogicTypes.h"
#include "engine/world/types/Kovan_ViewTriggerEntity.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"

namespace {

using Ids = std::vector<uint16_t>;

constexpr uint32_t kGuid = 200035;
const Kovan_Vector3 kPoint{0.0f, 0.0f, 5.0f};

// Up to four views a test points; projection is a plain pinhole of a 90-degree view.
struct FakeViews {
  int32_t m_iCount = 0;
  Kovan_LocalView m_axViews[4];
  bool m_bBlocked = false;
};
FakeViews g_xViews;

// The point must be in front before the division by d.z. From (-1.5, 0, 0) to kPoint, d is (1.5,
// 0, 5), so x = 0.5 + 0.5 * 0.3 = 0.65. The view's forward vector plays no part, so turning a
// camera away does not change the result.
bool ProjectThroughPinhole(int32_t index, const Kovan_Vector3& point, float* x, float* y) {
  const Kovan_LocalView& view = g_xViews.m_axViews[index];
  const Kovan_Vector3 d = point - view.m_xPosition;
  // Views look along +z with x to the right and y down, enough for these tests.
  if (d.z <= 0.0f) return false;
  *x = 0.5f + 0.5f * d.x / d.z;
  *y = 0.5f + 0.5f * d.y / d.z;
  return true;
}

const Kovan_LocalViewsLink kFakeLink{
    [] { return g_xViews.m_iCount; },
    [](int32_t index, Kovan_LocalView* view) {
      *view = g_xViews.m_axViews[index];
      return true;
    },
    &ProjectThroughPinhole,
    [](const Kovan_Vector3&, const Kovan_Vector3&, float) { return g_xViews.m_bBlocked; }};

const Kovan_EntityClientFactories kFactories{nullptr, &Kovan_LogicTypes_CreateClientFromRecord, nullptr};

Kovan_LocalView Looking(const Kovan_Vector3& from, const Kovan_Vector3& forward) {
  Kovan_LocalView view;
  view.m_xPosition = from;
  view.m_xForward = forward;
  view.m_fFieldOfView = std::numbers::pi_v<float> / 4.0f;
  return view;
}
// Seen from the origin the point lies along +z, so the cosine between the view and the point is 1
// for this one and 0 for kAway.
const Kovan_LocalView kAtPoint = Looking({0, 0, 0}, {0, 0, 1});
const Kovan_LocalView kAway = Looking({0, 0, 0}, {1, 0, 0});

class LocalPlayer : public Kovan_PlayerReceiver {
 public:
  // Kovan_Entity is a virtual base, which the most derived class builds; it has to get the guid
  // here, because an initialiser for it in Kovan_PlayerReceiver is ignored.
  explicit LocalPlayer(uint32_t guid) : Kovan_Entity(guid), Kovan_PlayerReceiver(guid, false) {}
};

class Kovan_ViewTriggerTest : public Kovan_LevelLogicTest {
 protected:
  void SetUp() override {
    Kovan_LevelLogicTest::SetUp();
    g_xViews = {};
    Kovan_LocalViews_SetLink(&kFakeLink);
    Kovan_Entity_SetClientFactories(&kFactories);
    m_axPlayers.push_back(std::make_unique<LocalPlayer>(1000));
    m_axPlayers.push_back(std::make_unique<LocalPlayer>(1001));
  }
  void TearDown() override {
    m_axPlayers.clear();
    Kovan_Entity_SetClientFactories(nullptr);
    Kovan_LocalViews_SetLink(nullptr);
    Kovan_LevelLogicTest::TearDown();
  }

  static Kovan_ViewTriggerRecordDesc Desc() {
    Kovan_ViewTriggerRecordDesc desc;
    // Not started by the record, so that a test chooses the moment with Start. Event 902 is fired
    // when the trigger goes off and 904 when the view looks away again.
    desc.m_xTrigger.m_xStartable.m_bStarted = false;
    desc.m_xTrigger.m_auEvents[2] = Event(902);
    desc.m_xTrigger.m_auEvents[4] = Event(904);
    desc.m_afPoint[2] = kPoint.z;
    desc.m_uViewFlags = 0;
    return desc;
  }

  // The trigger from its record, started, with its client object made by the settings.
  Kovan_ViewTriggerEntity* Start(const Kovan_ViewTriggerRecordDesc& desc) {
    auto* trigger = Create<Kovan_ViewTriggerEntity>(&Kovan_ViewTriggerEntity_Create, kGuid,
                                                    Kovan_ViewTriggerRecord_Write(desc));
    trigger->Start();
    m_pxClient = dynamic_cast<Kovan_ViewTriggerClientEntity*>(Kovan_Entity_FindClient(kGuid, false));
    return trigger;
  }

  // Frames of 0.1 s: the client tests its views, then the server counts.
  void Run(Kovan_ViewTriggerEntity* trigger, double seconds) {
    // Steps of 0.1 do not add up exactly: eight give 0.7999999999999999, and without the margin
    // Run(trigger, 0.8) would make a ninth frame.
    for (double t = 0.0; t < seconds - 1e-6; t += 0.1) {
      StepClock(0.1);
      if (m_pxClient != nullptr) m_pxClient->FrameUpdate();
      trigger->FrameUpdate();
    }
  }

  std::vector<std::unique_ptr<LocalPlayer>> m_axPlayers;
  Kovan_ViewTriggerClientEntity* m_pxClient = nullptr;
};

TEST_F(Kovan_ViewTriggerTest, AViewSeesThePointOnlyInsideEveryLimit) {
  struct Case {
    const char* name;
    void (*adjust)(Kovan_ViewTriggerSettings&, Kovan_LocalView&);
    bool seen;
  };
  const Case cases[] = {
      {"straight ahead", [](Kovan_ViewTriggerSettings&, Kovan_LocalView&) {}, true},
      {"beyond far", [](Kovan_ViewTriggerSettings& s, Kovan_LocalView&) { s.m_fFar = 4.0f; }, false},
      {"nearer than near", [](Kovan_ViewTriggerSettings& s, Kovan_LocalView&) { s.m_fNear = 6.0f; }, false},
      {"outside the cone", [](Kovan_ViewTriggerSettings&, Kovan_LocalView& v) { v = kAway; }, false},
      {"above the cone's maximum",
       [](Kovan_ViewTriggerSettings& s, Kovan_LocalView&) {
         // Straight ahead the cosine is 1, above the allowed 0.5.
         s.m_fLimitLow = 0.0f;
         s.m_fLimitHigh = 0.5f;
       },
       false},
      {"facing away",
       [](Kovan_ViewTriggerSettings& s, Kovan_LocalView&) {
         s.m_fFacingLimit = 0.5f;
         s.m_xNormal = {0, 0, 1};  // facing along the view, so its back is seen
       },
       false},
      {"facing the camera",
       [](Kovan_ViewTriggerSettings& s, Kovan_LocalView&) {
         s.m_fFacingLimit = 0.5f;
         s.m_xNormal = {0, 0, -1};
       },
       true},
      {"behind level geometry",
       [](Kovan_ViewTriggerSettings& s, Kovan_LocalView&) {
         s.m_uClientFlags = kKovanViewClientOcclusion;
         g_xViews.m_bBlocked = true;
       },
       false},
      {"geometry ignored without occlusion",
       [](Kovan_ViewTriggerSettings&, Kovan_LocalView&) { g_xViews.m_bBlocked = true; }, true},
      // A field of view of pi/8 (zoomed twice) doubles the reach: 5 is within 4 x 2.
      {"zoomed reach",
       [](Kovan_ViewTriggerSettings& s, Kovan_LocalView& v) {
         s.m_fFar = 4.0f;
         s.m_uClientFlags = kKovanViewClientZoom;
         v.m_fFieldOfView = std::numbers::pi_v<float> / 8.0f;
       },
       true},
      {"screen centre inside the inner rectangle",
       [](Kovan_ViewTriggerSettings& s, Kovan_LocalView&) {
         // The point projects to (0.5, 0.5), the middle of the rectangle that the high limit cuts
         // out.
         s.m_uClientFlags = kKovanViewClientScreen;
         s.m_fLimitLow = 0.0f;
         s.m_fLimitHigh = 0.2f;
       },
       false},
      {"screen point off centre",
       [](Kovan_ViewTriggerSettings& s, Kovan_LocalView& v) {
         s.m_uClientFlags = kKovanViewClientScreen;
         s.m_fLimitLow = 0.0f;
         // An inner rectangle of 0.2 spans 0.4 to 0.6 around the centre, so a point at 0.65 lies
         // outside it and counts.
         s.m_fLimitHigh = 0.2f;
         v.m_xPosition = {-1.5f, 0.0f, 0.0f};  // the point at x = 0.65
       },
       true},
      {"screen point inside the margin",
       [](Kovan_ViewTriggerSettings& s, Kovan_LocalView& v) {
         s.m_uClientFlags = kKovanViewClientScreen;
         // The middle half spans 0.25 to 0.75, and the point at 0.5 + 0.5 * 3 / 5 = 0.8 is past
         // it.
         s.m_fLimitLow = 0.5f;  // only the middle half counts
         s.m_fLimitHigh = 0.0f;
         v.m_xPosition = {-3.0f, 0.0f, 0.0f};  // the point at x = 0.8
       },
       false},
  };
  for (const Case& c : cases) {
    // Cleared before adjust runs, since a case may set m_bBlocked, which would otherwise stay on
    // for the next one.
    g_xViews = {};
    g_xViews.m_iCount = 1;
    Kovan_ViewTriggerSettings settings;
    settings.m_xPoint = kPoint;
    Kovan_LocalView view = kAtPoint;
    c.adjust(settings, view);
    // The adjusted view is stored as well as passed, because the projection looks the view up by
    // its index and would otherwise use another position.
    g_xViews.m_axViews[0] = view;
    EXPECT_EQ(Kovan_ViewTrigger_ViewSees(settings, 0, view), c.seen) << c.name;
  }
}

TEST_F(Kovan_ViewTriggerTest, EachSplitScreenViewTestsWithItsOwnCamera) {
  struct Case {
    const char* name;
    uint32_t mode;
    int32_t playerIndex;
    uint32_t flags;
    bool firstLooks;
    int32_t count;
  };
  // The second view looks away in all cases. Inverted, a view counts when it does not see the
  // point: with the first one looking that leaves one, with neither looking it gives two.
  const Case cases[] = {
      {"every player, one looking", kKovanViewModeAllPlayers, 0, 0, true, 1},
      {"inverted: the other view counts", kKovanViewModeAllPlayers, 0, kKovanViewInvert, true, 1},
      {"inverted, nobody looking: both count", kKovanViewModeAllPlayers, 0, kKovanViewInvert, false, 2},
      {"only player 1, who looks away", kKovanViewModeOnePlayer, 1, 0, true, 0},
      {"only player 0, who looks", kKovanViewModeOnePlayer, 0, 0, true, 1},
  };
  for (const Case& c : cases) {
    g_xViews.m_iCount = 2;
    g_xViews.m_axViews[0] = c.firstLooks ? kAtPoint : kAway;
    g_xViews.m_axViews[1] = kAway;
    Kovan_ViewTriggerRecordDesc desc = Desc();
    desc.m_uMode = c.mode;
    desc.m_iPlayerIndex = c.playerIndex;
    desc.m_uViewFlags = c.flags;
    Kovan_ViewTriggerEntity* trigger = Start(desc);
    ASSERT_NE(m_pxClient, nullptr) << c.name;
    Run(trigger, 0.5);
    EXPECT_EQ(m_pxClient->GetCount(), c.count) << c.name;
    EXPECT_EQ(trigger->GetCount(), c.count) << c.name;
    // The entities are destroyed so that kGuid is free for the next case, and reading the events
    // drops those that this case fired.
    Kovan_Entity_DestroyAll();
    Fired();
  }
}

TEST_F(Kovan_ViewTriggerTest, AHeldLookTriggersAndLookingAwayRestartsTheHold) {
  g_xViews.m_iCount = 1;
  g_xViews.m_axViews[0] = kAtPoint;
  Kovan_ViewTriggerRecordDesc desc = Desc();
  desc.m_fHoldTime = 2.0f;
  desc.m_uViewFlags = kKovanViewResetHold;
  Kovan_ViewTriggerEntity* trigger = Start(desc);
  Run(trigger, 1.5);
  EXPECT_EQ(Fired(), Ids{});
  g_xViews.m_axViews[0] = kAway;  // one refresh away
  Run(trigger, 0.4);
  EXPECT_EQ(trigger->GetCount(), 0);
  EXPECT_FLOAT_EQ(trigger->GetHoldRemaining(), 2.0f);
  g_xViews.m_axViews[0] = kAtPoint;
  // Without the reset, 1.5 s and 1.8 s of looking would make 3.3 s and the trigger would have
  // fired; counted afresh, 1.8 s is still short of 2.
  Run(trigger, 1.8);
  EXPECT_EQ(Fired(), Ids{}) << "the two seconds started again";
  // 1.8 s and 0.8 s make 2.6 s of unbroken looking, past the hold time with some room for the
  // client to notice the view.
  Run(trigger, 0.8);
  EXPECT_EQ(Fired(), Ids{902});
  g_xViews.m_axViews[0] = kAway;
  Run(trigger, 0.5);
  EXPECT_EQ(Fired(), Ids{904});
}

TEST_F(Kovan_ViewTriggerTest, StoppingDeletesTheClientObject) {
  g_xViews.m_iCount = 1;
  Kovan_ViewTriggerEntity* trigger = Start(Desc());
  ASSERT_NE(m_pxClient, nullptr);
  EXPECT_TRUE(m_pxClient->IsConfigured());
  trigger->Stop();
  const Kovan_Entity* client = Kovan_Entity_FindClient(kGuid, false);
  EXPECT_TRUE(client == nullptr || client->IsDeleted());
}

TEST_F(Kovan_ViewTriggerTest, ReportsAreCheckedAndALostOneIsMendedByTheNext) {
  Kovan_ViewTriggerEntity* trigger = Start(Desc());
  m_pxClient = nullptr;  // the test reports by hand
  // The payload is the old count followed by the new one.
  Send(kGuid, kKovanMsgViewCount, {0, 1});
  EXPECT_EQ(trigger->GetReportedCount(), 1);
  // The report of 1 to 0 is lost; the next, 0 to 1, still leaves the machine at one view.
  Send(kGuid, kKovanMsgViewCount, {0, 1});
  EXPECT_EQ(trigger->GetReportedCount(), 1);
  Send(kGuid, kKovanMsgViewCount, {1, 0});
  EXPECT_EQ(trigger->GetReportedCount(), 0);
  // Each of these is refused for another reason: a count that is too large, a missing word, and an
  // old count that is -1 when read as signed. The stored 0 shows that none was taken.
  Send(kGuid, kKovanMsgViewCount, {0, 9});
  Send(kGuid, kKovanMsgViewCount, {0});
  Send(kGuid, kKovanMsgViewCount, {0xFFFFFFFFu, 1});
  EXPECT_EQ(trigger->GetReportedCount(), 0);
  EXPECT_EQ(trigger->GetRefusedReports(), 3u);
}

TEST_F(Kovan_ViewTriggerTest, TheRecordWritesItsRangesInOrderAndTheSettingsTravelIn56Bytes) {
  Kovan_ViewTriggerRecordDesc desc = Desc();
  desc.m_fFar = 2.0f;
  desc.m_fNear = 8.0f;
  desc.m_fConeMin = 0.9f;
  desc.m_fConeMax = 0.1f;
  auto* trigger = Create<Kovan_ViewTriggerEntity>(&Kovan_ViewTriggerEntity_Create, kGuid,
                                                  Kovan_ViewTriggerRecord_Write(desc));
  // Far and near, and the two cone limits, were given the wrong way round; the trigger writes them
  // in order, and comparing the whole record shows that the other fields come back unchanged.
  Kovan_ViewTriggerRecordDesc ordered = desc;
  ordered.m_fFar = 8.0f;
  ordered.m_fNear = 2.0f;
  ordered.m_fConeMin = 0.1f;
  ordered.m_fConeMax = 0.9f;
  EXPECT_EQ(Written(*trigger), Kovan_ViewTriggerRecord_Write(ordered));

  uint8_t payload[kKovanViewTriggerSettingsSize] = {};
  Kovan_ViewTriggerSettings sent = trigger->BuildSettings();
  // The flags are set by hand, so that a decode which left them at 0 would be noticed.
  sent.m_uClientFlags = kKovanViewClientOcclusion | kKovanViewClientZoom;
  Kovan_ViewTriggerSettings_Encode(sent, payload);
  Kovan_ViewTriggerSettings received;
  ASSERT_TRUE(Kovan_ViewTriggerSettings_Decode(payload, sizeof(payload), &received));
  EXPECT_EQ(received.m_fFar, sent.m_fFar);
  EXPECT_EQ(received.m_xPoint.z, kPoint.z);
  EXPECT_EQ(received.m_uClientFlags, sent.m_uClientFlags);
  EXPECT_FALSE(Kovan_ViewTriggerSettings_Decode(payload, sizeof(payload) - 1, &received));
}

}  // namespace
