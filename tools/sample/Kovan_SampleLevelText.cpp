#include "tools/sample/Kovan_SampleLevelText.h"

#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_LevelTextRecordWriter.h"
#include "tools/sample/Kovan_SampleLogic.h"

namespace {

constexpr uint16_t kTypeConsoleVar = 74;
constexpr uint16_t kTypeDebugMessageTrigger = 47;
constexpr int32_t kFloatVariable = 2;
constexpr uint32_t kTimerElapsed = 1;

}  // namespace

void Kovan_SampleLevelText_AddEntities(Kovan_ChunkWriter& chunks) {
  Kovan_ConsoleVarRecordDesc variable;
  variable.m_iVariableType = kFloatVariable;
  variable.m_sName = kKovanSampleTimerVariable;
  variable.m_uSourceGuid = kKovanSampleTimerGuid;
  variable.m_uFlags = kTimerElapsed;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleTimerVariableGuid, kTypeConsoleVar,
                        Kovan_ConsoleVarRecord_Write(variable));
  Kovan_DebugMessageRecordDesc message;
  message.m_sText = kKovanSampleDebugMessage;
  message.m_fDuration = -1.0f;
  message.m_uLine = 1;
  message.m_bShowing = true;
  message.m_afColour[2] = 64.0f;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleDebugMessageGuid, kTypeDebugMessageTrigger,
                        Kovan_DebugMessageRecord_Write(message));
}
