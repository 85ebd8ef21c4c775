#pragma once
// Animated text: settings and timer of a text whose characters appear one after another
// (in one of six orders), fade in, scramble through letters for a while, or are followed
// by a blinking cursor. Kovan_Font_DrawAnimatedText draws a text through one.

#include <cstdint>

class Kovan_Stream;

inline constexpr int32_t kKovanTextEffectAllRevealed = 200000;

class Kovan_TextEffect {
 public:
  Kovan_TextEffect() = default;
  virtual ~Kovan_TextEffect() = default;

  // Reads the effect record; false (nothing changes) on a short or broken stream.
  virtual bool Read(Kovan_Stream& stream);
  void CopyFrom(const Kovan_TextEffect& other);

  void Start();
  void Stop();
  // Advances by the frame clock's step; returns the revealed count.
  int32_t Update();
  // The same with the frame number and step given.
  int32_t Advance(uint32_t frame, float step);
  // The time since character `index` (of `count`, on the line [lineStart, lineEnd)) came.
  float GetCharacterTime(int32_t index, int32_t count, int32_t lineStart, int32_t lineEnd) const;
  float GetFadeFraction(float time) const;

  float m_fElapsed = 0.0f;
  uint32_t m_uStartFrame = 0;
  int32_t m_iRunning = 0;
  float m_fStartDelay = 0.0f;
  bool m_bPerCharacter = false;
  float m_fSecondsPerCharacter = 0.01f;
  uint32_t m_uCharactersPerSecond = 100;
  float m_fFadeTime = 0.0f;
  int32_t m_iOrder = 0;
  int32_t m_iRevealedCount = kKovanTextEffectAllRevealed;
  bool m_bScramble = false;
  float m_fScrambleRate = 0.0f;
  float m_fScrambleDuration = 0.0f;
  bool m_bCursor = false;
  float m_fCursorBlink = 0.0f;
  float m_fCursorDuration = 0.0f;
};

// The character shown in place of `character` (index `index`) at time T while scrambling.
char16_t Kovan_TextEffect_ScrambledCharacter(char16_t character, float time, float rate, int32_t index);
