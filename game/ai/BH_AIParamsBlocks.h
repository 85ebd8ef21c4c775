#pragma once
// The parameter blocks of the game's gamescene behaviours (kinds 1000 to 1003) and the
// factory the AI's block reader asks first. Each block answers IsA for its own kind, the
// node blocks (1000, 1001) also for the framework's node kind 2, whose message 67 they
// take; the link blocks (1002, 1003) take no message.
//
// Records (little-endian, bool one byte):
//   1000: version 4, the node block's record, use stance 11, ignore threats, set alert
//         level, alert level. Versions 3 (the two first bools only) and above 4 (nothing
//         more) follow the node record; versions below 3 carry the plain block record
//         (no node fields) and then: 0 one byte (use stance 11 when it is 1), 1 that
//         byte, another and a float (both dropped), 2 as 1 and ignore threats.
//   1001: version 1 and the node block's record; version 0 the plain block record.
//   1002: version 1 (never tested), reserved flag, movement mode, gait, animation set,
//         the plain block record.
//   1003: version 5, the plain block record, ignore threats, alert posture, reserved
//         flag, movement mode, gait, animation set, set alert level, alert level; 4
//         ends after the animation set, 3 is a dropped word and ignore threats, 1 a
//         dropped word. A block animated along its link (movement mode 0) always
//         ignores threats and keeps no alert posture.

#include <cstdint>

#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/params/Zell_BehaviourParams.h"

inline constexpr uint32_t kBHParamsNoAnimationSet = 0xFFFFFFFFu;

// A node block of one of the game's kinds.
template <int32_t Kind>
class BH_AINodeParams : public Zell_GS2NodeParams {
 public:
  explicit BH_AINodeParams(int32_t type) : Zell_GS2NodeParams(type) { m_iKind = Kind; }
  bool IsA(int32_t kind) const override { return m_iKind == 0 || kind == Kind || kind == kZellParamsNode; }
};

class BH_AtNodeParams : public BH_AINodeParams<kBHParamsAtNode> {
 public:
  using BH_AINodeParams::BH_AINodeParams;
  bool Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;

  bool m_bUseStance11 = false;
  bool m_bIgnoreThreats = false;
  bool m_bSetAlertLevel = false;
  int32_t m_iAlertLevel = 0;
};

// The node block of a soldier's watch at a node (3015): the node fields alone.
class BH_AIParams_NodeWatch : public BH_AINodeParams<kBHParamsNodeWatch> {
 public:
  using BH_AINodeParams::BH_AINodeParams;
  bool Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
};

class BH_PatrolLinkParams : public Zell_KindParams<kBHParamsPatrolLink> {
 public:
  using Zell_KindParams::Zell_KindParams;
  bool Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;

  bool m_bReserved = false;
  int32_t m_iMovementMode = 0;
  int32_t m_iGait = 0;
  uint32_t m_uAnimationSet = kBHParamsNoAnimationSet;
};

class BH_CombatLinkParams : public Zell_KindParams<kBHParamsCombatLink> {
 public:
  using Zell_KindParams::Zell_KindParams;
  bool Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;

  bool m_bIgnoreThreats = true;
  bool m_bAlertPosture = false;
  bool m_bReserved = false;
  int32_t m_iMovementMode = 0;
  int32_t m_iGait = 0;
  uint32_t m_uAnimationSet = kBHParamsNoAnimationSet;
  bool m_bSetAlertLevel = false;
  int32_t m_iAlertLevel = 0;
};

// A block of the game's kinds (1000 to 1003) for the behaviour type; null for others.
Zell_BehaviourParams* BH_AIFactory_CreateParams(int32_t kind, int32_t type);

