#pragma once
// The local player's radar, damage directions and grenade warnings in play, drawn over
// the HUD each frame for the character he controls: the characters around from the
// client actors (a match's players on their player records' teams), seen or not by a
// level ray from the camera, in the frame of view 0's camera; hits on that character
// point an arrow at the attacker; live grenades out of their throwers' hands within
// their first blast's reach warn of it. Without HUD templates for them the radar is a
// square in the lower left corner of the screen, its blips small squares (red an
// enemy's, green a friend's, white everybody's outside a team game), the arrows squares
// on a ring about the screen's centre and the grenade warnings yellow squares on a
// smaller ring. Main thread only.

#include <cstdint>

class BH_HudRadar;

// Starts listening for hits on the player's character (at the game's start-up) and
// registers the grenade warnings' variables; every indicator variable starts off.
void BH_PlayerRadar_Install();
// Stops listening and forgets what the displays held, its indicator variables off.
void BH_PlayerRadar_Remove();
// Once a frame, from the local player's update, for the character he controls (999
// none): the blips and arrows of this frame.
void BH_PlayerRadar_Update(uint32_t character);
// After the menus each drawn frame: what the update found; false (nothing drawn) when it
// found nothing to show (no character or camera, or in a match rules without a radar) or
// the HUD is not rendered.
bool BH_PlayerRadar_Draw();
BH_HudRadar& BH_PlayerRadar_Get();
// The HUD pages show an arrow or a warning while its variable is on: "BH.HUD.Damage.Hit_%d"
// (1 to 8) while that arrow has time left, "BH.HUD.Grenade.Indicator_%d" (1 to 5) while
// that warning is used this frame. The update sets them from what it found.
void BH_PlayerRadar_PublishIndicators(const BH_HudRadar& radar);
