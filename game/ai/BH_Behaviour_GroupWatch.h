#pragma once
// BH_Behaviour_GroupWatch (type 9000): the root of the agent that stands for an entity
// group (kind 7). Each frame it walks the group's members: the living humans among them
// that are not waiting to be finished off (posture bit 0x80) have their agents looked up;
// it decides nothing. It owns a table of 50 member entries ({id, distance squared}, the
// first three {999, 1e30}) that nothing fills yet, freed when it stops; a second stop
// finds no table.
//
// Record: a word (0, ignored when read) and the behaviour record.

#include <array>
#include <cstdint>
#include <memory>

#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent;

inline constexpr int32_t kBHGroupWatchEntries = 50;

struct BH_GroupWatchEntry {
  uint32_t m_uMember = 999;
  float m_fDistanceSquared = 1e30f;
};

class BH_Behaviour_GroupWatch : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_GroupWatch(BH_AIAgent* agent);

  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  void Stop() override;
  void PerFrameUpdate(float dt) override;

  bool HasMemberTable() const { return m_pxTable != nullptr; }
  // The members whose agents the last walk reached.
  int32_t GetWatchedCount() const { return m_iWatched; }

 private:
  BH_AIAgent* m_pxAgent;
  std::unique_ptr<std::array<BH_GroupWatchEntry, kBHGroupWatchEntries>> m_pxTable;
  int32_t m_iWatched = 0;
};
