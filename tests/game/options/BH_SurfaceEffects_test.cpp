// Surface effects from their property sets through a recording sink: the particle
// variants, a contact that stops the sound its handle holds, and impacts that miss.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/objects/BH_GameChunks.h"
#include "game/options/BH_SurfaceEffects.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

// Builds a property category in memory, writes it out as a chunk body and reads that into the
// global property database, so each effect loads from real set data. The fixture also fills the
// impact and contact tables, which map a pair of numbers to a set's hash. The tests then load
// effects directly or play them by pair, and compare the strings the recording sink collected, in
// order. The sink, the tables and the database are global, so they are set before each test and
// undone after it.
uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

class RecordingSink final : public BH_SurfaceEffectSink {
 public:
  std::vector<std::string> calls;
  void PlaySound(uint32_t sound, const Kovan_Vector3&, float, int32_t* handle) override {
    calls.push_back("sound " + std::to_string(sound));
    // Writes a fixed 7 so that a started sound can be told from the handle a test passed in; a
    // caller that keeps no handle passes null.
    if (handle != nullptr) *handle = 7;
  }
  // Records the handle's old value before overwriting it with -1, which marks it as holding no
  // sound. The handle must not be null here.
  void StopSound(int32_t* handle) override {
    calls.push_back("stop " + std::to_string(*handle));
    *handle = -1;
  }
  void PlaceDecal(int32_t decal, const Kovan_Vector3&, const Kovan_Vector3&) override {
    calls.push_back("decal " + std::to_string(decal));
  }
  void SpawnParticles(uint32_t effect, const Kovan_Vector3&, const Kovan_Vector3&) override {
    calls.push_back("pfx " + std::to_string(effect));
  }
  void Detonate(uint32_t explosion, const Kovan_Vector3&, const Kovan_Vector3&, uint32_t) override {
    calls.push_back("boom " + std::to_string(explosion));
  }
};

Kovan_PropertyEntryDesc Word(const char* key, uint32_t value) {
  return Kovan_PropertyEntry_Make(H(key), Kovan_PropertyVariant::FromHash(value));
}

class BH_SurfaceEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BH_SurfaceEffects_SetSink(&m_xSink);
    auto set = [](const char* name, std::vector<Kovan_PropertyEntryDesc> entries) {
      Kovan_PropertySetDesc s;
      s.m_uSetHash = H(name);
      s.m_axEntries = std::move(entries);
      return s;
    };
    Kovan_PropertyCategoryDesc category;
    category.m_uHash = kBHSurfaceEffectCategory;
    category.m_axSets = {
        set("TwoVariants", {Word("PrimaryPFX", 100), Word("PrimaryPFX01", 101), Word("PrimaryPFX02", 102)}),
        set("OnlySecond", {Word("PrimaryPFX", 100), Word("PrimaryPFX02", 102)}),
        set("Full", {Word("Sound", 5), Word("Decal", 6), Word("PrimaryPFX", 8), Word("SecondaryPFX", 9)}),
        set("Silent", {Word("Decal", 6)}),
        Kovan_PropertySetDesc{},
    };
    // This set is filled apart from the others because its key is a raw hash, while Word hashes a
    // key name. It must stay last in the list, since back() picks it out.
    category.m_axSets.back().m_uSetHash = H("Blast");
    category.m_axSets.back().m_axEntries = {
        Kovan_PropertyEntry_Make(0xABA3CEA7u, Kovan_PropertyVariant::FromHash(77))};
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {category});
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
    BH_GameChunkState& tables = BH_GameChunks_State();
    tables.m_xImpactEffects[{1, 2}] = H("Full");
    tables.m_xImpactEffects[{1, 3}] = H("Blast");
    tables.m_xContactEffects[{4, 1}] = H("Silent");
  }
  void TearDown() override {
    BH_SurfaceEffects_SetSink(nullptr);
    BH_GameChunks_Reset();
    Kovan_PropertyDatabase_Clear();
  }
  RecordingSink m_xSink;
};

// TwoVariants may give 101 or 102 but not its plain 100. OnlySecond has the 02 key without 01, so
// the numbered keys count for nothing and 100 is used. An absent set leaves 0. Loading eight times
// gives a varying choice room to show a wrong value.
TEST_F(BH_SurfaceEffectsTest, NumberedParticleKeysCountOnlyFromOne) {
  const struct {
    const char* effect;
    std::vector<uint32_t> allowed;
  } cases[] = {{"TwoVariants", {101, 102}}, {"OnlySecond", {100}}, {"Absent", {0}}};
  for (const auto& c : cases) {
    for (int32_t draw = 0; draw < 8; ++draw) {
      BH_SurfaceEffect effect;
      effect.Load(H(c.effect));
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), effect.m_uPrimaryPfx), c.allowed.end())
          << c.effect;
    }
  }
}

TEST_F(BH_SurfaceEffectsTest, ImpactsAndContactsPlayWhatTheirTablesName) {
  const Kovan_Vector3 at{}, up{0.0f, 1.0f, 0.0f};
  int32_t handle = 3;
  const struct {
    const char* what;
    void (*play)(int32_t* handle);
    std::vector<std::string> calls;
  } cases[] = {
      {"a full impact",
       [](int32_t*) { BH_SurfaceEffects_PlayImpact(1, 2, {}, {}, 1.0f, kBHNoEntityId); },
       {"sound 5", "decal 6", "pfx 8", "pfx 9"}},
      {"an unknown pair",
       [](int32_t*) { BH_SurfaceEffects_PlayImpact(9, 9, {}, {}, 1.0f, kBHNoEntityId); },
       {}},
      {"a soundless contact stops the running sound",
       [](int32_t* h) { BH_SurfaceEffects_PlayContact(4, 1, {}, {}, 1.0f, h); },
       {"stop 3", "decal 6"}},
  };
  for (const auto& c : cases) {
    m_xSink.calls.clear();
    c.play(&handle);
    EXPECT_EQ(m_xSink.calls, c.calls) << c.what;
  }
  // Only the contact case passes the handle on, so it was still 3 when stopped, and the sink then
  // made it -1.
  EXPECT_EQ(handle, -1);
  m_xSink.calls.clear();
  // Pair (1, 3) names Blast, whose entry gives explosion 77. Pair (1, 2) has a set without that
  // entry and (0, 3) has no table row; both answer false and reach the sink with nothing.
  EXPECT_TRUE(BH_SurfaceEffects_ImpactExplosionOn(1, 3, at, up, 5));
  EXPECT_FALSE(BH_SurfaceEffects_ImpactExplosionOn(1, 2, at, up, 5));
  EXPECT_FALSE(BH_SurfaceEffects_ImpactExplosionOn(0, 3, at, up, 5));
  EXPECT_EQ(m_xSink.calls, std::vector<std::string>{"boom 77"});
}

}  // namespace
