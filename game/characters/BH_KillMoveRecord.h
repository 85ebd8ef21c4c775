#pragma once
// A finishing move in progress, kept by the attacker's server actor from the start it sent
// until both characters have left their moves. The target is promised to die of it (in a
// match its kill is scored as the move starts): one that comes out of it alive (its move
// cut short before its kill event, or its attacker killed in a match before the end) is
// killed then, in the attacker's name. While it lasts a single player's attacker takes no
// damage; the attacker's actor gives that back when the record is finished.

#include <cstdint>

class BH_KillMoveRecord {
 public:
  BH_KillMoveRecord(uint32_t attacker, uint32_t target, int32_t category);

  // Once a frame: finished when both twins have left their moves, or either twin is gone.
  // Returns whether it is finished.
  bool Update();
  // The attacker died first: the target goes with it (nothing once finished).
  void OnAttackerKilled() const;

  bool IsFinished() const { return m_bFinished; }
  uint32_t GetAttacker() const { return m_uAttacker; }
  uint32_t GetTarget() const { return m_uTarget; }

 private:
  void Finish();
  // The target's death as its own move would have told the server of it.
  void KillTarget() const;

  uint32_t m_uAttacker;
  uint32_t m_uTarget;
  int32_t m_iCategory;
  bool m_bFinished = false;
};
