#pragma once
// Type 28: level logic plays a movie full screen. Triggered while started, the movie
// plays through Kovan_LevelMediaLink until it ends, then trigger event [2] fires. With
// flag bit 8 a started trigger plays it by itself once per level (bit 9 remembers that it
// did), however often it is started.
//
// Record (version 0, not checked): trigger record, version, movie flags, movie name
// (padded text; the word 0x00FFFF00 stands for no name, written back as an empty name).
// A saved level keeps the same bytes as its memory record, bit 9 with them, so a level
// restored after the movie played by itself does not play it again.

#include <cstdint>
#include <string>

#include "engine/world/types/Kovan_TriggerEntity.h"

inline constexpr uint16_t kKovanTypeMovieTrigger = 28;
inline constexpr int32_t kKovanMovieTriggerVersion = 0;
inline constexpr uint32_t kKovanMovieAutoPlay = 1u << 8;
inline constexpr uint32_t kKovanMovieAutoPlayed = 1u << 9;

class Kovan_MovieTrigger : public Kovan_TriggerEntity {
 public:
  explicit Kovan_MovieTrigger(uint32_t guid);

  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Trigger() override;
  bool EnterCheck() override { return false; }

  const std::string& GetMovieName() const { return m_sMovieName; }
  uint32_t GetMovieFlags() const { return m_uMovieFlags; }

 private:
  std::string m_sMovieName;
  uint32_t m_uMovieFlags = 0;
};

void Kovan_MovieTrigger_Create(uint32_t guid, Kovan_Stream& record);
