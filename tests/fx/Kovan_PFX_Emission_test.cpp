// Emission, ageing and motion on seeded generators: births spread over the frame,
// bursts, capacities scaled by volume, volume points, collisions, paths and the noise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/curves/Kovan_Spline.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_PFX_Motion.h"
#include "tests/fx/Kovan_FxTestSupport.h"

namespace {

// Checks particle counts, ages and positions against numbers that can be worked out by hand. Some
// tests load templates, spawn an effect, step it by fixed frames and read the particles from its
// emitters; others call the motion, volume and noise functions directly on values of their own.
// Templates have to be loaded before the spawn that names them. A particle's age is a fraction of
// its lifetime, and ageing above 1 kills it.
class PFXEmission : public Kovan_FxTest {
 protected:
  // Gives null when the templates fail to load, so callers assert on the result before using it.
  Kovan_PFX_Effect* SpawnWith(const Kovan_PFXParticleDesc& particle, const Kovan_PFXEmitterDesc& emitter,
                              const Kovan_PFX_SpawnVolume* volume = nullptr, Kovan_PFXEffectDesc effect = {}) {
    if (!LoadEffect(particle, emitter, effect)) return nullptr;
    return Live(Spawn(0xF, volume));
  }
  void Frame(float dt) {
    NextFrame(dt);
    Kovan_PFX_Update();
    Kovan_PFX_FlushUpdates();
  }
};

TEST_F(PFXEmission, ARateSpreadsTheFramesBirthsOverTheFrame) {
  Kovan_PFXEmitterDesc emitter;
  // 30 a second over 0.1 s makes three births, 1/30 s apart with the last at the frame's end,
  // which leaves ages of 2/30, 1/30 and 0.
  emitter.m_afEmissionRate = {30.0f};
  Kovan_PFX_Effect* effect = SpawnWith({}, emitter);
  ASSERT_NE(effect, nullptr);
  Frame(0.1f);
  const Kovan_PFX_Emitter& e = *effect->GetEmitter(0);
  ASSERT_EQ(e.GetCount(), 3u);
  // A lifetime of 1 s makes each age the time since birth, oldest first.
  EXPECT_NEAR(e.GetParticles()[0].m_fAge, 2.0f / 30.0f, 1e-5f);
  EXPECT_NEAR(e.GetParticles()[1].m_fAge, 1.0f / 30.0f, 1e-5f);
  EXPECT_NEAR(e.GetParticles()[2].m_fAge, 0.0f, 1e-5f);
}

TEST_F(PFXEmission, ABurstFillsOnceAndAgainAfterRestart) {
  Kovan_PFXParticleDesc particle;
  // Longer than one frame of 0.1 s and shorter than two, so the burst is seen whole after the
  // first frame and gone after the second.
  particle.m_fLifetime = 0.15f;
  Kovan_PFXEmitterDesc emitter;
  emitter.m_uFlags = kKovanPFXEmitterBurst;
  emitter.m_uMaximumParticles = 10;
  // Emitter and effect both run for 5 s, so neither has finished when the count is 0 in the third
  // frame: the burst is simply spent until Restart allows another.
  emitter.m_fDuration = 5.0f;
  Kovan_PFXEffectDesc fx;
  fx.m_fDuration = 5.0f;
  Kovan_PFX_Effect* effect = SpawnWith(particle, emitter, nullptr, fx);
  ASSERT_NE(effect, nullptr);
  Frame(0.1f);
  EXPECT_EQ(effect->GetParticleCount(), 10u);
  Frame(0.1f);
  EXPECT_EQ(effect->GetParticleCount(), 0u);  // all died, no second burst
  Frame(0.1f);
  EXPECT_EQ(effect->GetParticleCount(), 0u);
  effect->Restart();
  Frame(0.1f);
  EXPECT_EQ(effect->GetParticleCount(), 10u);
}

TEST_F(PFXEmission, AVolumeScaledCapacityOfASphereOfRadiusOneHolds42) {
  Kovan_PFXEmitterDesc emitter;
  emitter.m_uFlags = kKovanPFXEmitterVolumeScaled;
  // Here the maximum counts particles per unit of volume. A sphere of radius 1 has a volume of
  // about 4.19, times 10 is 41.9, and the capacity comes out as 42, not cut to 41.
  emitter.m_uMaximumParticles = 10;
  // Asks for 100 births in the one frame, well above 42, so it is the capacity that sets the
  // count.
  emitter.m_afEmissionRate = {1000.0f};
  Kovan_PFX_SpawnVolume sphere;
  sphere.m_uType = kKovanPFXVolumeSphere;
  sphere.m_afParameters[0] = 1.0f;
  Kovan_PFX_Effect* effect = SpawnWith({}, emitter, &sphere);
  ASSERT_NE(effect, nullptr);
  Frame(0.1f);
  EXPECT_EQ(effect->GetEmitter(0)->GetCount(), 42u);
  EXPECT_EQ(effect->GetEmitter(0)->GetCapacity(), 42u);
}

TEST_F(PFXEmission, ALifetimeOfZeroNeverAges) {
  Kovan_PFXParticleDesc particle;
  // An age that is a fraction of the lifetime has no meaning for a lifetime of 0. Such particles
  // stay at exactly 0 and do not die, so five frames with one birth each leave five.
  particle.m_fLifetime = 0.0f;
  Kovan_PFXEmitterDesc emitter;
  emitter.m_afEmissionRate = {10.0f};
  Kovan_PFX_Effect* effect = SpawnWith(particle, emitter);
  ASSERT_NE(effect, nullptr);
  for (int frame = 0; frame < 5; ++frame) Frame(0.1f);
  ASSERT_EQ(effect->GetParticleCount(), 5u);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(effect->GetEmitter(0)->GetParticles()[i].m_fAge, 0.0f);
}

TEST_F(PFXEmission, StaticParticlesLoopWhileRunningAndDieOnceStopping) {
  Kovan_PFXParticleDesc particle;
  particle.m_fLifetime = 0.25f;
  particle.m_uFlags = kKovanPFXParticleStatic;
  Kovan_PFXEmitterDesc emitter;
  emitter.m_uFlags = kKovanPFXEmitterBurst;
  emitter.m_uMaximumParticles = 3;
  emitter.m_fDuration = 10.0f;
  Kovan_PFXEffectDesc fx;
  fx.m_fDuration = 10.0f;
  Kovan_PFX_Effect* effect = SpawnWith(particle, emitter, nullptr, fx);
  ASSERT_NE(effect, nullptr);
  // One second is four lifetimes of 0.25 s. A burst does not repeat by itself, so three particles
  // at the end means that the ages wrapped round instead of killing them.
  for (int frame = 0; frame < 10; ++frame) Frame(0.1f);
  EXPECT_EQ(effect->GetParticleCount(), 3u);
  effect->Stop(false);
  // Half a second is two lifetimes, enough for each particle to reach its end once the wrapping
  // has stopped.
  for (int frame = 0; frame < 5; ++frame) Frame(0.1f);
  EXPECT_EQ(effect->GetParticleCount(), 0u);
  EXPECT_EQ(effect->GetState(), kKovanPFXDead);
}

TEST_F(PFXEmission, CameraRelativeEffectsMoveOnTheMainThreadWithoutInstances) {
  Kovan_PFXEmitterDesc emitter;
  emitter.m_afEmissionRate = {20.0f};
  emitter.m_afSpeed = {5.0f};
  ASSERT_TRUE(LoadEffect({}, emitter, {}));
  Kovan_PFX_Effect* effect = Live(Spawn(0xF | kKovanPFXCameraRelative));
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetRenderGroup(), 2);
  Frame(0.1f);
  ASSERT_EQ(effect->GetParticleCount(), 2u);
  const float z = effect->GetEmitter(0)->GetParticles()[0].m_xPosition.z;
  Frame(0.1f);
  EXPECT_EQ(Kovan_PFX_GetInstancesUsed(), 0u);
  // A speed of 5 over 0.1 s is 0.5 along z. The motion has to happen even though no instances are
  // used for drawing.
  EXPECT_NEAR(effect->GetEmitter(0)->GetParticles()[0].m_xPosition.z, z + 0.5f, 1e-4f);
}

TEST_F(PFXEmission, ASourceEntryLendsItsParticlesAsBirthPlaces) {
  Kovan_PFXEmitterDesc emitter;
  emitter.m_afEmissionRate = {10.0f};
  Kovan_PFXEffectDesc fx;
  fx.m_axEntries.resize(2);
  fx.m_axEntries[0].m_afOffset[0] = 3.0f;
  // Loaded for its templates: the second file brings only the follower and its effect, and refers
  // to the particle and emitter of this one by hash.
  ASSERT_TRUE(LoadEffect({}, emitter, fx));
  // A second emitter template names entry 0 as its source.
  Kovan_PFXEmitterDesc follower = emitter;
  follower.m_iSourceEntry = 0;
  follower.m_uParticleTemplate = Hash("particle");
  Kovan_PFXEffectDesc fx2 = fx;
  fx2.m_axEntries[1].m_uEmitterTemplate = Hash("follower");
  fx2.m_axEntries[0].m_uEmitterTemplate = Hash("emitter");
  Kovan_ChunkWriter chunks;
  Kovan_PFXChunk_AddEmitter(chunks, 5, Hash("follower"), follower);
  Kovan_PFXChunk_AddEffect(chunks, 14, Hash("fx2"), fx2);
  ASSERT_TRUE(Load(chunks, "fx2.kvr"));
  Kovan_PFX_Effect* effect = Live(Spawn(0xF, nullptr, "fx2"));
  ASSERT_NE(effect, nullptr);
  Frame(0.1f);
  // Entry 1 updates after entry 0 has its first particle, so it is born there.
  ASSERT_EQ(effect->GetEmitter(0)->GetCount(), 1u);
  ASSERT_EQ(effect->GetEmitter(1)->GetCount(), 1u);
  // Entry 1 has no offset, so without its source the particle would be born at x = 0; 3 is the
  // place of entry 0's particle.
  EXPECT_FLOAT_EQ(effect->GetEmitter(1)->GetParticles()[0].m_xPosition.x, 3.0f);
}

TEST_F(PFXEmission, BoxSurfacePointsLieEvenlyOnTheSixFaces) {
  Kovan_PFX_SpawnVolume box;
  box.m_uType = kKovanPFXVolumeBox;
  box.m_uFlags = kKovanPFXVolumeSurface;
  const float bounds[6] = {-1.0f, 1.0f, -2.0f, 2.0f, -5.0f, 5.0f};  // faces of unequal area
  for (int i = 0; i < 6; ++i) box.m_afParameters[i] = bounds[i];
  Kovan_Random generator(1u, 2u);
  int faces[6] = {};
  constexpr int kPoints = 6000;
  for (int n = 0; n < kPoints; ++n) {
    const Kovan_Vector3 p = box.RandomPoint(generator);
    const float c[3] = {p.x, p.y, p.z};
    int on = 0;
    for (int face = 0; face < 6; ++face) {
      // The face number halved is the axis: face 3 is y at its maximum, 2. The comparison is exact
      // because a surface point must take the bound itself; no match would mean a point inside the
      // box, two a point on an edge.
      if (c[face / 2] == bounds[face]) {
        ++faces[face];
        ++on;
      }
    }
    ASSERT_EQ(on, 1) << n;
  }
  // Evenly means the same share for each face whatever its area: 1000 of 6000, give or take 166.
  // Shares by area (40, 20 and 8 for the x, y and z faces) would give about 1765, 882 and 353 and
  // fail.
  for (int face = 0; face < 6; ++face) EXPECT_NEAR(faces[face], kPoints / 6, kPoints / 6 / 6) << face;
}

TEST_F(PFXEmission, ParticlesBehindTheCollisionPlaneAreMirroredAndBounced) {
  Kovan_PFXEmitterDesc emitterDesc;
  emitterDesc.m_fBounce = 0.5f;
  ASSERT_TRUE(LoadEffect({}, emitterDesc, {}));
  const Kovan_PFX_EmitterTemplate& emitter = *Kovan_PFX_FindEmitterTemplate(Hash("emitter"));
  Kovan_PFX_Particle particles[2];
  particles[0].m_xPosition = {0.0f, -0.5f, 0.0f};
  particles[0].m_xVelocity = {1.0f, -2.0f, 0.0f};
  particles[1].m_xPosition = {0.0f, 0.5f, 0.0f};  // in front: untouched
  // Heading for the plane is not enough to be bounced; the position has to be behind it.
  particles[1].m_xVelocity = {0.0f, -1.0f, 0.0f};
  Kovan_PFX_MotionInputs inputs;
  inputs.m_bCollide = true;
  inputs.m_xPlaneNormal = {0.0f, 1.0f, 0.0f};
  Kovan_PFX_MoveParticles(particles, 2, emitter, nullptr, inputs);
  // Mirroring takes y from -0.5 to 0.5. The speed along the normal is turned round and scaled by
  // the bounce, -2 to 1, while the speed along the plane stays 1.
  EXPECT_FLOAT_EQ(particles[0].m_xPosition.y, 0.5f);
  EXPECT_FLOAT_EQ(particles[0].m_xVelocity.y, 1.0f);  // -2 reflected with bounce 0.5
  EXPECT_FLOAT_EQ(particles[0].m_xVelocity.x, 1.0f);
  EXPECT_FLOAT_EQ(particles[1].m_xPosition.y, 0.5f);
  EXPECT_FLOAT_EQ(particles[1].m_xVelocity.y, -1.0f);
}

TEST_F(PFXEmission, APathParticleThatCannotAdvanceDiesAtTheNextAgeing) {
  Kovan_PFXParticleDesc particleDesc;
  Kovan_PFXEmitterDesc emitterDesc;
  ASSERT_TRUE(LoadEffect(particleDesc, emitterDesc, {}));
  const Kovan_PFX_EmitterTemplate& emitter = *Kovan_PFX_FindEmitterTemplate(Hash("emitter"));
  const Kovan_PFX_ParticleTemplate& particle = *Kovan_PFX_FindParticleTemplate(Hash("particle"));
  // A straight run of 10 along x with both end points doubled; the knots 0 and 10 match the
  // distance covered.
  const Kovan_Vector3 points[4] = {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}};
  const float knots[2] = {0.0f, 10.0f};
  const uint8_t straight[2] = {1, 1};
  Kovan_Spline path;
  ASSERT_TRUE(path.Set(4, points, knots, straight));
  Kovan_PFX_Particle particles[2];
  particles[0].m_xPosition = path.PositionAtDistance(0.0f);  // at rest where it stands
  particles[0].m_fAge = 0.5f;
  particles[1].m_xVelocity = {2.0f, 0.0f, 0.0f};
  particles[1].m_fAge = 0.5f;
  Kovan_PFX_MotionInputs inputs;
  inputs.m_fDelta = 0.1f;
  inputs.m_pxPath = &path;
  Kovan_PFX_MoveParticles(particles, 2, emitter, &particle, inputs);
  // The motion does not remove a particle itself. It sets the age to exactly 1 and leaves the
  // removal to the ageing step, so the array keeps its size and order during the move.
  EXPECT_EQ(particles[0].m_fAge, 1.0f);  // the next ageing takes it above 1
  EXPECT_EQ(particles[1].m_fAge, 0.5f);
  // The path may steer the velocity but has to keep its length.
  EXPECT_NEAR(particles[1].m_xVelocity.Length(), 2.0f, 1e-5f);
}

TEST_F(PFXEmission, NoiseIsZeroAtLatticePoints) {
  float derivative[2] = {};
  EXPECT_EQ(Kovan_Noise_1D(3.0f, nullptr), 0.0f);
  // A lattice point is any set of whole numbers, negative ones included, and the slope output may
  // be null or given without changing the value.
  EXPECT_EQ(Kovan_Noise_2D(2.0f, -1.0f, derivative), 0.0f);
  EXPECT_EQ(Kovan_Noise_3D(1.0f, 2.0f, 3.0f, derivative), 0.0f);
  const Kovan_Vector3 field = Kovan_Noise_Field3D({4.0f, 5.0f, 6.0f}, 7.0f);
  EXPECT_EQ(field.x, 0.0f);
  EXPECT_EQ(field.y, 0.0f);
  EXPECT_EQ(field.z, 0.0f);
  // Off the lattice the noise moves, inside its bound, and far below the offset range too.
  EXPECT_NE(Kovan_Noise_3D(1.5f, 2.25f, 3.75f, nullptr), 0.0f);
  EXPECT_TRUE(std::isfinite(Kovan_Noise_3D(-5000.3f, -5000.6f, -5000.9f, nullptr)));
  EXPECT_LE(std::fabs(Kovan_Noise_2D(0.5f, 0.5f, nullptr)), 1.5f);
}

TEST_F(PFXEmission, TheOneDimensionalSlopeMatchesTheValue) {
  float slope = 0.0f;
  const float x = 2.3f;
  // The lattice offset leaves about 5e-4 of precision in the fraction: a wide step.
  const float h = 1e-2f;
  Kovan_Noise_1D(x, &slope);
  // A central difference. An error of 5e-4 in x over the step of 0.02 is about 0.025 for a slope
  // near 1, inside the tolerance of 0.05; a step ten times smaller would drown in it.
  const float numeric = (Kovan_Noise_1D(x + h, nullptr) - Kovan_Noise_1D(x - h, nullptr)) / (2.0f * h);
  EXPECT_NEAR(slope, numeric, 5e-2f);
  // The 3D noise gets room for two partials. The first is the slope along x, so the difference
  // below moves x alone.
  float partial[2] = {};
  Kovan_Noise_3D(1.3f, 2.6f, 0.4f, partial);
  const float dx = (Kovan_Noise_3D(1.3f + h, 2.6f, 0.4f, nullptr) - Kovan_Noise_3D(1.3f - h, 2.6f, 0.4f, nullptr)) /
                   (2.0f * h);
  EXPECT_NEAR(partial[0], dx, 5e-2f);
}

}  // namespace

namespace {

TEST(PFXSpawnVolume, StreamFormsTakeTheirSizeByTypeAndReadBackWhatTheWriterWrote) {
  struct Case {
    Kovan_PFXVolumeDesc m_xDesc;
    // Size of the whole form: 8 bytes for type and flags, then 4 for each parameter. A box has
    // six, 8 + 24 = 32, and a sphere one, 8 + 4 = 12.
    uint32_t m_uBytes;
  } cases[] = {
      {{0, 2, {}}, 8},
      {{1, 1, {-1, 1, -2, 2, -3, 3}}, 32},
      {{2, 0, {4.0f}}, 12},
      {{3, 3, {1, 2, 3}}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_xDesc.m_uType);
    const Kovan_Bytes bytes = Kovan_PFXChunk_SpawnVolume(c.m_xDesc);
    ASSERT_EQ(bytes.size(), c.m_uBytes);
    EXPECT_EQ(Kovan_PFX_SpawnVolume::GetStreamSize(c.m_xDesc.m_uType), c.m_uBytes);
    Kovan_BufferStream in(bytes.data(), bytes.size());
    Kovan_PFX_SpawnVolume volume;
    ASSERT_TRUE(volume.Read(in));
    // Read must take exactly its own bytes, or whatever follows a volume in a stream would be read
    // from the wrong place.
    EXPECT_EQ(in.Tell(), static_cast<int64_t>(c.m_uBytes));
    EXPECT_EQ(volume.m_uFlags, c.m_xDesc.m_uFlags);
    for (size_t i = 0; i < c.m_xDesc.m_afValues.size(); ++i) {
      EXPECT_EQ(volume.m_afParameters[i], c.m_xDesc.m_afValues[i]);
    }
    uint8_t memory[32] = {};
    ASSERT_EQ(volume.CopyToMemory(memory, sizeof(memory)), c.m_uBytes);
    EXPECT_EQ(std::memcmp(memory, bytes.data(), c.m_uBytes), 0);
    Kovan_PFX_SpawnVolume copy;
    EXPECT_EQ(copy.CopyFromMemory(memory, c.m_uBytes), c.m_uBytes);
    // Compares the whole struct, including parameters the type does not use, so both volumes must
    // hold the same values there as well.
    EXPECT_EQ(std::memcmp(&copy, &volume, sizeof(copy)), 0);
  }
  // An unknown type or a cut parameter block reads as nothing.
  const Kovan_Bytes unknown = Kovan_PFXChunk_SpawnVolume({9, 0, {}});
  Kovan_BufferStream in(unknown.data(), unknown.size());
  Kovan_PFX_SpawnVolume volume;
  EXPECT_FALSE(volume.Read(in));
  // A box needs six parameters and gets three, so the type reads well and the failure comes in the
  // parameter block.
  const Kovan_Bytes cut = Kovan_PFXChunk_SpawnVolume({1, 0, {1, 2, 3}});
  Kovan_BufferStream short_(cut.data(), cut.size());
  EXPECT_FALSE(volume.Read(short_));
  // The failed read must not leave a half-read box behind: the volume is a point, which needs no
  // parameters.
  EXPECT_EQ(volume.m_uType, static_cast<uint32_t>(kKovanPFXVolumePoint));
  // Parameters go in pairs of minimum and maximum per axis, so the sides are 2, 3 and 4 and the
  // volume 24.
  const Kovan_PFX_SpawnVolume box{kKovanPFXVolumeBox, {0, 2, 0, 3, 0, 4}, 0};
  EXPECT_FLOAT_EQ(box.GetVolume(), 24.0f);
}

}  // namespace
