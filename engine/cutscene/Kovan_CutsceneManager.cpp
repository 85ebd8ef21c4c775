#include "engine/cutscene/Kovan_CutsceneManager.h"

#include "engine/core/Kovan_Hash.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneActor.h"
#include "engine/cutscene/Kovan_CutsceneLoaders.h"
#include "engine/cutscene/Kovan_CutsceneServices.h"
#include "engine/cutscene/Kovan_Letterbox.h"
#include "engine/cutscene/Kovan_SplineTrack.h"
#include "engine/world/message/Kovan_Message.h"

namespace {

uint32_t KeyOf(const Kovan_Cutscene& cutscene) { return Kovan_Hash_NameNoCase(cutscene.GetName().Text()); }

// Moves every entry of `from` into `into` (or out of it) and empties `from`.
void Merge(Kovan_TreeMap<Kovan_Cutscene*>& from, Kovan_TreeMap<Kovan_Cutscene*>& into, bool insert) {
  from.ForEach([&into, insert](uint32_t key, Kovan_Cutscene** cutscene) {
    if (insert) {
      into.Insert(key, *cutscene);
    } else {
      into.Erase(key);
    }
    return true;
  });
  from.Clear();
}

}  // namespace

Kovan_CutsceneManager& Kovan_CutsceneManager_Get() {
  static Kovan_CutsceneManager manager;
  return manager;
}

Kovan_CutsceneManager::~Kovan_CutsceneManager() { Clear(); }

template <typename Test>
Kovan_Cutscene* Kovan_CutsceneManager::FirstInKeyOrder(Kovan_TreeMap<Kovan_Cutscene*>& map, Test&& test) {
  typename Kovan_TreeMap<Kovan_Cutscene*>::Iterator walk(map);
  walk.Begin();
  uint32_t key = 0;
  Kovan_Cutscene** value = nullptr;
  Kovan_Cutscene* found = nullptr;
  while (found == nullptr && walk.Next(&key, &value)) {
    if (test(**value)) found = *value;
  }
  return found;
}

template <typename Test>
bool Kovan_CutsceneManager::AnyPlaying(Test&& test) {
  bool found = false;
  m_xPlaying.ForEach([&test, &found](uint32_t, Kovan_Cutscene** c) {
    found = test(**c);
    return !found;
  });
  return found;
}

Kovan_Cutscene* Kovan_CutsceneManager::Find(uint32_t nameHash) const {
  Kovan_Cutscene* const* found = m_xLoaded.Find(nameHash);
  return found != nullptr ? *found : nullptr;
}

bool Kovan_CutsceneManager::Add(Kovan_Cutscene* cutscene) {
  return cutscene != nullptr && m_xLoaded.Insert(KeyOf(*cutscene), cutscene) != nullptr;
}

void Kovan_CutsceneManager::Remove(uint32_t nameHash) {
  Kovan_Cutscene* cutscene = Find(nameHash);
  if (cutscene == nullptr) return;
  m_xPlaying.Erase(nameHash);
  m_xPendingStarts.Erase(nameHash);
  m_xPendingStops.Erase(nameHash);
  m_xLoaded.Erase(nameHash);
  Kovan_CutsceneLoad_Forget(cutscene);
  delete cutscene;
}

void Kovan_CutsceneManager::Forget(const Kovan_Cutscene* cutscene) {
  const uint32_t key = KeyOf(*cutscene);
  for (Kovan_TreeMap<Kovan_Cutscene*>* map : {&m_xPlaying, &m_xPendingStarts, &m_xPendingStops}) {
    Kovan_Cutscene* const* entry = map->Find(key);
    if (entry != nullptr && *entry == cutscene) map->Erase(key);
  }
}

void Kovan_CutsceneManager::QueueStarted(Kovan_Cutscene* cutscene) {
  const uint32_t key = KeyOf(*cutscene);
  if (m_xPendingStops.Find(key) != nullptr) {
    m_xPendingStops.Erase(key);
  } else {
    m_xPendingStarts.Insert(key, cutscene);
  }
}

void Kovan_CutsceneManager::QueueStopped(Kovan_Cutscene* cutscene) {
  const uint32_t key = KeyOf(*cutscene);
  if (m_xPendingStarts.Find(key) != nullptr) {
    m_xPendingStarts.Erase(key);
  } else {
    m_xPendingStops.Insert(key, cutscene);
  }
}

void Kovan_CutsceneManager::Update() {
  if (!m_xPendingStarts.IsEmpty()) Merge(m_xPendingStarts, m_xPlaying, true);
  if (!m_xPendingStops.IsEmpty()) Merge(m_xPendingStops, m_xPlaying, false);
}

bool Kovan_CutsceneManager::IsAnyPlaying() {
  // A pending start is always playing: a stop in the same frame takes it off that list.
  return !m_xPendingStarts.IsEmpty() || AnyPlaying([](Kovan_Cutscene& c) { return c.IsPlaying(); });
}

void Kovan_CutsceneManager::StopAll() {
  Merge(m_xPendingStarts, m_xPlaying, true);
  Merge(m_xPendingStops, m_xPlaying, false);
  m_xPlaying.ForEach([](uint32_t, Kovan_Cutscene** cutscene) {
    (*cutscene)->Stop();
    return true;
  });
  m_xPlaying.Clear();
  m_xPendingStarts.Clear();
  m_xPendingStops.Clear();
}

void Kovan_CutsceneManager::Clear() {
  StopAll();
  m_xLoaded.ForEach([](uint32_t, Kovan_Cutscene** cutscene) {
    Kovan_CutsceneLoad_Forget(*cutscene);
    delete *cutscene;
    *cutscene = nullptr;
    return true;
  });
  m_xLoaded.Clear();
  // Stopping can queue again (a Stop queues the cutscene's end); nothing of it is kept.
  m_xPendingStarts.Clear();
  m_xPendingStops.Clear();
}

void Kovan_CutsceneManager::SkipAll() {
  m_xPlaying.ForEach([](uint32_t, Kovan_Cutscene** cutscene) {
    if ((*cutscene)->TakesCamera() && (*cutscene)->IsPlaying()) (*cutscene)->Skip();
    return true;
  });
}

bool Kovan_CutsceneManager::CanSkip(float minimum) {
  return !AnyPlaying([minimum](Kovan_Cutscene& c) {
    if (!c.TakesCamera() || !c.IsPlaying()) return false;
    return (c.GetFlags() & kKovanCutsceneSkippable) == 0 || c.GetTime() - c.GetStartOffset() <= minimum;
  });
}

bool Kovan_CutsceneManager::RequestSkip(float minimum) {
  if (!CanSkip(minimum)) return false;
  SkipAll();
  Kovan_CutsceneServices& services = Kovan_Cutscene_Services();
  if (services.IsNetworked()) {
    Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgCutsceneSkip, 0, 0, nullptr);
    if (message != nullptr) {
      message->m_uDestination = 0;
      message->m_uSource = services.GetFirstLocalPlayerGuid();
      message->m_uFlags &= ~kKovanMessageReliable;
      services.SendMessage(message);
    }
  }
  return true;
}

bool Kovan_CutsceneManager::SkipReceived() {
  if (!AllSkippable()) return false;
  SkipAll();
  return true;
}

void Kovan_CutsceneManager_SkipReceived() { Kovan_CutsceneManager_Get().SkipReceived(); }

Kovan_CutsceneActor* Kovan_CutsceneManager::FindActorByEntity(uint32_t guid) {
  Kovan_CutsceneActor* actor = nullptr;
  FirstInKeyOrder(m_xLoaded, [guid, &actor](Kovan_Cutscene& c) {
    actor = c.FindActorByEntity(guid);
    return actor != nullptr;
  });
  return actor;
}

bool Kovan_CutsceneManager::FindStartPosition(Kovan_Vector3* position, Kovan_Cutscene** cutscene) {
  Kovan_Cutscene* found = FirstInKeyOrder(
      m_xLoaded, [](Kovan_Cutscene& c) { return (c.GetFlags() & kKovanCutsceneStartPosition) != 0 && c.TakesCamera(); });
  if (found == nullptr) return false;
  if (position != nullptr) {
    *position = {};
    const Kovan_CutsceneActor* camera = found->GetCamera(0);
    if (camera != nullptr && !camera->Tracks().empty() && camera->Tracks()[0]) {
      *position = camera->Tracks()[0]->FirstPoint();
    }
  }
  if (cutscene != nullptr) *cutscene = found;
  return true;
}

bool Kovan_CutsceneManager::Rename(const char* oldName, const char* newName) {
  const uint32_t oldKey = Kovan_Hash_NameNoCase(oldName);
  const uint32_t newKey = Kovan_Hash_NameNoCase(newName);
  Kovan_Cutscene* cutscene = Find(oldKey);
  if (cutscene == nullptr || Find(newKey) != nullptr) return false;
  if (!m_xLoaded.ChangeKey(oldKey, newKey)) return false;
  m_xPlaying.ChangeKey(oldKey, newKey);
  m_xPendingStarts.ChangeKey(oldKey, newKey);
  m_xPendingStops.ChangeKey(oldKey, newKey);
  cutscene->SetName(newName);
  return true;
}

void Kovan_CutsceneManager::ResetVariants() {
  ForEachLoaded([](Kovan_Cutscene& c) { c.SetVariantMask(0xFFFFFFFFu); });
}

bool Kovan_CutsceneManager::AnyUsesLetterbox() {
  if (!Kovan_Cutscene_IsCameraActive()) return false;
  return AnyPlaying([](Kovan_Cutscene& c) { return c.UsesLetterbox(); });
}

void Kovan_CutsceneManager::DrawAllSubtitles() {
  if (!Kovan_Cutscene_IsCameraActive()) return;
  ForEachPlaying([](Kovan_Cutscene& c) { c.DrawSubtitles(); });
}

void Kovan_CutsceneManager::DrawOverlay() {
  if (AnyUsesLetterbox()) Kovan_Letterbox_Draw();
  ForEachPlaying([](Kovan_Cutscene& c) { c.DrawSubtitles(); });
}

void Kovan_CutsceneManager::DrawPlaying() {
  ForEachPlaying([](Kovan_Cutscene& c) { c.Draw(); });
}

void Kovan_CutsceneManager::NotifyCutsceneEntity(uint32_t nameHash) {
  Kovan_CutsceneServices& services = Kovan_Cutscene_Services();
  if (!services.IsServer() || Kovan_Cutscene_IsCameraActive()) return;
  const Kovan_Cutscene* cutscene = Find(nameHash);
  if (cutscene != nullptr) services.NotifyCutsceneEntity(cutscene->GetName().TextOrEmpty());
}
