/*
 * Keeps the feed in two layers: fixed slots that hold text and remaining lifetime, and a sorted
 * list of copies rebuilt from them by BH_KillFeed_Update. Drawing and the console command read
 * only the list, so a line added now appears after the next update. A slot is free whenever its
 * lifetime is 0 or less; no other mark exists. Start must come before a session's lines, since it
 * frees slots that Stop leaves filled.
 */
#include "game/multiplayer/BH_KillFeed.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/render/Kovan_Font.h"

namespace {

constexpr float kFreeSlot = -1.0f;
constexpr float kFeedX = 850.0f;
constexpr float kFeedY = 50.0f;
constexpr float kFeedLineStep = 20.0f;
constexpr float kFeedTextSize = 0.6f;
constexpr int32_t kFeedEntryPermanent = 0;
constexpr int32_t kFeedEntryDroppedByReset = 1;
constexpr const char16_t* kLineCommand = u"Multiplayer.GetSpamMessageByIndex";
constexpr const char16_t* kRespawnTimerVar = u"Multiplayer.ShowRespawnTimer";

struct FeedSlot {
  std::u16string m_sText;
  float m_fLifetime = kFreeSlot;
};

std::array<FeedSlot, kBHKillFeedSlots> g_axFeedSlots;
std::vector<BH_KillFeedLine> g_axFeedShown;
bool g_bFeedOn = false;
bool g_bShowRespawnTimer = false;

// Stops at the first embedded terminator or after 127 units, whichever comes first; when find
// meets no terminator it returns the largest size_t, so min picks 127.
std::u16string CutToLine(const std::u16string& text) {
  const size_t end = std::min(text.find(u'\0'), static_cast<size_t>(kBHKillFeedLineUnits - 1));
  return text.substr(0, end);
}

}  // namespace

void BH_KillFeed_Start() {
  if (!Kovan_Console_CommandExists(kLineCommand))
    Kovan_Console_RegisterCommandUInt({kLineCommand, BH_KillFeed_PrintLine, kFeedEntryDroppedByReset, 0});
  if (!Kovan_Console_VarExists(kRespawnTimerVar))
    Kovan_Console_RegisterBoolVar(kRespawnTimerVar, &g_bShowRespawnTimer, kFeedEntryPermanent, 0);
  BH_KillFeed_ClearTimers();
  g_axFeedShown.clear();
  g_bFeedOn = true;
}

void BH_KillFeed_Stop() {
  g_bFeedOn = false;
  // The console variable is permanent and bound to this flag, so a value set in one session would
  // otherwise carry into the next.
  g_bShowRespawnTimer = false;
  g_axFeedShown.clear();
}

bool BH_KillFeed_IsOn() { return g_bFeedOn; }

void BH_KillFeed_ClearTimers() {
  // The old text stays in the slot, which does no harm because every reader tests the lifetime
  // first.
  for (FeedSlot& slot : g_axFeedSlots) slot.m_fLifetime = kFreeSlot;
}

bool BH_KillFeed_Add(const std::u16string& text, float lifetime) {
  for (FeedSlot& slot : g_axFeedSlots) {
    if (slot.m_fLifetime > 0.0f) continue;
    slot.m_sText = CutToLine(text);
    slot.m_fLifetime = lifetime;
    return true;
  }
  return false;
}

bool BH_KillFeed_AddOrRefresh(const std::u16string& text, float lifetime) {
  // Cut before comparing, because the slots hold cut text; a longer text would never match its own
  // earlier line.
  const std::u16string line = CutToLine(text);
  for (FeedSlot& slot : g_axFeedSlots) {
    if (slot.m_fLifetime <= 0.0f || line.empty() || slot.m_sText != line) continue;
    // Replaces the remaining time and does not add to it, so a shorter lifetime also shortens the
    // line.
    slot.m_fLifetime = lifetime;
    return true;
  }
  return BH_KillFeed_Add(text, lifetime);
}

void BH_KillFeed_Update(float gameSeconds) {
  g_axFeedShown.clear();
  for (FeedSlot& slot : g_axFeedSlots) {
    if (slot.m_fLifetime <= 0.0f) continue;
    slot.m_fLifetime -= gameSeconds;
    // A line that runs out in this step is left off the list, and its slot is free for the next
    // add.
    if (slot.m_fLifetime <= 0.0f) continue;
    // Before the first line that lives as long or longer: the newer of equals first.
    const auto at =
        std::find_if(g_axFeedShown.begin(), g_axFeedShown.end(),
                     [&slot](const BH_KillFeedLine& shown) { return shown.m_fLifetime >= slot.m_fLifetime; });
    // Slots with 3, 5 and 3 seconds left come out as third, first, second. Ties follow slot
    // number, the higher first.
    g_axFeedShown.insert(at, {slot.m_sText, slot.m_fLifetime});
  }
}

const std::vector<BH_KillFeedLine>& BH_KillFeed_Lines() { return g_axFeedShown; }

int32_t BH_KillFeed_Alpha(float lifetime) {
  // Half a second left gives 127.5, cut to 127; the max keeps a negative lifetime at 0.
  return lifetime < 1.0f ? std::max(0, static_cast<int32_t>(lifetime * 255.0f)) : 255;
}

bool BH_KillFeed_PrintLine(int32_t index, bool noArgument, bool help) {
  if (help || noArgument || index < 0 || index >= kBHKillFeedSlots) return false;
  // The index counts lines in shown order, not slots, so 0 is the line closest to expiry.
  if (index >= static_cast<int32_t>(g_axFeedShown.size())) return false;
  const BH_KillFeedLine& line = g_axFeedShown[static_cast<size_t>(index)];
  if (line.m_fLifetime <= 0.0f) return false;
  Kovan_Console_Printf(u"%s", line.m_sText.c_str());
  return true;
}

void BH_KillFeed_Draw() {
  if (!g_bFeedOn) return;
  float y = kFeedY;
  for (const BH_KillFeedLine& line : g_axFeedShown) {
    // Alpha sits in the top byte over white: an alpha of 127 gives 0x7FFFFFFF.
    const uint32_t colour = (static_cast<uint32_t>(BH_KillFeed_Alpha(line.m_fLifetime)) << 24) | 0x00FFFFFFu;
    // The text goes in as an argument, so a percent sign in a player's name is not read as a
    // format.
    Kovan_Font_PrintScaledW(kFeedX, y, kFeedTextSize, colour, kKovanFontRight | kKovanFontShadow, u"%s",
                            line.m_sText.c_str());
    y += kFeedLineStep;
  }
}

std::string BH_KillFeed_Narrow(const std::u16string& text) {
  std::string narrow;
  for (const char16_t unit : text) {
    if (unit >= 0x20 && unit < 0x7F) {
      narrow += static_cast<char>(unit);
      continue;
    }
    // Four hex digits make eight characters and a terminator, which fits. A character outside the
    // 16-bit range is two units and gives two such marks.
    char wide[12];
    std::snprintf(wide, sizeof(wide), "<U+%04X>", static_cast<unsigned>(unit));
    narrow += wide;
  }
  return narrow;
}
