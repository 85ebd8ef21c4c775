#pragma once
// The least of the special-effects manager: where the lifecycle lists and the game's
// frame reach the particle system and the noise tables, in the manager's fixed order.
// The other special-effect modules join these entries as they come. Main thread only.

void Kovan_SpecialFX_Init();
void Kovan_SpecialFX_Reset();
void Kovan_SpecialFX_Shutdown();
void Kovan_SpecialFX_Update();

// The particle passes the game's frame draws; nothing calls the project effects pass.
// The decal and 2D passes come with their modules.
void Kovan_SpecialFX_RenderMain();
void Kovan_SpecialFX_RenderHUDEffects();
void Kovan_SpecialFX_RenderSkyboxEffects();
void Kovan_SpecialFX_RenderProjectEffects();
// Before the environment renderer draws particle render group 4.
void Kovan_SpecialFX_FlushParticleUpdates();
