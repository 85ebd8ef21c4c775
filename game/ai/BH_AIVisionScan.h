#pragma once
// BH_AIVisionScan: the squad's rolling look at the facing points in a ring around the
// player (at most 31): one candidate a tick is tested for a clear line from the player
// and weighed as a place to put a soldier; once every candidate has had its turn the
// ring is collected again, keeping what was known of the points still in it.
//
// Candidate states: 0 found again (its last test still counts), 1 in clear sight of the
// centre, 2 blocked or excluded, 3 not found in the running collection.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

class BH_AISquadCensus;
class Kovan_FacingPointEntity;

inline constexpr int32_t kBHScanMostCandidates = 31;

enum BH_ScanState : int32_t { kBHScanFound = 0, kBHScanClear = 1, kBHScanHidden = 2, kBHScanMissing = 3 };

struct BH_ScanCandidate {
  uint32_t m_uPoint = 999;
  int32_t m_iState = kBHScanFound;
  int32_t m_iPreviousState = kBHScanFound;
  int32_t m_iScore = 0;
};

class BH_AIVisionScan {
 public:
  // Starts the cycle again from an empty table about where the player stands now.
  void Reset();
  void Update();

  bool IsEnabled() const { return m_bEnabled; }
  void SetRadii(float outer, float inner) {
    m_fOuterRadius = outer;
    m_fInnerRadius = inner;
  }
  // Not owned; null leaves the sight and alignment weighing to the points alone.
  void SetCensus(const BH_AISquadCensus* census) { m_pxCensus = census; }

  const Kovan_Vector3& GetCentre() const { return m_xCentre; }
  int32_t GetCandidateCount() const { return m_iCount; }
  int32_t GetVisibleCount() const { return m_iVisible; }
  int32_t GetConsideredCount() const { return m_iConsidered; }
  // Whether a collection ended since the last call.
  bool TakePassComplete();

  // Null for an index outside the candidates or a point that no longer exists.
  Kovan_FacingPointEntity* GetCandidate(int32_t index) const;
  const BH_ScanCandidate* GetSlot(int32_t index) const;
  int32_t FindId(uint32_t point) const;
  bool IsIdVisible(uint32_t point) const;
  static bool IsSlotHidden(const BH_ScanCandidate& slot);

 private:
  static bool IsVisible(const BH_ScanCandidate& slot);
  void RefreshCentre();
  void TestNext();
  void Collect();
  void Gather(Kovan_FacingPointEntity& point);
  void RemoveMissing();
  bool IsPointClear(const Kovan_FacingPointEntity& point) const;
  void Score(int32_t index, const Kovan_FacingPointEntity& point);
  int32_t BehindTerm(const Kovan_Vector3& point) const;
  int32_t AlignTerm(const Kovan_FacingPointEntity& point) const;
  int32_t SightTerm(const Kovan_Vector3& point) const;

  bool m_bEnabled = false;
  bool m_bScoring = true;
  Kovan_Vector3 m_xAnchor;
  Kovan_Vector3 m_xCentre;
  Kovan_Vector3 m_xForward;
  bool m_bConeEnabled = false;
  float m_fOuterRadius = 0.0f;
  float m_fInnerRadius = 0.0f;
  bool m_bBackCone = false;
  BH_ScanCandidate m_axSlots[kBHScanMostCandidates + 1];
  int32_t m_iVisible = 0;
  int32_t m_iCount = 0;
  int32_t m_iConsidered = 0;
  int32_t m_iRotation = 0;
  bool m_bPassComplete = false;
  const BH_AISquadCensus* m_pxCensus = nullptr;
};

// An AI soldier's closeness to a place: -1 for each of 10, 8 and 6 units he is within.
int32_t BH_AIVisionScan_CrowdTerm(const Kovan_Vector3& point);
