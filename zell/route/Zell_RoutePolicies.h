#pragma once
// The route policies the agents and behaviours search with.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "zell/route/Zell_RouteSearchAdapter.h"

// Blocked links and links not marked for steering are skipped.
bool Zell_RoutePolicy_SkipSteeringLink(const Kovan_RouteLink& link);

// The default costs over the steering links; what a route plans with when given no policy.
class Zell_RoutePolicy_Default : public Zell_RouteSearchAdapter {
 public:
  bool SkipLink(const Kovan_RouteLink& link, uint32_t flags) override;
};
Zell_RoutePolicy_Default& Zell_RoutePolicy_GetDefault();

// A uniform-cost flood from a start node within a squared distance of a centre; every
// node reached is offered to VisitNode, whose answer is the goal test.
class Zell_RoutePolicy_InRadius : public Zell_RouteSearchAdapter {
 public:
  Zell_RoutePolicy_InRadius(uint16_t start, const Kovan_Vector3& centre, float squaredLimit)
      : m_uStart(start), m_xCentre(centre), m_fSquaredLimit(squaredLimit) {}
  float Heuristic(uint16_t) override { return 0.0f; }
  float LinkCost(uint16_t node, int32_t link, uint32_t flags) override;
  bool IsGoal(uint16_t node) override { return VisitNode(node); }
  virtual bool VisitNode(uint16_t node) = 0;

  uint16_t m_uStart;
  Kovan_Vector3 m_xCentre;
  float m_fSquaredLimit;
};

// The default costs plus 100 for each danger sphere holding the node being left.
class Zell_RoutePolicy_AvoidSpheres : public Zell_RoutePolicy_Default {
 public:
  static constexpr int32_t kMaxSpheres = 3;
  static constexpr float kSphereCost = 100.0f;

  // A fourth sphere is ignored (false).
  bool AddSphere(const Kovan_Vector3& centre, float radius);
  float LinkCost(uint16_t node, int32_t link, uint32_t flags) override;
  int32_t GetSphereCount() const { return m_iSphereCount; }

 private:
  struct Sphere {
    Kovan_Vector3 m_xCentre;
    float m_fSquaredRadius;
  };
  Sphere m_axSpheres[kMaxSpheres] = {};
  int32_t m_iSphereCount = 0;
};

// Routes that keep out of a threat's sight: a link into a node the threat can see from
// where it stands costs 10 instead of 1, and one within about 4.9 m of the threat 10 times
// more, or is impassable when the avoid flag is set. The heuristic is a quarter of the
// distance to the goal.
class Zell_RoutePolicy_Concealed : public Zell_RoutePolicy_Default {
 public:
  // How far the waypoint data lets one see from a node along a direction; the game's
  // waypoint manager answers it. Without one the answer is 0 (nothing is seen).
  using SightRange = float (*)(uint16_t node, const Kovan_Vector3& direction);
  static void SetSightRange(SightRange sightRange);

  Zell_RoutePolicy_Concealed(const Kovan_Vector3& threat, bool avoid) : m_xThreat(threat), m_bAvoid(avoid) {}
  float Heuristic(uint16_t node) override { return 0.25f * Zell_RoutePolicy_Default::Heuristic(node); }
  float LinkCost(uint16_t node, int32_t link, uint32_t flags) override;

  Kovan_Vector3 m_xThreat;
  bool m_bAvoid;
};
