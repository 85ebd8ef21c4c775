#include "engine/world_types/Kovan_TempModelClientEntity.h"

#include <algorithm>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/world/entity/Kovan_EntityTables.h"

Kovan_TempModelClientEntity::Kovan_TempModelClientEntity(uint32_t modelId, uint32_t animationId,
                                                         const Kovan_Vector3& position,
                                                         const Kovan_Matrix33& orientation)
    : Kovan_Entity(kKovanGuidNone), Kovan_PlacedClientEntity() {
  SetType(kKovanTypeTempModel);
  m_xObject.SetAnimation(modelId, animationId, 0, 0.0f);
  const float at[3] = {position.x, position.y, position.z};
  m_xObject.SetTransform(at, orientation.m);
  StartUpdating();
}

Kovan_TempModelClientEntity::~Kovan_TempModelClientEntity() { StopUpdating(); }

// The timer runs only while the animation stands at its end, on the frame's own time:
// a pause or a slowed game does not hold an effect's leftover model on the screen.
void Kovan_TempModelClientEntity::FrameUpdate() {
  Kovan_Animation_HierarchyInstance* animated = m_xObject.m_pxAnimated;
  if (animated == nullptr || animated->Play().GetCurrentAnimation() == 0) {
    m_fFadeTimer = 0.0f;
  } else if (animated->Play().GetTime(0) == 1.0f) {
    m_fFadeTimer = std::max(m_fFadeTimer - Kovan_Time_GetClock().frameTime, 0.0f);
  }
  if (m_fFadeTimer > 0.0f) {
    m_xObject.m_fAlpha = std::min(m_fFadeTimer, 1.0f);
    return;
  }
  Delete();
}

void Kovan_TempModelClientEntity::Render() { m_xObject.Draw(0); }
