#pragma once
// BH_Squad (0x802A): a group of at most 8 AI soldiers with a leader and a queue of
// orders that send it to goals (order zones). Each frame it fires its group conditions
// (10100 once it has emptied, only after a leader was ever chosen; 10102 and 10103 on
// the rise of its second-kind-target and engaged bits), picks a leader, starts the next
// order once none runs (a goal that no longer exists drops its order) and moves the
// order on: state 0 until every member set off (1), into the goal (2), its points
// cleared or every member reported (4). Members take goals' event points one each.
//
// Level record (written at version 7): version (0 to 7), the group record (version 0:
// the plain server entity record), from 1 the squad flags (below 5 only bits 0-9, at 3
// only bits 0 and 7-9), at 0 and 1 an old word and 8 old member slots, from 3 a
// current-order byte and order, the queued count and orders (each goal, mode, state,
// flag B, flag A; version 3: goal and mode only), at 2 one old word, from 4 the leader
// override, from 6 the facing point set count (above 4 cut to 4) and 4 guids, at 7 the
// flag-7 byte. The squad brain's own block closes it at every version: the squad agent's
// record, which it reads and writes itself (a record without it leaves the agent as made).
//
// A squad runs its own AI agent (BH_AIAgent_Squad, kind 5), made and activated with it.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "game/objects/BH_EntityGroup.h"
#include "game/objects/BH_PopulationLink.h"
#include "game/objects/BH_SquadBrain.h"

class BH_AIAgent_Squad;

inline constexpr uint16_t kBHTypeSquad = 0x802A;
inline constexpr int32_t kBHSquadMostMembers = 8;
inline constexpr int32_t kBHSquadFacingSets = 4;
inline constexpr uint16_t kBHConditionSecondTarget = 10102;
inline constexpr uint16_t kBHConditionEngaged = 10103;
inline constexpr uint16_t kBHMsgSquadOrder = 0x8009;
inline constexpr uint16_t kBHMsgSquadMoveAll = 0x8018;
inline constexpr uint16_t kBHMsgSquadMoveListed = 0x8019;
inline constexpr uint16_t kBHMsgSquadGoTo = 0x801C;
inline constexpr uint16_t kBHMsgSquadLeader = 0x8042;
inline constexpr uint16_t kBHMsgSquadClearFlag7 = 0x806D;
inline constexpr uint32_t kBHSquadOrderBytes = 13;
inline constexpr uint32_t kBHSquadMoveListedBytes = 40;
inline constexpr uint32_t kBHSquadLeaderBytes = 24;
// Squad flag bits.
inline constexpr uint32_t kBHSquadEngaged = 1u << 2;
inline constexpr uint32_t kBHSquadSecondTarget = 1u << 3;
inline constexpr uint32_t kBHSquadEngagedSeen = 1u << 5;
inline constexpr uint32_t kBHSquadSecondTargetSeen = 1u << 6;
inline constexpr uint32_t kBHSquadLeaderOverride = 1u << 8;
// Gamescene kinds of a goal's event points: the ones members take first, then the rest.
inline constexpr int32_t kBHGoalKindFirst = 1002;
inline constexpr int32_t kBHGoalKindSecond = 1003;

struct BH_SquadOrder {
  uint32_t m_uGoal = kKovanGuidNone;
  uint32_t m_uMode = 0;
  uint32_t m_uState = 0;
  uint32_t m_uFlagA = 1;
  uint32_t m_uFlagB = 0;
  // Flags A and B as a new order of the mode takes them.
  static BH_SquadOrder ForMode(uint32_t goal, uint32_t mode);
};

class BH_Squad : public BH_EntityGroup {
 public:
  explicit BH_Squad(uint32_t guid);
  ~BH_Squad() override;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void CheckEmptied() override;
  virtual bool IsFollowing() const { return false; }
  // Whether the squad runs something its members must not be held from (none here).
  virtual bool IsBusy() const { return false; }
  virtual void ChooseFirstLeader();

  // Keeps a living, active leader; else the first living, active member leads.
  void ChooseLeader();
  virtual uint32_t GetLeader() const { return m_uLeader; }
  // A member asks to lead (message 0x8043 to the human).
  void TakeLead(uint32_t member);
  // The leader hands the lead to the first other living, active member (none when there is
  // none); a member that does not lead changes nothing.
  void PassLeadOn(uint32_t leader);
  bool IsLeaderChosen() const { return m_bLeaderChosen; }
  // Sends the member the first point of the goal it may take; whether one was found.
  bool AssignGoal(uint32_t member, uint32_t excluded);
  // A member set off for the current order; all set off moves it to state 1.
  void NoteMemberStarted();
  // A member reported the order done; all reported close the goal (state 4).
  void ReportDone();
  // A member's target or sighting record goes to the agent of every other living, active
  // member within 15 m of it; a value goes to every other member's.
  void ShareTarget(uint32_t member, const void* record) { ShareNearby(member, kBHShareTarget, record); }
  void ShareSighting(uint32_t member, const void* record) { ShareNearby(member, kBHShareSighting, record); }
  void NotifyOthers(uint32_t member, int32_t value);

  uint32_t GetSquadFlags() const { return m_uSquadFlags; }
  const std::optional<BH_SquadOrder>& GetCurrentOrder() const { return m_xCurrent; }
  const std::deque<BH_SquadOrder>& GetQueue() const { return m_xQueue; }
  bool IsOrderRunning() const { return m_bOrderRunning; }
  uint32_t GetLeaderOverride() const { return m_uLeaderOverride; }
  // Guid i of the facing point sets, 999 when i is not below the count.
  uint32_t GetFacingPointSet(int32_t index) const;
  uint32_t GetFacingSetCount() const { return m_uFacingSetCount; }
  bool GetFlag7() const { return m_bFlag7; }
  float GetEngagedTime() const { return m_fEngagedTime; }
  float GetEngagedHold() const { return m_fEngagedHold; }
  const std::vector<uint32_t>& GetAssignedA() const { return m_auAssignedA; }
  const std::vector<uint32_t>& GetAssignedB() const { return m_auAssignedB; }
  BH_SquadBrain& GetBrain() { return m_xBrain; }
  const BH_SquadBrain& GetBrain() const { return m_xBrain; }
  BH_AIAgent_Squad* GetSquadAgent() const { return m_pxAgent.get(); }

 protected:
  // The group and squad steps of a frame that a follow squad shares (1 to 5).
  void UpdateSquad();

 private:
  uint32_t FirstLivingMemberBut(uint32_t excluded) const;
  bool ReadSquadFields(Kovan_Stream& stream, int32_t version);
  bool ReadOrder(Kovan_Stream& stream, int32_t version, BH_SquadOrder* order);
  void TakeOrder(const Kovan_Message& message);
  void Join(uint32_t guid);
  void Leave(uint32_t guid);
  void MoveTo(uint32_t squad, const std::vector<uint32_t>& members);
  void StartNextOrder();
  void ProgressOrder();
  void EndOrder();
  // Bits 2 and 3 from the members' agents' targets; the engaged time grows while bit 2
  // is set.
  void UpdateEngagement();
  void TakeSquadAction();
  void ShareNearby(uint32_t member, BH_SquadShare what, const void* record);
  void HandEachMember(uint16_t id, const uint8_t* payload, uint32_t length);
  // Sends the point to the member and remembers it; false when the list is full.
  bool Assign(uint32_t member, uint32_t point, std::vector<uint32_t>* assigned);

  bool m_bLeaderChosen = false;
  uint32_t m_uSquadFlags = 0;
  std::deque<BH_SquadOrder> m_xQueue;
  std::optional<BH_SquadOrder> m_xCurrent;
  uint32_t m_uLeader = kKovanGuidNone;
  std::vector<uint32_t> m_auAssignedA;
  std::vector<uint32_t> m_auAssignedB;
  uint32_t m_uReports = 0;
  uint32_t m_uStarted = 0;
  // The members' reports close the current order's goal; its end then does not close it
  // again, which would fire the goal's links a second time.
  bool m_bGoalClosed = false;
  bool m_bOrderRunning = false;
  uint32_t m_uLeaderOverride = kKovanGuidNone;
  uint32_t m_auOldSlots[kBHSquadMostMembers] = {999, 999, 999, 999, 999, 999, 999, 999};
  uint32_t m_uFacingSetCount = 0;
  uint32_t m_auFacingSets[kBHSquadFacingSets] = {999, 999, 999, 999};
  bool m_bFlag7 = false;
  float m_fEngagedHold = 0.0f;
  float m_fEngagedTime = 0.0f;
  BH_SquadBrain m_xBrain;
  std::unique_ptr<BH_AIAgent_Squad> m_pxAgent;
};

void BH_Squad_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
BH_Squad* BH_Squad_Find(uint32_t guid);
// The guids in a random order, each drawn into place; empty when four draws a guid run
// out first.
std::vector<uint32_t> BH_ShuffleGuids(const std::vector<uint32_t>& guids);
// 0x801C {0, point}: the event point the receiver's agent is to go to.
void BH_SendGoalPoint(uint32_t from, uint16_t fromType, uint32_t to, uint32_t point);
