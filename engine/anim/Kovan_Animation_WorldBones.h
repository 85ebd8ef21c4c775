#pragma once
// The world placement of every bone of an instance's pose, written into two tables that
// every instance shares: the ray test and the bone-accurate sphere read them right after
// asking, on the main thread, before another instance is placed.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Animation_Hierarchy;
class Kovan_Animation_Pose;

// A local pose is carried up each bone's parents and placed by the instance transform; a
// world-space pose is copied. A bone past the pose's count reads as bone 0.
void Kovan_Animation_ComputeWorldBones(const Kovan_Animation_Hierarchy& skeleton, const Kovan_Animation_Pose& pose,
                                       const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
const Kovan_Vector3& Kovan_Animation_WorldBonePosition(int32_t bone);
const Kovan_Matrix33& Kovan_Animation_WorldBoneRotation(int32_t bone);
