#pragma once
// BH_MantleControl: the human's jump companion. Every frame it looks for a mantle edge in
// front of the human (the level's capsules of the two mantle kinds: an edge segment and
// the normal it faces along); when a mantle is asked for while a suitable edge is within
// reach it starts the mantle move by a move message the human sends itself. Which edge
// heights and widths the held weapon allows, and the animations to play, come from the
// weapon's numbered "Mantle" entries (sets of the "Moves Human" category).

#include <cstdint>
#include <span>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "game/characters/BH_JumpControl.h"
#include "game/characters/moves/BH_MantleMove.h"

class BH_HumanClient;

// The capsule kinds that are mantle edges ("Mantle" and a second kind).
inline constexpr uint32_t kBHMantleEdgeKind = 0xbf8ae553;
inline constexpr uint32_t kBHMantleEdgeKindAlt = 0x06acb232;
inline constexpr int32_t kBHMantleMaxEntries = 8;

// One numbered "Mantle" entry of a weapon.
struct BH_MantleEntry {
  float m_fMaxHeight = 0.0f;
  float m_fMinWidth = 0.0f;
  uint32_t m_uFirstPersonAnim = 0;
  uint32_t m_uThirdPersonAnim = 0;
  bool m_bFlag = true;
  bool m_bDisabled = false;
};

// Reads the entries a weapon's numbered "Mantle" texts name, in order: a ninth entry and
// an entry whose set does not exist end the run.
class BH_MantleEntryReader : public Kovan_PropertySet_NumberedKeyVisitor {
 public:
  // The weapon's entries (at most eight); the count read.
  int32_t Read(const Kovan_PropertySet& weapon);
  bool Visit(int32_t index, const char* name, const Kovan_PropertyVariant& value) override;
  std::span<const BH_MantleEntry> GetEntries() const { return {m_axEntries, static_cast<size_t>(m_iCount)}; }

 private:
  BH_MantleEntry m_axEntries[kBHMantleMaxEntries];
  int32_t m_iCount = 0;
};

// A mantle edge: its segment and the normal it faces along.
struct BH_MantleEdge {
  Kovan_Vector3 m_xStart;
  Kovan_Vector3 m_xEnd;
  Kovan_Vector3 m_xNormal;
  uint32_t m_uId = 0;
};

// Where the chosen edge takes the human and what it plays.
struct BH_MantleTarget {
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation = Kovan_Quaternion::Identity();
  uint32_t m_uFirstPersonAnim = 0;
  uint32_t m_uThirdPersonAnim = 0;
  bool m_bFlag = false;
  uint32_t m_uEdge = 0;
};

// What the search sees around the human: its position and unit horizontal facing, the
// weapon's entries, the edges near it and where the other characters stand.
struct BH_MantleSearch {
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xForward;
  std::span<const BH_MantleEntry> m_axEntries;
  std::span<const BH_MantleEdge> m_axEdges;
  std::span<const Kovan_Vector3> m_axOthers;
};

// The best-aligned edge the human can mantle with one of the entries; false when none.
bool BH_Mantle_Search(const BH_MantleSearch& search, BH_MantleTarget* out);

class BH_MantleControl : public BH_JumpControl {
 public:
  explicit BH_MantleControl(BH_HumanClient& human);

  void Tick() override;
  // Starts the mantle when the strength is above 0, a mantle is possible and no mantle
  // runs yet (no ordinary jump is made).
  bool TryJump(float strength) override;

  // An edge found within reach whose entry lets the human mantle, while it stands
  // (or follows a path), runs no move and its equipment is free.
  bool CanMantle() const;
  // An edge found whose entry only hints at one, while no move runs.
  bool HasEdgeHint() const;
  void StartMantle();

  bool IsFound() const { return m_bFound; }
  const BH_MantleTarget& GetTarget() const { return m_xTarget; }

 private:
  bool IsRunningAMove() const;

  BH_HumanClient& m_xHuman;
  BH_MantleTarget m_xTarget;
  bool m_bFound = false;
  bool m_bReported = false;
};
