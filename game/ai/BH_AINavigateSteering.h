#pragma once
// The navigate behaviour's steering rules, apart from the world: the push away from the
// characters ahead (bent back to 45 degrees off the way when it points further off), the
// gait for the distance left, the slow-down before a corner, and the table of at most 8
// neighbours ahead, gathered again every 0.125 s and refreshed in between.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr int32_t kBHNavigateMostNeighbours = 8;
inline constexpr float kBHNavigateScanSeconds = 0.125f;
inline constexpr int32_t kBHGaitSlow = 0;
inline constexpr int32_t kBHGaitMedium = 1;
inline constexpr int32_t kBHGaitFast = 2;

struct BH_AINavigateNeighbour {
  uint32_t m_uId = 999;
  // From the soldier to the neighbour.
  Kovan_Vector3 m_xOffset;
  float m_fDistanceSquared = 0.0f;
};

// The push for the way `d` (unit) from the neighbours, in the soldier's frame (`right` and
// `up` its first and second axes).
Kovan_Vector3 BH_AINavigate_Avoidance(const Kovan_Vector3& d, const std::vector<BH_AINavigateNeighbour>& neighbours,
                                      const Kovan_Vector3& right, const Kovan_Vector3& up);

struct BH_AIGaitInput {
  int32_t m_iGait = kBHGaitMedium;
  float m_fDistanceSquared = 0.0f;  // to the move target
  bool m_bMoveOption = false;
  // The way points against the soldier's forward axis, and whether walking backwards
  // keeps the gait (request flag 0x80).
  bool m_bBackwards = false;
  bool m_bBackwardsKeepsGait = false;
};

// The gait for the input; `hitReactionsOff` is set when the slow approach switches them off.
int32_t BH_AINavigate_ChooseGait(const BH_AIGaitInput& input, bool* hitReactionsOff);

// A run (gait 2) slows to gait 1 before a corner: the route's next node is seen from the
// point 5 units ahead (the probe) at another angle than from the look-ahead point. Once the
// way is straight again, or the probe has passed the route's end, the run resumes.
struct BH_AICornerInput {
  bool m_bProbeAtEnd = false;
  Kovan_Vector3 m_xProbe;
  Kovan_Vector3 m_xLookAhead;
  Kovan_Vector3 m_xRoutePosition;  // the soldier's place projected onto the route
  Kovan_Vector3 m_xNextNode;
  bool m_bRunning = false;  // the current stance is the run (Move.Fast)
};
inline constexpr float kBHCornerProbeDistance = 5.0f;

// The gait to take, or -1 to keep the current one; `slowing` is the slow-down flag,
// raised at a corner and lowered past the route's end.
int32_t BH_AINavigate_CornerGait(const BH_AICornerInput& input, bool* slowing);

class BH_AINavigateNeighbours {
 public:
  // Gathers the candidates (every character near enough ahead) and keeps the first 8.
  using Gather = std::function<void(std::vector<BH_AINavigateNeighbour>*)>;
  // Where a kept neighbour stands now; false when it is gone.
  using Locate = std::function<bool(uint32_t id, Kovan_Vector3* position)>;

  // True when this step gathered the table again.
  bool Update(float dt, const Kovan_Vector3& position, const Gather& gather, const Locate& locate);
  const std::vector<BH_AINavigateNeighbour>& Get() const { return m_axNeighbours; }
  void Clear() {
    m_axNeighbours.clear();
    m_fScanTimer = 0.0f;
  }

 private:
  std::vector<BH_AINavigateNeighbour> m_axNeighbours;
  float m_fScanTimer = 0.0f;
};
