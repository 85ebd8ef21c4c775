/*
 * Turns the controlled human's state into calls on one BH_HUD, kept in g_xPlay with the character
 * and health it was last stepped with. BH_HudPlay_Update drops the HUD when the human is gone or
 * another is controlled, builds a new one if needed, sends events from the change in health and
 * then steps the HUD.
 */
#include "game/frontend/BH_HudPlay.h"

#include <cstdio>
#include <memory>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "game/characters/BH_HumanClient.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/frontend/BH_HudBase.h"

namespace {

struct PlayHud {
  std::unique_ptr<BH_HUD> m_pxHud;
  uint32_t m_uCharacter = 999;
  float m_fHealth = 0.0f;
};
PlayHud g_xPlay;

BH_HudOwner OwnerOf(const BH_HumanClient& human, float maxHealth) {
  BH_HudOwner owner;
  owner.m_uGuid = human.GetGuid();
  owner.m_uResource = human.GetResourceHash();
  owner.m_fHealth = human.GetHealth();
  owner.m_fMaxHealth = maxHealth;
  owner.m_uStateFlags = human.GetStateFlags();
  owner.m_iTeam = human.GetTeam();
  return owner;
}

void PrintHealth(uint32_t character, float health) {
  const float* segments = BH_GameVariables_Get().m_afHealthParametric;
  std::printf(
      "hud: %u at health %.1f: Caution %d, Health.Parametric %.2f, Parametric_1..5 %.2f %.2f %.2f %.2f %.2f, "
      "Warning.25-50 %.2f, Warning.50-100 %.2f, Damage.ShowEffect %d\n",
      character, static_cast<double>(health), Kovan_Console_GetVarBoolA("BH.HUD.Caution") ? 1 : 0,
      static_cast<double>(Kovan_Console_GetVarFloatA("BH.HUD.Health.Parametric")),
      static_cast<double>(segments[0]), static_cast<double>(segments[1]), static_cast<double>(segments[2]),
      static_cast<double>(segments[3]), static_cast<double>(segments[4]),
      static_cast<double>(Kovan_Console_GetVarFloatA("BH.HUD.Health.Warning.25-50")),
      static_cast<double>(Kovan_Console_GetVarFloatA("BH.HUD.Health.Warning.50-100")),
      Kovan_Console_GetVarBoolA("BH.HUD.Damage.ShowEffect") ? 1 : 0);
  std::fflush(stdout);
}

}  // namespace

// The pointer is borrowed: an update that loses or changes the human destroys the HUD, so fetch it
// again rather than keep it.
BH_HUD* BH_HudPlay_Get() { return g_xPlay.m_pxHud.get(); }

void BH_HudPlay_Update(uint32_t character) {
  const BH_HumanClient* human = character != 999 ? BH_ClientHuman_Find(character) : nullptr;
  if (human == nullptr || character != g_xPlay.m_uCharacter) {
    g_xPlay.m_pxHud.reset();
    g_xPlay.m_uCharacter = 999;
  }
  if (human == nullptr) return;
  if (g_xPlay.m_pxHud == nullptr) {
    // The maximum comes from the HUD's own segments, which do not exist yet, so the first owner
    // carries 0. Seeding the kept health from it makes the first change 0, so taking control sends
    // no event.
    BH_HudOwner first = OwnerOf(*human, 0.0f);
    g_xPlay.m_pxHud = std::make_unique<BH_HUD>(first, BH_HudOutputs_Default());
    g_xPlay.m_uCharacter = character;
    g_xPlay.m_fHealth = first.m_fHealth;
  }
  BH_HUD& hud = *g_xPlay.m_pxHud;
  const BH_HudOwner owner =
      OwnerOf(*human, hud.GetHealthPerSegment() * static_cast<float>(hud.GetHealthSegments()));
  const float change = owner.m_fHealth - g_xPlay.m_fHealth;
  // A fall from 20 to 0 sends damage of 20 and then death. With the kept health already at 0
  // neither is sent again.
  if (change < 0.0f && g_xPlay.m_fHealth > 0.0f) hud.OnDamaged(owner, -change);
  if (change > 0.0f) hud.OnHealed(change);
  if (owner.m_fHealth <= 0.0f && g_xPlay.m_fHealth > 0.0f) hud.OnDeath(owner);
  hud.Update(owner);
  if (change != 0.0f) PrintHealth(character, owner.m_fHealth);
  g_xPlay.m_fHealth = owner.m_fHealth;
}
