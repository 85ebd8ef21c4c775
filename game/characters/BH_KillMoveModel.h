#pragma once
// The finishing move's stand-alone models (the camera rig, the blood spurt): a model of
// its own hierarchy playing one of the move's animations in a group of its own, from the
// move's place. Main thread only.

#include <cstdint>
#include <memory>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Animation_HierarchyInstance;

// A model of `hierarchy` playing `animation` on the layer `layer` of the group `group`;
// null when the hierarchy is not loaded or the animation cannot play.
std::unique_ptr<Kovan_Animation_HierarchyInstance> BH_KillMoveModel_Make(const char* hierarchy, const char* group,
                                                                         const char* layer, uint32_t animation);
// One frame of `dt` seconds, the model then posed at the move's place. Advanced before it
// is placed, so that even the first frame shows the animation's pose and not the rig's
// rest at the attacker's feet.
void BH_KillMoveModel_Step(Kovan_Animation_HierarchyInstance& model, const Kovan_Vector3& at,
                           const Kovan_Matrix33& turn, float dt);
