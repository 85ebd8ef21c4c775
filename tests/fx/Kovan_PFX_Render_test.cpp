// Drawing: the queue's template order, the choice of path, and the slow path's quads.
#include <gtest/gtest.h>

#include <vector>

#include "engine/fx/Kovan_PFX_SlowPath.h"
#include "tests/fx/Kovan_FxTestSupport.h"

namespace {

// Swaps both draw paths for recorders that append the template they are given to one shared list,
// so that the drawing order can be read back. The list is a function static and outlives a test,
// which is why SetUp empties it; TearDown gives up the recorders again. The quads themselves are
// checked without the queue, by handing particles straight to the vertex builder, which fills six
// vertices for a particle it draws.
std::vector<const Kovan_PFX_ParticleTemplate*>& DrawnTemplates() {
  static std::vector<const Kovan_PFX_ParticleTemplate*> drawn;
  return drawn;
}

// Keeps the template's address alone, so a test can tell its templates apart by identity. The
// addresses of a test's locals are good only until that test returns.
void RecordFast(Kovan_PFX_EffectBase&, uint32_t, const Kovan_PFX_ParticleTemplate& particle, const float (&)[4],
                const Kovan_PFX_Instance*) {
  DrawnTemplates().push_back(&particle);
}

void RecordSlow(Kovan_PFX_EffectBase&, const Kovan_PFX_Particle*, uint32_t, const Kovan_PFX_ParticleTemplate& particle,
                const float (&)[4]) {
  DrawnTemplates().push_back(&particle);
}

class PFXRender : public Kovan_FxTest {
 protected:
  void SetUp() override {
    Kovan_FxTest::SetUp();
    DrawnTemplates().clear();
    Kovan_PFX_DrawPaths paths;
    paths.fast = RecordFast;
    paths.slow = RecordSlow;
    Kovan_PFX_SetDrawPaths(paths);
  }
  void TearDown() override {
    Kovan_PFX_SetDrawPaths({});
    Kovan_FxTest::TearDown();
  }
  // The camera sits at the origin, so a particle's position is also its offset from the viewer;
  // the row and fade numbers below rest on that.
  static Kovan_PFX_SlowView View() {
    Kovan_PFX_SlowView view;
    view.m_xCameraPosition = {0.0f, 0.0f, 0.0f};
    return view;
  }
};

TEST_F(PFXRender, OpaqueTemplatesAreDrawnFirstWhateverTheirTextures) {
  Kovan_PFX_ParticleTemplate additive;
  additive.m_uBlendMode = 2;
  additive.m_iTexture = 1;
  Kovan_PFX_ParticleTemplate opaque;
  opaque.m_uBlendMode = 0;
  opaque.m_iTexture = 9;
  Kovan_PFX_ParticleTemplate first;
  first.m_uBlendMode = 2;
  first.m_iTexture = 5;
  // Shares blend mode 2 with the additive template, and is expected ahead of it because of this
  // flag. The blend mode still outranks the flag: the opaque template comes before this one too.
  first.m_uFlags = 0x10000000;
  EXPECT_LT(Kovan_PFX_CompareParticleTemplates(&opaque, &additive), 0);
  EXPECT_LT(Kovan_PFX_CompareParticleTemplates(&first, &additive), 0);
  EXPECT_LT(Kovan_PFX_CompareParticleTemplates(&opaque, &first), 0);
  EXPECT_EQ(Kovan_PFX_CompareParticleTemplates(&opaque, &opaque), 0);

  ASSERT_TRUE(LoadEffect({}, {}, {}));  // an effect to draw for
  Kovan_PFX_Effect* effect = Live(Spawn());
  const Kovan_PFX_Particle particle;
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Queued in exactly the opposite of the expected order, so drawing in order of arrival would
  // fail. None of the entries brings an instance slice; whichever path they end up on, both
  // recorders write to the same list.
  Kovan_PFX_QueueAdd(&additive, &particle, 1, white, effect, nullptr);
  Kovan_PFX_QueueAdd(&first, &particle, 1, white, effect, nullptr);
  Kovan_PFX_QueueAdd(&opaque, &particle, 1, white, effect, nullptr);
  Kovan_PFX_BeginInstanceBuffer();
  Kovan_PFX_QueueDraw();
  ASSERT_EQ(DrawnTemplates().size(), 3u);
  EXPECT_EQ(DrawnTemplates()[0], &opaque);
  EXPECT_EQ(DrawnTemplates()[1], &first);
  EXPECT_EQ(DrawnTemplates()[2], &additive);
  // Drawing also empties the queue, so nothing is left over to be drawn twice.
  EXPECT_EQ(Kovan_PFX_QueueSize(), 0u);
}

TEST_F(PFXRender, WithoutASliceOrWithTheFastPathOffDrawsStillReachAPath) {
  Kovan_PFXParticleDesc particleDesc;
  Kovan_PFXEmitterDesc emitter;
  // At 50 a second, the single 0.1 s frame gives about five particles.
  emitter.m_afEmissionRate = {50.0f};
  ASSERT_TRUE(LoadEffect(particleDesc, emitter, {}));
  Kovan_PFX_ParticleTemplate* particle = Kovan_PFX_FindParticleTemplate(Hash("particle"));
  particle->m_iTexture = 0;  // something to draw with
  // Must be off before the update, because that is when slices would be reserved.
  Kovan_PFX_SetFastPathEnabled(false);
  const uint32_t handle = Spawn();
  NextFrame(0.1f);
  Kovan_PFX_Update();
  Kovan_PFX_FlushUpdates();
  EXPECT_EQ(Kovan_PFX_GetInstancesUsed(), 0u);  // no slices reserved during the update
  Kovan_PFX_RenderPass(0);
  // Built on the main thread when drawn, then through the fast path.
  EXPECT_EQ(Kovan_PFX_GetDrawStats().m_uFastDraws, 1u);
  EXPECT_EQ(Kovan_PFX_GetDrawStats().m_uFastInstances, Live(handle)->GetParticleCount());
  EXPECT_EQ(Kovan_PFX_GetInstancesUsed(), Live(handle)->GetParticleCount());
  // With the buffer full the same emitter takes the slow path.
  Kovan_PFX_BeginInstanceBuffer();
  // Leaves two slots, too few for the emitter's particles, so its instances can't be built in the
  // buffer.
  ASSERT_NE(Kovan_PFX_ReserveInstancesUnchecked(kKovanPFXInstanceCapacity - 2), nullptr);
  Kovan_PFX_RenderPass(0);
  EXPECT_EQ(Kovan_PFX_GetDrawStats().m_uSlowDraws, 1u);
}

// With no velocity there is no direction to stretch along, and the quad must neither collapse nor
// grow. Size 2 reaches 2 to each side of the centre: x runs from 1 - 2 = -1 to 1 + 2 = 3, and y
// from 0 to 4.
TEST_F(PFXRender, AVelocityAlignedParticleAtRestIsAQuadOfItsOwnSize) {
  Kovan_PFX_ParticleTemplate particle;
  particle.m_uFlags = kKovanPFXParticleVelocityAligned;
  const float two = 2.0f;
  particle.m_xSize.SetSamples(&two, 1, 0.0f, 1.0f);
  particle.m_fStretchLimit = 0.5f;
  particle.m_fLifetime = 1.0f;
  Kovan_PFX_Particle p;
  p.m_xPosition = {1.0f, 2.0f, 3.0f};
  p.m_fAge = 0.5f;
  Kovan_PFX_SlowVertex vertices[6];
  Kovan_Random generator;
  ASSERT_EQ(Kovan_PFX_BuildSlowVertices(particle, &p, 1, View(), generator, vertices), 1u);
  // Taking the extremes over all six vertices keeps the check independent of the order of the
  // corners.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const Kovan_PFX_SlowVertex& v : vertices) {
    minX = std::fmin(minX, v.m_afPosition[0]);
    maxX = std::fmax(maxX, v.m_afPosition[0]);
    minY = std::fmin(minY, v.m_afPosition[1]);
    maxY = std::fmax(maxY, v.m_afPosition[1]);
    EXPECT_FLOAT_EQ(v.m_afPosition[2], 3.0f);
  }
  EXPECT_FLOAT_EQ(minX, -1.0f);
  EXPECT_FLOAT_EQ(maxX, 3.0f);
  EXPECT_FLOAT_EQ(minY, 0.0f);
  EXPECT_FLOAT_EQ(maxY, 4.0f);
}

TEST_F(PFXRender, EightDirectionSpritesPickTheirRowFromTheViewAndTheVelocity) {
  Kovan_PFX_ParticleTemplate particle;
  particle.m_uFlags = kKovanPFXParticleEightDirection;
  particle.m_axFrames.push_back({0.0f, 0.0f, 0.25f, 0.125f, 0.0f});  // rows of 1/8
  struct Case {
    float m_fVelocityZ;
    float m_fRow;
  } cases[] = {{1.0f, 0.0f}, {-1.0f, 4.0f}};  // away: 0.5 -> 0; toward: 4.5 -> 4
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_fVelocityZ);
    Kovan_PFX_Particle p;
    p.m_xPosition = {0.0f, 0.0f, 10.0f};
    p.m_xVelocity = {0.0f, 0.0f, c.m_fVelocityZ};
    Kovan_PFX_SlowVertex vertices[6];
    Kovan_Random generator;
    ASSERT_EQ(Kovan_PFX_BuildSlowVertices(particle, &p, 1, View(), generator, vertices), 1u);
    for (const Kovan_PFX_SlowVertex& v : vertices) {
      EXPECT_GE(v.m_afUvA[1], c.m_fRow * 0.125f);
      EXPECT_LE(v.m_afUvA[1], (c.m_fRow + 1.0f) * 0.125f);
    }
    // Vertices 0 and 2 lie on opposite edges of the row: for row 4 their V is 0.5 and 0.625.
    EXPECT_FLOAT_EQ(vertices[0].m_afUvA[1], c.m_fRow * 0.125f);
    EXPECT_FLOAT_EQ(vertices[2].m_afUvA[1], (c.m_fRow + 1.0f) * 0.125f);
  }
}

TEST_F(PFXRender, FadedParticlesAreLeftOut) {
  Kovan_PFX_ParticleTemplate particle;
  particle.m_uFlags = 0x100000;  // far fade
  // The fade starts at distance 5 and ends at 8, so at 6.5 the alpha is (8 - 6.5) / 3 = 0.5, and
  // at 9 nothing remains.
  particle.m_afFarFade[0] = 5.0f;
  particle.m_afFarFade[1] = 8.0f;
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  particle.m_xColour.SetSamples(white, 1, 0.0f, 1.0f);
  Kovan_PFX_Particle particles[2];
  particles[0].m_xPosition = {0.0f, 0.0f, 6.5f};  // half faded
  particles[1].m_xPosition = {0.0f, 0.0f, 9.0f};  // gone
  Kovan_PFX_SlowVertex vertices[12];
  Kovan_Random generator;
  // The result counts the particles written, not those passed in: the second one takes up no
  // vertices.
  ASSERT_EQ(Kovan_PFX_BuildSlowVertices(particle, particles, 2, View(), generator, vertices), 1u);
  EXPECT_NEAR(vertices[0].m_afColour[3], 0.5f, 1e-5f);
}

}  // namespace
