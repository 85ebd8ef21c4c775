#pragma once
// Type 47: a one-line text for level designers. Triggered (message 5), it waits its delay
// and then shows for its duration (below 0: until released by message 10) at (100,
// 100 + 20 x line) in its colour, on the next of the screen lines 1 to 10 and 0 in turn;
// message 14 stops it at once. It runs its timers whether or not the console's
// "DebugMessageTriggerEnable" switch (off at start-up) lets the text reach the screen.
//
// Record (version 5): trigger record, version, duration, text (padded text), delay,
// red, green, blue (0 to 255), a word kept as it is, line, delay timer, display timer,
// a showing byte. Duration and text from version 1, delay from 2, colour from 3, the
// word from 4, the last four fields from 5.

#include <cstdint>
#include <string>

#include "engine/world/types/Kovan_TriggerEntity.h"

inline constexpr uint16_t kKovanTypeDebugMessageTrigger = 47;
inline constexpr int32_t kKovanDebugMessageVersion = 5;
inline constexpr uint32_t kKovanDebugMessageLines = 11;

class Kovan_DebugMessageTrigger : public Kovan_WithoutMemoryRecord<Kovan_TriggerEntity> {
 public:
  explicit Kovan_DebugMessageTrigger(uint32_t guid);

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Trigger() override;
  void Release() override;
  bool EnterCheck() override { return false; }

  bool IsShowing() const { return m_bShowing; }
  uint32_t GetLine() const { return m_uLine; }
  const std::string& GetText() const { return m_sText; }

 private:
  void Restart(bool showing);

  std::string m_sText = "Text";
  float m_fDelay = 0.0f;
  float m_fDuration = 10.0f;
  uint32_t m_uLine = 0;
  float m_fDelayTimer = 0.0f;
  float m_fDisplayTimer = 0.0f;
  bool m_bShowing = false;
  float m_afColour[3] = {255.0f, 255.0f, 255.0f};
  int32_t m_iWord = 0;
};

void Kovan_DebugMessageTrigger_Create(uint32_t guid, Kovan_Stream& record);
// The console's switch and its command; the command joins the console's late entries.
bool Kovan_DebugMessage_IsEnabled();
void Kovan_DebugMessage_RegisterConsoleCommand();
void Kovan_DebugMessage_RemoveConsoleCommand();
// The next trigger takes line 1 again, and the switch is off (start-up and tests).
void Kovan_DebugMessage_ResetState();
