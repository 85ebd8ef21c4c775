#pragma once
// Fixtures of the cutscene tests: a recording double of the cutscene services, a chunk
// feeder that hands a written stream to the five loaders, and a cutscene built in code
// with every actor, attachment and event type.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneActor.h"
#include "engine/cutscene/Kovan_CutsceneAttachment.h"
#include "engine/cutscene/Kovan_CutsceneBody.h"
#include "engine/cutscene/Kovan_CutsceneCamera.h"
#include "engine/cutscene/Kovan_CutsceneEvent.h"
#include "engine/cutscene/Kovan_CutsceneLifecycle.h"
#include "engine/cutscene/Kovan_CutsceneLoaders.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/cutscene/Kovan_CutsceneServices.h"
#include "engine/cutscene/Kovan_SplineTrack.h"
#include "engine/world/message/Kovan_Message.h"
#include "tools/cutscene/Kovan_CutsceneSamples.h"
#include "tools/cutscene/Kovan_CutsceneWriter.h"

// Models what the cutscene Parts rely on: a voice that prepares for N polls, an
// injectable monotonic clock that moves on every yield, 64 beams, a corona pool that
// can be full, and records of what was asked.
class Kovan_CutsceneTestServices : public Kovan_CutsceneServices {
 public:
  // Audio.
  int32_t m_iStreamVoice = -1;   // the voice PlayStream hands out
  int32_t m_iPreparePolls = 0;   // polls answered "preparing"; -1 prepares forever
  int32_t m_iPolls = 0;
  int32_t m_iVoiceStarts = 0;
  std::vector<uint32_t> m_auStreams;
  std::vector<uint32_t> m_auQueued, m_auUnqueued;
  int32_t m_iAmbienceStops = 0;
  int32_t PlayStream(uint32_t hash, float) override {
    m_auStreams.push_back(hash);
    return m_iStreamVoice;
  }
  bool IsVoicePreparing(int32_t) override {
    ++m_iPolls;
    return m_iPreparePolls < 0 || m_iPolls <= m_iPreparePolls;
  }
  void StartVoice(int32_t) override { ++m_iVoiceStarts; }
  void QueueMixerPreset(uint32_t hash) override { m_auQueued.push_back(hash); }
  void UnqueueMixerPreset(uint32_t hash) override { m_auUnqueued.push_back(hash); }
  void StopAmbienceStreams() override { ++m_iAmbienceStops; }

  // Real time: each yield moves the clock on by a step.
  double m_dNow = 100.0;
  double m_dYieldStep = 0.01;
  int32_t m_iYields = 0;
  double MonotonicSeconds() override { return m_dNow; }
  void YieldThread() override {
    ++m_iYields;
    m_dNow += m_dYieldStep;
  }

  // World and messages.
  bool m_bNetworked = false;
  uint32_t m_uLocalPlayer = 999;
  struct SentMessage {
    uint16_t m_uId;
    uint32_t m_uDestination;
    uint32_t m_uSource;
    uint32_t m_uFlags;
  };
  std::vector<SentMessage> m_axSent;
  std::vector<std::pair<uint16_t, float>> m_axTriggers;
  bool IsNetworked() override { return m_bNetworked; }
  uint32_t GetFirstLocalPlayerGuid() override { return m_uLocalPlayer; }
  void SendMessage(Kovan_Message* message) override {
    m_axSent.push_back({message->m_uId, message->m_uDestination, message->m_uSource, message->m_uFlags});
    Kovan_Message_Free(message);
  }
  void FireTriggerEvent(uint16_t id, uint32_t, float value) override { m_axTriggers.push_back({id, value}); }

  // Sounds and entities.
  std::vector<Kovan_Vector3> m_axSoundsPlayed;
  int32_t m_iNextSound = 40;
  bool PlaySoundEvent(uint32_t, const Kovan_Vector3& position, int32_t* handle) override {
    m_axSoundsPlayed.push_back(position);
    *handle = m_iNextSound++;
    return true;
  }
  uint16_t m_uEntityType = 0;
  int32_t m_iPlacements = 0;
  std::vector<bool> m_abEntityActive;
  uint16_t FindEntityType(uint32_t) override { return m_uEntityType; }
  void SetEntityActive(uint32_t, uint16_t, bool on, bool) override { m_abEntityActive.push_back(on); }
  void PlaceEntity(uint32_t, uint16_t, const Kovan_Vector3&, const Kovan_Matrix33&, bool) override { ++m_iPlacements; }

  // Beams: at most 64 at once.
  int32_t m_iBeams = 0;
  int32_t SpawnBeam(const Kovan_Vector3&, const Kovan_Vector3&, const Kovan_CutsceneBeamDefinition&) override {
    return m_iBeams < 64 ? m_iBeams++ : -1;
  }
  void ReleaseBeam(int32_t) override { --m_iBeams; }

  // Coronas: a pool that may be full.
  bool m_bCoronaPoolFull = false;
  int32_t m_iCoronas = 0;
  int32_t TextureHandleOfSlot(int32_t slot) override { return slot >= 0 && slot < 850 ? 1000 + slot : 0; }
  int32_t AttachCorona(Kovan_Animation_HierarchyInstance&, const char*, const Kovan_CutsceneCoronaDesc&,
                       const Kovan_CutsceneMarkerOffset&) override {
    return m_bCoronaPoolFull ? -1 : m_iCoronas++;
  }

  // Post effects: the render camera's block.
  uint32_t m_auPostEffect[kKovanPostEffectWords] = {};
  std::vector<std::vector<uint32_t>> m_axPostEffectsSet;
  void GetPostEffectBlock(uint32_t* words) override { std::memcpy(words, m_auPostEffect, sizeof(m_auPostEffect)); }
  void SetPostEffectBlock(const uint32_t* words) override {
    std::memcpy(m_auPostEffect, words, sizeof(m_auPostEffect));
    m_axPostEffectsSet.emplace_back(words, words + kKovanPostEffectWords);
  }

  // Fades.
  std::vector<std::pair<int32_t, float>> m_axFades;
  void StartScreenFade(int32_t mode, float duration, uint32_t) override { m_axFades.push_back({mode, duration}); }
};

// Every chunk of the stream through the cutscene loaders, in order; the answers.
inline std::vector<bool> Kovan_Test_FeedCutsceneChunks(const Kovan_Bytes& bytes) {
  std::vector<bool> answers;
  size_t offset = 0;
  while (offset + 8 <= bytes.size()) {
    uint32_t type = 0;
    uint32_t size = 0;
    std::memcpy(&type, &bytes[offset], 4);
    std::memcpy(&size, &bytes[offset + 4], 4);
    if (type == 0) break;
    const Kovan_ChunkType* entry = Kovan_ChunkTypeTable_Find(type);
    EXPECT_NE(entry, nullptr);
    if (entry == nullptr) break;
    const uint32_t headerLength = entry->m_uHeaderLength;
    Kovan_ChunkHeader header;
    std::memcpy(header.m_auWords, &bytes[offset], headerLength);
    const int64_t after = static_cast<int64_t>(bytes.size()) - static_cast<int64_t>(offset + size);
    answers.push_back(Kovan_CutsceneLoad_Chunk(header, bytes.data() + offset + headerLength, size - headerLength, after));
    offset += size;
  }
  return answers;
}

inline std::vector<bool> Kovan_Test_FeedCutsceneChunks(const Kovan_ChunkWriter& chunks) {
  return Kovan_Test_FeedCutsceneChunks(chunks.Finish());
}

inline Kovan_Bytes Kovan_Test_WriteCutscene(const Kovan_Cutscene& cutscene) {
  Kovan_ChunkWriter chunks;
  Kovan_CutsceneWriter_Add(chunks, cutscene);
  return chunks.Finish();
}

// A track of keys at the given times along x (one unit per second), no holds.
inline std::unique_ptr<Kovan_SplineTrack> Kovan_Test_Track(std::vector<float> times, float y = 0.0f,
                                                           uint32_t flags = 0, std::vector<float> holds = {}) {
  auto track = Kovan_CutsceneSample_Track(std::move(times), y, flags, std::move(holds));
  EXPECT_EQ(track->KeyCount(), static_cast<int32_t>(track->GetKeys().m_afTimes.size()));
  return track;
}

template <typename Event>
Event* Kovan_Test_AddEvent(Kovan_Cutscene& cutscene, int32_t type, float time, const char* target = "") {
  auto event = std::make_unique<Event>(type, &cutscene);
  event->SetTime(time);
  event->SetTargetName(target);
  return static_cast<Event*>(cutscene.AddEvent(std::move(event)));
}

// Base of the cutscene tests: the double installed, the manager and globals clean.
class Kovan_CutsceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Cutscene_SetLogQuiet(true);
    Kovan_Cutscene_ResetLogCount();
    Kovan_Cutscenes_Reset();
    Kovan_Cutscene_SetServices(&m_xServices);
    Kovan_Time_SetTimeScale(1.0f);
    Kovan_Time_SetPaused(false);
  }
  void TearDown() override {
    Kovan_Cutscenes_Reset();
    Kovan_Cutscene_SetServices(nullptr);
    Kovan_Cutscene_SetGameHooks(nullptr);
    Kovan_Time_SetTimeScale(1.0f);
    Kovan_Time_SetPaused(false);
    Kovan_Cutscene_SetLogQuiet(false);
  }
  static Kovan_CutsceneManager& Manager() { return Kovan_CutsceneManager_Get(); }
  static Kovan_Cutscene* Loaded(const char* name) { return Manager().Find(Kovan_Hash_NameNoCase(name)); }

  Kovan_CutsceneTestServices m_xServices;
};
