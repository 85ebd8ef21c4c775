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
