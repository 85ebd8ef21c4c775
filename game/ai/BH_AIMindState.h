#pragma once
// What an agent's behaviours share of its senses: the perception memory's alarm (the
// highest level of what it perceived, where from, whether it is alerted, its primary
// target). The game fills the memory from the agent's senses; behaviours read it.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "zell/perception/Zell_Stimulus.h"

// Perception levels, 0 none, 1 to 13 rising in urgency.
inline constexpr uint32_t kBHNoTarget = 999;
inline constexpr int32_t kBHPerceptionLevels = 13;
// How alarmed the soldier is, which the behaviours set as they calm, search or fight;
// his squad's census counts those searching and fighting.
inline constexpr int32_t kBHAlertCalm = 0;
inline constexpr int32_t kBHAlertSearching = 1;
inline constexpr int32_t kBHAlertCombat = 2;

struct BH_AIPerceptionMemory {
  int32_t m_iAlarmLevel = 0;
  int32_t m_iAlertLevel = kBHAlertCalm;
  Kovan_Vector3 m_xStimulusPosition;
  bool m_bAlerted = false;
  uint32_t m_uPrimaryTarget = kBHNoTarget;
  uint32_t m_uSecondaryTarget = kBHNoTarget;
  bool m_bTargetConfirmed = false;
  // Where the primary target was last perceived.
  Kovan_Vector3 m_xRememberedTargetPosition;
  // What the memory last took as its target; its source (or second id) names the actor.
  Zell_Stimulus m_xCurrentTarget;
  // The memory's own slower weighing of what it perceived, twice a second.
  int32_t m_iSensingTicks = 0;
};

// A stimulus another's senses hand over (a squad-mate's sighting): the memory is alerted
// to where it came from. Whether its source becomes the target is the memory's own
// choosing when it next weighs what it perceived, so the target is left.
inline void BH_AIPerception_AddStimulus(BH_AIPerceptionMemory& memory, const Kovan_Vector3& position) {
  memory.m_xStimulusPosition = position;
  memory.m_bAlerted = true;
}
