/*
 * Shows a level's text on screen for a time after a trigger. Trigger and Release restart the
 * timers, and FrameUpdate runs first the delay and then the display time, queueing the text anew
 * on each frame it is shown. The on/off switch and the last line handed out are shared by all
 * triggers of this type; the remaining state belongs to the object and is saved with it.
 */
#include "engine/world/types/Kovan_DebugMessageTrigger.h"

#include <new>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/core/text/Kovan_String.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_LevelTextQueue.h"

namespace {

constexpr uint16_t kMsgStopShowing = 14;
constexpr float kScreenX = 100.0f;
constexpr float kScreenY = 100.0f;
constexpr float kLineSpacing = 20.0f;
constexpr char16_t kCommandName[] = u"DebugMessageTriggerEnable";

bool g_bEnabled = false;
uint32_t g_uLastLine = 0;

bool EnableCommand(bool value, bool noArgument, bool help) {
  if (help) {
    Kovan_Console_Printf(u"Sets whether debug message trigger text should be displayed");
    Kovan_Console_Printf(u"Syntax: DebugMessageTriggerEnable <true | false>");
    return true;
  }
  // Without an argument the switch stays as it is and the command only reports it.
  if (!noArgument) g_bEnabled = value;
  Kovan_Console_Printf(u"Debug Message Trigger: %s.", g_bEnabled ? u"enabled" : u"disabled");
  return true;
}

}  // namespace

Kovan_DebugMessageTrigger::Kovan_DebugMessageTrigger(uint32_t guid) : Kovan_WithoutMemoryRecord(guid) {
  SetType(kKovanTypeDebugMessageTrigger);
}

void Kovan_DebugMessageTrigger::Restart(bool showing) {
  m_bShowing = showing;
  m_fDelayTimer = 0.0f;
  m_fDisplayTimer = 0.0f;
}

void Kovan_DebugMessageTrigger::Trigger() {
  Restart(true);
  g_uLastLine = (g_uLastLine + 1) % kKovanDebugMessageLines;
  m_uLine = g_uLastLine;
  FireEvent(kKovanTriggerEventTriggered);
}

void Kovan_DebugMessageTrigger::Release() {
  Restart(false);
  FireEvent(kKovanTriggerEventReleased);
}

bool Kovan_DebugMessageTrigger::HandleMessage(Kovan_Message* message) {
  if (IsGone()) return true;
  if (message != nullptr && message->m_uId == kMsgStopShowing) {
    // Unlike Release, this fires no event. The display timer keeps its value, which does no harm
    // because Trigger restarts both timers.
    m_fDelayTimer = 0.0f;
    m_bShowing = false;
    return true;
  }
  return Kovan_TriggerEntity::HandleMessage(message);
}

void Kovan_DebugMessageTrigger::FrameUpdate() {
  if (IsGone() || !IsStarted() || !m_bShowing) return;
  const float step = Kovan_Time_GetClock().gameDelta;
  // The frame that completes the delay still returns, and its excess is not carried over. With a
  // delay of 0.05 and steps of 0.02 the timer reaches 0.06 on the third frame, and the text first
  // appears on the fourth. A delay of 0 shows it on the first.
  if (m_fDelayTimer < m_fDelay) {
    m_fDelayTimer += step;
    return;
  }
  m_fDisplayTimer += step;
  // The order of these two tests matters: a negative duration always passes the first and is
  // switched on again by the second. The frame that ends the display still queues the text, so a
  // duration of 0 shows it for one frame.
  if (m_fDuration <= m_fDisplayTimer) m_bShowing = false;
  if (m_fDuration < 0.0f) m_bShowing = true;
  if (!g_bEnabled) return;
  Kovan_DebugMessage_Queue().Add(kScreenX, kScreenY + kLineSpacing * static_cast<float>(m_uLine), 0,
                                 Kovan_LevelText_Colour(m_afColour[0], m_afColour[1], m_afColour[2]),
                                 m_sText.c_str());
}

void Kovan_DebugMessageTrigger::Read(Kovan_Stream& stream) {
  Kovan_TriggerEntity::Read(stream);
  int32_t version = 0;
  stream.ReadInt32(version);
  // Fields missing from an older record keep the values they had, for a new object the defaults:
  // "Text", 10 seconds, no delay and white.
  if (version > 0) {
    Kovan_String text;
    stream.ReadFloat(m_fDuration).ReadString(text);
    m_sText = text.TextOrEmpty();
  }
  if (version > 1) stream.ReadFloat(m_fDelay);
  if (version > 2) stream.ReadFloat(m_afColour[0]).ReadFloat(m_afColour[1]).ReadFloat(m_afColour[2]);
  if (version > 3) stream.ReadInt32(m_iWord);
  if (version >= kKovanDebugMessageVersion) {
    uint8_t showing = 0;
    // The running state comes back too, so a message saved halfway carries on from there. The
    // shared line counter is not changed, so a later trigger may be given the same line.
    stream.ReadUInt32(m_uLine).ReadFloat(m_fDelayTimer).ReadFloat(m_fDisplayTimer).ReadUInt8(showing);
    m_bShowing = showing != 0;
  }
}

void Kovan_DebugMessageTrigger::Write(Kovan_Stream& stream) const {
  Kovan_TriggerEntity::Write(stream);
  stream.WriteInt32(kKovanDebugMessageVersion).WriteFloat(m_fDuration).WritePaddedText(m_sText.c_str());
  stream.WriteFloat(m_fDelay).WriteFloat(m_afColour[0]).WriteFloat(m_afColour[1]).WriteFloat(m_afColour[2]);
  stream.WriteInt32(m_iWord).WriteUInt32(m_uLine).WriteFloat(m_fDelayTimer).WriteFloat(m_fDisplayTimer);
  stream.WriteUInt8(m_bShowing ? 1 : 0);
}

void Kovan_DebugMessageTrigger_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_DebugMessageTrigger(guid);
  if (entity != nullptr) entity->Read(record);
}

bool Kovan_DebugMessage_IsEnabled() { return g_bEnabled; }

void Kovan_DebugMessage_RegisterConsoleCommand() {
  Kovan_Console_RegisterCommandBool({kCommandName, &EnableCommand, 0, 0});
}

void Kovan_DebugMessage_RemoveConsoleCommand() { Kovan_Console_UnregisterCommand(kCommandName); }

void Kovan_DebugMessage_ResetState() {
  g_bEnabled = false;
  g_uLastLine = 0;
}
