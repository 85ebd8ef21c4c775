#pragma once
// How far an actor's aim may move in one frame, by aim mode: 1 turns the aim direction
// towards the body's forward axis at the turn rate and draws the aim point 10 m ahead;
// 2 turns it towards the cone's reference direction in yaw and pitch (the yaw difference
// taken the short way round) and draws the aim point to the default one; 4 only keeps
// the aim inside the cones (direction about the reference, aim point about the forward
// axis). Other modes leave the aim alone. The aim point is blended by frame time over the
// blend time, at most all the way.

#include <cstdint>
#include <numbers>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

struct BH_AimLimits {
  float m_fTurnRate = 2.0f * std::numbers::pi_v<float>;  // radians per second
  float m_fDirectionCone = std::numbers::pi_v<float>;
  float m_fPointCone = std::numbers::pi_v<float>;
  float m_fBlendTime = 0.2f;
  Kovan_Vector3 m_xConeReference{0.0f, 0.0f, 1.0f};
  Kovan_Vector3 m_xDefaultAimPoint;
};

// The body the aim is limited against.
struct BH_AimBody {
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation = Kovan_Matrix33::Identity();
};

Kovan_Vector3 BH_Aim_LimitDirection(int32_t mode, const BH_AimLimits& limits, const BH_AimBody& body,
                                    float dt, const Kovan_Vector3& aim);
Kovan_Vector3 BH_Aim_LimitPoint(int32_t mode, const BH_AimLimits& limits, const BH_AimBody& body, float dt,
                                const Kovan_Vector3& point);
