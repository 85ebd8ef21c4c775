#pragma once
// The kill feed: up to eight short lines at the top right of the multiplayer HUD, each
// shown for a lifetime (5 s for kills) and fading out over its last second. It also
// names the players a match still awaits and those that left. A full feed drops new
// lines. Lines are listed closest to expiry first (a newer line before an older one of
// the same lifetime), rebuilt every frame. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kBHKillFeedSlots = 8;
// UTF-16 units a line holds, its terminator included.
inline constexpr int32_t kBHKillFeedLineUnits = 128;
inline constexpr float kBHKillFeedKillSeconds = 5.0f;

struct BH_KillFeedLine {
  std::u16string m_sText;
  float m_fLifetime;
};

// Session start: the feed's console entries, every slot free, the feed on. Session
// end: the feed off, its list emptied.
void BH_KillFeed_Start();
void BH_KillFeed_Stop();
bool BH_KillFeed_IsOn();
void BH_KillFeed_ClearTimers();
// The text (cut to 127 units) in the first free slot; false when the feed is full.
bool BH_KillFeed_Add(const std::u16string& text, float lifetime);
// A live line of exactly this (non-empty) text gets the lifetime; else a new line.
bool BH_KillFeed_AddOrRefresh(const std::u16string& text, float lifetime);
// The frame: lifetimes run down by the game step, the list rebuilt.
void BH_KillFeed_Update(float gameSeconds);
// The lines in their shown order, as the last update left them.
const std::vector<BH_KillFeedLine>& BH_KillFeed_Lines();
// The alpha a line is drawn with: 255, fading linearly over its last second.
int32_t BH_KillFeed_Alpha(float lifetime);
// Draws the shown lines at the top right of the screen, right-aligned with a shadow.
void BH_KillFeed_Draw();
// The line as narrow text for the program's log: icons and other wide units as <U+XXXX>.
std::string BH_KillFeed_Narrow(const std::u16string& text);
// The console's "Multiplayer.GetSpamMessageByIndex": prints the index-th shown line.
bool BH_KillFeed_PrintLine(int32_t index, bool noArgument, bool help);
