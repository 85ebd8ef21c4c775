#pragma once
// BH_FollowSquad (0x804D): the squad that goes with the local player. Its anchor follows
// the player's character (or stays at a point he ordered); its members take facing
// points near the anchor, spaced by the kind of AI zone the anchor stands in, with
// assault or infiltration timing from the player's posture; on order they stack on a
// door and breach it (modes 3 to 8); while the anchor does not follow him a marker
// shows it. Members hear their orders as message 0x80BD. At
// most one exists at a time: it is the squad the AI works on with the player.
//
// Level record: a version word (written 0), then the squad record.

#include <cstdint>

#include "game/objects/BH_Squad.h"

inline constexpr uint16_t kBHTypeFollowSquad = 0x804D;
inline constexpr uint16_t kBHMsgFollowGoTo = 0x8050;
inline constexpr uint16_t kBHMsgFollowPlayer = 0x8051;
inline constexpr uint16_t kBHMsgFollowHold = 0x8059;
inline constexpr uint16_t kBHMsgFollowRelease = 0x805A;
inline constexpr uint16_t kBHMsgFollowBreach = 0x80BF;
inline constexpr uint16_t kBHMsgFollowOrder = 0x80BD;
inline constexpr uint32_t kBHFollowOrderBytes = 52;
inline constexpr uint32_t kBHFollowAreaKinds = 6;

enum BH_FollowMode : uint32_t {
  kBHFollowPlace = 0,
  kBHFollowHolding = 1,
  kBHFollowBreachSetup = 3,
  kBHFollowBreachA = 4,
  kBHFollowBreachB = 5,
  kBHFollowBreachKick = 6,
  kBHFollowBreachQuiet = 7,
  kBHFollowBreachEnd = 8,
};

enum BH_FollowOrderKind : uint32_t {
  kBHFollowOrderNone = 0,
  kBHFollowOrderRefresh = 1,
  kBHFollowOrderHold = 2,
  kBHFollowOrderGoTo = 3,
  kBHFollowOrderFacingPoint = 4,
  kBHFollowOrderBreachPosition = 5,
  kBHFollowOrderBreachDoor = 6,
  kBHFollowOrderFollowUp = 7,
  kBHFollowOrderBreachOver = 8,
};

// An order to one member (28 bytes in 0x80BD).
struct BH_FollowOrder {
  uint32_t m_uKind = kBHFollowOrderNone;
  uint32_t m_uGuid = 999;
  Kovan_Vector3 m_xPosition;
  uint32_t m_uFlags = 0;
  float m_fRadius = 0.0f;
};

// Per area kind: the spacing radii and the assault and infiltration re-evaluation times.
struct BH_FollowAreaParameters {
  float m_fInner = 1.0f;
  float m_fOuter = 2.0f;
  float m_fAssaultMin = 1.0f;
  float m_fInfiltrateMin = 1.0f;
  float m_fAssaultMax = 3.0f;
  float m_fInfiltrateMax = 5.0f;
};

struct BH_FollowSlot {
  uint32_t m_uSharedTarget = 999;
  uint32_t m_uFlags = 0;  // bit 0: infiltration timing
  float m_afRadii[4] = {1e7f, 1e7f, 1e7f, 1e7f};
  float m_fShortTimer = 0.0f;
  float m_fReevaluateTimer = 0.0f;
  uint32_t m_uMember = 999;
  uint32_t m_uFacingPoint = 999;
};

class BH_FollowSquad : public BH_Squad {
 public:
  explicit BH_FollowSquad(uint32_t guid);
  ~BH_FollowSquad() override;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsFollowing() const override { return true; }
  void ChooseFirstLeader() override {}
  // The local player's character (999 without one).
  uint32_t GetLeader() const override;

  void SetMode(uint32_t mode);
  void SendOrder(const BH_FollowOrder& order, int32_t slot);
  // The free facing point of the squad brain's list with the highest priority (the
  // nearest to the anchor among equals); 999 when none.
  uint32_t FindFacingPoint(int32_t slot) const;
  // The best free point, when its priority beats the held one's by more than 4.
  uint32_t FindBetterFacingPoint(int32_t slot) const;
  static void ReserveFacingPoint(uint32_t guid);
  static void ReleaseFacingPoint(uint32_t guid);
  bool IsBusy() const override { return m_uMode >= kBHFollowBreachSetup && m_uMode <= kBHFollowBreachEnd; }

  uint32_t GetMode() const { return m_uMode; }
  uint32_t GetAreaKind() const { return m_uAreaKind; }
  const BH_FollowAreaParameters& GetAreaParameters(uint32_t kind) const { return m_axAreas[kind]; }
  const Kovan_Vector3& GetAnchor() const { return m_xAnchor; }
  bool IsAnchorFollowing() const { return m_bFollowing; }
  bool IsInfiltrating() const { return m_bInfiltration; }
  bool HasDirection() const { return m_bDirectionFound; }
  const Kovan_Vector3& GetDirection() const { return m_xDirection; }
  const BH_FollowSlot& GetSlot(int32_t slot) const { return m_axSlots[slot]; }
  uint32_t GetBreachMember(int32_t which) const { return which == 0 ? m_uBreachA : m_uBreachB; }
  uint32_t GetBreachPoint(int32_t which) const { return m_auBreachPoints[which]; }

 private:
  void ReadAreaParameters();
  void SyncSlots();
  void UpdateAnchorAndArea(const BH_FollowPlayer& player);
  void ApplyAreaKind(uint32_t kind);
  void UpdateModeStep();
  void PlaceMember(int32_t slot);
  bool ChooseOrder(int32_t slot, int32_t movementState, BH_FollowOrder* order);
  void GoToAnchor(int32_t slot, BH_FollowOrder* order);
  void TakePoint(int32_t slot, uint32_t point, BH_FollowOrder* order);
  bool HoldsListedPoint(int32_t slot) const;
  void RefreshSharedTarget(int32_t slot, int32_t movementState, bool* refresh);
  bool SetUpBreach();
  int32_t MovementState(uint32_t member) const;
  float ModeSeconds() const;
  int32_t SlotOf(uint32_t member) const;
  void OrderSlot(uint32_t kind, uint32_t guid, uint32_t flags, int32_t slot);

  BH_FollowAreaParameters m_axAreas[kBHFollowAreaKinds];
  uint32_t m_uAreaKind = 5;
  uint32_t m_uPreviousAreaKind = 6;
  uint32_t m_uMode = kBHFollowPlace;
  uint32_t m_uPlacement = 0;
  Kovan_Vector3 m_xAnchor;
  bool m_bFollowing = true;
  bool m_bPreviousFollowing = true;
  bool m_bDirectionFound = false;
  Kovan_Vector3 m_xDirection;
  Kovan_Vector3 m_xPlayerFacing;
  bool m_bInfiltration = false;
  uint32_t m_uDoor = 999;
  uint32_t m_uBreachA = 999;
  uint32_t m_uBreachB = 999;
  int32_t m_iBreachSlotA = 0;
  int32_t m_iBreachSlotB = 0;
  uint32_t m_auBreachPoints[3] = {999, 999, 999};
  float m_fModeStart = 0.0f;
  BH_FollowSlot m_axSlots[kBHSquadMostMembers];
};

void BH_FollowSquad_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
// The one follow squad there is, or null.
BH_FollowSquad* BH_FollowSquad_Current();
// The prop that shows the players where the squad gathers while it does not follow
// (made when it leaves, placed every frame, deleted when it follows again); 999 none.
uint32_t BH_FollowSquad_GetAnchorMarker();
// The population entries the follow squad answers from the landed game: the current
// squad (the follow squad) and the local player (guid 1000) with his character.
void BH_FollowSquad_AddPopulationEntries(BH_PopulationLink* link);
