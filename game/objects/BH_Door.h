#pragma once
// Type 0x8041: a door, an animated physics object that swings away from whoever opens it,
// closes the way it last opened, can be locked (only the target search and the rattle
// care) or barred (opening refused), fires event condition 10403 when it opens and 10404
// when it closes, and keeps the route links it blocks up to date for a few seconds after
// it moves. Commands arrive as 0x803E with the command in the first word (see
// BH_DoorCommand); 0x803E without payload and every other message go to the physics
// object.
//
// Level record: version (ignored; 1 written), the number of animation pairs (3 written:
// open, locked rattle, close; a count above 3 is refused), the pairs, the rattle sound,
// the replicate word, the door flags (an open door loads at the end of its opening), then
// the BH_PhysicsObject record. The network record (122) is 96 bytes: the object's 92 and
// the door flags at 92.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/objects/BH_PhysicsObject.h"

inline constexpr uint16_t kBHTypeDoor = 0x8041;
inline constexpr uint16_t kBHMsgDoorCommand = 0x803E;
inline constexpr uint32_t kBHDoorRecordBytes = 96;
inline constexpr uint32_t kBHDoorVersion = 1;
inline constexpr uint32_t kBHDoorAnimationPairs = 3;
inline constexpr uint16_t kBHDoorOpenedCondition = 10403;
inline constexpr uint16_t kBHDoorClosedCondition = 10404;

// Door flags.
inline constexpr uint32_t kBHDoorLocked = 0x1;
inline constexpr uint32_t kBHDoorBarred = 0x2;
inline constexpr uint32_t kBHDoorOpen = 0x4;
inline constexpr uint32_t kBHDoorReversed = 0x8;
inline constexpr uint32_t kBHDoorFarTarget = 0x10;
// The replicate word's bit for a state change the clients have not seen.
inline constexpr uint32_t kBHDoorStateChanged = 0x10;

// The animation player's play flags for each swing direction.
inline constexpr int32_t kBHDoorSwingReverse = 1026;
inline constexpr int32_t kBHDoorSwingForward = 2;

enum BH_DoorCommand : uint32_t {
  kBHDoorCmdOpen = 0,
  kBHDoorCmdLock = 1,
  kBHDoorCmdUnlock = 2,
  kBHDoorCmdBar = 3,
  kBHDoorCmdUnbar = 4,
  kBHDoorCmdClose = 5,
  kBHDoorCmdOpenReverse = 6,
  kBHDoorCmdRattle = 7,
};

struct BH_DoorAnimation {
  uint32_t m_uAnimation = 0;
  uint32_t m_uHierarchy = 0;
  bool IsSet() const { return m_uAnimation != 0 && m_uHierarchy != 0; }
};

class BH_Door : public BH_PhysicsObject {
 public:
  explicit BH_Door(uint32_t guid);
  ~BH_Door() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void FrameUpdate() override;
  void Update() override;

  // False when barred, already open or without an opening animation.
  bool Open(uint32_t opener, bool forceReverse);
  bool Close();
  void Rattle();

  uint32_t GetDoorFlags() const { return m_uDoorFlags; }
  uint32_t GetReplicateWord() const { return m_uReplicate; }
  uint32_t GetOpener() const { return m_uOpener; }
  int32_t GetPlayFlags() const { return m_iAnimationFlags; }
  uint32_t GetPlayingAnimation() const { return m_uAnimationId; }
  float GetAnimationPosition() const { return m_fAnimationTime; }
  float GetSettleTime() const { return m_fSettleTime; }
  int32_t GetRouteRefreshCount() const { return m_iRouteRefreshes; }
  const BH_DoorAnimation& GetAnimation(uint32_t pair) const { return m_axAnimations[pair]; }
  // The 96-byte network record.
  void FillDoorRecord(uint8_t (&record)[kBHDoorRecordBytes]) const;

 private:
  bool RunCommand(uint32_t command, uint32_t sender);
  bool OpenerIsInFront(uint32_t opener) const;
  void Swing(const BH_DoorAnimation& animation, bool reverse);
  void StartSettling();
  void StepSettling(float seconds);
  void SetDoorFlag(uint32_t flag, bool on) {
    m_uDoorFlags = on ? (m_uDoorFlags | flag) : (m_uDoorFlags & ~flag);
  }

  BH_DoorAnimation m_axAnimations[kBHDoorAnimationPairs];
  uint32_t m_uDoorFlags = 0;
  uint32_t m_uReplicate = 0;
  uint32_t m_uOpener = 999;
  uint32_t m_uRattleSound = 0;
  float m_fSettleTime = 0.0f;
  float m_fRefreshTime = 0.0f;
  bool m_bAnnounced = false;
  int32_t m_iRouteRefreshes = 0;
};

class BH_DoorClient : public BH_PhysicsObjectClient {
 public:
  BH_DoorClient();
  ~BH_DoorClient() override;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;

  uint32_t GetDoorFlags() const { return m_uDoorFlags; }
  float GetHighlightTime() const { return m_fHighlightTime; }
  const Kovan_Vector3& GetCentre() const { return m_xCentre; }
  void ComputeCentre();

 private:
  uint32_t m_uDoorFlags = 0;
  float m_fHighlightTime = 0.0f;
  Kovan_Vector3 m_xCentre;
};

BH_Door* BH_Door_Find(uint32_t guid);
BH_DoorClient* BH_DoorClient_Find(uint32_t guid);
void BH_Door_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
// The client of a 96-byte message 122 from a door; null otherwise.
Kovan_Entity* BH_DoorClient_Create(Kovan_Message* message);

// The door a viewer at `eye` looking along `forward` can use: the closed, unlocked door
// best in front within 4 m, else (when `distance` is still above 4) one marked for far
// targeting within 20 m that the view ray reaches first; `ignored` is left out of that
// ray. `distance` is in/out; `far` tells which rule chose. False when none did.
struct BH_DoorTarget {
  uint32_t m_uGuid = 999;
  float m_fDistance = 1.0e30f;
  bool m_bFar = false;
};
bool BH_FindDoorTarget(const Kovan_Vector3& eye, const Kovan_Vector3& forward, uint32_t ignored,
                       BH_DoorTarget* target);
