#pragma once
// How an animated instance meets the world's queries and lights: the view test of its
// sphere against the visibility cells, the cached probe of the ground under it (always
// the top-most instance of a parent chain), its ambient lighting sample and its
// requests for shadow casters.
//
// Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

class Kovan_Animation_HierarchyInstance;
class Kovan_ShadowCasterContext;
struct Kovan_Matrix33;

inline constexpr float kKovanGroundMaxLength = 10000.0f;
// The ray starts this far above the position (up is -y).
inline constexpr float kKovanGroundProbeLead = 1.0f;

// The box about the sphere centre with the visibility radius against the visibility
// cells: the potentially-visible set of the current view mask, else the current views.
bool Kovan_Model_IsVisible(Kovan_Animation_HierarchyInstance& instance, bool potentiallyVisible);

// The absolute ground height under the top-most instance (`position` stored first when
// the instance has no parent); the distance to it in `height`.
float Kovan_Model_GetGroundHeight(Kovan_Animation_HierarchyInstance& instance, const Kovan_Vector3* position,
                                  float* height, float maxLength);
uint32_t Kovan_Model_GetGroundSurfaceHash(Kovan_Animation_HierarchyInstance& instance,
                                          const Kovan_Vector3* position);
int16_t Kovan_Model_GetGroundMaterialId(Kovan_Animation_HierarchyInstance& instance,
                                        const Kovan_Vector3* position);
Kovan_Vector3 Kovan_Model_GetGroundNormal(Kovan_Animation_HierarchyInstance& instance,
                                          const Kovan_Vector3* position);

void Kovan_Model_UpdateLighting(Kovan_Animation_HierarchyInstance& instance, uint32_t flags);
void Kovan_Model_SetLightingPosition(Kovan_Animation_HierarchyInstance& instance, const Kovan_Vector3& point);
void Kovan_Model_InvalidateLighting(Kovan_Animation_HierarchyInstance& instance);
void Kovan_Model_RequestShadows(Kovan_Animation_HierarchyInstance& instance, uint32_t flags);
// What an instance shadow caster draws: the instance into the caster's buffer, then every
// attachment's shadow at its placement.
void Kovan_Model_RenderShadow(Kovan_Animation_HierarchyInstance& instance, Kovan_ShadowCasterContext* context,
                              const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                              uint32_t flags);
// The destructor's: the lighting sample freed.
void Kovan_Model_ReleaseLighting(Kovan_Animation_HierarchyInstance& instance);
