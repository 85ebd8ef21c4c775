/*
 * Picks a mode by testing the facts in a fixed order: first whether an order applies, then the
 * kind of squad, then leadership. The tests read only their argument and change nothing, so the
 * same facts give the same answer. An empty result leaves the choice open.
 */
#include "game/ai/BH_CombatDecision.h"

namespace {

bool Unengaged(const BH_CombatFacts& facts) { return !facts.m_bHasTarget && !facts.m_bHasFocus; }

// Pending must be exactly zero, so an order with the default of 1 does not wait.
bool WaitsForOrder(const std::optional<BH_CombatOrderFacts>& order) { return order && order->m_uPending == 0; }

}  // namespace

bool BH_Combat_SquadOrderApplies(const BH_CombatFacts& facts) {
  const bool active =
      facts.m_eSquad == BH_CombatSquadKind::kPlayers || facts.m_eSquad == BH_CombatSquadKind::kOther;
  if (!active || !facts.m_xSquadOrder || !Unengaged(facts)) {
    return false;
  }
  // At alert level 2 the squad's order holds with flags 0x200 and is dropped with flags 0. His own
  // order has no such exception.
  if (facts.m_iAlertLevel != 0 && (facts.m_uSquadFlags & kBHSquadOrderOverAlert) == 0) {
    return false;
  }
  const uint32_t kind = facts.m_xSquadOrder->m_uKind;
  if (facts.m_eSquad == BH_CombatSquadKind::kPlayers) {
    return kind != kBHOrderKindPlayerIdle && kind != kBHOrderKindPlayerFollow;
  }
  return kind != kBHOrderKindCombatAbort;
}

bool BH_Combat_OwnOrderApplies(const BH_CombatFacts& facts) {
  return facts.m_xOwnOrder && Unengaged(facts) && facts.m_iAlertLevel == 0 &&
         facts.m_xOwnOrder->m_uKind != kBHOrderKindCombatAbort;
}

std::optional<int32_t> BH_Combat_Decide(const BH_CombatFacts& facts) {
  const bool orderApplies = BH_Combat_SquadOrderApplies(facts) || BH_Combat_OwnOrderApplies(facts);
  switch (facts.m_eSquad) {
    case BH_CombatSquadKind::kNone:
      return BH_Combat_OwnOrderApplies(facts) ? kBHCombatSquadOrder : kBHCombatSquadLeader;
    case BH_CombatSquadKind::kMissingOrInactive:
      return std::nullopt;
    case BH_CombatSquadKind::kPlayers:
      if (orderApplies) {
        return kBHCombatSquadOrder;
      }
      // The leader of the players' squad gets no mode here unless an order applies.
      if (facts.m_bLeader) {
        return std::nullopt;
      }
      return kBHCombatSquadMember;
    case BH_CombatSquadKind::kOther:
      // An order still waiting to be carried out keeps the soldier on it even in a fight.
      if (orderApplies || WaitsForOrder(facts.m_xSquadOrder) || WaitsForOrder(facts.m_xOwnOrder)) {
        return kBHCombatSquadOrder;
      }
      return facts.m_bLeader ? kBHCombatSquadLeader : kBHCombatSquadMember;
  }
  return std::nullopt;
}
