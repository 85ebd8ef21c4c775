/*
 * Keeps the fixed tables of stance properties and graph edges, and builds on demand the animation
 * sets the stances play. A request for a weapon's set checks its arguments, then finds or builds
 * the weapon's record in a tree map, so its sets are created together; the character-variant sets
 * sit in one static table filled a row at a time. The sets take their names from the stance
 * tables, whose order is also the stance numbering. The sets belong to these static containers, so
 * the raw pointers callers get last only until the matching free call.
 */
#include "game/characters/BH_StanceAnims.h"

#include <string>

#include "engine/core/containers/Kovan_TreeMap.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "game/characters/BH_CharacterRegionAnimSet.h"
#include "game/characters/BH_WeaponAnims.h"

namespace {

// One stance's fixed properties, found by its number. m_bRegionSet picks the class MakeSet
// creates. m_uVariants has a bit for each cover height: 0 means a single set without a prefix, 1
// low cover only, 3 both heights.
struct StanceRow {
  const char* m_pszName;
  bool m_bSettled;
  bool m_bRegionSet;
  uint32_t m_uVariants;
};

// Row order is the stance number, so row 3 must stay Idle and row 16 Cover.IdleLeft; the edge rows
// use the same numbers. A forgotten row would still compile and leave a null name at the end.
constexpr StanceRow kStances[kBHCoverStanceCount] = {
    {"Dead", true, false, 0},
    {"InMove", true, false, 0},
    {"InGamescene", true, false, 0},
    {"Idle", true, false, 0},
    {"Move.Slow", true, true, 0},
    {"Move.Medium", true, true, 0},
    {"Move.Fast", true, true, 0},
    {"Idle->Move.Slow", false, true, 0},
    {"Move.Slow->Idle", false, true, 0},
    {"Idle->Move.Medium", false, true, 0},
    {"Move.Medium->Idle", false, true, 0},
    {"Crouch.Idle", true, false, 0},
    {"Crouch.Move", true, true, 0},
    {"Idle->Crouch.Idle", false, false, 0},
    {"Crouch.Idle->Idle", false, false, 0},
    {"Panic.Idle", true, false, 0},
    {"Cover.IdleLeft", true, false, 3},
    {"Cover.IdleRight", true, false, 3},
    {"Cover.PeekLeft", true, false, 3},
    {"Cover.PeekRight", true, false, 3},
    {"Cover.PeekTop", true, false, 1},
    {"Cover.Popup", true, false, 1},
    {"Combat.Kneel", true, false, 1},
    {"Idle->Cover.Idle", false, false, 3},
    {"Cover.Idle->Idle", false, false, 3},
    {"Cover.Idle->PeekLeft", false, false, 3},
    {"Cover.Idle->PeekRight", false, false, 3},
    {"Cover.Idle->PeekTop", false, false, 1},
    {"Cover.PeekTop->Cover.PopUp", false, false, 1},
    {"Cover.PeekLeft->OutLeft", false, false, 3},
    {"Cover.PeekRight->OutRight", false, false, 3},
    {"Cover.PeekLeft->Cover.Idle", false, false, 3},
    {"Cover.PeekRight->Cover.Idle", false, false, 3},
    {"Cover.PeekTop->Cover.Idle", false, false, 1},
    {"Cover.PopUp->Cover.Idle", false, false, 1},
    {"Combat.Kneel->Idle", false, false, 1},
};

// The first four names match stances 0 to 3 of the other table, so kBHStanceIdle is the first
// stance built here too.
constexpr const char* kSweepNames[kBHSweepStanceCount] = {"Dead", "InMove",   "InGamescene",
                                                          "Idle", "Sweeping", "Disabled"};
// Indexed by the variant's bit number: bit 1 of Cover.PeekLeft gives "HighCover~Cover.PeekLeft".
constexpr const char* kVariantPrefixes[2] = {"LowCover~", "HighCover~"};

// Keys of the weapon's item set naming its stance and sweeping sets.
constexpr uint32_t kStanceTableKeys[2] = {0xe42fbebd, 0x4b1b8387};
constexpr uint32_t kSweepKey = 0xe3c6e3ae;
constexpr uint32_t kSweepCategory = 0x9aa8f0a2;
constexpr uint32_t kTypedCategory = 0xebad23c2;
constexpr uint32_t kTypedSets[2] = {0x21a4fd06, 0xcf3c5dc1};

struct EdgeRow {
  uint32_t m_uFrom;
  uint32_t m_uTo;
  bool m_bWaits;  // cost 1, blend 0.2 and waiting for the skin; the others are free and instant
};

// Transitions are stances of their own. Idle (3) reaches Cover.IdleLeft (16) through
// Idle->Cover.Idle (23): the first edge is free, the second costs 1 and is taken only when the
// skin has finished the transition.
constexpr EdgeRow kCoverEdges[] = {
    {3, 7, false},   {7, 4, false},   {3, 9, false},   {9, 5, false},   {3, 6, false},   {4, 8, false},
    {8, 3, false},   {4, 5, false},   {4, 6, false},   {5, 10, false},  {10, 3, false},  {5, 4, false},
    {5, 6, false},   {6, 3, false},   {6, 4, false},   {6, 5, false},   {3, 13, false},  {13, 11, false},
    {11, 14, false}, {14, 3, false},  {11, 12, false}, {12, 11, false}, {3, 23, false},  {23, 16, true},
    {23, 17, true},  {16, 24, false}, {17, 24, false}, {24, 3, true},   {16, 25, false}, {17, 26, false},
    {16, 27, false}, {17, 27, false}, {25, 18, true},  {26, 19, true},  {27, 20, true},  {18, 31, false},
    {31, 16, true},  {19, 32, false}, {32, 17, true},  {20, 33, false}, {33, 16, true},  {33, 17, true},
    {20, 28, false}, {28, 21, true},  {21, 34, false}, {34, 16, true},  {34, 17, true},  {15, 3, false},
    {3, 15, false},  {2, 3, true},    {1, 3, true},    {22, 35, false},
};
constexpr EdgeRow kSweepEdges[] = {{1, 3, true},  {2, 3, true},  {3, 4, false}, {4, 3, false},
                                   {3, 5, false}, {5, 3, false}, {5, 4, false}, {4, 5, false}};

// Spreads the edge rows into a from-by-to matrix, so a lookup is one index rather than a scan; the
// path search asks for a great many pairs.
template <uint32_t Count>
class EdgeTable {
 public:
  template <size_t Rows>
  explicit EdgeTable(const EdgeRow (&rows)[Rows]) {
    for (const EdgeRow& row : rows) {
      m_axEdges[row.m_uFrom][row.m_uTo] =
          row.m_bWaits ? BH_StanceEdge{1.0f, 0.2f, false, true} : BH_StanceEdge{0.0f, 0.0f};
      // Only this flag marks an edge, since an untouched cell holds a default BH_StanceEdge that
      // looks like a real one of cost 1.
      m_abPresent[row.m_uFrom][row.m_uTo] = true;
    }
  }
  const BH_StanceEdge* Get(uint32_t from, uint32_t to) const {
    return from < Count && to < Count && m_abPresent[from][to] ? &m_axEdges[from][to] : nullptr;
  }

 private:
  BH_StanceEdge m_axEdges[Count][Count] = {};
  bool m_abPresent[Count][Count] = {};
};

using StanceSlot = std::unique_ptr<BH_StanceAnimSet>[2];

// Both tables of one weapon, indexed by table, stance and cover variant. A slot is null where
// nothing was built: stances 0 to 2, variants the stance lacks, and a whole table whose set was
// not found.
struct StanceRecord {
  StanceSlot m_axTables[2][kBHCoverStanceCount];
};

struct SweepRecord {
  std::unique_ptr<BH_StanceAnimSet> m_axEntries[kBHSweepStanceCount];
};

// A flag says that the row has been tried, not that it holds sets.
struct TypedTable {
  bool m_abBuilt[2] = {};
  std::unique_ptr<BH_StanceAnimSet> m_axRows[2][kBHTypedStanceCount];
};

Kovan_TreeMap<std::unique_ptr<StanceRecord>>& StanceRecords() {
  static Kovan_TreeMap<std::unique_ptr<StanceRecord>> records;
  return records;
}

Kovan_TreeMap<std::unique_ptr<SweepRecord>>& SweepRecords() {
  static Kovan_TreeMap<std::unique_ptr<SweepRecord>> records;
  return records;
}

TypedTable& Typed() {
  static TypedTable table;
  return table;
}

// False for the four changes between standing and moving, stances 7 to 10; true for the other
// region stances, such as Move.Slow (4) and Crouch.Move (12).
bool IsMirrored(uint32_t stance) {
  return stance < kBHHumanStanceIdleToMoveSlow || stance > kBHHumanStanceMoveMediumToIdle;
}

std::unique_ptr<BH_StanceAnimSet> MakeSet(uint32_t category, const Kovan_PropertySet& set, uint32_t stance,
                                          const std::string& name) {
  // Both kinds end up behind BH_StanceAnimSet, so callers need not know which they hold. The
  // stance is not checked here and must be below 36.
  if (!kStances[stance].m_bRegionSet)
    return std::make_unique<BH_StanceAnimSet>(std::make_unique<BH_CharacterAnimSet>(set, name));
  return std::make_unique<BH_StanceAnimSet>(
      std::make_unique<BH_CharacterRegionAnimSet>(category, set, name, IsMirrored(stance)));
}

// The animation set a key of the weapon's item set names in the category; null without one.
const Kovan_PropertySet* WeaponSet(uint32_t weaponKey, uint32_t key, uint32_t category) {
  // Two lookups in a row: the weapon's item set gives a hash under the key, and that hash names
  // the animation set within the category.
  const Kovan_PropertySet* item = Kovan_PropertySet_Find(kBHItemsCategory, weaponKey);
  return item != nullptr ? Kovan_PropertySet_Find(category, item->GetHash(key, 0)) : nullptr;
}

void BuildStances(const Kovan_PropertySet& set, StanceSlot (&table)[kBHCoverStanceCount]) {
  // Starting at Idle leaves the dead, in-move and gamescene stances without a set; the stance
  // graph accepts null for those.
  for (uint32_t stance = kBHStanceIdle; stance < kBHCoverStanceCount; ++stance) {
    const uint32_t variants = kStances[stance].m_uVariants;
    if (variants == 0) {
      table[stance][0] = MakeSet(kBHAnimationCategory, set, stance, kStances[stance].m_pszName);
      continue;
    }
    // Cover.PeekTop has the bits 1, so only slot 0 is filled; Cover.IdleLeft has 3 and fills both.
    for (uint32_t b = 0; b < 2; ++b) {
      if ((variants & (1u << b)) == 0) continue;
      table[stance][b] = MakeSet(kBHAnimationCategory, set, stance,
                                 std::string(kVariantPrefixes[b]) + kStances[stance].m_pszName);
    }
  }
}

void Build(uint32_t weaponKey, StanceRecord& record) {
  for (int32_t t = 0; t < 2; ++t) {
    if (const Kovan_PropertySet* set = WeaponSet(weaponKey, kStanceTableKeys[t], kBHAnimationCategory)) {
      BuildStances(*set, record.m_axTables[t]);
    }
  }
}

void Build(uint32_t weaponKey, SweepRecord& record) {
  const Kovan_PropertySet* set = WeaponSet(weaponKey, kSweepKey, kSweepCategory);
  if (set == nullptr) return;
  for (uint32_t stance = kBHStanceIdle; stance < kBHSweepStanceCount; ++stance) {
    record.m_axEntries[stance] =
        std::make_unique<BH_StanceAnimSet>(std::make_unique<BH_CharacterAnimSet>(*set, kSweepNames[stance]));
  }
}

// Find or build the weapon's record; null for key 0 or when the map takes no insertion.
template <typename Record>
const Record* FindOrBuild(Kovan_TreeMap<std::unique_ptr<Record>>& records, uint32_t weaponKey) {
  if (weaponKey == 0) return nullptr;
  if (const auto* found = records.Find(weaponKey)) return found->get();
  // The record goes into the map before it is filled and stays there even when the weapon names no
  // sets, so later requests answer null without searching the properties again. The record's type
  // picks the Build overload.
  auto* inserted = records.Insert(weaponKey, std::make_unique<Record>());
  if (inserted == nullptr) return nullptr;
  Build(weaponKey, **inserted);
  return inserted->get();
}

uint32_t TypedRow(uint32_t characterVariant) { return characterVariant == 0 ? 0 : 1; }

}  // namespace

const char* BH_HumanStance_Name(uint32_t stance) {
  return stance < kBHCoverStanceCount ? kStances[stance].m_pszName : nullptr;
}
bool BH_HumanStance_IsSettled(uint32_t stance) {
  return stance < kBHCoverStanceCount && kStances[stance].m_bSettled;
}
bool BH_HumanStance_UsesRegionSet(uint32_t stance) {
  return stance < kBHCoverStanceCount && kStances[stance].m_bRegionSet;
}
uint32_t BH_HumanStance_Variants(uint32_t stance) {
  return stance < kBHCoverStanceCount ? kStances[stance].m_uVariants : 0;
}
uint32_t BH_CoverIdleStance(bool left) {
  return left ? kBHHumanStanceCoverIdleLeft : kBHHumanStanceCoverIdleRight;
}
const char* BH_SweepStance_Name(uint32_t stance) {
  return stance < kBHSweepStanceCount ? kSweepNames[stance] : nullptr;
}

const BH_StanceEdge* BH_CoverStanceEdge(uint32_t from, uint32_t to) {
  // Filled once and kept until the program ends, so callers may hold on to the edge pointers.
  static const EdgeTable<kBHCoverStanceCount> table(kCoverEdges);
  return table.Get(from, to);
}

const BH_StanceEdge* BH_SweepStanceEdge(uint32_t from, uint32_t to) {
  static const EdgeTable<kBHSweepStanceCount> table(kSweepEdges);
  return table.Get(from, to);
}

const BH_StanceAnimSet* BH_StanceAnims_Get(uint32_t weaponKey, uint32_t stance, int32_t table,
                                           uint32_t variant) {
  // Tested before the record is looked up, so a request out of range never builds a weapon's sets.
  if (stance >= kBHCoverStanceCount || table < 0 || table > 1) return nullptr;
  const uint32_t variants = kStances[stance].m_uVariants;
  // A stance without variants keeps its set in slot 0, so Idle asked with variant 1 is answered
  // from 0. Otherwise the limit of 1 is tested before the shift; Cover.Popup has only bit 0, so
  // variant 1 gives null.
  if (variants == 0)
    variant = 0;
  else if (variant > 1 || (variants & (1u << variant)) == 0)
    return nullptr;
  const StanceRecord* record = FindOrBuild(StanceRecords(), weaponKey);
  return record != nullptr ? record->m_axTables[table][stance][variant].get() : nullptr;
}

const BH_StanceAnimSet* BH_SweepStanceAnims_Get(uint32_t weaponKey, uint32_t stance) {
  if (stance >= kBHSweepStanceCount) return nullptr;
  const SweepRecord* record = FindOrBuild(SweepRecords(), weaponKey);
  return record != nullptr ? record->m_axEntries[stance].get() : nullptr;
}

void BH_StanceAnims_FreeAll() {
  // Set pointers handed out for any weapon are invalid after this, and the next request builds the
  // record anew. The character-variant table is not touched.
  StanceRecords().Clear();
  SweepRecords().Clear();
}

// Counts weapon records, not sets: a weapon asked for both stance and sweeping sets counts twice.
int32_t BH_StanceAnims_Count() { return StanceRecords().Count() + SweepRecords().Count(); }

const BH_StanceAnimSet* BH_TypedStanceAnims_Get(uint32_t characterVariant, uint32_t stance) {
  if (stance >= kBHTypedStanceCount) return nullptr;
  TypedTable& typed = Typed();
  const uint32_t row = TypedRow(characterVariant);
  // Each row keeps its own flag: one flag for both left the second variant asked for
  // answering nulls for the rest of the game.
  if (!typed.m_abBuilt[row]) {
    // Set before the lookup, so a missing property set is searched for once and the row answers
    // null until the table is freed.
    typed.m_abBuilt[row] = true;
    if (const Kovan_PropertySet* set = Kovan_PropertySet_Find(kTypedCategory, kTypedSets[row])) {
      // The plain stance names are used throughout, so even stance 16, Cover.IdleLeft, gets no
      // cover prefix here.
      for (uint32_t s = kBHStanceIdle; s < kBHTypedStanceCount; ++s)
        typed.m_axRows[row][s] = MakeSet(kTypedCategory, *set, s, kStances[s].m_pszName);
    }
  }
  return typed.m_axRows[row][stance].get();
}

bool BH_TypedStanceAnims_IsBuilt(uint32_t characterVariant) {
  return Typed().m_abBuilt[TypedRow(characterVariant)];
}

// Assigning a fresh table destroys the sets of both rows and clears both flags together, so
// neither row can claim to be built while empty.
void BH_TypedStanceAnims_Free() { Typed() = TypedTable{}; }
