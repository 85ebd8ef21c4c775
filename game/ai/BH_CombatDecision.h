#pragma once
// The combat controller's choice, when it has nothing running, of what to fight under: the
// squad's or his own order, the squad member's routine or the squad leader's. It reads
// only the facts below, so the soldier's squad, orders and perception are gathered once
// by the controller and the choice itself has no world to consult.

#include <cstdint>
#include <optional>

// The controller's modes.
inline constexpr int32_t kBHCombatDecide = 1;
inline constexpr int32_t kBHCombatSquadOrder = 2;
inline constexpr int32_t kBHCombatSquadMember = 3;
inline constexpr int32_t kBHCombatSquadLeader = 4;
inline constexpr int32_t kBHCombatIncapacitated = 5;
inline constexpr int32_t kBHCombatHalt = 6;
inline constexpr int32_t kBHCombatPanicPending = 8;

// An order kind that ends the order as soon as the soldier fights, and the player's
// squad's kinds that leave its members to the player.
inline constexpr uint32_t kBHOrderKindCombatAbort = 4;
inline constexpr uint32_t kBHOrderKindPlayerIdle = 0;
inline constexpr uint32_t kBHOrderKindPlayerFollow = 1;
// Squad flag bit 9: the squad's order holds even for an alerted soldier.
inline constexpr uint32_t kBHSquadOrderOverAlert = 1u << 9;

enum class BH_CombatSquadKind : uint8_t { kNone, kMissingOrInactive, kPlayers, kOther };

struct BH_CombatOrderFacts {
  uint32_t m_uKind = 0;
  uint32_t m_uPending = 1;
};

struct BH_CombatFacts {
  BH_CombatSquadKind m_eSquad = BH_CombatSquadKind::kNone;
  bool m_bLeader = false;
  uint32_t m_uSquadFlags = 0;
  std::optional<BH_CombatOrderFacts> m_xSquadOrder;
  std::optional<BH_CombatOrderFacts> m_xOwnOrder;
  bool m_bHasTarget = false;
  bool m_bHasFocus = false;
  int32_t m_iAlertLevel = 0;
};

// The mode to switch to, or nothing when the soldier stays undecided this update.
std::optional<int32_t> BH_Combat_Decide(const BH_CombatFacts& facts);
// Whether the squad's order, or his own, is what the soldier follows now.
bool BH_Combat_SquadOrderApplies(const BH_CombatFacts& facts);
bool BH_Combat_OwnOrderApplies(const BH_CombatFacts& facts);
