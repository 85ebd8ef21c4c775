#pragma once
// Writers of the records through which a level speaks to the player and the console:
// the console variable entity (type 74), the debug message trigger (type 47) and the
// dialogue playlist (type 85), at every version their readers take.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"

// Version 0 ends after the name; version 1 adds the source guid and the flags. The name
// is written with its terminator (an empty name as length 0) unless a length is forced.
struct Kovan_ConsoleVarRecordDesc {
  int32_t m_iVersion = 1;
  Kovan_EntityRecordDesc m_xServer;
  int32_t m_iVariableType = 1;
  std::string m_sName;
  int64_t m_iForcedNameLength = -1;
  uint32_t m_uSourceGuid = 999;
  uint32_t m_uFlags = 0;
};
Kovan_Bytes Kovan_ConsoleVarRecord_Write(const Kovan_ConsoleVarRecordDesc& record);
// The trigger record, then the fields of the version: duration and text from 1, delay
// from 2, colour from 3, the kept word from 4, line, timers and showing byte from 5.
struct Kovan_DebugMessageRecordDesc {
  Kovan_TriggerRecordDesc m_xTrigger;
  int32_t m_iVersion = 5;
  float m_fDuration = 10.0f;
  std::string m_sText = "Text";
  float m_fDelay = 0.0f;
  float m_afColour[3] = {255.0f, 255.0f, 255.0f};
  int32_t m_iWord = 0;
  uint32_t m_uLine = 0;
  float m_fDelayTimer = 0.0f;
  float m_fDisplayTimer = 0.0f;
  bool m_bShowing = false;
};
Kovan_Bytes Kovan_DebugMessageRecord_Write(const Kovan_DebugMessageRecordDesc& record);

struct Kovan_PlaylistEntryDesc {
  int32_t m_iVersion = 2;
  uint32_t m_uTrackHash = 0;
  uint16_t m_uStartEvent = 0xFFFF;
  uint16_t m_uEndEvent = 0xFFFF;
  uint8_t m_uWeight = 1;
  bool m_bEnabled = true;
  bool m_bContinue = true;
  float m_fDelay = 0.0f;  // entry version 2
};
// The startable record, then the playlist's fields; version 2 adds the chance check and
// the last finish time. A forced count replaces the number of entries in its word.
struct Kovan_PlaylistRecordDesc {
  Kovan_StartableRecordDesc m_xStartable;
  int32_t m_iVersion = 2;
  bool m_bOneShot = false;
  bool m_bRandomDelay = false;
  float m_fDelayMinimum = 0.0f;
  float m_fDelayMaximum = 0.0f;
  uint32_t m_uEventHash = 0;
  int32_t m_iCurrent = -1;
  float m_fCountdown = 0.0f;
  int32_t m_iState = 1;
  std::vector<Kovan_PlaylistEntryDesc> m_axEntries;
  std::vector<std::pair<uint32_t, uint32_t>> m_axSpeakers;  // {speaker id, guid}
  bool m_bChanceCheck = true;
  float m_fLastFinish = -1.0f;
  int64_t m_iForcedEntryCount = -1;
};
Kovan_Bytes Kovan_PlaylistRecord_Write(const Kovan_PlaylistRecordDesc& record);

// The payload of a message 88.
Kovan_Bytes Kovan_ConsoleVarOp_Write(uint8_t operation, float value);
