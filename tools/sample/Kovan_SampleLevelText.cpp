#include "tools/sample/Kovan_SampleLevelText.h"

#include "engine/core/Kovan_Hash.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_LevelTextRecordWriter.h"
#include "tools/sample/Kovan_SampleLogic.h"

namespace {

constexpr uint16_t kTypeConsoleVar = 74;
constexpr uint16_t kTypeDebugMessageTrigger = 47;
constexpr int32_t kFloatVariable = 2;
constexpr uint32_t kTimerElapsed = 1;
constexpr uint16_t kTypePlaylist = 85;
constexpr uint16_t kMsgTrigger = 5;
constexpr float kPlaylistDelay = 1.0f;
// The tower speaks for itself, so its lines never wait for the radio's speaker.
constexpr uint32_t kTowerSpeaker = 3;
constexpr int32_t kLineVersion = 3;
constexpr int32_t kEventVersion = 5;
constexpr char kEvent[] = "tower_chatter";
constexpr const char* kLines[] = {"tower_green", "hall_understood"};

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// Two radio lines and the event listing them in sequence.
void AddDialogue(Kovan_ChunkWriter& chunks) {
  const char16_t* subtitles[] = {kKovanSamplePlaylistFirst, kKovanSamplePlaylistSecond};
  Kovan_DialogueEventDesc event;
  event.m_sName = kEvent;
  event.m_iMode = 0;
  for (size_t i = 0; i < std::size(kLines); ++i) {
    Kovan_DialogueLineDesc line;
    line.m_sName = kLines[i];
    line.m_uTemplateHash = H("radio");
    line.m_uSpeakerRole = kTowerSpeaker;
    line.m_sSubtitle = subtitles[i];
    Kovan_AudioChunk_AddDialogueLine(chunks, kLineVersion, line);
    event.m_axEntries.push_back({H(kLines[i]), 0, 0.0f, 1, 0, 0});
  }
  Kovan_AudioChunk_AddDialogueEvent(chunks, kEventVersion, event);
}

void AddPlaylist(Kovan_ChunkWriter& chunks) {
  Kovan_PlaylistRecordDesc playlist;
  playlist.m_uEventHash = H(kEvent);
  playlist.m_axSpeakers = {{kTowerSpeaker, kKovanSamplePlaylistGuid}};
  for (const char* line : kLines) {
    Kovan_PlaylistEntryDesc entry;
    entry.m_uTrackHash = H(line);
    playlist.m_axEntries.push_back(entry);
  }
  Kovan_EntityChunk_Add(chunks, 0, kKovanSamplePlaylistGuid, kTypePlaylist, Kovan_PlaylistRecord_Write(playlist));
}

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
  AddDialogue(chunks);
  AddPlaylist(chunks);
}

std::vector<Kovan_EventActionDesc> Kovan_SampleLevelText_StartActions() {
  return {Kovan_EventActionDesc{kMsgTrigger, kKovanSamplePlaylistGuid, kPlaylistDelay, 1.0f, 0, {}}};
}
