#pragma once
// The options pages' console entries: variables bound to the live settings block, the
// front-end table's set and edit commands, and the commands that open the options pages
// and reset a category to its defaults.

#include <cstdint>

// Variables and the "Profile.CMD." commands, kept across engine resets; then the live
// block is committed as saved.
void BH_Options_RegisterConsole();

// The options pages the reset reopens, by its argument (category = index mod 3).
inline constexpr int32_t kBHOptionsPages = 12;
uint32_t BH_Options_GetPage(int32_t index);

// One "options:" line with the gamma and the reload keys a profile gave the live block.
void BH_Options_PrintApplied();

bool BH_Options_ResetDefaults(int32_t index, bool noArgument, bool help);

bool BH_Options_SetMotionBlur(int32_t value, bool noArgument, bool help);
bool BH_Options_SetTextureQuality(int32_t value, bool noArgument, bool help);
bool BH_Options_SetShadowQuality(int32_t value, bool noArgument, bool help);
bool BH_Options_SetAntiAliasing(int32_t value, bool noArgument, bool help);
bool BH_Options_SetSubtitles(int32_t value, bool noArgument, bool help);
bool BH_Options_UpdateSound(bool help);
bool BH_Options_SetInvertX(int32_t value, bool noArgument, bool help);
bool BH_Options_SetInvertY(int32_t value, bool noArgument, bool help);
bool BH_Options_SetVibrations(int32_t value, bool noArgument, bool help);

bool BH_Options_EditMotionBlur(bool help);
bool BH_Options_EditTextureQuality(bool help);
bool BH_Options_EditShadowQuality(bool help);
bool BH_Options_EditAntiAliasing(bool help);
bool BH_Options_EditSubtitles(bool help);
bool BH_Options_EditInvertX(bool help);
bool BH_Options_EditInvertY(bool help);
bool BH_Options_EditVibrations(bool help);
