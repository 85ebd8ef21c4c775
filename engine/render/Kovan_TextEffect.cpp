/*
 * Turns elapsed time into the look of each glyph. Start zeroes the timer, Advance adds a step and
 * works out how many characters have come, and drawing only reads that state.
 * Kovan_Font_DrawAnimatedText hands the effect to a per-glyph callback, which asks
 * GetCharacterTime for the age of its glyph and derives fade, scramble and cursor from it.
 */
#include "engine/render/Kovan_TextEffect.h"

#include <cmath>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/render/Kovan_FontDraw.h"

namespace {

// Reported for a stopped effect: fades and scrambles shorter than this count as over.
constexpr float kNotRunningTime = 86400.0f;
constexpr float kUnknownOrderTime = 200000.0f;

struct AnimatedDraw {
  const Kovan_TextEffect* effect;
};

bool CursorShown(const Kovan_TextEffect& effect, float time, int32_t count) {
  if (!effect.m_bCursor) return false;
  // The duration limit applies only once all characters are out, so the cursor cannot expire while
  // text is still coming. A duration of 0 sets no limit.
  const bool revealed = !effect.m_bPerCharacter || effect.m_iRevealedCount >= count;
  if (revealed && effect.m_fCursorDuration > 0.0f && time > effect.m_fCursorDuration) return false;
  // Milliseconds as whole numbers; a blink or clock outside what they hold does not blink.
  constexpr float kLimit = 1e15f;
  const float periodMs = effect.m_fCursorBlink * 2.0f * 1000.0f, nowMs = effect.m_fElapsed * 1000.0f;
  // The negated ranges also catch NaN. A period below 1 ms would become 0 as a whole number and
  // make the remainder below divide by zero.
  if (!(periodMs >= 1.0f && periodMs < kLimit) || !(nowMs >= 0.0f && nowMs < kLimit)) return true;
  const int64_t period = static_cast<int64_t>(periodMs);
  const int64_t now = static_cast<int64_t>(nowMs);
  // Each period starts with the hidden half. A blink of 0.5 gives a period of 1000 ms: at 1.25 s
  // the remainder is 250 and the cursor is hidden, at 1.75 s it is 750 and the cursor shows.
  return !(effect.m_fCursorBlink * 1000.0f > static_cast<float>(now % period));
}

bool DrawAnimatedGlyph(const Kovan_FontLayout& layout, const Kovan_FontGlyphPlace& place, void* context) {
  const Kovan_TextEffect& effect = *static_cast<AnimatedDraw*>(context)->effect;
  const float time = effect.GetCharacterTime(place.index, place.count, place.lineStart, place.lineEnd);
  if (place.cursor) {
    return CursorShown(effect, time, place.count) &&
           Kovan_FontDraw_Glyph(layout, place.character, place.x, place.y, layout.colour);
  }
  uint32_t colour = layout.colour;
  if (effect.m_bPerCharacter) {
    // Skipping characters that are not due also keeps the fraction below from being negative when
    // it is converted to unsigned. Alpha 200 at age 0.25 with a fade time of 0.5 gives 100.
    if (time <= 0.0f) return false;
    const float alpha = static_cast<float>(colour >> 24) * effect.GetFadeFraction(time);
    colour = (colour & 0x00FFFFFF) | (static_cast<uint32_t>(alpha) << 24);
  }
  char16_t shown = place.character;
  // Spaces stay blank so the word gaps hold while the letters change; the rate test guards the
  // division in the called function.
  if (effect.m_bScramble && shown != u' ' && time < effect.m_fScrambleDuration && effect.m_fScrambleRate > 0.0f)
    shown = Kovan_TextEffect_ScrambledCharacter(shown, time, effect.m_fScrambleRate, place.index);
  return Kovan_FontDraw_Glyph(layout, shown, place.x, place.y, colour);
}

}  // namespace

bool Kovan_TextEffect::Read(Kovan_Stream& stream) {
  // Reading into a copy leaves this effect untouched on failure. The copy starts from the current
  // object, so the timer fields, which the record does not hold, survive a successful read.
  Kovan_TextEffect next(*this);
  uint32_t unused = 0, perSecond = 0, order = 0;
  stream.ReadUInt32(unused).ReadFloat(next.m_fStartDelay).ReadBool(next.m_bPerCharacter).ReadUInt32(perSecond);
  stream.ReadFloat(next.m_fFadeTime).ReadUInt32(order).ReadBool(next.m_bScramble).ReadFloat(next.m_fScrambleRate);
  stream.ReadFloat(next.m_fScrambleDuration).ReadBool(next.m_bCursor).ReadFloat(next.m_fCursorBlink);
  stream.ReadFloat(next.m_fCursorDuration);
  if (stream.GetState() == Kovan_StreamState::Error) return false;
  next.m_uCharactersPerSecond = perSecond;
  // A rate of 0 would make every character wait for ever: they all come at once instead.
  next.m_fSecondsPerCharacter = perSecond != 0 ? 1.0f / static_cast<float>(perSecond) : 0.0f;
  next.m_iOrder = static_cast<int32_t>(order);
  CopyFrom(next);
  return true;
}

// Takes over the timer as well as the settings, so a copy of a running effect runs on from the
// same moment.
void Kovan_TextEffect::CopyFrom(const Kovan_TextEffect& other) { *this = other; }

void Kovan_TextEffect::Start() {
  m_fElapsed = 0.0f;
  m_iRevealedCount = 0;
  m_iRunning = 1;
  m_uStartFrame = Kovan_Time_GetClock().frameCount;
}

void Kovan_TextEffect::Stop() {
  m_iRunning = 0;
  m_iRevealedCount = kKovanTextEffectAllRevealed;
  m_uStartFrame = 0;
}

int32_t Kovan_TextEffect::Update() {
  const Kovan_FrameClock& clock = Kovan_Time_GetClock();
  return Advance(clock.frameCount, clock.frameTime);
}

int32_t Kovan_TextEffect::Advance(uint32_t frame, float step) {
  if (m_iRunning != 1) return m_iRevealedCount;
  // From here on the field holds the frame of the latest advance.
  m_uStartFrame = frame;
  m_fElapsed += step;
  if (!m_bPerCharacter || m_fSecondsPerCharacter <= 0.0f) {
    m_iRevealedCount = kKovanTextEffectAllRevealed;
  } else {
    // Before the delay is over nothing is revealed; a count from a hostile record (huge,
    // not a number) stays within 0..all instead of overflowing the conversion.
    const float revealed = (m_fElapsed - m_fStartDelay) / m_fSecondsPerCharacter;
    if (!(revealed > 0.0f)) {
      m_iRevealedCount = 0;
    } else if (revealed >= static_cast<float>(kKovanTextEffectAllRevealed)) {
      m_iRevealedCount = kKovanTextEffectAllRevealed;
    } else {
      // Truncation counts only full steps: a delay of 1 s, 0.25 s per character and 2.1 s elapsed
      // give 4.4, so 4.
      m_iRevealedCount = static_cast<int32_t>(revealed);
    }
  }
  return m_iRevealedCount;
}

float Kovan_TextEffect::GetCharacterTime(int32_t i, int32_t n, int32_t s, int32_t e) const {
  if (m_iRunning != 1) return kNotRunningTime;
  const float since = m_fElapsed - m_fStartDelay;
  if (!m_bPerCharacter) return since;
  int32_t k = 0;
  // k is the number of steps a character waits. Orders 0 and 3 run through the whole text, 1 and 2
  // reverse within each line or the order of lines, 4 and 5 run all lines at once. For i = 5, n =
  // 10 and the line [4, 10), orders 0 to 5 give 5, 9, 1, 5, 1 and 5.
  switch (m_iOrder) {
    case 0: k = i; break;
    case 1: k = s + e - i; break;
    case 2: k = i + n - s - e; break;
    case 3: k = n - i; break;
    case 4: k = i - s; break;
    case 5: k = e - i; break;
    default: return kUnknownOrderTime;
  }
  return since - m_fSecondsPerCharacter * static_cast<float>(k);
}

float Kovan_TextEffect::GetFadeFraction(float time) const {
  if (!(m_fFadeTime > 0.0f)) return 1.0f;
  return std::fmin(time / m_fFadeTime, 1.0f);
}

char16_t Kovan_TextEffect_ScrambledCharacter(char16_t c, float time, float rate, int32_t index) {
  // Both moduli divide 50, so the step count is taken modulo 50 first: a long time or a
  // tiny rate cannot overflow the conversion.
  const double steps = std::floor(static_cast<double>(time) / static_cast<double>(rate));
  const int64_t shift = std::isfinite(steps) && steps >= 0.0 ? static_cast<int64_t>(std::fmod(steps, 50.0)) : 0;
  const int64_t code = static_cast<int64_t>(c) + shift + index;
  // The result stays in the class of the input, and anything but a lower-case letter or digit
  // becomes an upper-case letter. For 'a' (97) at index 0, two steps give 99 % 25 = 24, so 'y';
  // the third gives 0, so 'a'.
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(u'a' + code % 25);
  if (c >= u'0' && c <= u'9') return static_cast<char16_t>(u'0' + code % 10);
  return static_cast<char16_t>(u'A' + code % 25);
}

bool Kovan_Font_DrawAnimatedText(const Kovan_Font_TextDraw& request, const Kovan_TextEffect& effect) {
  Kovan_FontLayout layout;
  if (!Kovan_FontDraw_Prepare(request, &layout)) return false;
  // Nothing is drawn during the delay, the cursor included.
  if (effect.m_fStartDelay > effect.m_fElapsed) return false;
  int32_t length = 0;
  while (request.text[length] != 0) ++length;
  int32_t cursorAfter = length - 1;
  if (effect.m_bPerCharacter) cursorAfter = effect.m_iRevealedCount < length ? effect.m_iRevealedCount : -1;
  if (!effect.m_bCursor) cursorAfter = -1;
  AnimatedDraw context{&effect};
  return Kovan_FontDraw_Lines(layout, DrawAnimatedGlyph, &context, cursorAfter);
}
