#pragma once
// Types 86 and 88: a level plays a movie onto surfaces of the world. A video (86) names a
// movie and the screens (88) that show it; each side keeps the guids of the other and
// drops its own guid from them when it goes, so a written record never names a screen or
// video that no longer exists. Both server halves are startable entities; the video sends
// its messages on to its client object, which owns the movie: 111 or 112 (or a saved
// record with a resume time) asks for play, and each frame then opens the movie into the
// texture "/FMV_Output.bmp" (none: playback stops), seeks to the resume time, plays it
// with one display per screen, and lets it go once it is finished or failed. The movie
// player and the textures sit above this library: the program installs
// Kovan_VideoMovieLink; without it nothing plays.
//
// Video record (version 2): startable record, version, movie id, movie name (padded
// text), from version 1 the screen count and guids, from version 2 the resume time (-1
// none; written as the playback time of this machine's movie of the video). A negative
// version ends the record after the startable record.
// Screen record (version 1): placed startable record, version, two size values, from
// version 1 the video count and guids (the server's; the client stops after the sizes).

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world/types/Kovan_StartableEntity.h"

inline constexpr uint16_t kKovanTypeVideo = 86;
inline constexpr uint16_t kKovanTypeVideoScreen = 88;
inline constexpr int32_t kKovanVideoRecordVersion = 2;
inline constexpr int32_t kKovanVideoScreenRecordVersion = 1;
inline constexpr uint16_t kKovanMsgVideoPlay = 111;
inline constexpr uint16_t kKovanMsgVideoPlayNamed = 112;
inline constexpr uint16_t kKovanMsgVideoRecord = 123;
inline constexpr uint32_t kKovanVideoNameBytes = 48;
inline constexpr uint32_t kKovanVideoRecordPayloadSize = 56;
inline constexpr char kKovanVideoTexture[] = "/FMV_Output.bmp";

// The movie states the client acts on.
inline constexpr uint32_t kKovanVideoMovieReady = 1;
inline constexpr uint32_t kKovanVideoMovieFinished = 6;
inline constexpr uint32_t kKovanVideoMovieFailed = 8;

struct Kovan_VideoDisplay {
  float m_afPosition[3] = {};
  float m_fFirstSize = 0.5f;
  float m_fSecondSize = 1.5f;
};

// The movie player's operations on a movie handle (null: no movie).
struct Kovan_VideoMovieLink {
  void* (*Create)(uint32_t movieId);
  uint32_t (*GetState)(void* movie);
  // The texture slot of a name, -1 without one.
  int32_t (*FindTexture)(const char* name);
  bool (*Open)(void* movie, const char* name, int32_t textureSlot);
  bool (*Seek)(void* movie, float seconds);
  bool (*Play)(void* movie);
  float (*GetPosition)(void* movie);
  bool (*AddDisplay)(void* movie, const Kovan_VideoDisplay& display);
  // The player may keep the movie until it can be destroyed.
  void (*Release)(void* movie);
};
void Kovan_Video_SetMovieLink(const Kovan_VideoMovieLink* link);
bool Kovan_Video_HasMovieLink();

class Kovan_VideoEntity : public Kovan_WithoutMemoryRecord<Kovan_StartableEntity> {
 public:
  explicit Kovan_VideoEntity(uint32_t guid);
  ~Kovan_VideoEntity() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;

  void AddScreen(uint32_t guid) { m_auScreens.insert(guid); }
  void RemoveScreen(uint32_t guid) { m_auScreens.erase(guid); }
  const std::set<uint32_t>& GetScreens() const { return m_auScreens; }
  const std::string& GetMovieName() const { return m_sMovieName; }
  float GetResumeTime() const { return m_fResumeTime; }

 private:
  uint32_t m_uMovieId = 0;
  std::string m_sMovieName;
  std::set<uint32_t> m_auScreens;
  float m_fResumeTime = -1.0f;
};

class Kovan_VideoScreenEntity : public Kovan_WithoutMemoryRecord<Kovan_PlacedStartableEntity> {
 public:
  explicit Kovan_VideoScreenEntity(uint32_t guid);
  ~Kovan_VideoScreenEntity() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;

  void AddVideo(uint32_t guid) { m_auVideos.insert(guid); }
  void RemoveVideo(uint32_t guid) { m_auVideos.erase(guid); }
  const std::set<uint32_t>& GetVideos() const { return m_auVideos; }

 private:
  float m_afSizes[2] = {0.5f, 1.5f};
  std::set<uint32_t> m_auVideos;
};

class Kovan_VideoClientEntity : public Kovan_ClientEntity {
 public:
  explicit Kovan_VideoClientEntity(uint32_t guid);
  ~Kovan_VideoClientEntity() override;
  Kovan_VideoClientEntity(const Kovan_VideoClientEntity&) = delete;
  Kovan_VideoClientEntity& operator=(const Kovan_VideoClientEntity&) = delete;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  // One display per screen for the movie, which takes them before it is opened.
  void OnPlayStart() override;

  bool IsPlayRequested() const { return m_bPlayRequested; }
  bool HasMovie() const { return m_pMovie != nullptr; }
  // The movie player's handle of this video's movie, null without one.
  const void* GetMovie() const { return m_pMovie; }
  const std::string& GetMovieName() const { return m_sMovieName; }
  uint32_t GetMovieId() const { return m_uMovieId; }
  float GetResumeTime() const { return m_fResumeTime; }
  const std::vector<uint32_t>& GetScreens() const { return m_auScreens; }
  // Seconds the movie has played; -1 without one.
  float GetPlaybackTime() const;

 private:
  void StartMovie();
  void StopPlayback();

  uint32_t m_uMovieId = 0;
  std::string m_sMovieName;
  std::vector<uint32_t> m_auScreens;
  float m_fResumeTime = -1.0f;
  bool m_bPlayRequested = false;
  void* m_pMovie = nullptr;
};

class Kovan_VideoScreenClientEntity : public Kovan_PlacedClientEntity {
 public:
  explicit Kovan_VideoScreenClientEntity(uint32_t guid);
  ~Kovan_VideoScreenClientEntity() override;

  void Read(Kovan_Stream& stream) override;
  Kovan_VideoDisplay GetDisplay();

 private:
  float m_afSizes[2] = {0.5f, 1.5f};
};

void Kovan_VideoEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_VideoScreenEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_VideoClientEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_VideoScreenClientEntity_Create(uint32_t guid, Kovan_Stream& record);
Kovan_VideoEntity* Kovan_Video_Find(uint32_t guid);
Kovan_VideoScreenEntity* Kovan_VideoScreen_Find(uint32_t guid);
Kovan_VideoClientEntity* Kovan_VideoClient_Find(uint32_t guid);
Kovan_VideoScreenClientEntity* Kovan_VideoScreenClient_Find(uint32_t guid);
