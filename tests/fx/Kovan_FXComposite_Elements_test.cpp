// Composite particle elements over the live particle system: the sample sparks, whose
// burst ends, spawn again after a delay drawn from the respawn range each time they die,
// and only once without one. A flicker switching its parent on the game clock. Groups
// whose definitions contain themselves grow no further than the first repeat.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/registry/Kovan_StaticRegistrations.h"
#include "engine/fx/Kovan_FXComposite_Controllers.h"
#include "engine/fx/Kovan_FXComposite_Leaves.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "tests/fx/Kovan_FxTestSupport.h"
#include "tools/fx/Kovan_FXCompositeChunkWriter.h"
#include "tools/fx/Kovan_PFXSample.h"

namespace {

constexpr uint32_t kSparksKey = 7001;
constexpr float kFrame = 0.1f;

class FXCompositeElements : public Kovan_FxTest {
 protected:
  void SetUp() override {
    Kovan_FxTest::SetUp();
    Kovan_EffectRegistry_Clear();
    Kovan_StaticRegistrations_Register(Kovan_FXComposite_EngineKinds());
    Kovan_ChunkWriter chunks;
    Kovan_PFXSample_AddEffects(chunks);
    ASSERT_TRUE(Load(chunks, "sample_effects.kvr"));
  }
  void TearDown() override {
    Kovan_FXComposite_ClearDefinitions();
    Kovan_EffectRegistry_Clear();
    Kovan_FxTest::TearDown();
  }

  // The seconds from each death of the sparks to their next start, over `seconds`.
  std::vector<float> RespawnGaps(float minimum, float maximum, float seconds, int32_t* starts) {
    auto* sparks = static_cast<Kovan_FXComposite_ParticlesDef*>(Kovan_FXComposite_NewKeyed(kKovanFXParticles, kSparksKey));
    sparks->m_uTemplate = Kovan_Hash_NameNoCase("Sample.Sparks");
    sparks->m_fRespawnMin = minimum;
    sparks->m_fRespawnMax = maximum;
    EXPECT_TRUE(Kovan_FXComposite_AddDefinition(sparks));
    std::unique_ptr<Kovan_FXComposite_Element> element(Kovan_FXComposite_CreateElement(kSparksKey));
    auto* particles = dynamic_cast<Kovan_FXComposite_ParticlesElement*>(element.get());
    EXPECT_NE(particles, nullptr);
    Kovan_FXBuildCounts counts;
    particles->Bind(nullptr, counts);
    EXPECT_EQ(counts.m_auCounts[kKovanFXFollowers], maximum > 0.0f ? 1u : 0u);
    particles->Place({}, Kovan_Matrix33::Identity());
    std::vector<float> gaps;
    uint32_t handle = particles->GetHandle();
    *starts = handle != 0 ? 1 : 0;
    float died = -1.0f;
    for (float time = 0.0f; time < seconds; time += kFrame) {
      NextFrame(kFrame);
      Kovan_PFX_Update();
      Kovan_PFX_FlushUpdates();
      Kovan_PFX_RenderPass(0);
      if (died < 0.0f && Live(handle) == nullptr) died = time;
      particles->Follow({}, Kovan_Matrix33::Identity());
      if (particles->GetHandle() != handle && particles->GetHandle() != 0) {
        handle = particles->GetHandle();
        ++*starts;
        gaps.push_back(time - died);
        died = -1.0f;
      }
    }
    Kovan_FXComposite_ReleaseElement(element.release());
    return gaps;
  }
};

TEST_F(FXCompositeElements, SparksSpawnAgainTwoToFourSecondsAfterEachDeath) {
  int32_t starts = 0;
  const std::vector<float> gaps = RespawnGaps(2.0f, 4.0f, 30.0f, &starts);
  ASSERT_GE(gaps.size(), 3u);
  EXPECT_EQ(starts, static_cast<int32_t>(gaps.size()) + 1);
  for (float gap : gaps) {
    // A frame's grain either side: the death is seen, and the delay drawn, a frame apart.
    EXPECT_GE(gap, 2.0f - kFrame);
    EXPECT_LE(gap, 4.0f + 2.0f * kFrame);
  }
}

TEST_F(FXCompositeElements, WithoutARespawnMaximumTheSparksSpawnOnce) {
  int32_t starts = 0;
  EXPECT_TRUE(RespawnGaps(0.0f, 0.0f, 10.0f, &starts).empty());
  EXPECT_EQ(starts, 1);
}

// A parent that records what its flicker makes of it, with the game time.
class VisibilityProbe : public Kovan_FXComposite_Element {
 public:
  VisibilityProbe() : Kovan_FXComposite_Element(nullptr) {}
  void SetVisible(bool visible) override {
    Kovan_FXComposite_Element::SetVisible(visible);
    changes.push_back({visible, Kovan_PFX_GetFrameTimes().m_fGameClock});
  }
  struct Change {
    bool shown;
    float at;
  };
  std::vector<Change> changes;
};

TEST_F(FXCompositeElements, AFlickerSwitchesItsParentAfterItsShownAndHiddenTimes) {
  constexpr uint32_t kFlickerKey = 7002;
  auto* flicker =
      static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXFlicker, kFlickerKey));
  const float times[] = {0.15f, 0.15f, 0.25f, 0.25f};  // hidden minimum and maximum, then shown
  for (int32_t field = 0; field < 4; ++field) flicker->SetFloat(field, 0, times[field]);
  ASSERT_TRUE(Kovan_FXComposite_AddDefinition(flicker));
  VisibilityProbe parent;
  auto* element =
      dynamic_cast<Kovan_FXComposite_FlickerElement*>(Kovan_FXComposite_CreateElement(kFlickerKey));
  ASSERT_NE(element, nullptr);
  Kovan_FXBuildCounts counts;
  element->Bind(&parent, counts);
  EXPECT_EQ(counts.m_auCounts[kKovanFXUpdaters], 1u);
  EXPECT_TRUE(parent.changes.empty());  // made shown

  for (int frame = 0; frame < 8; ++frame) {  // game clock 0.2 .. 0.9
    NextFrame(kFrame);
    element->Update();
  }
  // Made at 0.1: hidden after 0.25 s (first seen at 0.4), shown after 0.15 s (0.6),
  // hidden again after 0.25 s (0.9).
  ASSERT_EQ(parent.changes.size(), 3u);
  const bool shown[] = {false, true, false};
  const float at[] = {0.4f, 0.6f, 0.9f};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(parent.changes[i].shown, shown[i]) << i;
    EXPECT_NEAR(parent.changes[i].at, at[i], 1e-4f) << i;
  }
  element->SetVisible(true);  // the parent's own switch does not reach it
  EXPECT_FALSE(element->IsVisible());

  // Released hidden while its tree is rebuilt, it leaves the parent shown; released
  // otherwise, it leaves the parent alone.
  for (const bool rebuilding : {true, false}) {
    auto* again =
        dynamic_cast<Kovan_FXComposite_FlickerElement*>(Kovan_FXComposite_CreateElement(kFlickerKey));
    again->Bind(&parent, counts);
    for (int frame = 0; frame < 3; ++frame) {
      NextFrame(kFrame);
      again->Update();
    }
    ASSERT_FALSE(again->IsVisible());
    parent.changes.clear();
    Kovan_FXComposite_BuildFlags().m_bRebuilding = rebuilding;
    Kovan_FXComposite_ReleaseElement(again);
    Kovan_FXComposite_BuildFlags().m_bRebuilding = false;
    EXPECT_EQ(parent.changes.size(), rebuilding ? 1u : 0u);
    if (rebuilding) {
      EXPECT_TRUE(parent.changes[0].shown);
    }
  }
  Kovan_FXComposite_ReleaseElement(element);
}

// Definitions that contain themselves, directly, through another group or a reference,
// once or twice over, grow a finite tree of elements and of server controllers: a key is not made again below itself (before,
// the parameters made a new copy at every depth the construction stopped at, without
// end). A chain of distinct groups grows its leaf within the depth limit only.
TEST_F(FXCompositeElements, GroupsThatContainThemselvesGrowAFiniteTree) {
  constexpr uint32_t kA = 7100, kB = 7101, kToA = 7102, kGlow = 7103;
  struct Case {
    std::vector<uint32_t> aChildren;
    std::vector<uint32_t> bChildren;
    int32_t leaves;
    int line;
  };
  const Case cases[] = {
      {{kA}, {}, 0, __LINE__},
      {{kA, kA, kGlow}, {}, 1, __LINE__},
      {{kB}, {kA, kGlow}, 1, __LINE__},
      {{kToA, kGlow}, {}, 1, __LINE__},
  };
  const uint32_t every = kKovanFXParamEvery;
  for (const Case& c : cases) {
    Kovan_FXComposite_ClearDefinitions();
    for (const auto& [key, children] : {std::pair{kA, c.aChildren}, std::pair{kB, c.bChildren}}) {
      auto* group = static_cast<Kovan_FXComposite_GroupDef*>(Kovan_FXComposite_NewKeyed(kKovanFXGroup, key));
      group->m_auChildren = children;
      ASSERT_TRUE(Kovan_FXComposite_AddDefinition(group));
    }
    auto* reference = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXReference, kToA));
    reference->SetWord(0, kA);
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(reference));
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(Kovan_FXComposite_NewKeyed(kKovanFXCorona, kGlow)));
    Kovan_FXComposite_Element* root = Kovan_FXComposite_CreateElement(kA);
    ASSERT_NE(root, nullptr);
    root->SetParameters(Kovan_FxParamList::Of(1, &every));
    Kovan_FXBuildCounts counts;
    root->Bind(nullptr, counts);
    EXPECT_EQ(root->CountElements(), c.leaves) << "line " << c.line;
    Kovan_FXComposite_ReleaseElement(root);
    // The server's controllers of the same tree end as well.
    delete static_cast<Kovan_FXComposite_ServerController*>(Kovan_FXComposite_CreateServerController(kA));
    for (const uint32_t key : {kA, kB, kToA, kGlow})
      EXPECT_EQ(Kovan_FXComposite_FindDefinition(key)->m_uReferences, 0u) << "line " << c.line << " key " << key;
  }

  for (const uint32_t depth : {10u, 40u}) {
    Kovan_FXComposite_ClearDefinitions();
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(Kovan_FXComposite_NewKeyed(kKovanFXCorona, kGlow)));
    for (uint32_t level = 0; level < depth; ++level) {
      auto* group = static_cast<Kovan_FXComposite_GroupDef*>(Kovan_FXComposite_NewKeyed(kKovanFXGroup, 7200 + level));
      group->m_auChildren = {level + 1 < depth ? 7200 + level + 1 : kGlow};
      ASSERT_TRUE(Kovan_FXComposite_AddDefinition(group));
    }
    Kovan_FXComposite_Element* root = Kovan_FXComposite_CreateElement(7200);
    root->SetParameters(Kovan_FxParamList::Of(1, &every));
    EXPECT_EQ(root->CountElements(), depth < 32 ? 1 : 0) << depth;
    Kovan_FXComposite_ReleaseElement(root);
  }
}

// References hung at a marker remake a missing target as their parameters arrive; one that
// leads back to itself, alone or through another, stops at the first repeat.
TEST_F(FXCompositeElements, ReferencesAtAMarkerThatLeadBackToThemselvesStop) {
  constexpr uint32_t kA = 7300, kB = 7301;
  const uint32_t every = kKovanFXParamEvery;
  for (const uint32_t second : {kA, kB}) {
    Kovan_FXComposite_ClearDefinitions();
    for (const auto& [key, target] : {std::pair{kA, second}, std::pair{kB, kA}}) {
      auto* reference = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXReference, key));
      reference->SetWord(0, target);
      reference->SetWord(3, 0x99);
      ASSERT_TRUE(Kovan_FXComposite_AddDefinition(reference));
    }
    Kovan_FXComposite_Element* root = Kovan_FXComposite_CreateElement(kA);
    ASSERT_NE(root, nullptr);
    root->SetParameters(Kovan_FxParamList::Of(1, &every));
    root->SetParameters(Kovan_FxParamList::Of(1, &every));
    Kovan_FXComposite_ReleaseElement(root);
    EXPECT_EQ(Kovan_FXComposite_FindDefinition(kA)->m_uReferences, 0u) << second;
  }
}

}  // namespace
