#pragma once
// The player HUD's overlay, drawn over the menus at the end of each drawn frame: the radar
// of the local player's character, unless the game stands still under a menu.

// "BH.HUD.RenderMPAliveBits" tells whether the radar was drawn this frame.
void BH_PlayerHUD_DrawOverlay();
