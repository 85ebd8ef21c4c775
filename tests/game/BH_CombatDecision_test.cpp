// What an undecided soldier in combat fights under, from his squad, the orders he and his
// squad have and whether he is already engaged.
#include "game/ai/BH_CombatDecision.h"

#include <gtest/gtest.h>

namespace {

using Squad = BH_CombatSquadKind;
using Order = std::optional<BH_CombatOrderFacts>;

// The expected result of rows in which BH_Combat_Decide returns an empty optional, so no mode is
// chosen for the soldier.
constexpr std::nullopt_t kStay = std::nullopt;
const Order kNoOrder;

// The second number reads the other way round from its name: the rows treat 0 as an order still
// pending and the default 1 as one that is done. Kind(4) is therefore a finished order of kind 4,
// and Kind(4, 0) one still being carried out.
Order Kind(uint32_t kind, uint32_t pending = 1) { return BH_CombatOrderFacts{kind, pending}; }

// Rows fill this by position, so the field order is part of the table. m_bTarget and m_bFocus are
// neighbours of the same type, and swapping them would still compile while testing another case.
struct DecideCase {
  const char* m_pszName;
  Squad m_eSquad;
  bool m_bLeader;
  Order m_xSquadOrder;
  Order m_xOwnOrder;
  bool m_bTarget;
  bool m_bFocus;
  // The rows use 0 for a calm soldier and 1 or 2 for an alerted one.
  int32_t m_iAlert;
  // Either 0 or kBHSquadOrderOverAlert, which the row names call flag 9.
  uint32_t m_uSquadFlags;
  // Empty (kStay) differs from every mode, even one whose value is 0.
  std::optional<int32_t> m_xMode;
};

// Rows are best read in pairs that differ in one fact. With the squad order Kind(2, 0) and a
// target, a member of the player's squad fights as kBHCombatSquadMember, while one of another
// squad stays on kBHCombatSquadOrder, because there a pending order outweighs the target. Kinds 0
// and 1 split the squads too: the player's squad does not follow them, other squads do. Flag 9
// saves only the squad's order from an alert; a soldier's own order lapses with it set. A leader
// with nothing to follow gets kStay in the player's squad but kBHCombatSquadLeader elsewhere.
const DecideCase kCases[] = {
    {"no squad and no order leads himself", Squad::kNone, false, kNoOrder, kNoOrder, false, false, 0, 0,
     kBHCombatSquadLeader},
    {"no squad with an own order follows it", Squad::kNone, false, kNoOrder, Kind(2), false, false, 0, 0,
     kBHCombatSquadOrder},
    {"no squad: an own combat-abort order is not followed", Squad::kNone, false, kNoOrder, Kind(4), false, false,
     0, 0, kBHCombatSquadLeader},
    {"no squad: a target ends the own order", Squad::kNone, false, kNoOrder, Kind(2), true, false, 0, 0,
     kBHCombatSquadLeader},
    {"no squad: an alerted soldier leaves his own order", Squad::kNone, false, kNoOrder, Kind(3), false, false, 1,
     kBHSquadOrderOverAlert, kBHCombatSquadLeader},
    {"an inactive squad decides nothing", Squad::kMissingOrInactive, false, Kind(2, 0), Kind(2, 0), false, false,
     0, 0, kStay},
    {"player's squad: order kind 0 leaves the member to fight", Squad::kPlayers, false, Kind(0), kNoOrder, false,
     false, 0, 0, kBHCombatSquadMember},
    {"player's squad: order kind 1 leaves the member to fight", Squad::kPlayers, false, Kind(1), kNoOrder, false,
     false, 0, 0, kBHCombatSquadMember},
    {"player's squad: order kind 2 is followed", Squad::kPlayers, false, Kind(2), kNoOrder, false, false, 0, 0,
     kBHCombatSquadOrder},
    {"player's squad: order kind 3 is followed", Squad::kPlayers, false, Kind(3), kNoOrder, false, false, 0, 0,
     kBHCombatSquadOrder},
    {"player's squad: order kind 4 is followed", Squad::kPlayers, false, Kind(4), kNoOrder, false, false, 0, 0,
     kBHCombatSquadOrder},
    {"player's squad leader without an order to follow stays", Squad::kPlayers, true, Kind(0), kNoOrder, false,
     false, 0, 0, kStay},
    {"player's squad leader follows the squad's order", Squad::kPlayers, true, Kind(2), kNoOrder, false, false, 0,
     0, kBHCombatSquadOrder},
    {"player's squad leader follows his own order", Squad::kPlayers, true, kNoOrder, Kind(3), false, false, 0, 0,
     kBHCombatSquadOrder},
    {"player's squad: a focus ends the order", Squad::kPlayers, false, Kind(2), Kind(2), false, true, 0, 0,
     kBHCombatSquadMember},
    {"player's squad: a pending order does not hold a soldier with a target", Squad::kPlayers, false, Kind(2, 0),
     kNoOrder, true, false, 0, 0, kBHCombatSquadMember},
    {"player's squad: alerted without flag 9 the squad's order lapses", Squad::kPlayers, false, Kind(2), kNoOrder,
     false, false, 2, 0, kBHCombatSquadMember},
    {"player's squad: flag 9 keeps the squad's order for an alerted soldier", Squad::kPlayers, false, Kind(2),
     kNoOrder, false, false, 2, kBHSquadOrderOverAlert, kBHCombatSquadOrder},
    {"other squad leader without orders leads", Squad::kOther, true, kNoOrder, kNoOrder, false, false, 0, 0,
     kBHCombatSquadLeader},
    {"other squad member without orders fights as a member", Squad::kOther, false, kNoOrder, kNoOrder, false,
     false, 0, 0, kBHCombatSquadMember},
    {"other squad: order kind 0 is followed", Squad::kOther, false, Kind(0), kNoOrder, false, false, 0, 0,
     kBHCombatSquadOrder},
    {"other squad: order kind 1 is followed", Squad::kOther, true, Kind(1), kNoOrder, false, false, 0, 0,
     kBHCombatSquadOrder},
    {"other squad: order kind 4 done is not followed", Squad::kOther, true, Kind(4), kNoOrder, false, false, 0, 0,
     kBHCombatSquadLeader},
    {"other squad: order kind 4 pending 0 is followed", Squad::kOther, true, Kind(4, 0), kNoOrder, false, false, 0,
     0, kBHCombatSquadOrder},
    {"other squad: a target ends a squad order that is done", Squad::kOther, false, Kind(2), kNoOrder, true, false,
     0, 0, kBHCombatSquadMember},
    {"other squad: a pending squad order holds a soldier with a target", Squad::kOther, false, Kind(2, 0),
     kNoOrder, true, false, 0, 0, kBHCombatSquadOrder},
    {"other squad: a pending own order holds a soldier with a focus", Squad::kOther, true, kNoOrder, Kind(4, 0),
     false, true, 0, 0, kBHCombatSquadOrder},
    {"other squad: an own combat-abort order that is done is not followed", Squad::kOther, false, kNoOrder,
     Kind(4), false, false, 0, 0, kBHCombatSquadMember},
    {"other squad: an alerted soldier's own order lapses even with flag 9", Squad::kOther, false, kNoOrder,
     Kind(3), false, false, 1, kBHSquadOrderOverAlert, kBHCombatSquadMember},
};

// Each row is copied into facts and decided on its own, so rows can be added or reordered freely.
// A failed row does not stop the ones after it.
TEST(CombatDecide, TheSquadAndTheOrdersChooseTheMode) {
  for (const DecideCase& c : kCases) {
    // Made anew for each row, so that no order or flag carries over from the row before.
    BH_CombatFacts facts;
    facts.m_eSquad = c.m_eSquad;
    facts.m_bLeader = c.m_bLeader;
    facts.m_uSquadFlags = c.m_uSquadFlags;
    facts.m_xSquadOrder = c.m_xSquadOrder;
    facts.m_xOwnOrder = c.m_xOwnOrder;
    facts.m_bHasTarget = c.m_bTarget;
    facts.m_bHasFocus = c.m_bFocus;
    facts.m_iAlertLevel = c.m_iAlert;
    // Compares two optionals: an empty result matches only kStay. The row's name is printed
    // because the loop gives no other clue to which case failed.
    EXPECT_EQ(BH_Combat_Decide(facts), c.m_xMode) << c.m_pszName;
  }
}

}  // namespace
