#pragma once
// Type 85: the lines of a dialogue event played as a playlist, one at a time, in the
// event's order mode (0 in sequence, 1 looping, 2 weighted random, 3 shuffled without
// repeats), each line sent as message 173 {track, speaker guid, volume, 0, index + 1 when
// a single line was asked for, else 0} to every machine. This machine's dialogue player
// answers 150 {n} when the line ends: n = 0 ends the playlist's current line (its end
// event; then, when the entry goes on, the next line after the entry's delay, a random
// delay or at once), n above 0 only fires entry n - 1's end event. Triggering (5) plays
// the next line unless one plays or waits, passing first the event's chance (once) and
// its minimum interval since the last line ended. When no entry is left to play, the
// entity's event links of condition 12 fire. Messages: 108 {track or 0 for all, enabled
// byte} switches entries; 109 {stop byte} ends playing (174 stops the line); 115 {track}
// plays that line.
//
// Record (version 2): startable record, version, one-shot and random-delay bytes, delay
// minimum and maximum, event hash, current entry, countdown, state, entry count and
// entries {entry version, track hash, u16 start and end event ids, weight, enabled and
// continue bytes, from entry version 2 a delay}, speaker pair count and pairs {speaker id,
// entity guid}, from version 2 the chance-check byte and the last finish time.
//
// The dialogue events live in the audio layer, which installs the link below.

#include <cstdint>
#include <vector>

#include "engine/world/types/Kovan_StartableEntity.h"

inline constexpr uint16_t kKovanTypePlaylist = 85;
inline constexpr int32_t kKovanPlaylistVersion = 2;
inline constexpr uint16_t kKovanMsgPlaylistLine = 173;
inline constexpr uint16_t kKovanMsgPlaylistStopLine = 174;
inline constexpr uint16_t kKovanMsgPlaylistLineEnded = 150;
inline constexpr uint32_t kKovanPlaylistLinePayloadSize = 20;
inline constexpr uint16_t kKovanLinkOnPlaylistExhausted = 12;

enum class Kovan_PlaylistState : int32_t { Idle = 1, Waiting = 2, Playing = 3 };
enum class Kovan_PlaylistMode : int32_t { Sequence = 0, Loop = 1, WeightedRandom = 2, Shuffle = 3 };

// What the playlist needs of its dialogue event.
struct Kovan_PlaylistEvent {
  int32_t m_iMode = 0;
  uint8_t m_uChance = 100;
  float m_fMinimumInterval = 0.0f;
  uint32_t m_uVolume = 100;
};

struct Kovan_PlaylistDialogueLink {
  bool (*FindEvent)(uint32_t eventHash, Kovan_PlaylistEvent* event);
  bool (*EventListsLine)(uint32_t eventHash, uint32_t lineHash);
  // The line's speaker id; false when there is no such line.
  bool (*FindLine)(uint32_t lineHash, uint32_t* speakerId);
};
// Null (or a table with an empty entry): no dialogue event exists.
void Kovan_Playlist_SetDialogueLink(const Kovan_PlaylistDialogueLink* link);
bool Kovan_Playlist_HasDialogueLink();

struct Kovan_PlaylistEntry {
  uint32_t m_uTrackHash = 0;
  float m_fDelay = 0.0f;
  uint16_t m_uStartEvent = 0xFFFF;
  uint16_t m_uEndEvent = 0xFFFF;
  uint8_t m_uWeight = 1;
  bool m_bEnabled = true;
  bool m_bContinue = false;
  bool m_bAvailable = false;
};

struct Kovan_PlaylistSpeaker {
  uint32_t m_uSpeakerId = 0;
  uint32_t m_uGuid = 0;
};
// A count and that many pairs; false (nothing kept) for a count the bytes left cannot hold.
bool Kovan_PlaylistSpeakers_Read(Kovan_Stream& stream, std::vector<Kovan_PlaylistSpeaker>* speakers);
void Kovan_PlaylistSpeakers_Write(Kovan_Stream& stream, const std::vector<Kovan_PlaylistSpeaker>& speakers);

class Kovan_PlaylistEntity : public Kovan_WithoutMemoryRecord<Kovan_StartableEntity> {
 public:
  explicit Kovan_PlaylistEntity(uint32_t guid);

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Trigger() override;

  Kovan_PlaylistState GetState() const { return m_eState; }
  int32_t GetCurrentEntry() const { return m_iCurrent; }
  const std::vector<Kovan_PlaylistEntry>& GetEntries() const { return m_axEntries; }

 private:
  bool FindEvent(Kovan_PlaylistEvent* event) const;
  void PlayNext();
  void PlayEntry(int32_t index, bool single);
  int32_t PickNext();
  int32_t PickInOrder(bool wrap);
  int32_t PickWeighted();
  int32_t PickShuffled();
  void FirstAvailable();
  void Shuffle();
  void RefreshAvailability();
  bool Qualifies(int32_t index) const;
  void LineEnded(uint32_t which);
  void Wait(float seconds);
  void EnableEntries(uint32_t trackHash, bool enabled);
  void StopPlaying(bool stopLine);
  void FireEntryEvent(uint16_t id) const;
  const Kovan_PlaylistEntry* Current() const;

  bool m_bOneShot = false;
  bool m_bRandomDelay = false;
  float m_fDelayMinimum = 0.0f;
  float m_fDelayMaximum = 0.0f;
  uint32_t m_uEventHash = 0;
  int32_t m_iCurrent = -1;
  float m_fCountdown = 0.0f;
  Kovan_PlaylistState m_eState = Kovan_PlaylistState::Idle;
  std::vector<Kovan_PlaylistEntry> m_axEntries;
  std::vector<Kovan_PlaylistSpeaker> m_axSpeakers;
  bool m_bChanceCheck = true;
  float m_fLastFinish = -1.0f;
  std::vector<int32_t> m_aiShuffle;
  int32_t m_iShufflePosition = -1;
};

void Kovan_PlaylistEntity_Create(uint32_t guid, Kovan_Stream& record);
