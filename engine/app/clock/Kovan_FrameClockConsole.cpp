/*
 * Hands the console the clock's own time-scale storage together with its limits, so the variable
 * and the clock share one value, and returns the registration result.
 */
#include "engine/app/clock/Kovan_FrameClockConsole.h"

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/clock/Kovan_FrameClock.h"

namespace {

constexpr int32_t kPermanentScope = 0;
constexpr int32_t kNoAccessCheck = 0;

}  // namespace

bool Kovan_FrameClockConsole_Start() {
  return Kovan_Console_RegisterFloatVar(kKovanTimeScaleVarName, Kovan_Time_GetTimeScaleStorage(),
                                        kKovanTimeScaleMinimum, kKovanTimeScaleMaximum, kPermanentScope,
                                        kNoAccessCheck);
}
