// The first build of a weapon's animation record, beside a baseline doing the same work.
//
// BM_WeaponAnimsFirstBuild: the record of a rifle whose item set names all four sets of
// the sample's rifle (20 locomotion sets, each role and list read through the prefix
// fallbacks; the 116 cover entries and 7 turret entries found under their prefix), built
// and freed again each iteration, against BM_WeaponAnims_PropertyLookups, as many
// property lookups of keys that exist (lookups_per_build: what the build asks).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/characters/BH_WeaponAnims.h"
#include "tools/characters/Kovan_WeaponAnimWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

constexpr uint32_t kRifle = 0x5151, kLocomotion = 0x6001, kCover = 0x6003, kTurret = 0x6004;

void LoadRifle() {
  std::vector<Kovan_PropertyCategoryDesc> categories;
  Kovan_WeaponItemDesc item;
  item.m_uWeaponKey = kRifle;
  item.m_uLocomotion = kLocomotion;
  item.m_uCover = kCover;
  item.m_uTurret = kTurret;
  Kovan_PropertyCategories_Add(categories, kKovanItemsCategory, Kovan_WeaponAnims_ItemSet(item));
  for (const Kovan_AnimSetDesc& set :
       {Kovan_WeaponAnims_LocomotionSet(kLocomotion, "Rifle_"), Kovan_WeaponAnims_CoverSet(kCover, "Rifle_"),
        Kovan_WeaponAnims_TurretSet(kTurret, "Rifle_")}) {
    Kovan_PropertyCategories_Add(categories, kKovanAnimationCategory, Kovan_AnimSet_Write(set));
  }
  Kovan_PropertyDatabase_Clear();
  const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, categories);
  Kovan_BufferStream in(body.data(), body.size());
  Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
}

// The tries of one key under a dotted prefix: the prefix, each shorter one, then none.
int32_t Tries(const std::string& prefix) {
  int32_t dots = 0;
  for (char c : prefix) dots += c == '.' ? 1 : 0;
  return prefix.empty() ? 1 : dots + 2;
}

// What the build asks: for each locomotion set its posture (found at once), nine more
// roles and three lists (unnumbered and 01) through every prefix, and a moving set's
// region key; one lookup per cover and turret entry; the item set's four keys.
int32_t LookupsPerBuild() {
  constexpr int32_t kOtherRoles = kBHAnimRoleCount - 1, kListTries = 2 * kBHAnimListRoleCount;
  int32_t lookups = 4 + kBHCoverEntryCount + kBHTurretEntryCount;
  for (int32_t stance = 0; stance < kBHLocomotionStances; ++stance) {
    for (int32_t speed = 0; speed < kBHLocomotionSpeeds; ++speed) {
      const int32_t tries = Tries(BH_WeaponAnims_LocomotionName(stance, speed));
      lookups += 1 + (kOtherRoles + kListTries) * tries + (speed > 0 ? tries : 0);
    }
  }
  return lookups;
}

void BM_WeaponAnimsFirstBuild(benchmark::State& state) {
  LoadRifle();
  for (auto _ : state) {
    benchmark::DoNotOptimize(BH_WeaponAnims_Get(kRifle));
    BH_WeaponAnims_FreeAll();
  }
  state.counters["lookups_per_build"] = LookupsPerBuild();
  Kovan_PropertyDatabase_Clear();
}
BENCHMARK(BM_WeaponAnimsFirstBuild);

void BM_WeaponAnims_PropertyLookups(benchmark::State& state) {
  LoadRifle();
  const Kovan_PropertySet& cover = *Kovan_PropertySet_Find(kKovanAnimationCategory, kCover);
  const uint32_t key = Kovan_Hash_NameNoCase("CoverStand: Aim");
  const int32_t lookups = LookupsPerBuild();
  for (auto _ : state) {
    uint32_t sum = 0;
    for (int32_t i = 0; i < lookups; ++i) sum += cover.GetHash(key, 0);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["lookups_per_build"] = lookups;
  Kovan_PropertyDatabase_Clear();
}
BENCHMARK(BM_WeaponAnims_PropertyLookups);

}  // namespace

BENCHMARK_MAIN();
