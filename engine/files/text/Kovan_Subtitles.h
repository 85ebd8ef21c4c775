#pragma once
// Timed subtitles: a list of time spans, each naming a text of the default hashed text
// table, loaded from "SUBT" chunks. A subtitle fades in over its first quarter second
// and out over its last. The movie player calls Kovan_Subtitles_DrawAt with the playback
// time every frame; the drawing goes through functions that the renderer and the game
// install (text style, subtitle switch, font and draw calls).

#include <cstdint>

struct Kovan_Subtitle {
  float m_fStart = 0.0f;
  float m_fEnd = 0.0f;
  uint32_t m_uTextKey = 0;  // 0: no text
};

// What drawing a subtitle needs from the game and the renderer; any may be null.
struct Kovan_SubtitleDrawFunctions {
  bool (*AreSubtitlesOn)();
  uint32_t (*GetColour)();  // ARGB
  // Text box as screen fractions (left, top, right, bottom); may change the flag word.
  void (*GetBox)(const char16_t* text, float* box, uint32_t* flags);
  int32_t (*GetFont)();  // -1: the default font
  float (*GetScale)();
  void (*SelectFont)(int32_t font);
  void (*DrawText)(const char16_t* text, const float* box, float x, float y, float lineSpacing, float scale,
                   uint32_t colour, uint32_t flags);
  void (*FlushBatches)();
};

void Kovan_Subtitles_SetDrawFunctions(const Kovan_SubtitleDrawFunctions& functions);
// Replaces the list with `count` zeroed records and returns them for filling; null for
// a count of 0 or when memory runs out (the list is then empty).
Kovan_Subtitle* Kovan_Subtitles_Reset(uint32_t count);
void Kovan_Subtitles_Clear();
uint32_t Kovan_Subtitles_GetCount();
const Kovan_Subtitle* Kovan_Subtitles_Get(uint32_t index);
// The text of the first span with start <= time < end and its fade alpha; null when no
// span matches or its key is 0.
const char16_t* Kovan_Subtitles_Find(float time, float* alpha);
// Draws one subtitle: a text beginning with '}' is drawn without it whatever the switch.
void Kovan_Subtitles_DrawText(const char16_t* text, float alpha);
// Draws the subtitle active at `time`; false when none is.
bool Kovan_Subtitles_DrawAt(float time);
