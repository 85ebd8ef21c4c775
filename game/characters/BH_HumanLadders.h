#pragma once
// BH_HumanLadder: a human's climbing of ladders and fast ropes, run by its server half.
// It finds the ladder and rope volumes within reach (the level's capsules of the two
// climbing kinds), keeps the ladder state, starts the client twin's move of each phase,
// sends the twin the grab record (0x80BB) and the climbing record (0x80BC), takes the
// player's climbing stick, and places an AI human's body along the ladder.
//
// States: 0 off, 1 mounting at the top, 2 mounting at the bottom, 3 dismounting at the
// top, 4 dismounting at the bottom, 5 holding, 6 climbing up, 7 climbing down, 8 sliding
// down. Positions use the world's y axis pointing down: of a volume's ends, the one with
// the smaller y is the top.

#include <cstdint>
#include <optional>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

class BH_Human;
class Kovan_Capsule;

inline constexpr uint32_t kBHLadderVolumeKind = 0xbdd14422;
inline constexpr uint32_t kBHRopeVolumeKind = 0xfaed7236;
inline constexpr int32_t kBHLadderNearMax = 16;
inline constexpr uint32_t kBHLadderGrabBytes = 48;
inline constexpr uint32_t kBHClimbRecordBytes = 12;
inline constexpr uint32_t kBHClimbFrameBytes = 48;
// The behaviour flag that says the human is on a ladder.
inline constexpr uint32_t kBHBehaviourOnLadder = 0x40;

enum BH_LadderState : uint32_t {
  kBHLadderOff = 0,
  kBHLadderMountTop = 1,
  kBHLadderMountBottom = 2,
  kBHLadderDismountTop = 3,
  kBHLadderDismountBottom = 4,
  kBHLadderHold = 5,
  kBHLadderClimbUp = 6,
  kBHLadderClimbDown = 7,
  kBHLadderSlide = 8,
};

// The grab record of 0x80BB.
struct BH_LadderGrab {
  uint32_t m_uState = 0;
  Kovan_Vector3 m_xBottom;
  Kovan_Vector3 m_xTop;
  float m_fClimb = 0.0f;
  Kovan_Vector3 m_xFacing;
  bool m_bRope = false;

  void Encode(uint8_t (&bytes)[kBHLadderGrabBytes]) const;
  // False for a payload shorter than its 48 bytes.
  static bool Decode(const uint8_t* bytes, uint32_t length, BH_LadderGrab* out);
};

// The climbing record of 0x80BC: the first 12 bytes of the payload.
struct BH_ClimbRecord {
  uint32_t m_uState = 0;
  float m_fClimb = 0.0f;
  float m_fInput = 0.0f;

  void Encode(uint8_t* bytes) const;  // 12 bytes
  // False (ignored) for a payload under 12 bytes.
  static bool Decode(const uint8_t* bytes, uint32_t length, BH_ClimbRecord* out);
};

// The ladder or rope volumes the segment from the position along the orientation's
// forward axis (0 to 0.7) touches, the first 16 of them; answers how many.
int32_t BH_Ladder_QueryVolumes(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                               const Kovan_Capsule* (&out)[kBHLadderNearMax]);
// Prints the ladder or rope within reach of the level's first start point (or that there
// is none), as a human standing there would find it.
void BH_Ladder_ReportAtStart();
// Where a body stands on the ladder or rope (offset turned by the orientation); nothing
// for a state that has no place of its own (off the ladder), where the body stays put.
std::optional<Kovan_Vector3> BH_Ladder_Position(const Kovan_Vector3& top, const Kovan_Vector3& bottom,
                                                const Kovan_Vector3& offset, const Kovan_Vector3& facing,
                                                const Kovan_Matrix33& orientation, float climb, uint32_t state,
                                                bool rope);

class BH_HumanLadder {
 public:
  uint32_t GetState() const { return m_uState; }
  bool IsRope() const { return m_bRope; }
  bool IsNear() const { return m_bNear; }
  bool IsRequested() const { return m_bRequest; }
  void SetRequested(bool on) { m_bRequest = on; }
  float GetClimb() const { return m_fClimb; }
  float GetInput() const { return m_fInput; }
  const Kovan_Vector3& GetTop() const { return m_xTop; }
  const Kovan_Vector3& GetBottom() const { return m_xBottom; }
  const Kovan_Vector3& GetFacing() const { return m_xFacing; }
  int32_t GetNearCount() const { return m_iNearCount; }

  // The saved ladder fields of the level record.
  void Restore(uint32_t state, const Kovan_Vector3& top, const Kovan_Vector3& bottom, float climb);
  void RestoreFacing(const Kovan_Vector3& facing) { m_xFacing = facing; }

  void SetState(BH_Human& human, uint32_t state);
  void TryGrab(BH_Human& human);
  // Message 163: a client move finished. False when the pair is not one the ladder takes.
  bool OnMoveFinished(BH_Human& human, uint32_t move);
  // Message 0x80BC from the player. False when ignored (a rope, off a ladder, mounting or
  // dismounting, a payload under 12 bytes, a request other than climbing up, down or
  // sliding).
  bool OnClimbInput(BH_Human& human, const uint8_t* payload, uint32_t length);
  // The per-frame part of the human's update.
  void Update(BH_Human& human);

 private:
  void Query(BH_Human& human);
  void PlaceOnLadder(BH_Human& human) const;
  bool Grab(BH_Human& human, const Kovan_Capsule& volume);
  void Hold(BH_Human& human);
  void Again(BH_Human& human, uint32_t state);
  void EnsureClimbMove(BH_Human& human);
  void SendClimbRecord(BH_Human& human, uint32_t length);
  void CheckEnds(BH_Human& human);
  void PlaceBody(BH_Human& human);
  uint32_t MoveOf(uint32_t state) const;

  uint32_t m_uState = kBHLadderOff;
  Kovan_Vector3 m_xTop;
  Kovan_Vector3 m_xBottom;
  Kovan_Vector3 m_xFacing{0.0f, 0.0f, 1.0f};
  float m_fClimb = 0.0f;
  float m_fInput = 0.0f;
  float m_fLastOffset = 0.0f;
  int32_t m_iNearCount = 0;
  const Kovan_Capsule* m_apxNear[kBHLadderNearMax] = {};
  bool m_bNear = false;
  bool m_bRope = false;
  bool m_bRequest = false;
};
