#pragma once
// Kovan_Animation_InstanceListener: an object that hears from one instance once per
// advance and once per pose evaluation. It registers itself by priority in the
// instance's lists (-1: not in that list) and unregisters when destroyed; it must die
// before its instance.

#include <cstdint>

class Kovan_Animation_HierarchyInstance;

class Kovan_Animation_InstanceListener {
 public:
  Kovan_Animation_InstanceListener(Kovan_Animation_HierarchyInstance* instance, int32_t advancePriority,
                                   int32_t posePriority);
  virtual ~Kovan_Animation_InstanceListener();
  Kovan_Animation_InstanceListener(const Kovan_Animation_InstanceListener&) = delete;
  Kovan_Animation_InstanceListener& operator=(const Kovan_Animation_InstanceListener&) = delete;

  virtual void OnAdvance(float) {}
  virtual void OnPoseEvaluated(int32_t, int32_t) {}

  int32_t GetAdvancePriority() const { return m_iAdvancePriority; }
  int32_t GetPosePriority() const { return m_iPosePriority; }

 private:
  Kovan_Animation_HierarchyInstance* m_pxInstance;
  int32_t m_iAdvancePriority;
  int32_t m_iPosePriority;
};
