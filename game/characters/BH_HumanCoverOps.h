#pragma once
// The client human's operations on cover segments, ladders and hit reactions. Cover is
// made of straight segments of the level's line registry, each with a normal pointing
// away from the cover, a kind (low or standing-height cover), open-edge flags for its two
// ends and a link to the next segment. BH_HumanCover keeps the human's current segment
// and the cover flags the cover moves read; the probes find the segment a human may take,
// the payloads are those of the cover entry and exit moves.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

struct Kovan_LineSegment;

inline constexpr uint32_t kBHCoverKindLow = 0x9b32f5d4;
inline constexpr uint32_t kBHCoverKindHigh = 0xcaf07828;
// The segment's end on the left (its start) and on the right (its end) is an open edge.
inline constexpr uint32_t kBHCoverOpenLeft = 1u << 29;
inline constexpr uint32_t kBHCoverOpenRight = 1u << 30;
// A segment with flag bit 0 set does not pass the cover check.
inline constexpr uint32_t kBHCoverCheckBlocked = 1u;
// How far the character stands off the cover (along its normal).
inline constexpr float kBHCoverReliefDistance = 0.15f;
// The radius within which a human looks for the segment it stands at.
inline constexpr float kBHCoverNearRadius = 1.5f;
// An entry stays this far from both ends of its segment.
inline constexpr float kBHCoverEntryEndMargin = 0.4f;

inline constexpr uint32_t kBHMoveExitCoverPlayer = 0x25c97f6b;
// Both cover-move messages carry 64 bytes; the exit move reads the first 56.
inline constexpr uint32_t kBHCoverMoveBytes = 64;
inline constexpr uint32_t kBHCoverExitReadBytes = 56;

// The second word of a cover move's message.
inline constexpr uint16_t kBHCoverWordRight = 1u << 0;
inline constexpr uint16_t kBHCoverWordPose = 1u << 1;
inline constexpr uint16_t kBHCoverWordCrouch = 1u << 2;
inline constexpr uint16_t kBHCoverWordPeekTop = 1u << 3;

// The probe record the segment walks fill.
struct BH_CoverProbe {
  Kovan_Vector3 m_xOrigin;
  Kovan_Vector3 m_xDirection;  // its length is the probe's length
  Kovan_Vector3 m_xBestOffset;
  Kovan_Vector3 m_xSecondOffset;
  float m_fBestProjection = 1e30f;
  float m_fSecondProjection = 1e30f;
  float m_fBestDistance = 1e30f;
  float m_fSecondDistance = 1e30f;
  uint32_t m_uBestId = 0;
  uint32_t m_uSecondId = 0;
};

// Line-registry visitors over a BH_CoverProbe. Both take only cover segments that face the
// probe (normal . direction below 0). Nearest: the smallest distance from the origin to
// the segment's point nearest the probe. Two nearest: ranked by that offset's projection
// on the direction; a new best does not push the old one to second place.
bool BH_CoverProbe_Nearest(void* probe, const Kovan_LineSegment& segment);
bool BH_CoverProbe_TwoNearest(void* probe, const Kovan_LineSegment& segment);

// A downward ray for the exit point: whether it hits, and where.
using BH_CoverGroundRay = bool (*)(const Kovan_Vector3& start, float length, Kovan_Vector3* hit);
// The level and its entities.
bool BH_Cover_LevelGroundRay(const Kovan_Vector3& start, float length, Kovan_Vector3* hit);

class BH_HumanCover {
 public:
  // The current segment (null when there is none or the level no longer has it).
  const Kovan_LineSegment* GetSegment() const;
  uint32_t GetSegmentId() const { return m_uSegmentId; }
  void SetSegmentId(uint32_t id) { m_uSegmentId = id; }

  // Outputs are left alone without a segment (false).
  bool GetNormal(Kovan_Vector3* out) const;
  bool GetNormalScaled(Kovan_Vector3* out) const;
  bool GetDirection(Kovan_Vector3* out) const;
  // The ends of the run of linked segments from the current one toward its start or its
  // end. Kind rule 0 (standing) or 1 (crouched): the walk does not step from standing
  // cover onto low cover while the human's stance matches.
  bool FindEndpoints(bool towardStart, int32_t kindRule, bool crouched, Kovan_Vector3* start,
                     Kovan_Vector3* end) const;
  // The segment nearest the human becomes the current one when it differs; the probe
  // looks against the current segment's normal, or along the human's facing without one.
  // True when the segment changed.
  bool SelectNearest(const Kovan_Vector3& position, const Kovan_Vector3& facing);
  // Sets the check result when the segment nearest is `id`, exists and is not blocked.
  void CheckId(uint32_t id, const Kovan_Vector3& position, const Kovan_Vector3& facing);
  bool GetCheckResult() const { return m_bCheckResult; }
  bool IsAtOpenEdge() const;
  // Where the human stands once out of cover: the ground below a point half a metre out
  // (and, peeking, half a metre to the faced side); the diagonal rays are tried only when
  // the straight one misses. The basis faces from the human toward that point.
  bool FindExitPoint(const Kovan_Vector3& position, bool peeking, BH_CoverGroundRay ray, Kovan_Vector3* point,
                     Kovan_Matrix33* basis) const;
  // Clears the segment and the blind fire.
  void Leave();

  bool m_bFacingRight = false;
  bool m_bAtEdge = false;
  bool m_bBlindFiring = false;
  bool m_bBlindFireAim = false;
  bool m_bEntering = false;
  bool m_bPose = true;
  bool m_bThrowing = false;
  bool m_bMovingInCover = false;
  bool m_bSwappingOut = false;
  bool m_bSwappingIn = false;
  bool m_bSwappedOut = false;
  bool m_bCoverAction = false;

 private:
  uint32_t m_uSegmentId = 0;
  bool m_bCheckResult = false;
};

// The level's placed capsules of the two cover kinds become its cover segments (the
// capsule's ends, its direction as the normal, its flags and first link); printed as
// "characters: cover segments in the level: <n>" when there are any. How many were added.
int32_t BH_Cover_TakeLevelSegments();

// The point a human steps in at: the segment's point nearest it, kept 0.4 from both ends
// (the middle of a shorter segment), held off the cover along the normal.
Kovan_Vector3 BH_Cover_EntryPoint(const Kovan_LineSegment& segment, const Kovan_Vector3& position);
// Upright, facing away from the normal (into the cover).
Kovan_Matrix33 BH_Cover_EntryOrientation(const Kovan_LineSegment& segment);
// The entry animation variant by stance and side.
uint32_t BH_Cover_EntryVariant(bool crouched, bool right);

struct BH_CoverMoveMessage {
  uint32_t m_uMove = 0;
  uint16_t m_uFlags = 0;
  uint16_t m_uWord = 0;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  uint32_t m_uVariant = 0;    // entry only: not read by the move
  uint32_t m_uSegmentId = 0;  // entry only

  void Encode(uint8_t (&bytes)[kBHCoverMoveBytes]) const;
  // False when fewer than `needed` bytes came (64 for the entry, 56 for the exit).
  static bool Decode(const uint8_t* bytes, uint32_t size, uint32_t needed, BH_CoverMoveMessage* out);
};

// Ladder input while holding on: up above 0.1, else sliding on the slide action in a
// single-player game, else down below -0.1; the state otherwise stays.
uint32_t BH_Ladder_NextHoldState(uint32_t state, float climb, bool slideAction, bool singlePlayer);

// Hit reactions.
enum class BH_HitReactionList : uint8_t {
  None,
  Gut,
  Back,
  Left,
  Right,
  LeftLeg,
  RightLeg,
  LeftShoulder,
  RightShoulder,
};
// The animation-set key of a list (null for None).
const char* BH_HitReaction_Key(BH_HitReactionList list);

struct BH_HitReactionGate {
  bool m_bEnabled = false;
  bool m_bSinglePlayer = true;
  bool m_bPlayerControlled = false;
  float m_fHealth = 0.0f;
  float m_fAmount = 0.0f;
  bool m_bReactionPlaying = false;
  bool m_bInKillMove = false;
  bool m_bControllerIdle = true;
  bool m_bServerPlayer = false;
};
// Whether a hit plays a reaction at all: a hit that kills (amount at least health - 1.01)
// never does.
bool BH_HitReaction_Allowed(const BH_HitReactionGate& gate);

// `height` and `side` are the hit's offset from the reaction marker along the entity's
// second and first axes; `direction` the damage direction in the entity's frame.
BH_HitReactionList BH_HitReaction_Choose(float height, float side, const Kovan_Vector3& direction,
                                         bool standing, bool inCover);
