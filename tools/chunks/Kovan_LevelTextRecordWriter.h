#pragma once
// Writers of the records through which a level speaks to the player and the console:
// the console variable entity (type 74) at every version its readers take.

#include <cstdint>
#include <string>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"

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
// The payload of a message 88.
Kovan_Bytes Kovan_ConsoleVarOp_Write(uint8_t operation, float value);
