#include "game/frontend/BH_FrontEndState.h"

#include <algorithm>
#include <cstdio>

#include "game/flow/BH_GameSetup.h"
#include "game/persistence/BH_Profile.h"

namespace {
constexpr int32_t kDefaultDifficulty = 1;
constexpr int32_t kHardest = 2;
}  // namespace

BH_FrontEndState& BH_FrontEnd_GetState() {
  static BH_FrontEndState state;
  return state;
}

void BH_FrontEnd_SetSelectedMission(int32_t mission) {
  BH_FrontEnd_GetState().m_iSelectedLevel = std::clamp(mission, 1, kBHMissions);
}

void BH_FrontEnd_SetDifficulty(int32_t difficulty) {
  if (difficulty < 0 || difficulty > kHardest) {
    std::fprintf(stderr, "profile: difficulty %d is not one of 0..2; %d is taken\n",
                 static_cast<int>(difficulty), static_cast<int>(kDefaultDifficulty));
    difficulty = kDefaultDifficulty;
  }
  BH_FrontEnd_GetState().m_iDifficulty = difficulty;
  BH_Game_SetDifficulty(difficulty);
}
