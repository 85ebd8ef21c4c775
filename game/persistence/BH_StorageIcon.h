#pragma once
// The storage icon in the screen's top right corner: a disc turning while the profile or
// the checkpoint is written, a stopped disc with a warning over it after a failed write,
// the full-device picture when there was no room. It shows only while the storage flow's
// prompt state is saving (1) or one of the prompts (2..4).

#include <cstdint>

inline constexpr const char* kBHSaveIconTexture = "\\gui\\disc_save_icon";
inline constexpr const char* kBHFullIconTexture = "\\gui\\disc_full_icon";

// Looks the two icon textures up again (their slots change as the menus' and the
// level's textures load).
void BH_Storage_LoadIcons();
// Draws the icon for the storage flow's prompt state over a screen of the given size,
// the disc turned by the frame clock's milliseconds; nothing unless both textures are
// loaded.
void BH_Storage_DrawIcon(float screenWidth, float screenHeight, uint32_t milliseconds);
