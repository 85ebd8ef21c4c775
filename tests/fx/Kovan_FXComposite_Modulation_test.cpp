// Modulation of composite leaves: a modulator's outputs from its curves on the game clock,
// a group asking the modulators its parameters selected (every child past four), and the
// leaves that colour themselves from them (corona, light shaft, projector, light),
// including the once-more plain colour after the modulators go away. The light-shaft,
// projector and light leaves' records filled and moved from their definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/registry/Kovan_StaticRegistrations.h"
#include "engine/fx/Kovan_Corona.h"
#include "engine/fx/Kovan_FXComposite_Leaves.h"
#include "engine/fx/Kovan_FXComposite_Lights.h"
#include "engine/fx/Kovan_FXComposite_Modulator.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "engine/fx/Kovan_LightShaft.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "tests/fx/Kovan_FxTestSupport.h"
#include "tools/fx/Kovan_FXCompositeChunkWriter.h"

namespace {

// Bits of a modulator definition's m_uFlags. Colour and alpha switch on their own lanes, jitter
// drives the intensity, and the loop bit only changes how time maps onto the curves, so kLoop
// alone leaves Modulate answering false.
constexpr uint32_t kJitter = 1, kColour = 2, kAlpha = 4, kLoop = 8;
constexpr uint32_t kProbeKind = 0x8000;
constexpr float kEps = 1e-4f;

// A parent whose modulation the test decides.
class ModulationSource : public Kovan_FXComposite_Element {
 public:
  ModulationSource() : Kovan_FXComposite_Element(nullptr) {}
  bool Modulate(Kovan_FXModulation& values) override {
    ++asked;
    // Answering false leaves the values untouched. Leaves take that as having no modulators, which
    // lets a test make them go away without binding again.
    if (!giving) return false;
    // Factors are multiplied in, not assigned, so modulators can be chained: two that each give
    // 0.5 leave 0.25.
    values.m_fIntensity *= given.m_fIntensity;
    for (int c = 0; c < 3; ++c) values.m_afColour[c] *= given.m_afColour[c];
    values.m_fAlpha *= given.m_fAlpha;
    return true;
  }
  bool giving = true;
  Kovan_FXModulation given;
  int asked = 0;
};

// A game kind whose instances count how often their group asks them for modulation.
int g_iProbeAsks = 0;
class ModulationProbe : public Kovan_FXComposite_Element {
 public:
  using Kovan_FXComposite_Element::Kovan_FXComposite_Element;
  // False with untouched values keeps the probe out of the result: a group without modulators must
  // still answer false. The call count is the only trace it leaves.
  bool Modulate(Kovan_FXModulation&) override {
    ++g_iProbeAsks;
    return false;
  }
};
Kovan_EffectElementTemplate* NewProbeDefinition() { return Kovan_FXComposite_NewEngineDefinition(kKovanFXTag); }
Kovan_EffectElement* NewProbe(Kovan_EffectElementTemplate* definition) {
  return new ModulationProbe(static_cast<const Kovan_FXComposite_ElementDef*>(definition));
}

// Gives each test a fresh registry, definition store and leaf pools, and holds the helpers that
// build modulators and check their answers. The base fixture supplies the game clock.
class FXCompositeModulation : public Kovan_FxTest {
 protected:
  // The registry is emptied before anything is registered, because the first factory for a kind
  // stays and a leftover would win. The pools are opened before a test creates leaves that take
  // records from them.
  void SetUp() override {
    Kovan_FxTest::SetUp();
    Kovan_EffectRegistry_Clear();
    Kovan_StaticRegistrations_Register(Kovan_FXComposite_EngineKinds());
    Kovan_FXComposite_RegisterKind(kProbeKind, NewProbeDefinition, NewProbe);
    Kovan_LightShaft_Init();
    Kovan_Light_SystemInit();
    Kovan_Projector_Init();
    g_iProbeAsks = 0;
  }
  // Undoes SetUp from its end: pools first, then definitions, then the registry, and the base
  // fixture last. Elements are locals of the tests, so they are gone before the pools close.
  void TearDown() override {
    Kovan_Projector_Shutdown();
    Kovan_Light_SystemShutdown();
    Kovan_LightShaft_Shutdown();
    Kovan_CoronaPool_Clear();
    Kovan_FXComposite_ClearDefinitions();
    Kovan_EffectRegistry_Clear();
    Kovan_FxTest::TearDown();
  }

  // A modulator whose colour curve runs from `from` to `to` (red, green, blue, alpha).
  static uint32_t AddModulator(uint32_t key, uint32_t flags, float period, const std::array<float, 4>& from,
                               const std::array<float, 4>& to, float jitter = 0.0f) {
    auto* modulator =
        static_cast<Kovan_FXComposite_ModulatorDef*>(Kovan_FXComposite_NewKeyed(kKovanFXModulator, key));
    modulator->m_uFlags = flags;
    modulator->m_fPeriod = period;
    const float colours[8] = {from[0], from[1], from[2], from[3], to[0], to[1], to[2], to[3]};
    // The count is of samples, not floats: two samples of four lanes use the eight values. They
    // span 0 to 1, the fraction of the period passed, so 5 seconds of a 10 second period read
    // halfway between `from` and `to`.
    modulator->m_xColour.SetSamples(colours, 2, 0.0f, 1.0f);
    const float jitters[2] = {jitter, jitter};
    modulator->m_xJitter.SetSamples(jitters, 2, 0.0f, 1.0f);
    EXPECT_TRUE(Kovan_FXComposite_AddDefinition(modulator));
    return key;
  }
  // The element dies with the returned pointer. Tests that check the pools pass release() to
  // ReleaseElement instead, so that it is not destroyed twice.
  static std::unique_ptr<Kovan_FXComposite_Element> Make(uint32_t key) {
    return std::unique_ptr<Kovan_FXComposite_Element>(Kovan_FXComposite_CreateElement(key));
  }
  static Kovan_FXModulation Ask(Kovan_FXComposite_Element& element, bool* answered) {
    Kovan_FXModulation values;
    *answered = element.Modulate(values);
    return values;
  }
  static void ExpectValues(const Kovan_FXModulation& values, const std::array<float, 5>& expected, int line) {
    // The order is intensity, red, green, blue, alpha, as in the tables. The caller's line is
    // passed in so that a failure names its table row instead of this helper.
    const float got[5] = {values.m_fIntensity, values.m_afColour[0], values.m_afColour[1], values.m_afColour[2],
                          values.m_fAlpha};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(got[i], expected[i], kEps) << "line " << line << " value " << i;
  }
};

// Without the loop bit, time since creation over the period is held at 1. At 2.5 of 10 seconds the
// fraction is 0.25, giving red 0.2 + 0.25 * 0.8 = 0.4 and alpha 0.8 - 0.25 * 0.4 = 0.7; at 30
// seconds the end samples are read. Lanes whose bit is off stay 1.
TEST_F(FXCompositeModulation, AModulatorGivesItsCurvesAtTheTimeSinceItWasMade) {
  const std::array<float, 4> from{0.2f, 0.4f, 0.6f, 0.8f}, to{1.0f, 0.8f, 0.6f, 0.4f};
  struct Case {
    uint32_t flags;
    float period, seconds;
    bool answers;
    std::array<float, 5> values;  // intensity, red, green, blue, alpha
    int line;
  };
  const Case cases[] = {
      {0, 10.0f, 5.0f, false, {1, 1, 1, 1, 1}, __LINE__},             // modulates nothing
      {kLoop, 10.0f, 5.0f, false, {1, 1, 1, 1, 1}, __LINE__},         // the loop alone neither
      {kColour, 10.0f, 5.0f, true, {1, 0.6f, 0.6f, 0.6f, 1}, __LINE__},  // half way, colour only
      {kAlpha, 10.0f, 5.0f, true, {1, 1, 1, 1, 0.6f}, __LINE__},          // alpha only
      {kColour | kAlpha, 10.0f, 2.5f, true, {1, 0.4f, 0.5f, 0.6f, 0.7f}, __LINE__},
      {kColour | kAlpha, 10.0f, 30.0f, true, {1, 1.0f, 0.8f, 0.6f, 0.4f}, __LINE__},  // held at the end
  };
  for (const Case& c : cases) {
    // A key keeps its first definition, so without this the second case would meet the first one's
    // modulator. The previous round's element is already out of scope.
    Kovan_FXComposite_ClearDefinitions();
    const auto element = Make(AddModulator(900, c.flags, c.period, from, to));
    ASSERT_NE(element, nullptr);
    // One frame carries the whole time. It must come after Make, since the modulator counts from
    // its own creation.
    NextFrame(c.seconds);
    bool answered = false;
    const Kovan_FXModulation values = Ask(*element, &answered);
    EXPECT_EQ(answered, c.answers) << "line " << c.line;
    ExpectValues(values, c.values, c.line);
  }
}

TEST_F(FXCompositeModulation, ALoopingModulatorStartsAtItsPhaseAndWrapsRoundThePeriod) {
  // A curve from 0 to 1 makes the sampled red equal to the fraction of the period, so phase and
  // wrap can be read straight from the colour.
  const std::array<float, 4> from{0.0f, 0.0f, 0.0f, 0.0f}, to{1.0f, 1.0f, 1.0f, 1.0f};
  const auto element = Make(AddModulator(901, kColour | kLoop, 4.0f, from, to));
  // The phase is not known in advance, so it is read back and the expected values are built on it.
  const float phase = static_cast<Kovan_FXComposite_ModulatorElement&>(*element).GetPhase();
  ASSERT_GE(phase, 0.0f);
  ASSERT_LT(phase, 1.0f);
  // Frames of one second add up to `seconds`. With a phase of 0.6, two seconds of the four second
  // period give 0.5 + 0.6 = 1.1, which wraps to 0.1.
  for (const float seconds : {1.0f, 2.0f, 3.0f}) {
    NextFrame(1.0f);
    bool answered = false;
    const float red = Ask(*element, &answered).m_afColour[0];
    EXPECT_NEAR(red, std::fmod(seconds / 4.0f + phase, 1.0f), kEps) << seconds;
  }
  // Without a period it stays at its phase.
  const auto still = Make(AddModulator(902, kColour | kLoop, 0.0f, from, to));
  const float stillPhase = static_cast<Kovan_FXComposite_ModulatorElement&>(*still).GetPhase();
  // Three seconds pass and must add nothing: a period of 0 cannot be divided by, so the phase
  // alone decides.
  NextFrame(3.0f);
  bool answered = false;
  EXPECT_NEAR(Ask(*still, &answered).m_afColour[0], stillPhase, kEps);
}

TEST_F(FXCompositeModulation, JitterIsWorkedOutOnceAFrameStaysInItsRangeAndStopsWhilePaused) {
  const std::array<float, 4> white{1, 1, 1, 1};
  const auto element = Make(AddModulator(903, kJitter, 10.0f, white, white, 0.5f));
  std::vector<float> intensities;
  for (int frame = 0; frame < 20; ++frame) {
    NextFrame(0.1f);
    bool answered = false;
    const float first = Ask(*element, &answered).m_fIntensity;
    EXPECT_TRUE(answered);
    // Compared exactly, because the second question must get the value kept from the first. A new
    // draw per question would give leaves under one modulator different brightness within a frame.
    EXPECT_EQ(Ask(*element, &answered).m_fIntensity, first) << "asked twice in frame " << frame;
    EXPECT_GE(first, 0.5f);
    EXPECT_LE(first, 1.0f);
    intensities.push_back(first);
  }
  // A jitter stuck at one value would pass the range checks above, so the frames must also differ
  // somewhere.
  EXPECT_NE(*std::min_element(intensities.begin(), intensities.end()),
            *std::max_element(intensities.begin(), intensities.end()));
  m_xTimes.m_fTimeScale = 0.0f;  // a paused game shows no jitter
  // The depth is scaled by the time scale: 1 - 0.5 * 0 = 1. A new frame is needed, as the current
  // one's value is already settled.
  NextFrame(0.1f);
  bool answered = false;
  EXPECT_EQ(Ask(*element, &answered).m_fIntensity, 1.0f);
}

// The range a group's modulation can reach: the colour curve's lowest and highest samples
// per lane, and an intensity as low as the deepest jitter at the game's time scale, the
// query modulated as by Modulate. Without modulators nothing is touched.
TEST_F(FXCompositeModulation, AGroupsModulationRangeSpansItsModulatorsCurves) {
  // Red rises while green and alpha fall, so the lowest value comes from the start in one lane and
  // from the end in another. Taking the first sample as low and the last as high would fail.
  const std::array<float, 4> from{0.2f, 0.9f, 0.6f, 0.8f}, to{1.0f, 0.3f, 0.6f, 0.4f}, white{1, 1, 1, 1};
  struct Case {
    bool withModulators;
    float timeScale;
    bool answers;
    std::array<float, 5> low, high;  // intensity, red, green, blue, alpha
    int line;
  };
  // The lowest intensity is 1 - deepest jitter * time scale: 1 - 0.75 * 1 = 0.25 and 1 - 0.75 *
  // 0.5 = 0.625. The highest stays 1, as jitter only dims.
  const Case cases[] = {
      {true, 1.0f, true, {0.25f, 0.2f, 0.3f, 0.6f, 0.4f}, {1, 1.0f, 0.9f, 0.6f, 0.8f}, __LINE__},
      {true, 0.5f, true, {0.625f, 0.2f, 0.3f, 0.6f, 0.4f}, {1, 1.0f, 0.9f, 0.6f, 0.8f}, __LINE__},
      {false, 1.0f, false, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, __LINE__},
  };
  for (const Case& c : cases) {
    Kovan_FXComposite_ClearDefinitions();
    m_xTimes.m_fTimeScale = c.timeScale;
    auto* group = static_cast<Kovan_FXComposite_GroupDef*>(Kovan_FXComposite_NewKeyed(kKovanFXGroup, 940));
    // The children are added after the group is stored, through the same pointer, so the store
    // must keep this very object. They have to be in place before Make.
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(group));
    if (c.withModulators) {
      group->m_auChildren.push_back(AddModulator(941, kColour | kAlpha, 10.0f, from, to));
      auto* jitter = static_cast<Kovan_FXComposite_ModulatorDef*>(Kovan_FXComposite_NewKeyed(kKovanFXModulator, 942));
      jitter->m_uFlags = kJitter;
      jitter->m_fPeriod = 10.0f;
      // The deepest sample stands in the middle, so a range taken from the curve's two ends would
      // find 0.5 and miss 0.75.
      const float depths[3] = {0.25f, 0.75f, 0.5f};
      jitter->m_xJitter.SetSamples(depths, 3, 0.0f, 1.0f);
      jitter->m_xColour.SetSamples(white.data(), 1, 0.0f, 1.0f);
      ASSERT_TRUE(Kovan_FXComposite_AddDefinition(jitter));
      group->m_auChildren.push_back(942);
    }
    const auto element = Make(940);
    const uint32_t every = kKovanFXParamEvery;
    // Children come from the parameters: this value selects them all, while a group with emptied
    // parameters has none to ask, as the next test shows.
    element->SetParameters(Kovan_FxParamList::Of(1, &every));
    NextFrame(5.0f);
    Kovan_FXModulation query, low, high;
    // No frame passes between this and the plain question below, so both use the same jitter value
    // and the query can be compared exactly.
    EXPECT_EQ(element->ModulateRange(query, low, high), c.answers) << "line " << c.line;
    ExpectValues(low, c.low, c.line);
    ExpectValues(high, c.high, c.line);
    bool answered = false;
    const Kovan_FXModulation asked = Ask(*element, &answered);
    // The query was modulated once, exactly as asking does within the same frame.
    for (int lane = 0; lane < 3; ++lane) EXPECT_EQ(query.m_afColour[lane], asked.m_afColour[lane]) << c.line;
    EXPECT_EQ(query.m_fIntensity, asked.m_fIntensity) << "line " << c.line;
  }
}

// Asked for modulation, a group asks exactly its four modulators, or with a fifth every
// child, a game kind's probe among them; the probe stands after the modulators.
TEST_F(FXCompositeModulation, AGroupAsksItsFourModulatorsOrEveryChildPastFour) {
  // Each modulator halves the colour, so the product tells how many were asked: 0.0625 for four,
  // 0.03125 for five.
  const std::array<float, 4> half{0.5f, 0.5f, 0.5f, 0.5f};
  for (const int modulators : {0, 1, 4, 5}) {
    Kovan_FXComposite_ClearDefinitions();
    auto* group = static_cast<Kovan_FXComposite_GroupDef*>(Kovan_FXComposite_NewKeyed(kKovanFXGroup, 950));
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(group));
    for (int i = 0; i < modulators; ++i)
      group->m_auChildren.push_back(AddModulator(960 + static_cast<uint32_t>(i), kColour, 10.0f, half, half));
    Kovan_FXComposite_ElementDef* probe = Kovan_FXComposite_CreateDefinition(kProbeKind);
    ASSERT_NE(probe, nullptr);
    probe->m_uKey = 970;
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(probe));
    group->m_auChildren.push_back(970);
    const auto element = Make(950);
    const uint32_t every = kKovanFXParamEvery;
    element->SetParameters(Kovan_FxParamList::Of(1, &every));
    g_iProbeAsks = 0;
    bool answered = false;
    const Kovan_FXModulation values = Ask(*element, &answered);
    EXPECT_EQ(answered, modulators > 0) << modulators;
    EXPECT_NEAR(values.m_afColour[0], std::pow(0.5f, static_cast<float>(modulators)), kEps) << modulators;
    // Up to four, the group goes straight to its modulators and passes the probe by; with five it
    // walks its children and reaches the probe once.
    EXPECT_EQ(g_iProbeAsks, modulators > 4 ? 1 : 0) << modulators;
    // With its parameters emptied the group's children are gone and nothing modulates.
    element->SetParameters({});
    EXPECT_EQ(Ask(*element, &answered).m_afColour[0], 1.0f) << modulators;
    EXPECT_FALSE(answered) << modulators;
  }
}

// The leaves' colours from a parent's modulation, by their flags; each leaf is read back
// from its own record.
struct LeafCase {
  uint32_t kind;
  int32_t flagsField;
  uint32_t flags;
  std::array<float, 3> colour;  // with intensity 0.5 and colour (0.2, 0.4, 0.8)
  int line;
};

class FXCompositeModulatedLeaves : public FXCompositeModulation {
 protected:
  // The leaf's colour (red, green, blue) as its record holds it.
  static std::array<float, 3> RecordColour(Kovan_FXComposite_Element& leaf) {
    // The element's type decides which pool is read. Light is the fall-through and is cast without
    // a check, so a further leaf kind needs its own branch before it.
    if (auto* corona = dynamic_cast<Kovan_FXComposite_CoronaElement*>(&leaf)) {
      const Kovan_Corona* record = Kovan_CoronaPool_Find(corona->GetHandle());
      return {record->m_afColour[0], record->m_afColour[1], record->m_afColour[2]};
    }
    if (auto* shaft = dynamic_cast<Kovan_FXComposite_LightShaftElement*>(&leaf)) {
      const Kovan_LightShaft* record = Kovan_LightShaft_Find(shaft->GetHandle());
      return {record->m_afColourScale[0], record->m_afColourScale[1], record->m_afColourScale[2]};
    }
    if (auto* projector = dynamic_cast<Kovan_FXComposite_ProjectorElement*>(&leaf)) {
      const Kovan_Projector* record = Kovan_Projector_Find(projector->GetHandle());
      // The projector keeps colour and intensity apart while the other three records hold the
      // product, so they are multiplied here: 0.2 with intensity 0.5 compares as 0.1.
      const float a = record->m_fIntensity;
      return {record->m_xColour.x * a, record->m_xColour.y * a, record->m_xColour.z * a};
    }
    const Kovan_Light* record = Kovan_Light_Find(static_cast<Kovan_FXComposite_LightElement&>(leaf).GetHandle());
    return {record->m_xColour.x, record->m_xColour.y, record->m_xColour.z};
  }
};

TEST_F(FXCompositeModulatedLeaves, LeavesTakeTheModulationTheirFlagsAskForAndGoBackToPlainOnce) {
  constexpr int32_t kCoronaFlags = 5, kShaftFlags = 22, kProjectorMode = 21, kLightFlags = 14;
  // The flag word's index and its bits differ by kind. Intensity alone gives 0.5 in each lane,
  // colour alone the given colour, and both the product, such as 0.8 * 0.5 = 0.4.
  const LeafCase cases[] = {
      {kKovanFXCorona, kCoronaFlags, 0x08, {0.2f, 0.4f, 0.8f}, __LINE__},   // colour
      {kKovanFXCorona, kCoronaFlags, 0x10, {0.5f, 0.5f, 0.5f}, __LINE__},   // intensity
      {kKovanFXCorona, kCoronaFlags, 0x18, {0.1f, 0.2f, 0.4f}, __LINE__},   // both
      {kKovanFXLightShaft, kShaftFlags, 0x10, {0.5f, 0.5f, 0.5f}, __LINE__},
      {kKovanFXLightShaft, kShaftFlags, 0x18, {0.1f, 0.2f, 0.4f}, __LINE__},
      {kKovanFXProjector, kProjectorMode, 0x1000, {0.2f, 0.4f, 0.8f}, __LINE__},
      {kKovanFXProjector, kProjectorMode, 0x4000, {0.5f, 0.5f, 0.5f}, __LINE__},
      {kKovanFXProjector, kProjectorMode, 0x5000, {0.1f, 0.2f, 0.4f}, __LINE__},
      {kKovanFXLight, kLightFlags, 0x10, {0.2f, 0.4f, 0.8f}, __LINE__},
      {kKovanFXLight, kLightFlags, 0x40, {0.5f, 0.5f, 0.5f}, __LINE__},
      {kKovanFXLight, kLightFlags, 0x50, {0.1f, 0.2f, 0.4f}, __LINE__},
  };
  for (const LeafCase& c : cases) {
    Kovan_FXComposite_ClearDefinitions();
    auto* definition = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(c.kind, 980));
    definition->SetWord(c.flagsField, c.flags);
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(definition));
    // Declared before the leaf, so it is destroyed after it and the parent stays valid for as long
    // as the leaf is bound to it.
    ModulationSource source;
    source.given.m_fIntensity = 0.5f;
    source.given.m_afColour[0] = 0.2f;
    source.given.m_afColour[1] = 0.4f;
    source.given.m_afColour[2] = 0.8f;
    const auto leaf = Make(980);
    Kovan_FXBuildCounts counts;
    // Binding settles whether the leaf needs updating: with a modulation bit in its flags it
    // counts itself once among the updaters.
    leaf->Bind(&source, counts);
    EXPECT_EQ(counts.m_auCounts[kKovanFXUpdaters], 1u) << "line " << c.line;
    leaf->Place({1.0f, 2.0f, 3.0f}, Kovan_Matrix33::Identity());
    leaf->Update();
    std::array<float, 3> colour = RecordColour(*leaf);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(colour[i], c.colour[i], kEps) << "line " << c.line << " " << i;

    // The modulators gone: plain colours once, then the record is left alone.
    source.giving = false;
    // The first update after the answer turns false writes ones over the last modulated colour;
    // otherwise the leaf would stay tinted by modulators that are gone.
    leaf->Update();
    colour = RecordColour(*leaf);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(colour[i], 1.0f, kEps) << "line " << c.line << " " << i;
    // A value the leaf would not write is put into the record by hand. If the next update wrote
    // the plain colour again, the last check would find 1 instead of 0.3.
    if (auto* corona = dynamic_cast<Kovan_FXComposite_CoronaElement*>(leaf.get()))
      Kovan_Corona_SetColour(corona->GetHandle(), 0.3f, 0.3f, 0.3f);
    else if (auto* shaft = dynamic_cast<Kovan_FXComposite_LightShaftElement*>(leaf.get()))
      Kovan_LightShaft_Find(shaft->GetHandle())->m_afColourScale[0] = 0.3f;
    else if (auto* projector = dynamic_cast<Kovan_FXComposite_ProjectorElement*>(leaf.get()))
      Kovan_Projector_Find(projector->GetHandle())->m_xColour.x = 0.3f;
    else
      Kovan_Light_Find(static_cast<Kovan_FXComposite_LightElement&>(*leaf).GetHandle())->m_xColour.x = 0.3f;
    leaf->Update();
    EXPECT_NEAR(RecordColour(*leaf)[0], 0.3f, kEps) << "line " << c.line;
  }
}

TEST_F(FXCompositeModulatedLeaves, UnmodulatedLeavesAreNotUpdaters) {
  for (const uint32_t kind : {kKovanFXCorona, kKovanFXLightShaft, kKovanFXProjector, kKovanFXLight}) {
    Kovan_FXComposite_ClearDefinitions();
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(Kovan_FXComposite_NewKeyed(kind, 981)));
    const auto leaf = Make(981);
    Kovan_FXBuildCounts counts;
    leaf->Bind(nullptr, counts);
    EXPECT_EQ(counts.m_auCounts[kKovanFXUpdaters], 0u) << kind;
  }
}

TEST_F(FXCompositeModulatedLeaves, ALightRadiusFollowsTheModulatorAlpha) {
  auto* definition = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXLight, 982));
  definition->SetWord(14, 0x20);
  ASSERT_TRUE(Kovan_FXComposite_AddDefinition(definition));
  ModulationSource source;
  source.given.m_fAlpha = 0.25f;
  const auto leaf = Make(982);
  Kovan_FXBuildCounts counts;
  leaf->Bind(&source, counts);
  leaf->Place({}, Kovan_Matrix33::Identity());
  leaf->Update();
  // A radius of 2.5 at alpha 0.25 means a plain radius of 10, which comes from the definition's
  // defaults, as the test sets none.
  EXPECT_NEAR(Kovan_Light_Find(static_cast<Kovan_FXComposite_LightElement&>(*leaf).GetHandle())->m_fRadius, 2.5f,
              kEps);
}

}  // namespace

namespace {

// The records the two lighting leaves take from their definitions, moved with the element
// and hidden with it where the definition says so.
TEST_F(FXCompositeModulatedLeaves, ShaftAndLightRecordsAreFilledMovedAndHiddenAsTheirDefinitionsSay) {
  auto* shaftDef = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXLightShaft, 983));
  const float cone[4] = {0.5f, 1.5f, 0.25f, 4.0f};  // near radius, near distance, far radius, far distance
  shaftDef->SetFloat(0, 0, cone[0]);
  shaftDef->SetFloat(1, 0, cone[1]);
  shaftDef->SetFloat(6, 0, cone[2]);
  shaftDef->SetFloat(7, 0, cone[3]);
  shaftDef->SetFloat(12, 0, 40.0f);  // far fade start
  ASSERT_TRUE(Kovan_FXComposite_AddDefinition(shaftDef));
  auto* lightDef = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXLight, 984));
  lightDef->SetWord(14, 0x01 | 0x04 | 0x08);  // box, spot, off while hidden
  const float box[6] = {-1.0f, 1.0f, -2.0f, 2.0f, -3.0f, 3.0f};
  for (int lane = 0; lane < 6; ++lane) lightDef->SetFloat(5, lane, box[lane]);
  // These are full angles, which the record keeps as cosines of the half angles: 1.0 becomes
  // cos(0.5) and 2.0 becomes cos(1.0).
  lightDef->SetFloat(7, 0, 1.0f);    // inner angle
  lightDef->SetFloat(8, 0, 2.0f);    // outer angle
  lightDef->SetFloat(12, 0, 0.5f);   // falloff control: exponent 2
  ASSERT_TRUE(Kovan_FXComposite_AddDefinition(lightDef));

  auto shaft = Make(983);
  auto light = Make(984);
  const Kovan_Vector3 at{4.0f, 5.0f, 6.0f};
  const Kovan_Matrix33 quarterTurn = Kovan_Quaternion{0.0f, 0.7071068f, 0.0f, 0.7071068f}.ToMatrix33();
  for (Kovan_FXComposite_Element* element : {shaft.get(), light.get()}) element->Place(at, quarterTurn);

  const auto& shaftElement = static_cast<Kovan_FXComposite_LightShaftElement&>(*shaft);
  const Kovan_LightShaft* shaftRecord = Kovan_LightShaft_Find(shaftElement.GetHandle());
  ASSERT_NE(shaftRecord, nullptr);
  // The definition orders the cone as a near pair and a far pair, the record as both radii and
  // then both distances, so {0.5, 1.5, 0.25, 4} is expected as {0.5, 0.25, 1.5, 4}.
  const float expectedCone[4] = {cone[0], cone[2], cone[1], cone[3]};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(shaftRecord->m_afCone[i], expectedCone[i]) << i;
  EXPECT_EQ(shaftRecord->m_fFarFadeStart, 40.0f);
  EXPECT_NEAR(shaftRecord->m_xPosition.x, at.x, kEps);
  // Turned a quarter about y, the cone's axis (z) runs along x from the position.
  EXPECT_NEAR(shaftRecord->m_afBounds[1], at.x + cone[3], kEps);
  EXPECT_TRUE(shaftRecord->m_bEnabled);

  const Kovan_Light* lightRecord = Kovan_Light_Find(static_cast<Kovan_FXComposite_LightElement&>(*light).GetHandle());
  ASSERT_NE(lightRecord, nullptr);
  EXPECT_NE(lightRecord->m_uFlags & kKovanLightBoxVolume, 0u);
  EXPECT_NE(lightRecord->m_uFlags & kKovanLightCone, 0u);
  EXPECT_NEAR(lightRecord->m_fConeInnerCosine, std::cos(0.5f), kEps);
  EXPECT_NEAR(lightRecord->m_fConeOuterCosine, std::cos(1.0f), kEps);
  EXPECT_NEAR(lightRecord->m_afFalloff[0], 2.0f, kEps);
  EXPECT_TRUE(lightRecord->m_bFadeEnabled);
  // The box moves with the light but is not turned: its bounds are 4 - 1 = 3 and 6 + 3 = 9, and
  // the turn is kept apart in m_xVolumeRotation.
  EXPECT_NEAR(lightRecord->m_xVolumeBox.minX, at.x + box[0], kEps);
  EXPECT_NEAR(lightRecord->m_xVolumeBox.maxZ, at.z + box[5], kEps);
  EXPECT_NEAR(lightRecord->m_xVolumeRotation.y, 0.7071068f, kEps);

  // The shaft's default glow flags hide it with the element; the light goes off.
  for (const bool visible : {false, true}) {
    shaft->SetVisible(visible);
    light->SetVisible(visible);
    EXPECT_EQ(shaftRecord->m_bEnabled, visible);
    EXPECT_EQ((lightRecord->m_uFlags & kKovanLightOn) != 0, visible);
  }
  // Released, both records go back to their pools.
  const int32_t shafts = Kovan_LightShaft_LiveCount(), lights = Kovan_Light_CountDynamic();
  // release() gives up the pointer first, so the element is not destroyed again when the test
  // ends. The record pointers above must not be read after this.
  Kovan_FXComposite_ReleaseElement(shaft.release());
  Kovan_FXComposite_ReleaseElement(light.release());
  EXPECT_EQ(Kovan_LightShaft_LiveCount(), shafts - 1);
  EXPECT_EQ(Kovan_Light_CountDynamic(), lights - 1);
}

}  // namespace

namespace {

constexpr float kQuarterTurn = 1.5707964f;

class FXCompositeProjector : public FXCompositeModulatedLeaves {
 protected:
  // A projector definition of the given mode with a field of view of a quarter turn and
  // an inner angle of an eighth.
  static Kovan_FXComposite_FlatDef* AddProjector(uint32_t key, uint32_t mode) {
    auto* definition = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXProjector, key));
    definition->SetWord(21, mode);
    // Fields 3 and 10 hold the field of view and the inner angle. Both are set for each mode,
    // though the inner angle shows only in spot mode.
    definition->SetFloat(3, 0, kQuarterTurn);
    definition->SetFloat(10, 0, kQuarterTurn * 0.5f);
    EXPECT_TRUE(Kovan_FXComposite_AddDefinition(definition));
    return definition;
  }
  static Kovan_Projector& Record(Kovan_FXComposite_Element& element) {
    Kovan_Projector* record = Kovan_Projector_Find(static_cast<Kovan_FXComposite_ProjectorElement&>(element).GetHandle());
    EXPECT_NE(record, nullptr);
    return *record;
  }
};

// The record's kind of projection from the mode's low byte and bits 8 and 9.
TEST_F(FXCompositeProjector, TheModeChoosesLightSpotSubModeAndProjection) {
  Kovan_Projector plain;
  plain.Reset();
  Kovan_Projector spot;
  // The expected cone comes from the record's own calculation, so this checks that the leaf passes
  // the right angles in the right order, not the cone formula itself.
  spot.SetSpotCone(kQuarterTurn * 0.5f, kQuarterTurn);
  struct Case {
    uint32_t mode;
    bool light, coloured, perspective;
    int32_t blendKind;
    float coneOffset;
    int line;
  };
  // Low byte 1 is a light and 2 a light with a spot cone. From 3 the blend kind is the byte less
  // 3, as 6 gives 3; 0x104 gives 1, and its bit 8 takes the projection off perspective. Bit 9
  // turns colour on.
  const Case cases[] = {
      {0x800, false, false, true, plain.m_iBlendKind, 0.0f, __LINE__},  // the default mode
      {0x001, true, false, true, plain.m_iBlendKind, 0.0f, __LINE__},
      {0x002, true, false, true, plain.m_iBlendKind, spot.m_fConeOffset, __LINE__},
      {0x003, false, false, true, 0, 0.0f, __LINE__},
      {0x006, false, false, true, 3, 0.0f, __LINE__},
      {0x007, false, false, true, plain.m_iBlendKind, 0.0f, __LINE__},  // past the sub-modes: default
      {0x104, false, false, false, 1, 0.0f, __LINE__},
      {0x200, false, true, true, plain.m_iBlendKind, 0.0f, __LINE__},
  };
  for (const Case& c : cases) {
    Kovan_FXComposite_ClearDefinitions();
    AddProjector(990, c.mode);
    const auto element = Make(990);
    element->Place({}, Kovan_Matrix33::Identity());
    const Kovan_Projector& record = Record(*element);
    EXPECT_EQ(record.m_bLight, c.light) << "line " << c.line;
    EXPECT_EQ(record.m_bColoured, c.coloured) << "line " << c.line;
    EXPECT_EQ(record.m_iProjectionType == kKovanProjectorPerspective, c.perspective) << "line " << c.line;
    EXPECT_EQ(record.m_iBlendKind, c.blendKind) << "line " << c.line;
    EXPECT_NEAR(record.m_fConeOffset, c.coneOffset, kEps) << "line " << c.line;
    EXPECT_FLOAT_EQ(record.m_fFieldOfView, kQuarterTurn) << "line " << c.line;
  }
}

// Offset and direction are turned with the element, the frustum follows each move, and a
// hidden element's projector keeps no fade distances and no shadow.
TEST_F(FXCompositeProjector, TheRecordStandsAtTheTurnedOffsetFollowsAndHidesItsDistances) {
  Kovan_FXComposite_FlatDef* definition = AddProjector(991, 0x800);
  for (int lane = 0; lane < 3; ++lane) definition->SetFloat(19, lane, lane == 2 ? 2.0f : 0.0f);  // offset (0, 0, 2)
  definition->SetFloat(22, 0, 30.0f);
  definition->SetFloat(23, 0, 5.0f);
  definition->SetFloat(25, 0, 0.75f);  // shadow strength
  auto element = Make(991);
  const Kovan_Matrix33 quarterAboutY = Kovan_Quaternion{0.0f, 0.7071068f, 0.0f, 0.7071068f}.ToMatrix33();
  const Kovan_Vector3 at{4.0f, 5.0f, 6.0f};
  element->Place(at, quarterAboutY);
  Kovan_Projector& record = Record(*element);
  // The quarter turn takes (0, 0, 2) to (2, 0, 0), so the projector stands at (6, 5, 6). An offset
  // added without the turn would give (4, 5, 8).
  const Kovan_Vector3 turnedOffset = quarterAboutY.MultiplyVector({0.0f, 0.0f, 2.0f});
  const Kovan_Vector3 expected = at + turnedOffset;
  EXPECT_NEAR(record.m_xPosition.x, expected.x, kEps);
  EXPECT_NEAR(record.m_xPosition.z, expected.z, kEps);
  // The default direction (0, -1, 0) is unchanged by a turn about y.
  EXPECT_NEAR(record.Direction().y, -1.0f, kEps);
  EXPECT_NEAR(record.m_xBox.minY, expected.y - record.m_fFar, kEps);
  EXPECT_EQ(record.m_fFadeStart, 30.0f);
  EXPECT_EQ(record.m_xShadow.m_fStrength, 0.75f);

  // There is no turn now, so the offset stays (0, 0, 2) and z is 0 + 2. The box has to follow from
  // height 5 to 20 along with the position.
  element->Follow({0.0f, 20.0f, 0.0f}, Kovan_Matrix33::Identity());
  EXPECT_NEAR(record.m_xPosition.z, 2.0f, kEps);
  EXPECT_NEAR(record.m_xBox.minY, 20.0f - record.m_fFar, kEps);

  struct Seen {
    float fadeStart, fadeLength;
    uint32_t shadowMode;
    float strength;
  };
  for (const bool visible : {false, true}) {
    element->SetVisible(visible);
    // Hiding writes neutral values over the record, so the 30, 5 and 0.75 that return on showing
    // cannot be recovered from it and must come from elsewhere, in the end the definition.
    const Seen seen = visible ? Seen{30.0f, 5.0f, 5u, 0.75f} : Seen{0.0f, 0.0f, 0u, 1.0f};
    EXPECT_EQ(record.m_fFadeStart, seen.fadeStart) << visible;
    EXPECT_EQ(record.m_fFadeRange, seen.fadeLength) << visible;
    EXPECT_EQ(record.m_xShadow.m_uFlags, seen.shadowMode) << visible;
    EXPECT_EQ(record.m_xShadow.m_fStrength, seen.strength) << visible;
  }
  // Without bit 11 hiding changes nothing.
  definition->SetWord(21, 0);
  // The definition was changed after the element was made, so this holds only because the mode is
  // looked up in the definition when hiding.
  element->SetVisible(false);
  EXPECT_EQ(record.m_fFadeStart, 30.0f);
  const int32_t handle = static_cast<Kovan_FXComposite_ProjectorElement&>(*element).GetHandle();
  Kovan_FXComposite_ReleaseElement(element.release());
  EXPECT_EQ(Kovan_Projector_Find(handle), nullptr);
}

// The field of view follows the modulator alpha up to 150 degrees, and in spot mode the
// cone's inner angle with it; changes of a thousandth or less are not applied.
TEST_F(FXCompositeProjector, TheFieldOfViewFollowsTheAlphaClampedWithTheSpotCone) {
  struct Case {
    uint32_t mode;
    float alpha, fieldOfView;
    int line;
  };
  // The quarter turn is multiplied by the alpha: 1.5708 * 2 = 3.1416 is cut to 2.618. With 1.0005
  // the change is about 0.0008, under a thousandth, so the old angle stays; kEps is small enough
  // to tell the two apart.
  const Case cases[] = {
      {0x2000, 0.5f, kQuarterTurn * 0.5f, __LINE__},
      {0x2000, 2.0f, 2.6179939f, __LINE__},  // clamped at 150 degrees
      {0x2000, 1.0005f, kQuarterTurn, __LINE__},  // too small a change
      {0x2002, 0.5f, kQuarterTurn * 0.5f, __LINE__},
  };
  for (const Case& c : cases) {
    Kovan_FXComposite_ClearDefinitions();
    AddProjector(992, c.mode);
    ModulationSource source;
    source.given.m_fAlpha = c.alpha;
    const auto element = Make(992);
    Kovan_FXBuildCounts counts;
    element->Bind(&source, counts);
    element->Place({}, Kovan_Matrix33::Identity());
    element->Update();
    const Kovan_Projector& record = Record(*element);
    EXPECT_NEAR(record.m_fFieldOfView, c.fieldOfView, kEps) << "line " << c.line;
    if ((c.mode & 0xFF) == 2) {
      Kovan_Projector spot;
      // Both angles shrink together, the inner from pi / 4 to pi / 8 and the outer from pi / 2 to
      // pi / 4. Scaling the field of view alone would leave the two equal.
      spot.SetSpotCone(kQuarterTurn * 0.5f * c.alpha, c.fieldOfView);
      EXPECT_NEAR(record.m_fConeOffset, spot.m_fConeOffset, kEps) << "line " << c.line;
      EXPECT_NEAR(record.m_fConeScale, spot.m_fConeScale, kEps) << "line " << c.line;
    }
  }
}

}  // namespace
