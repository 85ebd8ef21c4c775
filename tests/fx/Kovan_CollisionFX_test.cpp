// The collision effects: pairs keyed by the two objects, one event per pair and frame,
// the linger and the sweep, slides that start late and stop soon, the state of message
// 175 and how a receiving machine copies it, on an injected clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/math/Kovan_Random.h"
#include "engine/fx/Kovan_CollisionFX_Message.h"
#include "engine/fx/Kovan_CollisionFX_System.h"
#include "engine/fx/Kovan_Decal.h"
#include "engine/fx/Kovan_DecalRender.h"
#include "engine/fx/Kovan_FXNetCodec.h"
#include "engine/physics/dynamics/Kovan_Physics_CollisionFX_Report.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

// The clock the system reads through the fixture's time source: the current time, then the frame's
// step. Tests move only the time, except the one that sets the step to 0 for a paused frame.
Kovan_CollisionFX_Time g_xTime{10.0f, 0.05f};
// What the probes were asked to do, in order, so that a test can compare whole sequences, deletion
// included.
std::vector<std::string> g_calls;
int32_t g_iMade = 0;
bool g_bFactoryDeclines = false;
// Given to a probe when it is made; a change affects only the effects made afterwards.
uint32_t g_uConfiguration = 0;

// An effect without parts that records what the system asks of it.
class ProbeEffect : public Kovan_CollisionFX_Effect {
 public:
  explicit ProbeEffect(uint32_t configuration) : Kovan_CollisionFX_Effect(configuration) {}
  ~ProbeEffect() override { g_calls.push_back("delete"); }
  // Each override logs the call and then runs the base version, so the state bits that the tests
  // query are still kept by the real effect.
  void Start(const Kovan_CollisionFX_Contact& contact) override {
    g_calls.push_back("start");
    Kovan_CollisionFX_Effect::Start(contact);
  }
  void Update(const Kovan_CollisionFX_Contact& contact) override {
    g_calls.push_back("update");
    Kovan_CollisionFX_Effect::Update(contact);
  }
  void Stop(bool instant) override {
    g_calls.push_back(instant ? "stop at once" : "stop");
    Kovan_CollisionFX_Effect::Stop(instant);
  }
};

// Counts only the effects it really makes. The caller takes ownership: the system deletes the
// probe, which the log shows. Null means that the contact gets no effect.
Kovan_CollisionFX_Effect* MakeProbe(const Kovan_CollisionFX_Contact&, int32_t) {
  if (g_bFactoryDeclines) return nullptr;
  ++g_iMade;
  return new ProbeEffect(g_uConfiguration);
}

bool ServerHandler(Kovan_Message*) { return true; }

// A contact at a fixed point between two objects, where object 0 is the world. The default
// velocity of 3 along +y runs straight into a floor whose normal is -y.
Kovan_CollisionFX_Contact Contact(uint32_t a, uint32_t b, Kovan_Vector3 velocity = {0.0f, 3.0f, 0.0f}) {
  Kovan_CollisionFX_Contact contact;
  contact.m_xPosition = {1.0f, 2.0f, 3.0f};
  contact.m_xVelocity = velocity;
  contact.m_uObjectA = a;
  contact.m_uObjectB = b;
  return contact;
}

// Runs the system on the injected clock with probe effects and a host session. Every global that a
// test may change is set again in SetUp, so no test depends on the one before it.
class CollisionFXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_xTime = {10.0f, 0.05f};
    g_calls.clear();
    g_iMade = 0;
    g_bFactoryDeclines = false;
    g_uConfiguration = 0;
    Kovan_CollisionFX_SetTimeSource([] { return g_xTime; });
    Kovan_CollisionFX_SetEffectFactory(MakeProbe);
    Kovan_CollisionFX_SetSettings({});
    Kovan_CollisionFX_Init();
    StartSession(true);
  }
  // Reset comes first, so that the remaining effects are stopped and deleted while the test's
  // clock and factory are still installed.
  void TearDown() override {
    Kovan_CollisionFX_Reset();
    Kovan_CollisionFX_SetEffectFactory(nullptr);
    Kovan_CollisionFX_SetTimeSource(nullptr);
    Kovan_CollisionFX_SetSettings({});
    Kovan_Physics_ReleaseImpactReports();
    Kovan_Net_SessionEnd();
  }
  // Ends any running session first, so a test or a derived fixture can switch between host and
  // client halfway. Only the host gets a server handler.
  static void StartSession(bool host) {
    Kovan_Net_SessionEnd();
    Kovan_NetSessionSettings settings;
    settings.m_bHost = host;
    settings.m_pfnServerHandler = host ? ServerHandler : nullptr;
    ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  }
  static void Advance(float seconds) { g_xTime.m_fNow += seconds; }
  // Empties the physics reports before the update, so that the update sees no new contacts and
  // only the ageing of pairs and slides is observed.
  static void Sweep() {
    Kovan_Physics_FreeImpactReports();
    Kovan_CollisionFX_Update();
  }
  static void EnableSlides() {
    Kovan_CollisionFX_Settings settings;
    settings.m_bGlancingEnabled = true;
    Kovan_CollisionFX_SetSettings(settings);
  }
};

TEST_F(CollisionFXTest, APairIsOneEventAFrameWhicheverWayRoundItIsReported) {
  Kovan_CollisionFX_HandleContact(Contact(100010, 100011), kKovanCollisionFXImpact, false);
  Kovan_CollisionFX_HandleContact(Contact(100011, 100010), kKovanCollisionFXImpact, false);  // same frame
  // The second report is dropped entirely: it makes no second pair and does not even update the
  // first within the same frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"start"}));
  ASSERT_NE(Kovan_CollisionFX_FindPair(100010, 100011, kKovanCollisionFXImpact), nullptr);
  // An impact's ids are ordered with the larger as key A, which is why both ways round meet in one
  // pair.
  EXPECT_EQ(Kovan_CollisionFX_FindPair(100010, 100011, kKovanCollisionFXImpact)->m_uKeyA, 100011u);

  Advance(0.05f);
  Kovan_CollisionFX_HandleContact(Contact(100011, 100010), kKovanCollisionFXImpact, false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"start", "update"}));
  EXPECT_EQ(Kovan_CollisionFX_PairCount(), 1u);

  // A ray hit keeps its order: the other way round is another pair.
  Kovan_CollisionFX_HandleContact(Contact(5, 7), kKovanCollisionFXRayHit, false);
  Kovan_CollisionFX_HandleContact(Contact(7, 5), kKovanCollisionFXRayHit, false);
  EXPECT_EQ(Kovan_CollisionFX_PairCount(), 3u);
  EXPECT_EQ(g_iMade, 3);
}

Kovan_CollisionFX_Contact g_xLastMade;
// Copies the contact, so the test can inspect it after the report has returned, and leaves the
// making and counting to MakeProbe.
Kovan_CollisionFX_Effect* RecordContact(const Kovan_CollisionFX_Contact& contact, int32_t kind) {
  g_xLastMade = contact;
  return MakeProbe(contact, kind);
}

TEST_F(CollisionFXTest, ARayHitIsAContactAtItsPointWithTheWorldOrTheEntityStruck) {
  Kovan_CollisionFX_SetEffectFactory(RecordContact);
  Kovan_CollisionFX_RayHit hit;
  hit.m_xOrigin = {1.0f, -2.0f, 0.0f};
  hit.m_xDirection = {0.0f, 1.0f, 0.0f};
  hit.m_fDistance = 2.0f;
  hit.m_bWorld = true;
  hit.m_uEntity = 555;  // ignored for the world
  hit.m_uSurface = 0x30002;
  Kovan_CollisionFX_ReportRayHit(hit, 100010, {0.0f, 4.0f, 0.0f}, kKovanCollisionFXRayHit, false);
  ASSERT_EQ(g_iMade, 1);
  // The contact lies at origin plus direction times distance: -2 + 1 * 2 = 0.
  EXPECT_FLOAT_EQ(g_xLastMade.m_xPosition.y, 0.0f);
  EXPECT_EQ(g_xLastMade.m_uObjectB, 0u);
  EXPECT_EQ(g_xLastMade.m_uSurface, 0x30002u);
  EXPECT_NE(Kovan_CollisionFX_FindPair(100010, 0, kKovanCollisionFXRayHit), nullptr);

  hit.m_bWorld = false;
  Kovan_CollisionFX_ReportRayHit(hit, 100010, {0.0f, 4.0f, 0.0f}, kKovanCollisionFXRayHit, false);
  ASSERT_EQ(g_iMade, 2);
  // A hit on an entity is filed under the entity's id, and the surface is passed on as 0 although
  // the hit still carries 0x30002.
  EXPECT_EQ(g_xLastMade.m_uObjectB, 555u);
  EXPECT_EQ(g_xLastMade.m_uSurface, 0u);
  hit.m_uEntity = 0;  // struck nothing that has an id
  // Uses a new object, 100012, so that the missing effect comes from the missing entity and not
  // from the rule of one event per pair and frame. Id 0 without m_bWorld must not pass for the
  // world.
  Kovan_CollisionFX_ReportRayHit(hit, 100012, {0.0f, 4.0f, 0.0f}, kKovanCollisionFXRayHit, false);
  EXPECT_EQ(g_iMade, 2);
}

TEST_F(CollisionFXTest, APairLingersTwoSecondsAfterItsLastContactThenGoesAtTheSweep) {
  Kovan_CollisionFX_HandleContact(Contact(100010, 0), kKovanCollisionFXImpact, false);
  // The sweep is due when the first pair runs out: contact at 10 plus 2 seconds of linger.
  EXPECT_FLOAT_EQ(Kovan_CollisionFX_GetSweepTime(), 12.0f);
  Advance(1.0f);
  Kovan_CollisionFX_HandleContact(Contact(100010, 0), kKovanCollisionFXImpact, false);
  // The second contact at 11 moved the expiry to 13. The clock now stands at 12.99, so the pair is
  // kept; the next hundredth brings it to 13 and the pair goes.
  Advance(1.99f);
  Sweep();
  EXPECT_EQ(Kovan_CollisionFX_PairCount(), 1u);
  Advance(0.01f);
  Sweep();
  EXPECT_EQ(Kovan_CollisionFX_PairCount(), 0u);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"start", "update", "stop", "delete"}));
  // With no pair left the sweep time returns to a value far beyond any game time.
  EXPECT_FLOAT_EQ(Kovan_CollisionFX_GetSweepTime(), 1e30f);
}

TEST_F(CollisionFXTest, NothingIsRecordedWhenTheFactoryDeclinesAndNothingRunsOnAStillFrame) {
  g_bFactoryDeclines = true;
  Kovan_CollisionFX_HandleContact(Contact(100010, 0), kKovanCollisionFXImpact, false);
  EXPECT_EQ(Kovan_CollisionFX_PairCount(), 0u);

  g_bFactoryDeclines = false;
  // Still the same frame as the declined contact. As that one left no pair behind, it does not
  // block this one.
  Kovan_CollisionFX_HandleContact(Contact(100010, 0), kKovanCollisionFXImpact, false);
  // Well past the two seconds of linger, so only the zero step keeps the pair alive.
  Advance(5.0f);
  g_xTime.m_fStep = 0.0f;  // paused: the sweep waits
  Sweep();
  EXPECT_EQ(Kovan_CollisionFX_PairCount(), 1u);
}

TEST_F(CollisionFXTest, RemovingAndResettingStopAndDeleteTheEffects) {
  Kovan_CollisionFX_HandleContact(Contact(100010, 0), kKovanCollisionFXImpact, false);
  Kovan_CollisionFX_HandleContact(Contact(100010, 100011), kKovanCollisionFXImpact, false);
  Kovan_CollisionFX_HandleContact(Contact(100012, 0), kKovanCollisionFXImpact, false);
  g_calls.clear();
  // Both ids are in the table, but not paired with each other, so nothing is removed and false
  // comes back.
  EXPECT_FALSE(Kovan_CollisionFX_RemovePair(100010, 100012, kKovanCollisionFXImpact, true));
  // Given the other way round than it was reported; the lookup orders an impact's ids itself.
  EXPECT_TRUE(Kovan_CollisionFX_RemovePair(0, 100012, kKovanCollisionFXImpact, true));
  // Takes out every pair the object is part of, on either side: it is key A against the world and
  // key B against the larger 100011. False asks for a gradual stop, hence the plain "stop"
  // entries.
  Kovan_CollisionFX_RemoveObject(100010, false);
  EXPECT_EQ(Kovan_CollisionFX_PairCount(), 0u);
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"stop at once", "delete", "stop", "delete", "stop", "delete"}));

  Kovan_CollisionFX_HandleContact(Contact(100010, 0), kKovanCollisionFXImpact, false);
  g_calls.clear();
  Kovan_CollisionFX_Reset();
  // Reset does not let effects run out: it stops them at once before deleting them.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"stop at once", "delete"}));
  EXPECT_EQ(Kovan_CollisionFX_PairCount(), 0u);
}

TEST_F(CollisionFXTest, TheFramesReportsAreSortedBySpeedAndAngle) {
  // `slides` is the glancing setting for the case, `made` whether the factory makes an effect. The
  // floor's normal is -y, so the y part of the velocity goes into the floor and the x part along
  // it: 2.0 against 0.1 is about 3 degrees, 1.0 against 0.27 about 15.
  const struct {
    const char* what;
    Kovan_Vector4 velocity;
    bool slides;
    bool made;
  } cases[] = {
      {"straight into the floor", {0.0f, 2.0f, 0.0f, 0.0f}, false, true},
      {"too slow", {0.0f, 0.4f, 0.0f, 0.0f}, false, false},
      {"along the floor with slides off", {2.0f, 0.1f, 0.0f, 0.0f}, false, false},
      {"along the floor with slides on", {2.0f, 0.1f, 0.0f, 0.0f}, true, false},  // a streak begins
      {"at 15 degrees is not glancing", {1.0f, 0.27f, 0.0f, 0.0f}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the pair of the previous case. All cases use the same objects, so a leftover pair or
    // streak would change the result.
    Kovan_CollisionFX_Reset();
    Kovan_CollisionFX_Settings settings;
    settings.m_bGlancingEnabled = c.slides;
    Kovan_CollisionFX_SetSettings(settings);
    g_iMade = 0;
    Kovan_Physics_FreeImpactReports();
    Kovan_Physics_ReportEnvironmentImpact({0.0f, 0.0f, 0.0f, 1.0f}, c.velocity, {0.0f, -1.0f, 0.0f, 0.0f},
                                          100010, 0x10002);
    Advance(0.05f);
    Kovan_CollisionFX_Update();
    EXPECT_EQ(g_iMade, c.made ? 1 : 0);
    // A streak keeps a pair of its own before any effect exists, so the case with slides on counts
    // one pair while the factory has made nothing.
    EXPECT_EQ(Kovan_CollisionFX_PairCount(), c.made || c.slides ? 1u : 0u);
  }
}

TEST_F(CollisionFXTest, ASlideStartsAfterHalfASecondAndStopsWhenItsReportsEnd) {
  EnableSlides();
  const Kovan_CollisionFX_Contact scrape = Contact(100010, 0);
  const float start = g_xTime.m_fNow;
  // Reports come every hundredth of a second, the last one at 0.48, just short of the half second
  // at which a slide starts.
  for (int frame = 0; frame < 49; ++frame) {  // 0.00 .. 0.48 s
    Kovan_CollisionFX_HandleContact(scrape, kKovanCollisionFXGlancingKind, false);
    Sweep();
    Advance(0.01f);
  }
  EXPECT_EQ(g_iMade, 0);
  // Set outright instead of advanced, so that the rounding of 49 small additions cannot shift the
  // time off the limit.
  g_xTime.m_fNow = start + 0.5f;
  Kovan_CollisionFX_HandleContact(scrape, kKovanCollisionFXGlancingKind, false);
  ASSERT_EQ(g_iMade, 1);
  const Kovan_CollisionFX_Pair* pair = Kovan_CollisionFX_FindPair(100010, 0, kKovanCollisionFXGlancingKind);
  ASSERT_NE(pair, nullptr);
  EXPECT_TRUE(pair->m_pEffect->Has(kKovanCollisionFXGlancing | kKovanCollisionFXActive));

  g_calls.clear();
  // The last report came at 0.5, so this is 0.39 seconds of silence: not enough to stop the slide.
  g_xTime.m_fNow = start + 0.89f;
  Sweep();
  EXPECT_TRUE(g_calls.empty());
  g_xTime.m_fNow = start + 0.9f;  // 0.4 s after the last report
  Sweep();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"stop"}));
  EXPECT_EQ(Kovan_CollisionFX_PairCount(), 1u);  // the pair stays for its linger
}

TEST_F(CollisionFXTest, ReportsAQuarterSecondApartNeverStartASlide) {
  EnableSlides();
  // Twelve reports span 2.75 seconds, far more than the half second a slide needs, yet no effect
  // is made: reports this far apart do not add up to one streak. Each one still renews the linger,
  // so the pair stays in the table.
  for (int report = 0; report < 12; ++report) {
    Kovan_CollisionFX_HandleContact(Contact(100010, 0), kKovanCollisionFXGlancingKind, false);
    Advance(0.25f);
    Sweep();
  }
  EXPECT_EQ(g_iMade, 0);
  EXPECT_EQ(Kovan_CollisionFX_PairCount(), 1u);
}

TEST_F(CollisionFXTest, ChangesLeaveInMessagesOfAtMost32AndKeepTheirBitsUntilSent) {
  // Forty pairs, eight more than one message can hold.
  for (uint32_t i = 0; i < 40; ++i)
    Kovan_CollisionFX_HandleContact(Contact(100100 + i, 0), kKovanCollisionFXImpact, false);
  for (uint32_t i = 0; i < 40; ++i)
    Kovan_CollisionFX_FindPair(100100 + i, 0, 0)->m_pEffect->SetState(kKovanCollisionFXMoved, true);

  // Taking the changes clears the change bits of the effects that were taken and of no others, so
  // the remaining 8 of the 40 still show as moved.
  const std::vector<Kovan_CollisionFX_Entry> first = Kovan_CollisionFX_TakeChanges();
  ASSERT_EQ(first.size(), 32u);
  uint32_t stillChanged = 0;
  for (uint32_t i = 0; i < 40; ++i) {
    if (Kovan_CollisionFX_FindPair(100100 + i, 0, 0)->m_pEffect->Has(kKovanCollisionFXMoved)) ++stillChanged;
  }
  EXPECT_EQ(stillChanged, 8u);
  const std::vector<uint8_t> payload = Kovan_CollisionFXMessage_Write(first);
  EXPECT_EQ(Kovan_CollisionFXMessage_Read(payload.data(), static_cast<uint32_t>(payload.size())).size(), 32u);

  // The table's first 32 again, then nothing else changed: the next message carries the
  // first 32 as plain refreshes.
  const std::vector<Kovan_CollisionFX_Entry> second = Kovan_CollisionFX_TakeChanges();
  ASSERT_EQ(second.size(), 32u);
  // The first take already cleared this effect's change bits, so its entry now only says that the
  // effect is still there.
  EXPECT_EQ(second[0].m_uState & kKovanCollisionFXChangeBits, 0u);
}

TEST_F(CollisionFXTest, LocalOnlyAndStoppedEffectsAreNotSent) {
  // Must be set before the contact, because the factory hands the configuration to the effect as
  // it makes it.
  g_uConfiguration = kKovanCollisionFXLocalOnly;
  Kovan_CollisionFX_HandleContact(Contact(100010, 0), kKovanCollisionFXImpact, false);
  g_uConfiguration = 0;
  Kovan_CollisionFX_HandleContact(Contact(100011, 0), kKovanCollisionFXImpact, false);
  Kovan_CollisionFX_HandleContact(Contact(100012, 0), kKovanCollisionFXImpact, false);
  // Stops all three effects but keeps their pairs, so the next contact of 100012 finds its pair
  // and does not start a new effect.
  Kovan_CollisionFX_StopAll(true);
  Advance(0.05f);
  Kovan_CollisionFX_HandleContact(Contact(100012, 0), kKovanCollisionFXImpact,
                                  false);  // updated, not restarted
  // The active bit is set by hand to make 100012 count as running again. 100011 stays stopped and
  // 100010 is local only, which leaves a single entry to send.
  Kovan_CollisionFX_FindPair(100012, 0, 0)->m_pEffect->SetState(kKovanCollisionFXActive, true);
  const std::vector<Kovan_CollisionFX_Entry> entries = Kovan_CollisionFX_TakeChanges();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].m_uKeyA, 100012u);
}

// A floor of two triangles facing up (-y) under the origin, for the impacts' decals.
void GiveFloor(const float (&)[6], std::vector<Kovan_DecalTriangle>* out) {
  *out = {{{{-2.0f, 0.0f, -2.0f}, {2.0f, 0.0f, -2.0f}, {2.0f, 0.0f, 2.0f}}},
          {{{-2.0f, 0.0f, -2.0f}, {2.0f, 0.0f, 2.0f}, {-2.0f, 0.0f, 2.0f}}}};
}

TEST_F(CollisionFXTest, AnImpactOnTheWorldMarksItUnlessTheVelocityGivesNoDirectionAcrossIt) {
  constexpr uint32_t kSet = 7, kMaterialId = 40;
  // A fixed seed makes whatever the decals draw from the global generator the same on each run; it
  // is reset at the end for the tests that follow.
  Kovan_Random_Global().Seed(0x5eed);
  // Replaces the level's geometry by the two floor triangles, which are handed out whatever box is
  // asked for.
  Kovan_Decal_SetTriangleSource(GiveFloor);
  Kovan_DecalFile file;
  Kovan_DecalFileMaterial material;
  material.m_uId = kMaterialId;
  material.m_xMaterial.m_iCapacity = 4;
  material.m_bFades = false;
  file.m_axMaterials.push_back(material);
  Kovan_DecalFileSet set;
  set.m_uMaterialId = kMaterialId;
  set.m_uSetId = kSet;
  Kovan_DecalFileVariant variant;
  variant.m_afRect[2] = variant.m_afRect[3] = 0.5f;
  variant.m_fHalfWidth = variant.m_fHalfHeight = 0.5f;
  // The variant is copied into the set and the set into the file, so each must be filled in before
  // it is added, and the file complete before the tables are set from it.
  set.m_axVariants = {variant};
  file.m_axSets.push_back(set);
  Kovan_Decal_SetTables(file);

  // With kKovanCollisionFXDecalAlongVelocity the mark is turned to the velocity's direction within
  // the surface. On this floor {2, 3, 0} leaves {2, 0, 0}, but {0, 3, 0} is parallel to the normal
  // and leaves nothing, so no mark is made. A contact with another body leaves none either.
  const struct {
    const char* what;
    uint32_t configuration;
    uint32_t objectB;
    Kovan_Vector3 velocity;
    bool marked;
  } cases[] = {
      {"the world", 0, 0, {0.0f, 3.0f, 0.0f}, true},
      {"another body", 0, 100011, {0.0f, 3.0f, 0.0f}, false},
      {"along a slanted velocity", kKovanCollisionFXDecalAlongVelocity, 0, {2.0f, 3.0f, 0.0f}, true},
      {"along a velocity straight into it",
       kKovanCollisionFXDecalAlongVelocity,
       0,
       {0.0f, 3.0f, 0.0f},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the marks of the previous case but not the tables; otherwise an earlier mark would
    // be counted again below.
    Kovan_Decal_ClearDynamic();
    Kovan_CollisionFX_PFXPart particles;
    Kovan_CollisionFX_SoundPart sound;
    Kovan_CollisionFX_DecalPart decal;
    decal.m_uSet = kSet;
    Kovan_CollisionFX_DecalEffect impact(c.configuration | kKovanCollisionFXLocalOnly, particles, sound,
                                         decal);
    Kovan_CollisionFX_Contact contact = Contact(100010, c.objectB, c.velocity);
    // Contact() places its point at {1, 2, 3}; the mark needs a point on the floor.
    contact.m_xPosition = {0.0f, 0.0f, 0.0f};
    impact.Start(contact);
    // The effect runs in all four cases: a missing mark does not keep the impact itself from
    // starting.
    EXPECT_TRUE(impact.Has(kKovanCollisionFXActive));
    // Variant 1 is the one registered above; its material tells where the mark's polygons are
    // counted.
    EXPECT_EQ(Kovan_Decal_LivePolygons(Kovan_Decal_GetVariant(1).m_iMaterial) > 0, c.marked);
  }
  // The fixture knows nothing of decals, so the test itself undoes its source, marks, tables and
  // seed. The marks go before the tables they were made from.
  Kovan_Decal_SetTriangleSource(nullptr);
  Kovan_Decal_Clear();
  Kovan_Decal_FreeTables();
  Kovan_Random_ResetGlobal();
}

// An entry as it looks when an effect has just started: active, with the two start bits that make
// the sound and particle ids travel. A receiving machine needs such an entry to make a copy.
Kovan_CollisionFX_Entry Started(uint32_t a, uint32_t b, int32_t kind) {
  Kovan_CollisionFX_Entry entry;
  entry.m_uKeyA = a;
  entry.m_uKeyB = b;
  entry.m_iKind = kind;
  entry.m_uState =
      kKovanCollisionFXActive | kKovanCollisionFXSoundStarted | kKovanCollisionFXParticlesStarted;
  entry.m_uSound = 0xABCD;
  entry.m_uParticles = 0x1234;
  entry.m_xPosition = {4.0f, -1.5f, 20.0f};
  entry.m_xDirection = {0.0f, -1.0f, 0.0f};
  return entry;
}

// Writes the entries and reads them back, as if they had crossed the network. `bytes` may be null
// when the payload's size does not matter.
std::vector<Kovan_CollisionFX_Entry> RoundTrip(const std::vector<Kovan_CollisionFX_Entry>& entries,
                                               size_t* bytes) {
  const std::vector<uint8_t> payload = Kovan_CollisionFXMessage_Write(entries);
  if (bytes != nullptr) *bytes = payload.size();
  return Kovan_CollisionFXMessage_Read(payload.data(), static_cast<uint32_t>(payload.size()));
}

TEST(CollisionFXMessage, IdsTravelCompactOnlyForALevelGuidAgainstTheWorld) {
  // The compact range runs from 100000 to 116383, which is 16384 ids, as many as 14 bits can
  // number. An id outside it, a second body or a ray hit takes the longer form; the ids arrive
  // unchanged either way.
  const struct {
    uint32_t a, b;
    int32_t kind;
    int32_t kindRead;
    bool compact;
  } cases[] = {
      {116383, 0, 1, 1, true},        // the last compact guid
      {116384, 0, 1, 1, false},       // the next one up is packed
      {100000, 0, 0, 0, true},        // the first
      {99999, 0, 0, 0, false},        // below the range
      {100010, 100011, 0, 0, false},  // two bodies
      {100010, 0, 2, 2, false},       // a ray hit
      {100010, 0, 9, 7, false},       // kinds above 6 travel as 7
      {100010, 0, -3, 0, false},      // negative kinds as 0
  };
  size_t compactBytes = 0;
  // The size of one entry known to be compact is the yardstick, so the test need not fix a byte
  // count.
  RoundTrip({Started(116383, 0, 0)}, &compactBytes);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.kind);
    size_t bytes = 0;
    const std::vector<Kovan_CollisionFX_Entry> read = RoundTrip({Started(c.a, c.b, c.kind)}, &bytes);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].m_uKeyA, c.a);
    EXPECT_EQ(read[0].m_uKeyB, c.b);
    EXPECT_EQ(read[0].m_iKind, c.kindRead);
    if (c.compact) {
      EXPECT_EQ(bytes, compactBytes);
    } else {
      EXPECT_GT(bytes, compactBytes);
    }
  }
}

TEST(CollisionFXMessage, VolumesSpawnFlagsAndPlacesArriveQuantised) {
  const struct {
    float volume;
    float read;
  } volumes[] = {{0.995f, 1.0f}, {0.5f, (64.0f - 0.5f) / 126.0f}, {0.0f, 0.0f}, {1.5f, 1.0f}};
  for (const auto& v : volumes) {
    Kovan_CollisionFX_Entry entry = Started(100010, 0, 0);
    entry.m_fVolume = v.volume;
    entry.m_uSpawnFlags = 0x0107;
    const Kovan_CollisionFX_Entry read = RoundTrip({entry}, nullptr).at(0);
    EXPECT_NEAR(read.m_fVolume, v.read, 1e-5f) << v.volume;
    EXPECT_EQ(read.m_uSound, 0xABCDu);
    EXPECT_EQ(read.m_uParticles, 0x1234u);
    EXPECT_EQ(read.m_uSpawnFlags, 0x0107u);
    // Positions are rounded on the way as well and come back within two hundredths, while a
    // direction along an axis is restored exactly.
    EXPECT_NEAR(read.m_xPosition.x, 4.0f, 0.02f);
    EXPECT_NEAR(read.m_xPosition.y, -1.5f, 0.02f);
    EXPECT_NEAR(read.m_xPosition.z, 20.0f, 0.02f);
    EXPECT_FLOAT_EQ(read.m_xDirection.y, -1.0f);
  }
  EXPECT_NEAR((64.0f - 0.5f) / 126.0f, 0.50397f, 1e-5f);
  EXPECT_EQ(Kovan_Net_QuantiseRange(0.5f, 0.0f, 1.0f, 7), 64u);

  // An entry that only moved carries its bits and position, and no ids of what it plays.
  Kovan_CollisionFX_Entry moved;
  moved.m_uKeyA = 100010;
  moved.m_uState = kKovanCollisionFXMoved | kKovanCollisionFXVolumeChanged;
  moved.m_fVolume = 0.5f;
  moved.m_uSound = 77;
  moved.m_xPosition = {1.0f, 2.0f, 3.0f};
  const Kovan_CollisionFX_Entry read = RoundTrip({moved}, nullptr).at(0);
  EXPECT_EQ(read.m_uState, kKovanCollisionFXMoved | kKovanCollisionFXVolumeChanged);
  // The entry's sound id 77 is dropped because no start bit is set, and the reader leaves 0 in its
  // place. The volume still arrives, as its change bit is set.
  EXPECT_EQ(read.m_uSound, 0u);
  EXPECT_NEAR(read.m_fVolume, 0.50397f, 1e-5f);
  EXPECT_NEAR(read.m_xPosition.z, 3.0f, 0.02f);
}

TEST(CollisionFXMessage, AnEmptyPayloadIsOneAllZeroEntry) {
  // No entries give no bytes at all, yet reading no bytes gives one entry. That entry has no state
  // bits, so it can neither start nor refresh anything.
  EXPECT_TRUE(Kovan_CollisionFXMessage_Write({}).empty());
  for (const uint32_t bytes : {0u, 1u}) {
    const uint8_t zero = 0;
    const std::vector<Kovan_CollisionFX_Entry> read =
        Kovan_CollisionFXMessage_Read(bytes ? &zero : nullptr, bytes);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].m_uState, 0u);
  }
  // A count of 32 with the bytes missing reads 32 entries of zeros, never past the end.
  const uint8_t full = 0xF8;
  // The five high bits of 0xF8 are 31 and a zero byte reads as one entry: the count travels less
  // one, so this byte announces 32.
  EXPECT_EQ(Kovan_CollisionFXMessage_Read(&full, 1).size(), 32u);
}

// The same set-up, but with the session restarted as a client, so effects come from received state
// and not from contacts.
class CollisionFXClientTest : public CollisionFXTest {
 protected:
  void SetUp() override {
    CollisionFXTest::SetUp();
    StartSession(false);
  }
  // `stamp` seconds after the game time the test starts at (other tests move the clock on).
  void Receive(const std::vector<Kovan_CollisionFX_Entry>& entries, float stamp) const {
    const std::vector<uint8_t> payload = Kovan_CollisionFXMessage_Write(entries);
    Kovan_CollisionFX_ReceiveState(payload.data(), static_cast<uint32_t>(payload.size()), m_fStart + stamp);
  }
  // An empty message is passed as null with length 0, which the reader takes for a single entry of
  // zeros.
  void ReceiveEmpty(float stamp) const { Kovan_CollisionFX_ReceiveState(nullptr, 0, m_fStart + stamp); }

  // Read while the fixture object is built, before SetUp. Stamps are relative to it because the
  // message clock is separate from g_xTime and is not reset between tests.
  const float m_fStart = Kovan_Message_GetGameTime();
};

TEST_F(CollisionFXClientTest, StartedEntriesMakeRemoteCopiesAndAnUntouchedCopyStops) {
  Receive({Started(100010, 0, 0), Started(100011, 0, 0)}, 1.0f);
  ASSERT_EQ(Kovan_CollisionFX_PairCount(), 2u);
  const Kovan_CollisionFX_Pair* pair = Kovan_CollisionFX_FindPair(100010, 0, 0);
  ASSERT_NE(pair, nullptr);
  EXPECT_TRUE(pair->m_pEffect->Has(kKovanCollisionFXActive));
  // Copies made from a message follow and orient themselves, although the entry carries neither
  // bit.
  EXPECT_TRUE(pair->m_pEffect->Has(kKovanCollisionFXFollow | kKovanCollisionFXOrient));
  EXPECT_EQ(g_iMade, 0);  // copies, not the game's factory

  // The next message refreshes only the first: the second stops.
  Advance(0.05f);
  Kovan_CollisionFX_Entry refresh = Started(100010, 0, 0);
  // Only the active bit, without the start bits: enough to keep an existing copy running.
  refresh.m_uState = kKovanCollisionFXActive;
  Receive({refresh}, 1.05f);
  EXPECT_TRUE(Kovan_CollisionFX_FindPair(100010, 0, 0)->m_pEffect->Has(kKovanCollisionFXActive));
  // The copy was missing from a newer message, which is how a client learns that an effect has
  // ended on the host.
  EXPECT_FALSE(Kovan_CollisionFX_FindPair(100011, 0, 0)->m_pEffect->Has(kKovanCollisionFXActive));

  // An empty message stops every copy it does not refresh.
  Advance(0.05f);
  ReceiveEmpty(1.1f);
  EXPECT_FALSE(Kovan_CollisionFX_FindPair(100010, 0, 0)->m_pEffect->Has(kKovanCollisionFXActive));
  // Stopped copies keep their pairs until the linger has passed and a sweep removes them.
  EXPECT_EQ(Kovan_CollisionFX_PairCount(), 2u);
}

TEST_F(CollisionFXClientTest, AStaleMessageOnlyRefreshesAndAnEntryWithoutAStartMakesNothing) {
  Receive({Started(100010, 0, 0)}, 2.0f);
  Advance(0.05f);
  Kovan_CollisionFX_Entry moved;
  moved.m_uKeyA = 100011;
  moved.m_uState = kKovanCollisionFXMoved;
  // Stamp 1.5 is older than the 2.0 already received. The known pair is refreshed all the same,
  // while the entry for 100011 has no start bits and so makes no copy.
  Receive({Started(100010, 0, 0), moved}, 1.5f);  // older than the last
  EXPECT_EQ(Kovan_CollisionFX_PairCount(), 1u);
  const Kovan_CollisionFX_Pair* pair = Kovan_CollisionFX_FindPair(100010, 0, 0);
  // The expiry moved from 11.0 to 11.05, which shows that the stale message did refresh it. A copy
  // lingers one second after its last entry, half as long as a pair made by a contact.
  EXPECT_FLOAT_EQ(pair->m_fExpiry, g_xTime.m_fNow + 1.0f);
  EXPECT_TRUE(pair->m_pEffect->Has(kKovanCollisionFXActive));  // a stale message stops nothing
}

TEST_F(CollisionFXClientTest, TheHostIgnoresStateAndTheClientDetectsNoContacts) {
  Kovan_Physics_FreeImpactReports();
  // The same kind of impact makes an effect on the host; on a client the update must not turn it
  // into a pair.
  Kovan_Physics_ReportEnvironmentImpact({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 3.0f, 0.0f, 0.0f},
                                        {0.0f, -1.0f, 0.0f, 0.0f}, 100010, 0x10002);
  Advance(0.05f);
  Kovan_CollisionFX_Update();
  EXPECT_EQ(Kovan_CollisionFX_PairCount(), 0u);

  // Now the roles are swapped: as host, this machine decides the state itself, so a received entry
  // that would start a copy on a client changes nothing.
  StartSession(true);
  Receive({Started(100010, 0, 0)}, 1.0f);
  EXPECT_EQ(Kovan_CollisionFX_PairCount(), 0u);
}

}  // namespace
