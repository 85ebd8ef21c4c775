// Composite particle elements over the live particle system: the sample sparks, whose
// burst ends, spawn again after a delay drawn from the respawn range each time they die,
// and only once without one.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/registry/Kovan_StaticRegistrations.h"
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

}  // namespace
