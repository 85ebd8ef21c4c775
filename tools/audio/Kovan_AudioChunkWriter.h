#pragma once
// Writers of the audio chunks: sound samples "SDSM", sound events "SDEV", aliases
// "SDMA", global settings "SDGS", streamed sounds "ASTS" and the dialogue records
// "DLLT", "DLLN", "DLEV", each in any version its reader accepts, and the streamed-sound
// container "Sounds\StreamingSounds.kvr".

#include <cstdint>
#include <string>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"

struct Kovan_SoundSampleDesc {
  std::string m_sName;
  uint32_t m_uWaveHash = 0;
  // The three floats in file order: the first is overwritten by the third on reading.
  float m_fFirst = 1.0f;
  float m_fPitch = 1.0f;
  float m_fVolume = 1.0f;
  bool m_bHold = false;
  int32_t m_iPairCount = 0;  // v >= 1: 8 bytes each follow
  float m_fCutOff = 0.0f;    // v >= 4
};
void Kovan_AudioChunk_AddSample(Kovan_ChunkWriter& chunks, int32_t version, const Kovan_SoundSampleDesc& sample);

struct Kovan_SoundChildDesc {
  uint32_t m_uNameHash = 0;
  int32_t m_iKind = 0;  // 0 sample, other values an event
};

struct Kovan_SoundEventDesc {
  std::string m_sName;
  float m_afVolume[2] = {1.0f, 1.0f};
  float m_afPitch[2] = {1.0f, 1.0f};
  float m_afDelay[2] = {0.0f, 0.0f};
  float m_afPan[3] = {0.5f, 1.0f, 1.0f};
  int32_t m_iType = 4;
  uint32_t m_uFlags = 0x5E;  // v >= 8
  // Versions below 8: the loop bool, (v < 7) the "all allowed" bool, the pan override.
  bool m_abOldFlags[3] = {false, false, false};
  bool m_bLooping = false;  // v >= 1
  int32_t m_iPositionMode = 0;
  float m_afDistance[2] = {5.0f, 30.0f};
  std::vector<Kovan_SoundChildDesc> m_axChildren;
  float m_afModulation[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};  // type 5 only
  std::string m_sCategory = "master";
  float m_fAudibleRange = 1e30f;  // v >= 5
  uint32_t m_uLimit = 0;
  uint32_t m_uGroupHash = 0;
  uint8_t m_uChance = 100;                                 // v >= 6
  bool m_abAllows[4] = {true, true, true, true};           // v = 7
  float m_afDuration[2] = {0.0f, 0.0f};                    // v >= 8
  uint32_t m_uAiStimulus = 0;                              // v >= 9
  uint32_t m_uEffectChainHash = 0;                         // v >= 10
};
void Kovan_AudioChunk_AddEvent(Kovan_ChunkWriter& chunks, int32_t version, const Kovan_SoundEventDesc& event);
void Kovan_AudioChunk_AddAlias(Kovan_ChunkWriter& chunks, uint32_t aliasHash, uint32_t targetHash);
void Kovan_AudioChunk_AddGlobalSettings(Kovan_ChunkWriter& chunks, uint32_t defaultLimit);

struct Kovan_StreamEntryDesc {
  std::string m_sName;
  bool m_bLooping = false;
  Kovan_Bytes m_xRiff;
};
void Kovan_AudioChunk_AddStreams(Kovan_ChunkWriter& chunks, const std::vector<Kovan_StreamEntryDesc>& entries,
                                 int32_t version = 0);

struct Kovan_DialogueTemplateDesc {
  std::string m_sName;
  std::string m_sCategory;
  float m_afValues[4] = {1.0f, 5.0f, 30.0f, 0.0f};
  bool m_b2D = false;
  bool m_bReserved = false;
  bool m_bNoSubtitle = false;       // v >= 1
  uint32_t m_uDuckingPreset = 0;    // v >= 3
  bool m_bStream = true;            // v >= 2
  uint32_t m_uEffectChainHash = 0;  // v >= 5
};
void Kovan_AudioChunk_AddDialogueTemplate(Kovan_ChunkWriter& chunks, int32_t version,
                                          const Kovan_DialogueTemplateDesc& record);

struct Kovan_DialogueLineDesc {
  std::string m_sName;
  uint32_t m_uSpeakerRole = 0;
  uint32_t m_uTemplateHash = 0;
  uint32_t m_uWaveHash = 0;
  uint32_t m_uSpeakerWord = 0;  // v >= 1
  float m_fSubtitleTime = 0.0f; // v >= 2
  std::u16string m_sSubtitle;
  // The text length word as written; the subtitle's length when negative.
  int64_t m_iDeclaredLength = -1;
};
void Kovan_AudioChunk_AddDialogueLine(Kovan_ChunkWriter& chunks, int32_t version, const Kovan_DialogueLineDesc& line);

struct Kovan_DialogueEntryDesc {
  uint32_t m_uNameHash = 0;
  int32_t m_iKind = 0;  // 0 line, other values an event
  float m_fPreDelay = 0.0f;
  uint8_t m_uWeight = 0;
  uint32_t m_uStartTrigger = 0;  // v >= 1
  uint32_t m_uEndTrigger = 0;    // v >= 2
};

struct Kovan_DialogueEventDesc {
  std::string m_sName;
  int32_t m_iMode = 3;
  float m_fReserved = 0.0f;
  uint8_t m_uChance = 100;
  uint8_t m_uPriority = 100;
  bool m_bReserved = false;
  struct Trigger {
    uint32_t m_uId = 0;
    std::vector<Kovan_EventActionDesc> m_axActions;
  };
  std::vector<Trigger> m_axTriggers;  // v >= 1
  uint32_t m_uStartTrigger = 0;       // v >= 1
  uint32_t m_uEndTrigger = 0;         // v >= 4
  std::vector<Kovan_DialogueEntryDesc> m_axEntries;
};
void Kovan_AudioChunk_AddDialogueEvent(Kovan_ChunkWriter& chunks, int32_t version,
                                       const Kovan_DialogueEventDesc& event);

// "Sounds\StreamingSounds.kvr" as the program reads it: a plain container of one ASTS.
Kovan_Bytes Kovan_AudioChunk_StreamingSoundsFile(const std::vector<Kovan_StreamEntryDesc>& entries);
