/*
 * Ties a listener's membership in the instance's lists to its lifetime: the priorities stored at
 * construction decide again at destruction which lists to leave.
 */
#include "engine/anim/Kovan_Animation_InstanceListener.h"

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"

Kovan_Animation_InstanceListener::Kovan_Animation_InstanceListener(Kovan_Animation_HierarchyInstance* instance,
                                                                   int32_t advancePriority, int32_t posePriority)
    : m_pxInstance(instance), m_iAdvancePriority(advancePriority), m_iPosePriority(posePriority) {
  // The null pointer is stored as well, so the destructor then has nothing to undo.
  if (instance == nullptr) return;
  if (advancePriority != -1) instance->AddAdvanceListener(this);
  if (posePriority != -1) instance->AddPoseListener(this);
}

Kovan_Animation_InstanceListener::~Kovan_Animation_InstanceListener() {
  if (m_pxInstance == nullptr) return;
  if (m_iAdvancePriority != -1) m_pxInstance->RemoveAdvanceListener(this);
  if (m_iPosePriority != -1) m_pxInstance->RemovePoseListener(this);
}
