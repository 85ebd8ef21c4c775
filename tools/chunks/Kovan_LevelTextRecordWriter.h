#pragma once
// Writers of the records through which a level speaks to the player and the console:
// the console variable entity (type 74), the debug message trigger (type 47), the info
// label (type 70), the dialogue playlist (type 85) and the phonon (14), dialogue (62),
// music (84) and movie (28) triggers, at every version their readers take.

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

// The trigger record, then the label's fields in the order of the version (10 to 15);
// the older versions carry the title, radius and look-at flags as words of their own.
struct Kovan_InfoLabelRecordDesc {
  Kovan_TriggerRecordDesc m_xTrigger;
  int32_t m_iVersion = 15;
  float m_fDuration = -1.0f;
  float m_afColour[3] = {255.0f, 255.0f, 255.0f};
  float m_afPosition[3] = {};
  float m_afOrientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::string m_sTitle = "Title";
  std::vector<std::string> m_asLines = {"Text"};  // up to 8, the rest written empty
  uint32_t m_uModelId = 0;
  uint32_t m_uAnimationId = 0;
  float m_fRadius = 5.0f;
  uint32_t m_uLabelFlags = 5;
};
Kovan_Bytes Kovan_InfoLabelRecord_Write(const Kovan_InfoLabelRecordDesc& record);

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

// The startable record, version, key, from version 1 the phonon's position.
struct Kovan_PhononRecordDesc {
  Kovan_StartableRecordDesc m_xStartable;
  int32_t m_iVersion = 1;
  uint32_t m_uPhononKey = 999;
  float m_afPosition[3] = {};
};
Kovan_Bytes Kovan_PhononRecord_Write(const Kovan_PhononRecordDesc& record);
// The startable record, version, dialogue id, pairs {speaker key, guid}, from version 1
// the event id, zeros to a multiple of 4. A forced count replaces the pair count's word.
struct Kovan_DialogueRecordDesc {
  Kovan_StartableRecordDesc m_xStartable;
  int32_t m_iVersion = 1;
  uint32_t m_uDialogueId = 0;
  std::vector<std::pair<uint32_t, uint32_t>> m_axSpeakers;
  uint16_t m_uEventId = 0xFFFF;
  int64_t m_iForcedCount = -1;
};
Kovan_Bytes Kovan_DialogueRecord_Write(const Kovan_DialogueRecordDesc& record);
struct Kovan_MusicTriggerRecordDesc {
  Kovan_TriggerRecordDesc m_xTrigger;
  int32_t m_iVersion = 2;
  uint32_t m_uMusicKey = 0;
};
Kovan_Bytes Kovan_MusicTriggerRecord_Write(const Kovan_MusicTriggerRecordDesc& record);
// The name as padded text, or the no-name word when m_bNoName is set.
struct Kovan_MovieTriggerRecordDesc {
  Kovan_TriggerRecordDesc m_xTrigger;
  int32_t m_iVersion = 0;
  uint32_t m_uFlags = 0;
  std::string m_sName;
  bool m_bNoName = false;
};
Kovan_Bytes Kovan_MovieTriggerRecord_Write(const Kovan_MovieTriggerRecordDesc& record);

// The startable record, version, movie id, name, from version 1 the screen guids, from
// version 2 the resume time. A forced count replaces the screen count's word.
struct Kovan_VideoRecordDesc {
  Kovan_StartableRecordDesc m_xStartable;
  int32_t m_iVersion = 2;
  uint32_t m_uMovieId = 0;
  std::string m_sName;
  std::vector<uint32_t> m_auScreens;
  float m_fResumeTime = -1.0f;
  int64_t m_iForcedCount = -1;
};
Kovan_Bytes Kovan_VideoRecord_Write(const Kovan_VideoRecordDesc& record);
// The placed startable record (a zero word, the position, the identity orientation),
// version, the two sizes, from version 1 the video guids.
struct Kovan_VideoScreenRecordDesc {
  Kovan_StartableRecordDesc m_xStartable;
  float m_afPosition[3] = {};
  int32_t m_iVersion = 1;
  float m_afSizes[2] = {0.5f, 1.5f};
  std::vector<uint32_t> m_auVideos;
};
Kovan_Bytes Kovan_VideoScreenRecord_Write(const Kovan_VideoScreenRecordDesc& record);
// The 56-byte payload of a video's message 123: the name in 48 bytes, movie id, resume time.
Kovan_Bytes Kovan_VideoPayload_Write(const std::string& name, uint32_t movieId, float resumeTime);

// The payload of a message 88.
Kovan_Bytes Kovan_ConsoleVarOp_Write(uint8_t operation, float value);
