/*
 * Holds the front end's one state object and the checked ways to change its mission and
 * difficulty.
 */
#include "game/frontend/BH_FrontEndState.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Kovan_Hash.h"
#include "game/flow/BH_GameSetup.h"
#include "game/persistence/BH_Profile.h"

namespace {
constexpr int32_t kDefaultDifficulty = 1;
constexpr int32_t kHardest = 2;
}  // namespace

BH_FrontEndState& BH_FrontEnd_GetState() {
  // Built on the first call, so static initialisers in other files can take addresses inside it
  // whatever order they run in.
  static BH_FrontEndState state = [] {
    BH_FrontEndState initial;
    initial.m_uEntryScreen = BH_FrontEnd_ScreenHash("FE_ART_Startscreen");
    initial.m_uReturnScreen = BH_FrontEnd_ScreenHash("FE_ART_Mainmenu");
    return initial;
  }();
  return state;
}

uint32_t BH_FrontEnd_ScreenHash(const char* name) { return Kovan_Hash_NameNoCase(name); }

void BH_FrontEnd_SetSelectedMission(int32_t mission) {
  // Writes m_iSelectedLevel and leaves m_iMission alone; a mission of 0 becomes 1.
  BH_FrontEnd_GetState().m_iSelectedLevel = std::clamp(mission, 1, kBHMissions);
}

void BH_FrontEnd_SetDifficulty(int32_t difficulty) {
  if (difficulty < 0 || difficulty > kHardest) {
    std::fprintf(stderr, "profile: difficulty %d is not one of 0..2; %d is taken\n",
                 static_cast<int>(difficulty), static_cast<int>(kDefaultDifficulty));
    difficulty = kDefaultDifficulty;
  }
  // Both copies get the same checked value, so the menu and the game agree.
  BH_FrontEnd_GetState().m_iDifficulty = difficulty;
  BH_Game_SetDifficulty(difficulty);
}
