#pragma once
// The squad fight routines: a soldier's fight at the squad's level keeps one child alive,
// the cover combat (type 3004) while he has a hostile target and the search (type 3003)
// otherwise. BH_Behaviour_SquadMember (type 3006) is the routine of a soldier in a squad
// he does not lead, which waits while the squad's leader is missing or dead;
// BH_Behaviour_SquadLeader (type 3005) that of a soldier who leads his squad or has none,
// who finishes a running search before he fights. Both finish once the soldier's or the
// squad's order no longer calls for fighting, or his place in the squad no longer fits.
//
// What they ask of the squads goes through BH_SquadFightView (the game installs one over
// its squads; tests replace it).
//
// Record (version 1): version, the behaviour record, mode, (member only) look timer, the
// look flag, look clock, look duration, look side, last route index; a record ending early
// is refused and logged. A loaded fight (mode 2) restarts its cover combat child.

#include <cstdint>

#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent_Human;

struct BH_SquadFightSquad {
  bool m_bExists = false;
  bool m_bPlayerSquad = false;
  uint32_t m_uLeader = 999;
  bool m_bLeaderAlive = false;
  bool m_bHasOrder = false;
  uint32_t m_uOrderKind = 0;
  uint32_t m_uFlags = 0;
  // 0 while the squad's order still waits to be carried out.
  uint32_t m_uOrderPending = 1;
};

class BH_SquadFightView {
 public:
  virtual ~BH_SquadFightView() = default;
  // The squad id the character holds (999 none).
  virtual uint32_t GetSquadId(uint32_t character) = 0;
  // The squad; its leader is the player's character when the player's squad names none.
  virtual BH_SquadFightSquad GetSquad(uint32_t squad) = 0;
  // Whether the soldier regards the character as hostile.
  virtual bool IsHostile(uint32_t soldier, uint32_t other) = 0;
};
void BH_SquadFightView_Install(BH_SquadFightView* view);
BH_SquadFightView& BH_SquadFightView_Get();

enum class BH_SquadFightMode : int32_t { kChoose = 1, kFight = 2, kSearch = 3 };

class BH_Behaviour_SquadFight : public Zell_Behaviour {
 public:
  bool Start() override;
  void Stop() override;
  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;

  BH_SquadFightMode GetMode() const { return m_eMode; }

 protected:
  BH_Behaviour_SquadFight(int32_t type, BH_AIAgent_Human* agent, bool member);
  void Update(float dt);

 private:
  // Whether this routine fits the soldier's place in his squad.
  bool FitsSquad(uint32_t squadId, const BH_SquadFightSquad& squad) const;
  void CheckFinish(const BH_SquadFightSquad& squad, bool hostile, bool focus);
  void SwitchMode(BH_SquadFightMode mode);
  bool HasTarget() const;
  bool HasFocus() const;

  BH_AIAgent_Human* m_pxAgent;
  bool m_bMember;
  BH_SquadFightMode m_eMode = BH_SquadFightMode::kChoose;
  float m_fLookTimer = 0.0f;
  bool m_bLooking = false;
  float m_fLookClock = 0.0f;
  float m_fLookDuration = 0.0f;
  bool m_bLookSide = false;
  uint32_t m_uLastRouteIndex = 0;
};

class BH_Behaviour_SquadMember : public BH_Behaviour_SquadFight {
 public:
  explicit BH_Behaviour_SquadMember(BH_AIAgent_Human* agent);
  void TimedUpdate(float dt) override { Update(dt); }
};

class BH_Behaviour_SquadLeader : public BH_Behaviour_SquadFight {
 public:
  explicit BH_Behaviour_SquadLeader(BH_AIAgent_Human* agent);
  void PerFrameUpdate(float dt) override { Update(dt); }
};
