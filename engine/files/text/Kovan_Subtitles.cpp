/*
 * Keeps one list of timed subtitle records and draws the one that covers a given time.
 * Kovan_Subtitles_DrawAt looks up the record, its text and its fade, then hands them to
 * Kovan_Subtitles_DrawText, which asks the installed functions for box, font, scale and colour and
 * falls back to defaults where one is null. Without a DrawText function nothing is drawn.
 */
#include "engine/files/text/Kovan_Subtitles.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/files/text/Kovan_Localisation.h"

namespace {

constexpr float kFadeRate = 4.0f;  // a quarter second in and out
constexpr char16_t kAlwaysShownMark = u'}';
constexpr float kLineSpacing = 0.8f;
constexpr uint32_t kGameFlags = 4;
constexpr uint32_t kSubtitleDrawFlags = 0x2181;
constexpr float kDefaultBox[4] = {0.075f, 0.85f, 0.925f, 1.0f};
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

Kovan_Subtitle* g_pxRecords = nullptr;
uint32_t g_uCount = 0;
Kovan_SubtitleDrawFunctions g_xDraw = {};

// Scales only the top byte, the alpha. Opaque white at alpha 0.5 gives 255 * 0.5 = 127.5, rounded
// to 128, so 0x80FFFFFF. The clamp keeps the result within one byte, so the shift cannot lose
// bits.
uint32_t FadedColour(uint32_t colour, float alpha) {
  const float scaled = static_cast<float>(colour >> 24) * std::clamp(alpha, 0.0f, 1.0f);
  const auto faded = static_cast<uint32_t>(std::lround(scaled));
  return (colour & 0x00FFFFFFu) | (faded << 24);
}

}  // namespace

void Kovan_Subtitles_SetDrawFunctions(const Kovan_SubtitleDrawFunctions& functions) { g_xDraw = functions; }

Kovan_Subtitle* Kovan_Subtitles_Reset(uint32_t count) {
  Kovan_Subtitles_Clear();
  if (count == 0) return nullptr;
  g_pxRecords = new (std::nothrow) Kovan_Subtitle[count]();
  if (g_pxRecords != nullptr) g_uCount = count;
  return g_pxRecords;
}

void Kovan_Subtitles_Clear() {
  delete[] g_pxRecords;
  g_pxRecords = nullptr;
  g_uCount = 0;
}

uint32_t Kovan_Subtitles_GetCount() { return g_uCount; }

const Kovan_Subtitle* Kovan_Subtitles_Get(uint32_t index) {
  return index < g_uCount ? &g_pxRecords[index] : nullptr;
}

const char16_t* Kovan_Subtitles_Find(float time, float* alpha) {
  for (uint32_t i = 0; i < g_uCount; ++i) {
    const Kovan_Subtitle& record = g_pxRecords[i];
    // The end is exclusive, so of two spans that meet at 5.0 only the later one matches at 5.0. A
    // NaN time matches no span.
    if (!(record.m_fStart <= time && time < record.m_fEnd)) continue;
    // The nearer edge sets the fade. In a span from 2.0 to 5.0, time 2.1 gives 4 * 0.1 = 0.4, and
    // time 3.0 gives 4, capped to 1.
    if (alpha != nullptr)
      *alpha = std::min(1.0f, kFadeRate * std::min(time - record.m_fStart, record.m_fEnd - time));
    // The first matching span decides even with key 0, so an overlapping span later in the list is
    // not tried.
    return record.m_uTextKey != 0 ? Kovan_Localisation_GetText(kKovanDefaultTextTableHash, record.m_uTextKey)
                                  : nullptr;
  }
  return nullptr;
}

void Kovan_Subtitles_DrawText(const char16_t* text, float alpha) {
  if (text == nullptr || g_xDraw.DrawText == nullptr) return;
  if (text[0] == kAlwaysShownMark) {
    ++text;
  } else if (g_xDraw.AreSubtitlesOn == nullptr || !g_xDraw.AreSubtitlesOn()) {
    return;
  }
  // GetBox receives a copy of the default box, which it may change in part or leave alone, and the
  // text without its mark.
  float box[4] = {kDefaultBox[0], kDefaultBox[1], kDefaultBox[2], kDefaultBox[3]};
  uint32_t flags = kGameFlags;
  if (g_xDraw.GetBox != nullptr) g_xDraw.GetBox(text, box, &flags);
  if (g_xDraw.SelectFont != nullptr) g_xDraw.SelectFont(g_xDraw.GetFont != nullptr ? g_xDraw.GetFont() : -1);
  const float scale = g_xDraw.GetScale != nullptr ? g_xDraw.GetScale() : 0.5f;
  const uint32_t colour = g_xDraw.GetColour != nullptr ? g_xDraw.GetColour() : kOpaqueWhite;
  g_xDraw.DrawText(text, box, 0.0f, 0.0f, kLineSpacing, scale, FadedColour(colour, alpha),
                   flags | kSubtitleDrawFlags);
  if (g_xDraw.FlushBatches != nullptr) g_xDraw.FlushBatches();
}

bool Kovan_Subtitles_DrawAt(float time) {
  float alpha = 0.0f;
  const char16_t* text = Kovan_Subtitles_Find(time, &alpha);
  if (text == nullptr) return false;
  // The result is true whenever a text was found, even if DrawText then holds it back because
  // subtitles are off.
  Kovan_Subtitles_DrawText(text, alpha);
  return true;
}
