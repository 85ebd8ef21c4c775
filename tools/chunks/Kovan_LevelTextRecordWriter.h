#pragma once
// Writers of the records through which a level speaks to the player and the console:
// the console variable entity (type 74) and the debug message trigger (type 47), at
// every version their readers take.

#include <cstdint>
#include <string>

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

// The payload of a message 88.
Kovan_Bytes Kovan_ConsoleVarOp_Write(uint8_t operation, float value);
