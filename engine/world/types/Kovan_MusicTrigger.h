#pragma once
// Type 84: level logic queues a dynamic music track on every machine. Triggered while
// started, it sends message 107 {music key} to every machine, whose engine dispatcher
// hands it to the music. It fires none of its own trigger events on a trigger, and no
// frame test triggers it.
//
// Record (version 2, not checked): trigger record, version, music key.

#include <cstdint>

#include "engine/world/types/Kovan_TriggerEntity.h"

inline constexpr uint16_t kKovanTypeMusicTrigger = 84;
inline constexpr int32_t kKovanMusicTriggerVersion = 2;
inline constexpr uint16_t kKovanMsgQueueMusic = 107;

class Kovan_MusicTrigger : public Kovan_WithoutMemoryRecord<Kovan_TriggerEntity> {
 public:
  explicit Kovan_MusicTrigger(uint32_t guid);

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Trigger() override;
  bool EnterCheck() override { return false; }

  uint32_t GetMusicKey() const { return m_uMusicKey; }

 private:
  uint32_t m_uMusicKey = 0;
};

void Kovan_MusicTrigger_Create(uint32_t guid, Kovan_Stream& record);
