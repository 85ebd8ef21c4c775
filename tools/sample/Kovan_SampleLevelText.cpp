/*
 * Turns the level's spoken and on-screen texts into records in the caller's chunk writer.
 * Kovan_SampleLevelText_AddEntities writes the entities and the dialogue, while
 * Kovan_SampleLevelText_StartActions only returns messages addressed to two of those entities by
 * GUID, so a level needs both calls for the playlist and the music to start. The playlist, in
 * turn, finds its event and lines by name hash.
 */
#include "tools/sample/Kovan_SampleLevelText.h"

#include "engine/core/Kovan_Hash.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"
#include "tools/audio/Kovan_AudioSampleContent.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_LevelTextRecordWriter.h"
#include "tools/sample/Kovan_SampleLevel.h"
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
constexpr uint16_t kTypeInfoLabel = 70;
constexpr uint16_t kTypeMusicTrigger = 84;
constexpr uint32_t kLabelLookAt = 1u << 2;
constexpr float kLabelAboveFigure = 1.8f;
constexpr float kLabelRadius = 2.5f;

// The event's entries and the playlist's entries both take their hashes from here, so a line
// renamed in kLines stays matched in the two lists.
uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// Two radio lines and the event listing them in sequence.
void AddDialogue(Kovan_ChunkWriter& chunks) {
  // Paired with kLines by index, and the loop runs to the length of kLines: a new line needs its
  // subtitle here at the same position, or the loop reads past this array.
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
  // Binds the speaker role that AddDialogue gives the lines to the playlist's own GUID. The role
  // must be the same in both places for the lines to find their speaker.
  playlist.m_axSpeakers = {{kTowerSpeaker, kKovanSamplePlaylistGuid}};
  for (const char* line : kLines) {
    Kovan_PlaylistEntryDesc entry;
    entry.m_uTrackHash = H(line);
    playlist.m_axEntries.push_back(entry);
  }
  Kovan_EntityChunk_Add(chunks, 0, kKovanSamplePlaylistGuid, kTypePlaylist, Kovan_PlaylistRecord_Write(playlist));
}

// Above the figure, seen while the camera looks towards it.
void AddInfoLabel(Kovan_ChunkWriter& chunks) {
  Kovan_InfoLabelRecordDesc label;
  label.m_afPosition[0] = kKovanSampleFigurePosition[0];
  // Subtracting raises the label, as y grows downwards: -1.0 - 1.8 puts it at y = -2.8.
  label.m_afPosition[1] = kKovanSampleFigurePosition[1] - kLabelAboveFigure;
  label.m_afPosition[2] = kKovanSampleFigurePosition[2];
  label.m_sTitle = kKovanSampleInfoLabelTitle;
  label.m_asLines = {kKovanSampleInfoLabelLine};
  label.m_fRadius = kLabelRadius;
  label.m_uLabelFlags = kLabelLookAt;
  label.m_afColour[2] = 128.0f;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleInfoLabelGuid, kTypeInfoLabel, Kovan_InfoLabelRecord_Write(label));
}

// The trigger queues the transition to the level's music track on every machine.
void AddMusicTrigger(Kovan_ChunkWriter& chunks) {
  Kovan_MusicTriggerRecordDesc trigger;
  trigger.m_uMusicKey = H(kKovanSampleMusicTheme);
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleMusicTriggerGuid, kTypeMusicTrigger,
                        Kovan_MusicTriggerRecord_Write(trigger));
}

}  // namespace

void Kovan_SampleLevelText_AddEntities(Kovan_ChunkWriter& chunks) {
  Kovan_ConsoleVarRecordDesc variable;
  variable.m_iVariableType = kFloatVariable;
  variable.m_sName = kKovanSampleTimerVariable;
  // The timer comes from Kovan_SampleLogic_AddEntities, so the variable has something to follow
  // only in a level that holds those entities too.
  variable.m_uSourceGuid = kKovanSampleTimerGuid;
  variable.m_uFlags = kTimerElapsed;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleTimerVariableGuid, kTypeConsoleVar,
                        Kovan_ConsoleVarRecord_Write(variable));
  Kovan_DebugMessageRecordDesc message;
  message.m_sText = kKovanSampleDebugMessage;
  // The negative duration sets no time limit; with m_bShowing set below, the message stands from
  // the start until it is released.
  message.m_fDuration = -1.0f;
  message.m_uLine = 1;
  message.m_bShowing = true;
  message.m_afColour[2] = 64.0f;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleDebugMessageGuid, kTypeDebugMessageTrigger,
                        Kovan_DebugMessageRecord_Write(message));
  AddDialogue(chunks);
  AddPlaylist(chunks);
  AddInfoLabel(chunks);
  AddMusicTrigger(chunks);
}

std::vector<Kovan_EventActionDesc> Kovan_SampleLevelText_StartActions() {
  // The delay counts from the start event, not from the load. The sample logic's timer ticks after
  // 1 second, that first tick completes the objective and so fires the event, and both messages
  // follow 1 second later, about 2 seconds into the level.
  return {Kovan_EventActionDesc{kMsgTrigger, kKovanSamplePlaylistGuid, kPlaylistDelay, 1.0f, 0, {}},
          Kovan_EventActionDesc{kMsgTrigger, kKovanSampleMusicTriggerGuid, kPlaylistDelay, 1.0f, 0, {}}};
}
