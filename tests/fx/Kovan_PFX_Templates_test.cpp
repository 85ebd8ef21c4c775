// The template chunks of every version, through the chunk dispatcher, on writer fixtures.
#include <gtest/gtest.h>

#include "tests/fx/Kovan_FxTestSupport.h"
#include "tools/curves/Kovan_CurveWriter.h"

namespace {

// Writes one description at several chunk versions, loads each and compares the template found by
// its hash, so a difference between cases comes down to the version. Each version has its own hash
// and container name, and so can't be answered by a record that an earlier case left. The
// remaining tests load damaged bodies, hold one container under two resource groups, and release a
// group while an effect made from it is alive.
class PFXTemplates : public Kovan_FxTest {};

// What the loader should leave in the template. The written flags are 0x25 in each case; version
// 13 should bring back 0x5.
struct ParticleCase {
  int32_t m_iVersion;
  uint32_t m_uFlagsRead;
  uint32_t m_uSound;
};

TEST_F(PFXTemplates, ParticleVersionsDecideEightDirectionAndSound) {
  const ParticleCase cases[] = {
      {13, 0x1 | 0x4, 0},           // before 14 the eight-direction flag is cleared
      {14, 0x1 | 0x4 | 0x20, 0},    // 14 keeps it and still has no sound
      {15, 0x1 | 0x4 | 0x20, 77u},  // above 14 the sound hash follows
  };
  for (const ParticleCase& c : cases) {
    SCOPED_TRACE(c.m_iVersion);
    Kovan_PFXParticleDesc desc;
    desc.m_uFlags = 0x1 | 0x4 | 0x20;
    desc.m_uSoundEvent = 77;
    // Two frames, so that a wrong frame size would show up in the second one's start age.
    desc.m_axFrames.resize(2);
    desc.m_axFrames[1].m_fStartAge = 0.5f;
    desc.m_fLifetime = 2.5f;
    Kovan_ChunkWriter chunks;
    const uint32_t hash = Hash(("p" + std::to_string(c.m_iVersion)).c_str());
    Kovan_PFXChunk_AddParticle(chunks, c.m_iVersion, hash, desc);
    ASSERT_TRUE(Load(chunks, "p" + std::to_string(c.m_iVersion) + ".kvr"));
    const Kovan_PFX_ParticleTemplate* loaded = Kovan_PFX_FindParticleTemplate(hash);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_uFlags, c.m_uFlagsRead);
    EXPECT_EQ(loaded->m_uSoundEvent, c.m_uSound);
    EXPECT_FLOAT_EQ(loaded->m_fLifetime, 2.5f);
    ASSERT_EQ(loaded->m_axFrames.size(), 2u);
    EXPECT_FLOAT_EQ(loaded->m_axFrames[1].m_fStartAge, 0.5f);
    EXPECT_EQ(loaded->m_iTexture, -1);  // no such texture
  }
}

TEST_F(PFXTemplates, EmitterSourceEntryComesWithVersionFive) {
  for (int32_t version : {4, 5}) {
    SCOPED_TRACE(version);
    Kovan_PFXEmitterDesc desc;
    // A version 4 body has no place for this, and the template then holds -1. The flags and the
    // particle limit are checked as well, because reading a field that isn't there would shift
    // them.
    desc.m_iSourceEntry = 2;
    desc.m_uFlags = 0x820;
    desc.m_uMaximumParticles = 33;
    const uint32_t hash = Hash(("e" + std::to_string(version)).c_str());
    Kovan_ChunkWriter chunks;
    Kovan_PFXChunk_AddEmitter(chunks, version, hash, desc);
    ASSERT_TRUE(Load(chunks, "e" + std::to_string(version) + ".kvr"));
    const Kovan_PFX_EmitterTemplate* loaded = Kovan_PFX_FindEmitterTemplate(hash);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_iSourceEntry, version == 4 ? -1 : 2);
    EXPECT_EQ(loaded->m_uFlags, 0x820u);  // read from the right place either way
    EXPECT_EQ(loaded->m_uMaximumParticles, 33u);
  }
}

// The values expected after loading, which differ from the written ones where a version lacks a
// field or clears a flag.
struct EffectCase {
  int32_t m_iVersion;
  int32_t m_iLightEntry;
  uint32_t m_uFlags;
  uint32_t m_uSound;
};

// Up to version 8 the bits of 0x1220 are cleared, later only 0x20; below version 7 the pair-list
// bit 0x100 goes as well. So all ones become 0xFFFFECDF in version 5, 0xFFFFEDDF in version 8 and
// 0xFFFFFFDF in version 10.
TEST_F(PFXTemplates, EffectVersionsReadTheirBlocksAndClearTheirFlags) {
  const EffectCase cases[] = {
      {2, -1, 0xFFFFFFFFu & ~0x1220u & ~0x100u, 0},  // no legacy block, no pair list
      {5, -1, 0xFFFFFFFFu & ~0x1220u & ~0x100u, 0},  // the 16-byte legacy block
      {8, -1, 0xFFFFFFFFu & ~0x1220u, 0},            // pair list from 7
      {10, -1, 0xFFFFFFFFu & ~0x20u, 0},             // count + 8 bytes + texts
      {11, -1, 0xFFFFFFFFu & ~0x20u, 0},             // count + 20 bytes + texts
      {12, -1, 0xFFFFFFFFu & ~0x20u, 0},             // count + 28 bytes + texts
      {13, 1, 0xFFFFFFFFu & ~0x20u, 0},              // the light entry
      {14, 1, 0xFFFFFFFFu & ~0x20u, 99u},            // the sound; still a legacy block
      {15, 1, 0xFFFFFFFFu & ~0x20u, 99u},            // no legacy block
  };
  for (const EffectCase& c : cases) {
    SCOPED_TRACE(c.m_iVersion);
    Kovan_PFXEffectDesc desc;
    desc.m_iLightEntry = 1;
    // Every bit is set, so that any bit the loader clears can be seen.
    desc.m_uFlags = 0xFFFFFFFFu;
    desc.m_uSoundEvent = 99;
    desc.m_uPairCount = 2;
    // Texts of unequal length, so that skipping them by a fixed size would misplace whatever
    // follows.
    desc.m_asLegacyTexts = {"one", "two words"};
    desc.m_fDuration = 3.0f;
    desc.m_axEntries.resize(2);
    desc.m_axEntries[0].m_xVolume = {kKovanPFXVolumePoint, 0x2, {}};
    desc.m_axEntries[1].m_xVolume = {kKovanPFXVolumeEllipsoid, 0x1, {1.0f, 2.0f, 3.0f}};
    desc.m_axEntries[1].m_uSlot = 5;
    desc.m_axEntries[1].m_uEmitterTemplate = 42;
    const uint32_t hash = Hash(("x" + std::to_string(c.m_iVersion)).c_str());
    Kovan_ChunkWriter chunks;
    Kovan_PFXChunk_AddEffect(chunks, c.m_iVersion, hash, desc);
    ASSERT_TRUE(Load(chunks, "x" + std::to_string(c.m_iVersion) + ".kvr"));
    const Kovan_PFX_EffectTemplate* loaded = Kovan_PFX_FindEffectTemplate(hash);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_iLightEntry, c.m_iLightEntry);
    EXPECT_EQ(loaded->m_uFlags, c.m_uFlags);
    EXPECT_EQ(loaded->m_uSoundEvent, c.m_uSound);
    EXPECT_FLOAT_EQ(loaded->m_fDuration, 3.0f);
    // The entries are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(loaded->m_axEntries.size(), 2u);
    // The point volume took exactly its 8 bytes: the next entry reads right.
    EXPECT_EQ(loaded->m_axEntries[0].m_xVolume.m_uFlags, 0x2u);
    EXPECT_EQ(loaded->m_axEntries[1].m_uEmitterTemplate, 42u);
    EXPECT_EQ(loaded->m_axEntries[1].m_xVolume.m_uType, static_cast<uint32_t>(kKovanPFXVolumeEllipsoid));
    // The last of the ellipsoid's three parameters, which shows that the whole volume was read.
    EXPECT_FLOAT_EQ(loaded->m_axEntries[1].m_xVolume.m_afParameters[2], 3.0f);
    EXPECT_EQ(loaded->m_axEntries[1].m_uSlot, 5u);
  }
}

// Each body fails in its own way: a volume type that isn't known, a cut at 40 bytes, a frame list
// short by 30 bytes, and an entry count that can't be true.
TEST_F(PFXTemplates, BrokenBodiesAreRefusedAndLogged) {
  Kovan_PFXEffectDesc unknownVolume;
  unknownVolume.m_axEntries.resize(1);
  // The size of a volume depends on its type, so after an unknown type the loader can't tell where
  // the next field starts.
  unknownVolume.m_axEntries[0].m_xVolume = {7, 0, {}};
  Kovan_PFXEffectDesc hugeCount;
  hugeCount.m_asLegacyTexts.resize(3);
  // Written as version 14 because version 15 no longer carries the legacy texts.
  Kovan_Bytes countBody = Kovan_PFXChunk_EffectBody(14, hugeCount);
  Kovan_PFXParticleDesc frames;
  frames.m_axFrames.resize(1);
  Kovan_Bytes framesBody = Kovan_PFXChunk_ParticleBody(15, frames);
  // A version-2 effect body up to its entry count, which claims far more than follows.
  const float one[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  Kovan_ByteWriter entries;
  entries.PaddedText("fx").Raw(Kovan_CurveWriter_SampleTable(one, 1, 4, 10003, 0));
  // The count claims 268,435,456 entries with only 64 bytes behind it. It has to be checked
  // against what is left before a list of that size is allocated.
  entries.Raw(Kovan_CurveWriter_SampleTable(one, 1, 1, 10003, 0)).U32(0x10000000u).Zeros(64);
  struct Broken {
    const char* m_pszType;
    int32_t m_iVersion;
    Kovan_Bytes m_xBody;
  } broken[] = {
      {"FXET", 14, Kovan_PFXChunk_EffectBody(14, unknownVolume)},
      {"FXET", 14, Kovan_Bytes(countBody.begin(), countBody.begin() + 40)},
      {"FXPT", 15, Kovan_Bytes(framesBody.begin(), framesBody.end() - 30)},
      {"FXET", 2, entries.Bytes()},
  };
  int32_t index = 0;
  for (const Broken& b : broken) {
    SCOPED_TRACE(index);
    // Starts the count afresh, so that the message found below belongs to this body.
    Kovan_PFX_ResetLogCount();
    const uint32_t hash = Hash(("broken" + std::to_string(index)).c_str());
    Kovan_ChunkWriter chunks;
    chunks.Add(b.m_pszType, b.m_iVersion, {0u, hash}, b.m_xBody);
    // The index moves on only here, after the hash and the trace have used it. What Load returns
    // is left aside; the missing templates and the log decide.
    Load(chunks, "broken" + std::to_string(index++) + ".kvr");
    // The cases mix effect and particle chunks, so neither store may hold the hash.
    EXPECT_FALSE(Kovan_PFX_HasEffectTemplate(hash));
    EXPECT_FALSE(Kovan_PFX_HasParticleTemplate(hash));
    EXPECT_GE(Kovan_PFX_GetLogCount(), 1);
  }
}

TEST_F(PFXTemplates, OneContainerUnderTwoGroupsKeepsOneRecordUntilBothAreGone) {
  Kovan_PFXParticleDesc particle;
  Kovan_PFXEmitterDesc emitter;
  Kovan_PFXEffectDesc effect;
  ASSERT_TRUE(LoadEffect(particle, emitter, effect));
  const Kovan_PFX_ParticleTemplate* first = Kovan_PFX_FindParticleTemplate(Hash("particle"));
  const Kovan_PFX_EffectTemplate* firstEffect = Kovan_PFX_FindEffectTemplate(Hash("fx"));
  // What loads from here on is held by "Other" as well as by "Level".
  Kovan_ResourceGroup_Begin(Hash("Other"), "Other", 3);
  ASSERT_TRUE(LoadEffect(particle, emitter, effect));
  // The same address as before: the second load adds a holder and doesn't replace the record, so
  // pointers taken earlier stay good.
  EXPECT_EQ(Kovan_PFX_FindParticleTemplate(Hash("particle")), first);
  EXPECT_EQ(Kovan_PFX_FindEffectTemplate(Hash("fx")), firstEffect);
  EXPECT_EQ(Kovan_PFX_CountParticleTemplateHolders(Hash("particle")), 2);
  // Takes the holders from two to one, which must leave the record where it is.
  Kovan_ResourceGroup_Release(Hash("Level"));
  EXPECT_EQ(Kovan_PFX_FindParticleTemplate(Hash("particle")), first);
  EXPECT_EQ(Kovan_PFX_FindEffectTemplate(Hash("fx")), firstEffect);
  Kovan_ResourceGroup_Release(Hash("Other"));
  EXPECT_FALSE(Kovan_PFX_HasParticleTemplate(Hash("particle")));
  EXPECT_FALSE(Kovan_PFX_HasEmitterTemplate(Hash("emitter")));
  EXPECT_FALSE(Kovan_PFX_HasEffectTemplate(Hash("fx")));
}

TEST_F(PFXTemplates, ReleasingAGroupUnderLiveEffectsKillsAndDetachesThem) {
  Kovan_PFXEmitterDesc emitter;
  emitter.m_afEmissionRate = {30.0f};
  ASSERT_TRUE(LoadEffect({}, emitter, {}));
  const uint32_t handle = Spawn();
  ASSERT_NE(handle, 0u);
  Kovan_PFX_Update();
  // Only messages from the release itself should be counted.
  Kovan_PFX_ResetLogCount();
  Kovan_ResourceGroup_Release(Hash("Level"));
  EXPECT_EQ(Kovan_PFX_GetLogCount(), 1);
  // Looked up in the table directly, because the dead effect keeps its slot until its group's
  // render pass.
  Kovan_PFX_Effect* effect = dynamic_cast<Kovan_PFX_Effect*>(Kovan_PFX_GetEffectTable().Find(handle));
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetState(), kKovanPFXDead);
  // The template is freed with its group, so the effect must not go on pointing at it.
  EXPECT_EQ(effect->GetTemplate(), nullptr);
  Kovan_PFX_RenderPass(0);  // deletes it without touching the freed template
  EXPECT_EQ(Kovan_PFX_GetEffectTable().Find(handle), nullptr);
}

}  // namespace
