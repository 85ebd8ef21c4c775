// Running full-screen effects: envelopes on the real frame time, exclusivity, render order
// and regions, and the scissor rectangle on the device.

#include <vector>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "engine/render/fsfx/Kovan_PC_FsfxScissor.h"
#include "platform/kernel/Kovan_Timer.h"
#include "tests/render/fsfx/fsfx_fixture.h"

namespace {

// Follows full-screen effects from their definitions to the passes drawn. A case loads definitions
// under the short hashes here, starts effects on the list of owner 7, steps the fades with Update
// and reads the weights from the entries. An effect needs its definition before it starts, and a
// weight set by a start shows only after an update. The render cases add a real device and put a
// recorder in place of the gamma pass, so that order, weight and scissor state can be read back.
constexpr uint32_t kA = 0xA1;
constexpr uint32_t kB = 0xB2;
constexpr uint32_t kC = 0xC3;

class FsfxActiveListTest : public FsfxFixture {
 protected:
  void SetUp() override {
    FsfxFixture::SetUp();
    list_ = Kovan_Fsfx_CreateActiveList(7);
    ASSERT_NE(list_, nullptr);
  }
  // With no region given, the one from the plain definition stays. A region is four floats and is
  // copied as such.
  void Define(uint32_t hash, int32_t priority, bool exclusive, const float* region = nullptr) {
    Kovan_FsfxDefinitionDesc desc = FsfxPlainDefinition(hash, priority, exclusive);
    if (region != nullptr) std::copy(region, region + 4, desc.m_afRegion);
    ASSERT_NE(LoadDefinition(desc), nullptr);
  }
  float Weight(uint32_t hash) const {
    // -1 tells a missing entry from one that is there with weight 0.
    const Kovan_Fsfx_Entry* entry = list_->FindEntry(hash);
    return entry != nullptr ? entry->fade.current : -1.0f;
  }

  Kovan_Fsfx_ActiveList* list_ = nullptr;
};

TEST_F(FsfxActiveListTest, OneListPerOwner) {
  // An owner that already has a list gets null and keeps the list it has.
  EXPECT_EQ(Kovan_Fsfx_CreateActiveList(7), nullptr);
  EXPECT_EQ(Kovan_Fsfx_FindActiveList(7), list_);
  Kovan_Fsfx_ActiveList* other = Kovan_Fsfx_CreateActiveList(8);
  ASSERT_NE(other, nullptr);
  Kovan_Fsfx_DestroyActiveList(other);
  EXPECT_EQ(Kovan_Fsfx_FindActiveList(8), nullptr);
}

TEST_F(FsfxActiveListTest, StartEffectReachesItsWeightOverTheFadeTime) {
  Define(kA, 5, false);
  // With a fade time of 0 the weight is reached in the next update, however short the step.
  list_->StartEffect(kA, 1.0f, 0.0f);
  list_->Update(0.016f);
  EXPECT_FLOAT_EQ(Weight(kA), 1.0f);
  list_->StartEffect(kA, 0.0f, 0.0f);
  list_->Update(0.016f);
  ASSERT_FLOAT_EQ(Weight(kA), 0.0f);
  // From 0 to 1 in two seconds: one second gives half.
  list_->StartEffect(kA, 1.0f, 2.0f);
  list_->Update(1.0f);
  EXPECT_FLOAT_EQ(Weight(kA), 0.5f);
}

TEST_F(FsfxActiveListTest, EnvelopeRampsHoldsFadesAndSettles) {
  Define(kA, 5, false);
  // Peak weight 1, final weight 0, then one second up, two held and one down. In steps of 0.5 the
  // ramp gives 0.5 and 1, the hold lasts until 3.0, and 3.5 is halfway down. At 4.0 the envelope
  // ends with the weight still 0.5, and 4.5 brings the 0.
  list_->StartEnvelope(kA, 1.0f, 0.0f, 1.0f, 2.0f, 1.0f);
  // The step that passes the end settles and keeps the weight it had; the next gives the
  // final weight.
  const float expected[] = {0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.0f, 0.0f};
  for (float weight : expected) {
    list_->Update(0.5f);
    EXPECT_FLOAT_EQ(Weight(kA), weight);
  }
}

TEST_F(FsfxActiveListTest, FadesRunOnTheRealFrameTimeWhileTheGameIsPaused) {
  // Static, so that the lambdas can use it without a capture and stay convertible to plain
  // function pointers.
  static int64_t s_iTicks = 0;
  static const Kovan_Timer_Source kSource = {[](int64_t* ticks) {
                                               *ticks = s_iTicks;
                                               return true;
                                             },
                                             [](int64_t) { return true; }};
  // The fake source goes in before the clock starts, so that its first reading already comes from
  // s_iTicks.
  Kovan_Timer_SetSource(&kSource);
  Kovan_Time_Init();
  Kovan_Time_SetPaused(true);
  Define(kA, 5, false);
  list_->StartEffect(kA, 1.0f, 2.0f);
  // One second passes on the timer and none in the game. Half of the two-second fade shows that
  // the effects follow the timer.
  s_iTicks += kKovanTimerTicksPerSecond;
  Kovan_Time_UpdateFrame();
  Kovan_Fsfx_UpdateAll();
  // Read before the clock and the source are put back, so that the checks come after the clean-up.
  const float weight = Weight(kA);
  Kovan_Time_SetPaused(false);
  Kovan_Time_Shutdown();
  Kovan_Timer_SetSource(nullptr);
  EXPECT_EQ(Kovan_Time_GetClock().gameDelta, 0.0f);
  EXPECT_FLOAT_EQ(weight, 0.5f);
}

TEST_F(FsfxActiveListTest, AnExclusiveStartSilencesTheOtherExclusiveEffects) {
  Define(kA, 5, true);
  Define(kB, 5, true);
  Define(kC, 5, false);
  for (uint32_t hash : {kA, kC}) list_->StartEffect(hash, 1.0f, 0.0f);
  list_->Update(0.1f);
  list_->StartEffect(kB, 0.0f, 0.0f);  // weight 0 leaves the others alone
  EXPECT_FLOAT_EQ(Weight(kA), 1.0f);
  list_->StartEffect(kB, 1.0f, 2.0f);
  // The other exclusive effect drops to 0 in the start call itself, with no update between and
  // although the new one takes two seconds to fade in. The effect that is not exclusive keeps its
  // weight.
  EXPECT_FLOAT_EQ(Weight(kA), 0.0f);
  EXPECT_FLOAT_EQ(Weight(kC), 1.0f);
  list_->Update(1.0f);
  EXPECT_FLOAT_EQ(Weight(kB), 0.5f);  // restarted from 0
  EXPECT_FLOAT_EQ(Weight(kA), 0.0f);
}

TEST_F(FsfxActiveListTest, StartsWithoutADefinitionDoNothingAndStopsWithoutAnEntryGiveNull) {
  list_->StartEffect(kA, 1.0f, 0.0f);
  list_->StartEnvelope(kA, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f);
  // A start without a definition must not leave an empty entry behind.
  EXPECT_EQ(list_->FindEntry(kA), nullptr);
  Define(kA, 5, false);
  EXPECT_EQ(list_->StopEffect(kA), nullptr);
  list_->StartEffect(kA, 1.0f, 0.0f);
  list_->Update(0.1f);
  // A stop sets the weight to 0 at once but keeps the entry; StopAll below removes it.
  EXPECT_NE(list_->StopEffect(kA), nullptr);
  EXPECT_FLOAT_EQ(Weight(kA), 0.0f);
  Kovan_Fsfx_StopAll();
  EXPECT_EQ(list_->FindEntry(kA), nullptr);
}

TEST_F(FsfxActiveListTest, RestartTakesTheDefinitionsRegionAndFullWeight) {
  const float region[4] = {0.5f, 0.75f, 1.0f, 1.0f};
  Define(kA, 5, false, region);
  // No definition was loaded under this hash, so there is nothing to restart.
  EXPECT_FALSE(list_->RestartEffect(kB));
  list_->StartEnvelope(kA, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f);  // an envelope's entry covers the screen
  EXPECT_FLOAT_EQ(list_->FindEntry(kA)->region[2], 1.0f);
  ASSERT_TRUE(list_->RestartEffect(kA));
  list_->Update(0.016f);
  const Kovan_Fsfx_Entry* entry = list_->FindEntry(kA);
  EXPECT_FLOAT_EQ(entry->fade.current, 1.0f);
  EXPECT_FLOAT_EQ(entry->region[0], 0.5f);
  // A definition gives its region as left, top, right and bottom, while an entry holds left, top,
  // width and height: 1 - 0.5 = 0.5 and 1 - 0.75 = 0.25.
  EXPECT_FLOAT_EQ(entry->region[2], 0.5f);
  EXPECT_FLOAT_EQ(entry->region[3], 0.25f);
}

TEST_F(FsfxActiveListTest, RenderOrderFollowsPriorityAndPutsReleasedDefinitionsLast) {
  Define(kA, 7, false);
  Define(kB, 3, false);
  for (uint32_t hash : {kA, kB}) list_->StartEffect(hash, 1.0f, 0.0f);
  // The lower priority number comes first, so 3 is drawn before 7 although it was started later.
  EXPECT_EQ(list_->RenderOrder(), (std::vector<uint32_t>{kB, kA}));
  // The definition loaded after this belongs to the new group, so releasing the group takes away
  // that one alone.
  ASSERT_TRUE(Kovan_ResourceGroup_Begin(Kovan_Hash_NameNoCase("Later"), "Later", 3));
  Define(kC, 1, false);
  list_->StartEffect(kC, 1.0f, 0.0f);
  ASSERT_TRUE(Kovan_ResourceGroup_Release(Kovan_Hash_NameNoCase("Later")));
  // The entry of the released definition stays, after the others, and lookups of the
  // others still find their own entries.
  EXPECT_EQ(list_->RenderOrder(), (std::vector<uint32_t>{kB, kA, kC}));
  list_->StartEffect(kA, 0.25f, 0.0f);
  list_->Update(0.1f);
  EXPECT_FLOAT_EQ(Weight(kA), 0.25f);
  EXPECT_FLOAT_EQ(Weight(kB), 1.0f);
}

TEST(FsfxScissor, RegionBecomesTheDevicesRectangle) {
  struct Case {
    float region[4];
    RECT expected;
  };
  // In the last case (0.4998 - 0.5) x 1280 is -0.256, cut to 0, and the left edge is 640; rounding
  // down would give 639. The right edge is that left edge plus the width of 640. Worked out on its
  // own, 0.9998 x 1280 would be cut to 1279.
  const Case cases[] = {
      {{0.25f, 0.25f, 0.75f, 0.75f}, {320, 180, 1280, 720}},
      {{0.0f, 0.0f, 1.0f, 1.0f}, {0, 0, 1280, 720}},
      {{0.5f, 0.0f, 0.5f, 0.5f}, {640, 0, 1280, 360}},
      // Edges a fraction of a pixel before the centre: the negative products are cut toward
      // zero before the halves are added.
      {{0.4998f, 0.4998f, 0.5f, 0.5f}, {640, 360, 1280, 720}},
  };
  for (const Case& c : cases) {
    const RECT r = Kovan_PC_Fsfx_ScissorRect(c.region[0], c.region[1], c.region[2], c.region[3], 1280, 720,
                                             640.0f, 360.0f);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

// The passes a definition draws, in order, with their weights and the scissor state.
struct DrawnPass {
  float gamma;
  float weight;
  RECT scissor;
  DWORD scissorOn;
};
// A global, because the pass callback gets no context to carry a vector in. SetUp empties it, so
// one test does not see the passes of another.
std::vector<DrawnPass> g_axDrawn;

// Reads the scissor state from the device during the pass, since it is off again once rendering
// ends. The cast holds because this is set only as the pass for gamma elements.
void RecordGammaPass(const Kovan_Fsfx_Element& element, float weight) {
  DrawnPass drawn{static_cast<const Kovan_Fsfx_Element_Gamma&>(element).m_fGamma, weight, {}, 0};
  Kovan_PC_GetD3DDevice()->GetScissorRect(&drawn.scissor);
  Kovan_PC_GetD3DDevice()->GetRenderState(D3DRS_SCISSORTESTENABLE, &drawn.scissorOn);
  g_axDrawn.push_back(drawn);
}

class FsfxRenderTest : public FsfxActiveListTest {
 protected:
  void SetUp() override {
    FsfxActiveListTest::SetUp();
    // The options and the switch are shared by the whole program, so both are saved before they
    // are changed and put back in TearDown.
    options_ = Kovan_PC_GetGraphicsOptions();
    switchWas_ = Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchFSFX];
    // The size fixes the expected pixel edges: a quarter of 1280 is 320 and a quarter of 720 is
    // 180.
    Kovan_PC_GetGraphicsOptions().width = 1280;
    Kovan_PC_GetGraphicsOptions().height = 720;
    ASSERT_TRUE(Kovan_PC_CreateDevice());
    Kovan_Fsfx_SetPass(kKovanFsfxGamma, RecordGammaPass);
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchFSFX] = true;
    g_axDrawn.clear();
  }
  void TearDown() override {
    // The recorder comes out first, so that it is no longer the gamma pass when the device goes.
    Kovan_Fsfx_SetPass(kKovanFsfxGamma, nullptr);
    Kovan_PC_RenderShutdown();
    Kovan_PC_GetGraphicsOptions() = options_;
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchFSFX] = switchWas_;
    FsfxActiveListTest::TearDown();
  }
  // The gamma value serves as a label: the recorder reads it back from the element, and the test
  // can tell which effect was drawn. The element's body is that one float.
  void DefineGamma(uint32_t hash, int32_t priority, float gamma, const float* region = nullptr) {
    Kovan_FsfxDefinitionDesc desc = FsfxPlainDefinition(hash, priority, false);
    if (region != nullptr) std::copy(region, region + 4, desc.m_afRegion);
    Kovan_ByteWriter body;
    body.F32(gamma);
    Kovan_FsfxElementDesc element;
    element.m_iType = kKovanFsfxGamma;
    element.m_xBody = body.Bytes();
    desc.m_axElements = {element};
    ASSERT_NE(LoadDefinition(desc), nullptr);
  }
  DWORD ScissorOn() {
    DWORD on = 0;
    Kovan_PC_GetD3DDevice()->GetRenderState(D3DRS_SCISSORTESTENABLE, &on);
    return on;
  }

  // What the program had before SetUp, for TearDown to put back.
  Kovan_PC_GraphicsOptions options_;
  bool switchWas_ = false;
};

TEST_F(FsfxRenderTest, EffectsDrawByPriorityInTheirRegionsAndTheScissorGoesOffAfter) {
  const float corner[4] = {0.25f, 0.25f, 1.0f, 1.0f};
  DefineGamma(kA, 7, 7.0f);
  DefineGamma(kB, 3, 3.0f, corner);
  DefineGamma(kC, 1, 1.0f);
  list_->StartEffect(kA, 0.5f, 0.0f);
  list_->StartEffect(kB, 1.0f, 0.0f);
  list_->StartEffect(kC, 0.0f, 0.0f);  // weight 0 draws nothing
  list_->Update(0.016f);
  Kovan_Fsfx_RenderAll();
  // Three effects run but two draw. The one with weight 0 would have come first by its priority of
  // 1.
  ASSERT_EQ(g_axDrawn.size(), 2u);
  EXPECT_FLOAT_EQ(g_axDrawn[0].gamma, 3.0f);
  EXPECT_EQ(g_axDrawn[0].scissor.left, 320);
  EXPECT_EQ(g_axDrawn[0].scissor.top, 180);
  EXPECT_EQ(g_axDrawn[0].scissor.right, 1280);
  EXPECT_EQ(g_axDrawn[0].scissor.bottom, 720);
  EXPECT_EQ(g_axDrawn[0].scissorOn, 1u);
  EXPECT_FLOAT_EQ(g_axDrawn[1].gamma, 7.0f);
  EXPECT_FLOAT_EQ(g_axDrawn[1].weight, 0.5f);
  // An effect that covers the screen draws with the scissor off, so the rectangle of the effect
  // before it must not linger.
  EXPECT_EQ(g_axDrawn[1].scissorOn, 0u);
  EXPECT_EQ(ScissorOn(), 0u);
}

TEST_F(FsfxRenderTest, NothingDrawsWhileTheSceneSwitchIsOffOrTheElementIsDisabled) {
  DefineGamma(kA, 5, 2.0f);
  list_->StartEffect(kA, 1.0f, 0.0f);
  list_->Update(0.016f);
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchFSFX] = false;
  Kovan_Fsfx_RenderAll();
  EXPECT_TRUE(g_axDrawn.empty());
  // The switch goes back on, so that the second check rests on the element's mask alone.
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchFSFX] = true;
  // Changes the loaded definition in place; the running entry is left as it was, with weight 1.
  Kovan_Fsfx_FindDefinition(kA)->m_axElements[0]->m_uEnableMask = 2;
  Kovan_Fsfx_RenderAll();
  EXPECT_TRUE(g_axDrawn.empty());
}

}  // namespace
