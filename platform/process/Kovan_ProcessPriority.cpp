/*
 * Remembers the last accepted priority class and a count of settings in one process-wide record,
 * without asking the system for anything. An unknown value is refused before either is touched.
 */
#include "platform/process/Kovan_ProcessPriority.h"

namespace {

struct Priority {
  uint32_t current = win::NORMAL_PRIORITY_CLASS;
  int changes = 0;
};

Priority& State() {
  static Priority priority;
  return priority;
}

bool IsPriorityClass(uint32_t value) {
  switch (value) {
    case win::NORMAL_PRIORITY_CLASS:
    case win::IDLE_PRIORITY_CLASS:
    case win::HIGH_PRIORITY_CLASS:
    case win::REALTIME_PRIORITY_CLASS:
    case win::BELOW_NORMAL_PRIORITY_CLASS:
    case win::ABOVE_NORMAL_PRIORITY_CLASS:
      return true;
    default:
      return false;
  }
}

}  // namespace

uint32_t Kovan_Process_GetPriorityClass() { return State().current; }

bool Kovan_Process_SetPriorityClass(uint32_t priorityClass) {
  if (!IsPriorityClass(priorityClass)) return false;
  State().current = priorityClass;
  // Counts accepted calls, not differences: setting the current class again still adds 1.
  ++State().changes;
  return true;
}

int Kovan_Process_CountPriorityChanges() { return State().changes; }

// The field defaults restore both the normal class and a count of 0.
void Kovan_Process_ResetPriority() { State() = Priority{}; }
