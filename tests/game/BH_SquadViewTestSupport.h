#pragma once
// A squad view for the squad and combat routines' tests: every character is in the one
// squad it holds, whose record the test sets, and only the foe is hostile.

#include <cstdint>

#include "game/ai/BH_Behaviour_SquadFight.h"

class BH_FakeSquadView : public BH_SquadFightView {
 public:
  BH_FakeSquadView(uint32_t squad, uint32_t leader, uint32_t foe)
      : m_uSquad(squad), m_xSquad{true, false, leader, true, false, 0, 0}, m_uFoe(foe) {}
  uint32_t GetSquadId(uint32_t) override { return m_uSquad; }
  BH_SquadFightSquad GetSquad(uint32_t) override { return m_xSquad; }
  bool IsHostile(uint32_t, uint32_t other) override { return other == m_uFoe; }

  uint32_t m_uSquad;
  BH_SquadFightSquad m_xSquad;
  uint32_t m_uFoe;
};
