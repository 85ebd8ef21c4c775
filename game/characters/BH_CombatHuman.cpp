/*
 * Keeps each combat human findable by guid for as long as it exists, and turns its death into
 * heart-rate events for an AI killer and that killer's squad. OnKilled lets the human handle its
 * death first, then picks the killer and the receivers. Loading and saving wrap the human's record
 * behind a version word.
 */
#include "game/characters/BH_CombatHuman.h"

#include <new>

#include "engine/core/stream/Kovan_Stream.h"
#include "game/characters/BH_ActorHitEffects.h"
#include "game/characters/BH_CoverStanceGraph.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_Squad.h"
#include "game/options/BH_HeartRate.h"

namespace {

BH_GuidTable<BH_CombatHuman> g_xCombatHumans;

constexpr uint16_t kKillerType = 0x8033;

// A human without a heart rate ignores the event.
void AddHeartEvent(const BH_Human& human, uint32_t kind) {
  if (BH_HeartRate* heart = human.GetHeartRate()) heart->AddEvent(kind);
}

// The AI soldier that made the kill (none for a player's human or another type).
const BH_Human* AISoldier(uint32_t guid) {
  const BH_Human* killer = BH_ServerHuman_Find(guid);
  if (killer == nullptr || killer->GetType() != kKillerType || killer->IsPlayerControlled()) return nullptr;
  return killer;
}

// The killer gets event 10 and the others 7: with four linked guids, one of them empty and one the
// killer's, two mates are looked up. Without a squad object or a heart rate on the killer, nobody
// gets an event.
void ExciteKillersSquad(const BH_Human& killer) {
  const BH_Squad* squad = BH_Squad_Find(killer.GetSquad());
  if (squad == nullptr || killer.GetHeartRate() == nullptr) return;
  AddHeartEvent(killer, kBHHeartEventKilled);
  for (int32_t i = 0; i < squad->GetMemberCount(); ++i) {
    const uint32_t mate = squad->GetLinkedGuid(i);
    // The killer is among its squad's members and has had its own event above.
    if (mate == kKovanGuidNone || mate == killer.GetGuid()) continue;
    if (const BH_Human* human = BH_ServerHuman_Find(mate)) AddHeartEvent(*human, kBHHeartEventMateKilled);
  }
}

}  // namespace

BH_CombatHuman* BH_CombatHuman_Find(uint32_t guid) { return g_xCombatHumans.Find(guid); }
int32_t BH_CombatHuman_Count() { return g_xCombatHumans.Count(); }

BH_CombatHuman::BH_CombatHuman(uint32_t guid) : Kovan_ServerEntity(guid), BH_Human(guid, kBHTypeCombatHuman) {
  g_xCombatHumans.Insert(this);
}

BH_CombatHuman::~BH_CombatHuman() { g_xCombatHumans.Remove(this); }

void BH_CombatHuman::OnKilled(const BH_DamageEvent& event) {
  BH_Human::OnKilled(event);
  const BH_Human* killer = AISoldier(BH_ActorHit_KillerOf(event));
  if (killer == nullptr) return;
  // A killer without a squad is served here, since ExciteKillersSquad gives nothing when it finds
  // no squad.
  if (killer->GetSquad() == kKovanGuidNone) {
    AddHeartEvent(*killer, kBHHeartEventKilled);
    return;
  }
  ExciteKillersSquad(*killer);
}

void BH_CombatHuman::PostLoad() {
  PrepareStanceGraph();
  BH_Human::PostLoad();
}

// The result is empty when the allocation fails, as nothrow new returns null instead of throwing.
std::unique_ptr<BH_StanceGraph> BH_CombatHuman::NewStanceGraph(BH_HumanStanceOwner* owner) const {
  return std::unique_ptr<BH_StanceGraph>(new (std::nothrow) BH_CoverStanceGraph(owner));
}

// The version word stands ahead of the human's record, so it has to be dealt with first, in the
// order Write uses.
void BH_CombatHuman::Read(Kovan_Stream& stream) {
  ReadDerivedVersion(stream);
  BH_Human::Read(stream);
}

void BH_CombatHuman::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHCombatHumanRecordVersion);
  BH_Human::Write(stream);
}

BH_CombatHuman* BH_CombatHuman_Create(uint32_t guid) { return new (std::nothrow) BH_CombatHuman(guid); }

void BH_CombatHuman_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  BH_Human_ReadFromLevel(BH_CombatHuman_Create(guid), record, "combat human");
}
