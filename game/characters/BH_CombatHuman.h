#pragma once
// BH_CombatHuman: a fighting human of type 0x802C without the squad human's extras. Its
// level record is the human's behind a version word of its own (1000), or the plain
// human's; its records of 122 and 123 are the human's 284 bytes. Killing it excites the
// heart of the AI soldier (type 0x8033) that did it, and its squad-mates' a little.

#include <cstdint>

#include "game/characters/BH_Human.h"

inline constexpr uint16_t kBHTypeCombatHuman = 0x802C;
inline constexpr uint32_t kBHCombatHumanRecordVersion = 1000;
// The heart-rate events of a kill: the killer's, and each squad-mate's.
inline constexpr uint32_t kBHHeartEventKilled = 10;
inline constexpr uint32_t kBHHeartEventMateKilled = 7;

class BH_CombatHuman : public BH_Human {
 public:
  explicit BH_CombatHuman(uint32_t guid);
  ~BH_CombatHuman() override;

  void OnKilled(const BH_DamageEvent& event) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void PostLoad() override;

 protected:
  std::unique_ptr<BH_StanceGraph> NewStanceGraph(BH_HumanStanceOwner* owner) const override;
};

BH_CombatHuman* BH_CombatHuman_Find(uint32_t guid);
int32_t BH_CombatHuman_Count();

// Made and registered; null when it could not be made.
BH_CombatHuman* BH_CombatHuman_Create(uint32_t guid);
// The level factory's creator for the records of type 0x802C.
void BH_CombatHuman_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
