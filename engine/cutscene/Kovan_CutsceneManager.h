#pragma once
// Kovan_CutsceneManager: the one registry of cutscenes. It owns every loaded cutscene
// under the name hash of its name and keeps the playing set, which changes only in its
// Update (from the starts and stops queued since the last one), StopAll and Clear: a
// cutscene started and stopped within one frame never enters it, and walks over it are
// never disturbed by starts and stops made during them.

#include <cstdint>

#include "engine/core/containers/Kovan_TreeMap.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Cutscene;
class Kovan_CutsceneActor;

inline constexpr uint16_t kKovanMsgCutsceneSkip = 152;

class Kovan_CutsceneManager {
 public:
  Kovan_CutsceneManager() = default;
  ~Kovan_CutsceneManager();
  Kovan_CutsceneManager(const Kovan_CutsceneManager&) = delete;
  Kovan_CutsceneManager& operator=(const Kovan_CutsceneManager&) = delete;

  Kovan_Cutscene* Find(uint32_t nameHash) const;
  // Takes the cutscene; false (the caller keeps it) when its name hash is loaded.
  bool Add(Kovan_Cutscene* cutscene);
  void Remove(uint32_t nameHash);
  // Drops a cutscene being deleted from the playing and pending sets (the loaded set
  // owns its entries and removes them itself).
  void Forget(const Kovan_Cutscene* cutscene);
  void QueueStarted(Kovan_Cutscene* cutscene);
  void QueueStopped(Kovan_Cutscene* cutscene);
  void Update();
  void StopAll();
  void Clear();
  void SkipAll();
  bool CanSkip(float minimum);
  bool AllSkippable() { return CanSkip(-1.0f); }
  bool RequestSkip(float minimum);
  // A received 152: skips only while every playing camera-taking cutscene is
  // skippable. The network layer has checked that its source is a player of the
  // machine that sent it; the minimum time stays the sender's check (the clocks of two
  // machines differ by the latency).
  bool SkipReceived();
  Kovan_CutsceneActor* FindActorByEntity(uint32_t guid);
  bool FindStartPosition(Kovan_Vector3* position, Kovan_Cutscene** cutscene);
  bool AnyWithStartPosition() { return FindStartPosition(nullptr, nullptr); }
  bool Rename(const char* oldName, const char* newName);
  void ResetVariants();
  // False at once while no cutscene camera drives the view.
  bool AnyUsesLetterbox();
  void DrawAllSubtitles();
  void NotifyCutsceneEntity(uint32_t nameHash);
  // The overlay pass: the letterbox when a playing cutscene wants one, then subtitles.
  void DrawOverlay();
  // The renderer's walk: Draw of every playing cutscene.
  void DrawPlaying();

  template <typename Visit>
  void ForEachLoaded(Visit&& visit) {
    m_xLoaded.ForEach([&visit](uint32_t, Kovan_Cutscene** c) { visit(**c); return true; });
  }
  template <typename Visit>
  void ForEachPlaying(Visit&& visit) {
    m_xPlaying.ForEach([&visit](uint32_t, Kovan_Cutscene** c) { visit(**c); return true; });
  }
  int32_t LoadedCount() const { return m_xLoaded.Count(); }
  int32_t PlayingCount() const { return m_xPlaying.Count(); }
  bool IsPlayingListed(uint32_t nameHash) const { return m_xPlaying.Find(nameHash) != nullptr; }
  // The engine's cutscene-playing flag: from a cutscene's Start to its Stop, whether or
  // not an Update has moved it into the playing set yet. A level whose cutscene starts in
  // its first step asks before the next Update (the entry fade at the first frame).
  bool IsAnyPlaying();

 private:
  // Whether `test` holds for a playing cutscene; the walk allocates nothing, so the
  // per-frame questions ask through it.
  template <typename Test>
  bool AnyPlaying(Test&& test);
  // The first entry in key order for which `test` holds, or null (the key order takes a
  // snapshot of the map).
  template <typename Test>
  Kovan_Cutscene* FirstInKeyOrder(Kovan_TreeMap<Kovan_Cutscene*>& map, Test&& test);

  Kovan_TreeMap<Kovan_Cutscene*> m_xLoaded;
  Kovan_TreeMap<Kovan_Cutscene*> m_xPlaying;
  Kovan_TreeMap<Kovan_Cutscene*> m_xPendingStarts;
  Kovan_TreeMap<Kovan_Cutscene*> m_xPendingStops;
};

Kovan_CutsceneManager& Kovan_CutsceneManager_Get();
// SkipReceived of the manager, in the form of the engine dispatcher's service for 152.
void Kovan_CutsceneManager_SkipReceived();
