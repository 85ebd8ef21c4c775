/*
 * Plays sound events as trees of nodes that end in voices. Play takes an instance from a pool, and
 * the instance takes root nodes that start samples or, for nested events, further nodes.
 * Kovan_SoundEvent_UpdateAll then moves every taken instance on: fades, range checks, delays,
 * modulation, and the next child of a sequence or loop. A count table keyed by group or name
 * limits how many instances run at once. All of it lives in one State, which Init must create
 * before anything can play.
 */
#include "engine/audio/events/Kovan_SoundEvent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/Kovan_AudioTime.h"
#include "engine/audio/Kovan_Mixer.h"
#include "engine/audio/Kovan_SoundManager.h"
#include "engine/audio/phonons/Kovan_Phonon.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"
#include "engine/core/containers/Kovan_IndexPool.h"

// When set, Play calls it for any source other than kKovanNoEntity, even if the chance roll then
// keeps the event silent.
Kovan_SoundEvent_HookFunction Kovan_SoundEvent_Hook = nullptr;

namespace {

// The node counts as playing for as long as it has a voice, even after that voice has finished.
constexpr uint32_t kNodeHold = 1;
// Set on nodes whose voice took the instance's position, so later moves are passed on to them.
constexpr uint32_t kNodePositional = 2;
// The node is updated and keeps its parent or instance alive; StopNode clears it.
constexpr uint32_t kNodeActive = 4;
// Stays set while the node goes on to other children, so one drawn duration covers the whole
// sequence or loop.
constexpr uint32_t kNodeDuration = 8;
// Belongs to the current sample and is cleared at each start on a child.
constexpr uint32_t kNodeCutOff = 16;
constexpr int32_t kCountBuckets = 32;
constexpr int32_t kMaxNodes = static_cast<int32_t>(kKovanSoundEventMaxChildren);

struct Instance;

// Volume and pitch each glide from their current value to a target. The timers start at zero, so
// the first update with time in it picks the first targets.
struct Modulation {
  float volume = 1.0f, pitch = 1.0f, targetVolume = 1.0f, targetPitch = 1.0f;
  float volumeTimer = 0.0f, pitchTimer = 0.0f, volumeRate = 0.0f, pitchRate = 0.0f;
  float baseVolume = 1.0f, basePitch = 1.0f;
};

// One step of a playing tree. It plays the child at childIndex of parent: a sample through its own
// voice, or a nested event through child nodes.
struct Node {
  Node* nextFree = nullptr;
  Kovan_SoundEvent* parent = nullptr;
  Instance* owner = nullptr;
  uint32_t flags = 0;
  float delayLeft = 0.0f, durationLeft = 0.0f, cutOffLeft = 0.0f;
  float volume = 1.0f, pitch = 1.0f;
  uint32_t childIndex = 0;
  // saved holds the values from before the parent's own were applied, which is where a loop starts
  // again.
  Kovan_SoundEvent_Params params, saved;
  // Owned by the node and deleted in StopNode.
  Modulation* modulation = nullptr;
  int32_t voice = -1;
  Node* children[kMaxNodes] = {};
  int32_t childCount = 0;
};

// One played event. running means its nodes are started and counted against the limit; playing is
// what callers are told, and it stays set for a range-gated loop that waits out of range.
struct Instance {
  uint8_t autoRelease = 1, playing = 0, running = 0, looping = 0, rangeGated = 0, positional = 0, fadingOut = 0;
  Kovan_Vector3 position;
  float volumeScale = 1.0f, pitchScale = 1.0f, fadeRate = 0.0f, range = 0.0f;
  // The key under which it was counted, kept so that DropCount hits the same entry.
  uint32_t key = 0;
  Kovan_SoundEvent* event = nullptr;
  const Kovan_Phonon* phonon = nullptr;
  Node* roots[kMaxNodes] = {};
  int32_t rootCount = 0;
  // A flat list of the nodes that hold voices at any depth, so volume, pitch and position changes
  // need not walk the tree.
  Node* voiceNodes[kMaxNodes] = {};
  int32_t voiceCount = 0;
  float startTime = 0.0f;
};

// An entry is either on the free list or in one bucket, so next serves both.
struct CountEntry {
  uint32_t key = 0;
  uint32_t count = 0;
  CountEntry* next = nullptr;
};

// The instance pool with its in-use list readable (its first `taken` entries).
class InstancePool : public Kovan_StrictIndexPool {
 public:
  using Kovan_StrictIndexPool::Kovan_StrictIndexPool;
  int32_t TakenAt(int32_t position) const { return m_piIndices[position]; }
};

// Allocated by the first Init and kept through shutdown, so initialised, not the pointer, tells
// whether the system is up.
struct State {
  bool initialised = false;
  Instance instances[kKovanSoundEventInstances];
  InstancePool* pool = nullptr;
  Node nodes[kKovanSoundEventNodes];
  Node* freeNodes = nullptr;
  CountEntry entries[kKovanSoundEventCountEntries];
  CountEntry* freeEntries = nullptr;
  CountEntry* buckets[kCountBuckets] = {};
  // True during an update in which the mixer's volumes changed, which makes nodes send their
  // levels again.
  bool refresh = false;
};

State* g_pxState = nullptr;

// Needs g_pxState to be set; entry points test it before they come here.
State& S() { return *g_pxState; }

// ------------------------------------------------------------------- count table

void ResetCountTable() {
  S().freeEntries = nullptr;
  for (CountEntry& entry : S().entries) {
    entry = CountEntry{0, 0, S().freeEntries};
    S().freeEntries = &entry;
  }
  std::fill(std::begin(S().buckets), std::end(S().buckets), nullptr);
}

CountEntry* FindCount(uint32_t key) {
  // The mask works as a remainder because the bucket count is a power of two: key 69 goes to
  // bucket 5.
  for (CountEntry* entry = S().buckets[key & (kCountBuckets - 1)]; entry != nullptr; entry = entry->next) {
    if (entry->key == key) return entry;
  }
  return nullptr;
}

uint32_t RunningCount(uint32_t key) {
  const CountEntry* entry = FindCount(key);
  return entry != nullptr ? entry->count : 0;
}

// False when the key is new and every entry is taken.
bool CanCount(uint32_t key) { return FindCount(key) != nullptr || S().freeEntries != nullptr; }

// Callers test CanCount first, since with no entry free this counts nothing.
void AddCount(uint32_t key) {
  CountEntry* entry = FindCount(key);
  if (entry == nullptr) {
    entry = S().freeEntries;
    if (entry == nullptr) return;
    S().freeEntries = entry->next;
    CountEntry*& bucket = S().buckets[key & (kCountBuckets - 1)];
    *entry = CountEntry{key, 0, bucket};
    bucket = entry;
  }
  ++entry->count;
}

void DropCount(uint32_t key) {
  // Follows the pointer that leads to each entry, so unlinking works the same at the head of a
  // bucket and further in.
  CountEntry** link = &S().buckets[key & (kCountBuckets - 1)];
  while (*link != nullptr && (*link)->key != key) link = &(*link)->next;
  CountEntry* entry = *link;
  // The entry goes back to the free list at zero, which makes room for another key.
  if (entry == nullptr || --entry->count > 0) return;
  *link = entry->next;
  entry->next = S().freeEntries;
  S().freeEntries = entry;
}

// -------------------------------------------------------------------------- nodes

Node* TakeNode() {
  Node* node = S().freeNodes;
  if (node == nullptr) return nullptr;
  // The link must be read before the reset below wipes it.
  S().freeNodes = node->nextFree;
  *node = Node{};
  return node;
}

void RemoveVoiceNode(Instance* owner, Node* node) {
  if (owner == nullptr) return;
  for (int32_t i = 0; i < owner->voiceCount; ++i) {
    if (owner->voiceNodes[i] != node) continue;
    // The last node fills the gap, so order is not kept: removing A from A, B, C leaves C, B.
    owner->voiceNodes[i] = owner->voiceNodes[--owner->voiceCount];
    owner->voiceNodes[owner->voiceCount] = nullptr;
    return;
  }
}

void GiveNode(Node* node);

// Ends what the node plays but keeps the node itself, so FinishNode can start it again. The
// children go back to the pool, and through GiveNode their own children do too.
void StopNode(Node* node) {
  for (int32_t i = 0; i < node->childCount; ++i) GiveNode(node->children[i]);
  node->childCount = 0;
  if (node->voice != -1) {
    // The zone belongs to the phonon, which may go while the voice plays out.
    if (Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(node->voice)) voice->SetMuteZone(nullptr);
    Kovan_Sound_StopVoice(&node->voice);
    RemoveVoiceNode(node->owner, node);
  }
  node->flags &= ~kNodeActive;
  delete node->modulation;
  node->modulation = nullptr;
}

void GiveNode(Node* node) {
  if (node == nullptr) return;
  StopNode(node);
  node->nextFree = S().freeNodes;
  S().freeNodes = node;
}

float CategoryVolume(const Kovan_SoundEvent_Params& params) {
  return Kovan_Mixer_GetCategoryVolume(params.m_pxCategory);
}

void SendLevel(Node* node) {
  if (Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(node->voice)) {
    // An instance scale of 0.5, a node volume of 0.8 and a category volume of 0.5 send 0.2.
    voice->SetVolume(node->owner->volumeScale * node->volume * CategoryVolume(node->params));
  }
}

void SendPitch(Node* node) {
  // The mixer category has no part in pitch, so a change of mixer volumes does not call for this.
  if (Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(node->voice)) voice->SetPitch(node->owner->pitchScale * node->pitch);
}

bool ChancePasses(uint8_t chance) {
  // A certain event draws no random number. Otherwise the roll is 1..100: a chance of 30 passes on
  // 1..30, and 0 does not pass at all.
  if (chance == 100) return true;
  const uint32_t r = Kovan_Random_Global().Next();
  return chance >= (r % 100) + 1;
}

bool IsThreeDimensional(int32_t mode) { return mode >= 0 && mode <= 2; }

void StartNodeOnChild(Node* node, Kovan_SoundEvent* parent, Instance* owner, uint32_t childIndex, bool restart);

// A phonon's voices fade by its box or by its own distances, never by the event's.
void SetAttenuation(const Node* node, Kovan_SoundVoice* voice) {
  const Kovan_Phonon* phonon = node->owner->phonon;
  if (phonon == nullptr) {
    voice->SetDistanceParams(node->parent->m_fMinDistance, node->parent->m_fMaxDistance);
  } else if ((phonon->m_uFlags & kKovanPhononBox) != 0) {
    voice->SetBox(phonon->m_xInner, phonon->m_xOuter, phonon->BoxOrientation());
  } else {
    voice->SetDistanceParams(phonon->m_fMinDistance, phonon->m_fMaxDistance);
  }
}

// Copies the settings onto a new voice before it may start. Each optional treatment needs the
// consent of both the parameters and the mixer category.
void SetUpVoice(Node* node, Kovan_SoundVoice* voice, const Kovan_SoundEvent_Params& p, int32_t mode) {
  const Kovan_MixerCategory* category = p.m_pxCategory;
  voice->SetVolume(node->owner->volumeScale * p.m_fVolume * CategoryVolume(p));
  voice->SetPitch(node->owner->pitchScale * p.m_fPitch);
  voice->SetPausable(Kovan_Mixer_IsRealTime(category) ? 0 : 1);
  voice->SetReverbSend(p.m_bAllowReverb && Kovan_Mixer_AllowsReverbSend(category));
  voice->SetDistanceFilter(p.m_bAllowDistance && Kovan_Mixer_AllowsDistanceFilter(category) &&
                           IsThreeDimensional(mode));
  voice->SetDoppler(p.m_bAllowDoppler && Kovan_Mixer_AllowsDoppler(category));
  voice->SetOcclusionFilter(p.m_bAllowOcclusion && Kovan_Mixer_AllowsOcclusionFilter(category) &&
                            IsThreeDimensional(mode));
  voice->SetEffectChain(p.m_bAllowEffectChain && Kovan_Mixer_AllowsEffectChain(category));
  // Without a given position, or in modes 3 and 4, the node gets no positional flag and does not
  // follow SetPosition.
  if (IsThreeDimensional(mode) && node->owner->positional) {
    node->flags |= kNodePositional;
    voice->SetPosition(node->owner->position);
    SetAttenuation(node, voice);
  }
  switch (mode) {
    case 0:
    case 1:
      voice->m_bPositional = 1;
      voice->m_ePanningMode = Kovan_PanningMode::kByPosition;
      voice->m_bNearFill = mode == 1 ? 1 : 0;
      break;
    case 2:
      voice->m_bPositional = 1;
      voice->m_ePanningMode = Kovan_PanningMode::kFrontPair;
      break;
    case 3:
      voice->m_bPositional = 0;
      if (p.m_bPanSet) {
        voice->m_ePanningMode = Kovan_PanningMode::kFixedPan;
        // Maps 0..1 to -1..1: 0.5 is the middle and 0.25 becomes -0.5.
        voice->SetPan({2.0f * p.m_fPanX - 1.0f, 2.0f * p.m_fPanY - 1.0f});
      } else {
        voice->m_ePanningMode = Kovan_PanningMode::kFrontPair;
      }
      break;
    case 4: {
      voice->m_bPositional = 1;
      voice->m_ePanningMode = Kovan_PanningMode::kFixedPan;
      // A random direction on the unit circle, drawn once per voice; an angle of 0 gives the pan
      // (0, 1).
      const float angle = Kovan_Random_FloatInRange(0.0f, 2.0f * std::numbers::pi_v<float>);
      voice->SetPan({std::sin(angle), std::cos(angle)});
      break;
    }
    default:
      break;
  }
  voice->SetOutput(Kovan_Mixer_GetCategoryNameHash(category));
  const Kovan_Phonon* phonon = node->owner->phonon;
  if (phonon != nullptr && (phonon->m_uFlags & kKovanPhononMuteZone) != 0) {
    voice->SetMuteWhenInside((phonon->m_uFlags & kKovanPhononMuteInside) != 0 ? 1 : 0);
    // The voice is given the address inside the phonon, which is why StopNode takes it away again.
    voice->SetMuteZone(&phonon->m_xMuteZone);
  }
}

void StartSample(Node* node, Kovan_SoundSample* sample) {
  // Works on a copy, so the sample's own values do not carry over to the next child of a sequence.
  Kovan_SoundEvent_Params p = node->params;
  sample->Apply(p);
  if (sample->m_fCutOff != 0.0f) {
    node->cutOffLeft = sample->m_fCutOff;
    node->flags |= kNodeCutOff;
  }
  if (node->parent->m_iType == static_cast<int32_t>(Kovan_SoundEventType::kModulated)) {
    // Current and target begin equal at the sample's starting values. The sample's own volume and
    // pitch are kept as the base that later targets are multiplied by.
    node->modulation = new Modulation{p.m_fVolume, p.m_fPitch, p.m_fVolume, p.m_fPitch, 0, 0, 0, 0,
                                      sample->m_fVolume, sample->m_fPitch};
  }
  const int32_t mode = node->parent->m_iPositionMode;
  // Worked out ahead of SetUpVoice because the voice must be told at creation whether it will use
  // a filter.
  const bool filtered = IsThreeDimensional(mode) &&
                        ((p.m_bAllowDistance && Kovan_Mixer_AllowsDistanceFilter(p.m_pxCategory)) ||
                         (p.m_bAllowOcclusion && Kovan_Mixer_AllowsOcclusionFilter(p.m_pxCategory)));
  node->voice = Kovan_Sound_CreateVoice(sample->m_uWaveHash, filtered, false, p.m_uEffectChainHash);
  Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(node->voice);
  // Without a voice the node stays inactive, so updates pass it by and it does not keep the
  // instance playing.
  if (voice == nullptr) return;
  if (sample->m_bHold) node->flags |= kNodeHold;
  node->delayLeft = p.m_fDelay;
  node->volume = p.m_fVolume;
  node->pitch = p.m_fPitch;
  SetUpVoice(node, voice, p, mode);
  // A delayed voice is set up now but left silent; UpdateNode starts it when the delay has run
  // out.
  if (node->delayLeft == 0.0f) voice->Play();
  node->flags |= kNodeActive;
  Instance* owner = node->owner;
  if (owner->voiceCount < kMaxNodes) owner->voiceNodes[owner->voiceCount++] = node;
}

void StartChildren(Node* node, Kovan_SoundEvent* container) {
  // A nested event rolls its own chance, apart from the roll made for the event that was played.
  if (!ChancePasses(container->m_uChance)) return;
  if (container->IsAllType()) {
    const auto count = std::min<size_t>(container->m_apxChildren.size(), kMaxNodes);
    for (size_t i = 0; i < count; ++i) {
      Node* child = TakeNode();
      if (child == nullptr) continue;
      node->children[node->childCount++] = child;
      StartNodeOnChild(child, container, node->owner, static_cast<uint32_t>(i), true);
    }
    return;
  }
  const int32_t index = container->SelectChild();
  if (index < 0) return;
  Node* child = TakeNode();
  if (child == nullptr) return;
  // The chosen child starts from the parameters gathered so far, so nested events build on each
  // other.
  child->params = node->params;
  node->children[node->childCount++] = child;
  StartNodeOnChild(child, container, node->owner, static_cast<uint32_t>(index), true);
}

// Points the node at one child and starts it. With restart the parent's values are applied afresh
// and the earlier ones saved; a sequence moving on passes false and keeps what it has.
void StartNodeOnChild(Node* node, Kovan_SoundEvent* parent, Instance* owner, uint32_t childIndex, bool restart) {
  node->parent = parent;
  node->owner = owner;
  node->childIndex = childIndex;
  // Drawn once for the node's life: a later start on another child finds the flag set and goes on
  // with the time left.
  if ((node->flags & kNodeDuration) == 0 && parent->m_fDurationMax != 0.0f) {
    node->flags |= kNodeDuration;
    node->durationLeft = Kovan_Random_FloatInRange(parent->m_fDurationMin, parent->m_fDurationMax);
  }
  node->flags &= ~kNodeCutOff;
  if (restart) {
    node->saved = node->params;
    parent->Apply(node->params);
  }
  if (childIndex >= parent->m_apxChildren.size()) return;
  Kovan_SoundNode* child = parent->m_apxChildren[childIndex];
  if (child->IsSample()) {
    StartSample(node, static_cast<Kovan_SoundSample*>(child));
    return;
  }
  StartChildren(node, static_cast<Kovan_SoundEvent*>(child));
  // Set even when no child started. The next update then finds nothing playing and goes to
  // FinishNode, so a failed chance inside a sequence moves on to the next child.
  node->flags |= kNodeActive;
}

// ----------------------------------------------------------------------- updating

float Delta(const Kovan_SoundEvent_Params& params, const Kovan_AudioTimes& times) {
  // Chooses the clock for delays and modulation. Durations, cut-offs and fades use the real delta
  // directly.
  return Kovan_Mixer_IsRealTime(params.m_pxCategory) ? times.realDelta : times.gameDelta;
}

// One modulated value; true when the voice needs it re-sent.
bool Modulate(float& current, float& target, float& timer, float& rate, float min, float max, float base,
              float saved, const float* settings, float dt) {
  // Taken before the step, so the update that reaches the target is still sent to the voice.
  const bool differed = current != target;
  timer -= dt;
  if (timer >= 0.0f) {
    // The sign of the rate tells which side the target is on, so the step cannot run past it.
    current = rate >= 0.0f ? std::min(current + rate * dt, target) : std::max(current + rate * dt, target);
    return differed;
  }
  current = target;
  target = Kovan_Random_FloatInRange(min, max) * base * saved;
  timer = Kovan_Random_FloatInRange(settings[0], settings[1]);
  // The glide takes a share of the interval. With 2 s and a share of 0.5, going from 0.4 to 0.8
  // takes 1 s at a rate of 0.4, and the value then rests for 1 s.
  const float glide = Kovan_Random_FloatInRange(settings[2], settings[3]) * timer;
  // Jumps at once, which also avoids a division by zero. The old rate may stay, since with current
  // equal to target the limits above hold the value.
  if (glide <= 0.0f) {
    current = target;
    return true;
  }
  rate = (target - current) / glide;
  return differed;
}

void UpdateModulation(Node* node, bool refresh, float dt) {
  Modulation* m = node->modulation;
  const Kovan_SoundEvent* parent = node->parent;
  const float* settings = parent->m_pxModulation->m_afValues;
  const float volumeSettings[4] = {settings[0], settings[1], settings[2], settings[3]};
  // Volume and pitch share the interval range in the first two settings but have their own glide
  // shares.
  const float pitchSettings[4] = {settings[0], settings[1], settings[4], settings[5]};
  // The saved volume is from before the event's own values were applied; the event's range comes
  // in here through the minimum and maximum.
  const bool volumeMoved = Modulate(m->volume, m->targetVolume, m->volumeTimer, m->volumeRate, parent->m_fVolumeMin,
                                    parent->m_fVolumeMax, m->baseVolume, node->saved.m_fVolume, volumeSettings, dt);
  const bool pitchMoved = Modulate(m->pitch, m->targetPitch, m->pitchTimer, m->pitchRate, parent->m_fPitchMin,
                                   parent->m_fPitchMax, m->basePitch, node->saved.m_fPitch, pitchSettings, dt);
  node->volume = m->volume;
  node->pitch = m->pitch;
  // A refresh concerns the level alone, because pitch does not depend on the mixer.
  if (refresh || volumeMoved) SendLevel(node);
  if (pitchMoved) SendPitch(node);
}

void SendNodeLevel(Node* node, bool refresh, float dt) {
  if (node->parent != nullptr && node->parent->m_iType == static_cast<int32_t>(Kovan_SoundEventType::kModulated)) {
    if (node->voice == -1) return;
    // Without its state or the event's settings a modulated node cannot be updated, so it is
    // stopped.
    if (node->modulation == nullptr || node->parent->m_pxModulation == nullptr) {
      StopNode(node);
      return;
    }
    UpdateModulation(node, refresh, dt);
    return;
  }
  if (refresh) SendLevel(node);
}

bool NodePlays(const Node* node) {
  if (node->childCount > 0) {
    for (int32_t i = 0; i < node->childCount; ++i) {
      // Looking one level down is enough: UpdateNode updates the children first, so their flags
      // already tell how their own subtrees stand.
      if ((node->children[i]->flags & kNodeActive) != 0) return true;
    }
    return false;
  }
  if (node->voice == -1) return false;
  if ((node->flags & kNodeHold) != 0) return true;
  const Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(node->voice);
  return voice != nullptr && voice->IsPlaying();
}

// Decides what follows when a node's sound ends: the next child of a sequence, another lap of a
// loop, or nothing. In the last case the node stays inactive.
void FinishNode(Node* node) {
  StopNode(node);
  Kovan_SoundEvent* parent = node->parent;
  const bool sequence = parent->m_iType == static_cast<int32_t>(Kovan_SoundEventType::kSequence);
  if (sequence && node->childIndex + 1 < parent->m_apxChildren.size()) {
    // The same node is used again, with its parameters kept as they are.
    StartNodeOnChild(node, parent, node->owner, node->childIndex + 1, false);
    return;
  }
  if ((parent->m_uFlags & kKovanSoundEventLoop) == 0) return;
  // Goes back to the values from before the parent's were applied; otherwise they would be applied
  // on top of themselves at every lap.
  node->params = node->saved;
  // In an all-type event each node repeats its own child, while other types choose anew.
  const int32_t index = parent->IsAllType() ? static_cast<int32_t>(node->childIndex) : parent->SelectChild();
  if (index >= 0) StartNodeOnChild(node, parent, node->owner, static_cast<uint32_t>(index), true);
}

void UpdateNode(Node* node, bool refresh, const Kovan_AudioTimes& times) {
  for (int32_t i = 0; i < node->childCount; ++i) {
    if ((node->children[i]->flags & kNodeActive) != 0) UpdateNode(node->children[i], refresh, times);
  }
  if ((node->flags & kNodeDuration) != 0) {
    node->durationLeft -= times.realDelta;
    if (node->durationLeft <= 0.0f) {
      // A spent duration ends the node for good, loop or not, unlike a cut-off, which goes on to
      // FinishNode.
      StopNode(node);
      return;
    }
  }
  if (node->delayLeft > 0.0f) {
    node->delayLeft -= Delta(node->params, times);
    if (node->delayLeft <= 0.0f) {
      node->delayLeft = 0.0f;
      // The level is sent just before the start because refreshes that came during the delay were
      // not passed on.
      SendNodeLevel(node, true, Delta(node->params, times));
      if (Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(node->voice)) voice->Play();
    }
    // Leaving here means the cut-off time does not run during the delay.
    return;
  }
  bool cutOff = false;
  if ((node->flags & kNodeCutOff) != 0) {
    node->cutOffLeft -= times.realDelta;
    cutOff = node->cutOffLeft <= 0.0f;
  }
  if (!cutOff && NodePlays(node)) {
    SendNodeLevel(node, refresh, Delta(node->params, times));
    return;
  }
  FinishNode(node);
}

// ---------------------------------------------------------------------- instances

uint32_t KeyOf(const Kovan_SoundEvent* event) { return event->m_uGroupHash != 0 ? event->m_uGroupHash : event->m_uNameHash; }

uint32_t LimitOf(const Kovan_SoundEvent* event) {
  // A result of 0 means no limit, and callers test for it.
  return event->m_uLimit != 0 ? event->m_uLimit : Kovan_SoundEvent_GetDefaultLimit();
}

// Leaves the event, position and key in place, so RangeCheck can start the same instance again
// later.
void StopNodes(Instance& instance) {
  for (int32_t i = 0; i < instance.rootCount; ++i) GiveNode(instance.roots[i]);
  instance.rootCount = 0;
  // Matches the AddCount in StartNodes, so an instance that is not running does not lower the
  // count twice.
  if (instance.running) DropCount(instance.key);
  instance.running = 0;
}

// Callers must have checked CanCount. The instance is counted even when no child is chosen or no
// node is free.
void StartNodes(Instance& instance) {
  Kovan_SoundEvent* event = instance.event;
  instance.running = 1;
  AddCount(instance.key);
  // StealOldest compares this time.
  instance.startTime = Kovan_AudioTime_Get().realTotal;
  if (event->IsAllType()) {
    const auto count = std::min<size_t>(event->m_apxChildren.size(), kMaxNodes);
    for (size_t i = 0; i < count; ++i) {
      Node* node = TakeNode();
      if (node == nullptr) continue;
      instance.roots[instance.rootCount++] = node;
      StartNodeOnChild(node, event, &instance, static_cast<uint32_t>(i), true);
    }
    return;
  }
  const int32_t index = event->SelectChild();
  if (index < 0) return;
  Node* node = TakeNode();
  if (node == nullptr) return;
  instance.roots[instance.rootCount++] = node;
  StartNodeOnChild(node, event, &instance, static_cast<uint32_t>(index), true);
}

void ClearInstance(Instance& instance) {
  // Must come before the reset, which would lose the nodes and the key needed to give them back.
  StopNodes(instance);
  const uint8_t autoRelease = instance.autoRelease;
  instance = Instance{};
  // Kept because it tells whether a caller still holds the slot, not what the slot plays.
  instance.autoRelease = autoRelease;
}

bool AnyListenerCloser(const Kovan_Vector3& position, float range) {
  for (int32_t i = 0; i < Kovan_AudioListener_GetCount(); ++i) {
    if (!Kovan_Audio_IsListenerActive(i)) continue;
    Kovan_Vector3 listener;
    Kovan_Audio_GetListenerPosition(i, &listener, nullptr);
    const Kovan_Vector3 d = {position.x - listener.x, position.y - listener.y, position.z - listener.z};
    // Compares squares, which spares a square root. A distance equal to the range counts as
    // outside.
    if (d.LengthSquared() < range * range) return true;
  }
  return false;
}

// Starts and stops a gated loop as listeners come and go.
void RangeCheck(Instance& instance) {
  const bool inRange = instance.range >= kKovanSoundEventUnlimitedRange || AnyListenerCloser(instance.position, instance.range);
  if (instance.running && !inRange) {
    StopNodes(instance);
    return;
  }
  if (instance.running || !inRange) return;
  const uint32_t limit = LimitOf(instance.event);
  // At the limit a gated loop steals nothing; it waits and tries again at the next update.
  if (limit != 0 && RunningCount(instance.key) >= limit) return;
  if (CanCount(instance.key)) StartNodes(instance);
}

void StealOldest(uint32_t key) {
  const float now = Kovan_AudioTime_Get().realTotal;
  Instance* oldest = nullptr;
  for (Instance& instance : S().instances) {
    // Skips instances that began at this very time, so sounds started together do not cut each
    // other off.
    if (instance.key != key || !instance.running || instance.startTime >= now) continue;
    if (oldest == nullptr || instance.startTime < oldest->startTime) oldest = &instance;
  }
  // Stops the nodes but keeps the slot. The next update frees it if nobody holds it, and a gated
  // loop may start again once there is room.
  if (oldest != nullptr) StopNodes(*oldest);
}

void StartInstance(Instance& instance, Kovan_SoundEvent* event, const Kovan_Vector3* position, float volumeScale) {
  instance.event = event;
  instance.looping = event->m_bLooping;
  instance.range = event->m_fAudibleRange;
  instance.key = KeyOf(event);
  if (position != nullptr) {
    instance.position = *position;
    instance.positional = 1;
  }
  instance.volumeScale = volumeScale;
  instance.playing = 1;
  // Reads the phonon, so RestartForPhonon must set that field before it calls here. A phonon's
  // loop is not gated by range.
  instance.rangeGated = instance.looping && instance.positional && instance.phonon == nullptr ? 1 : 0;
  if (instance.rangeGated) {
    RangeCheck(instance);
  } else {
    StartNodes(instance);
  }
}

Instance* Find(int32_t handle) {
  // A handle is the pool index itself. Stop and Release write -1 over the caller's copy, so it
  // does not go on to control the next sound in that slot.
  if (g_pxState == nullptr || !S().initialised || handle < 0 || handle >= kKovanSoundEventInstances) return nullptr;
  return &S().instances[handle];
}

bool UpdateInstance(Instance& instance, const Kovan_AudioTimes& times) {
  if (instance.fadingOut) {
    // Stop set the rate from the volume at that moment: 0.8 over 2 s gives 0.4 per second.
    instance.volumeScale -= instance.fadeRate * times.realDelta;
    if (instance.volumeScale <= 0.0f) {
      ClearInstance(instance);
      // Stop has also set autoRelease, so the caller frees the slot on this result.
      return false;
    }
    for (int32_t i = 0; i < instance.voiceCount; ++i) SendLevel(instance.voiceNodes[i]);
  }
  bool playing = false;
  if (instance.rangeGated) {
    RangeCheck(instance);
    // A gated loop counts as playing while out of range, or its slot could be freed before a
    // listener comes back.
    playing = true;
  }
  if (instance.running) {
    bool anyActive = false;
    for (int32_t i = 0; i < instance.rootCount; ++i) {
      Node* root = instance.roots[i];
      if ((root->flags & kNodeActive) != 0) UpdateNode(root, S().refresh, times);
      // The flag is read again because the update may just have ended the node.
      anyActive = anyActive || (root->flags & kNodeActive) != 0;
    }
    playing = playing || anyActive;
  }
  instance.playing = playing ? 1 : 0;
  return playing;
}

void FreeIndex(int32_t index) {
  // Clearing first means whoever takes the index next finds nothing left of the old sound.
  ClearInstance(S().instances[index]);
  S().pool->Release(index);
}

}  // namespace

void Kovan_SoundEvent_Init() {
  if (g_pxState == nullptr) g_pxState = new State();
  if (S().initialised) return;
  for (Instance& instance : S().instances) instance = Instance{};
  S().freeNodes = nullptr;
  // Runs backwards so that the free list hands out node 0 first.
  for (int32_t i = kKovanSoundEventNodes - 1; i >= 0; --i) {
    S().nodes[i] = Node{};
    S().nodes[i].nextFree = S().freeNodes;
    S().freeNodes = &S().nodes[i];
  }
  // The pool may be null after a failed allocation, so its users test it.
  S().pool = new (std::nothrow) InstancePool(kKovanSoundEventInstances);
  ResetCountTable();
  S().initialised = true;
}

void Kovan_SoundEvent_Play(Kovan_SoundEvent* event, int32_t* handle, const Kovan_Vector3* position,
                           float volumeScale, uint32_t sourceGuid) {
  // Written first, so every early return leaves the caller with -1.
  if (handle != nullptr) *handle = -1;
  if (event == nullptr || g_pxState == nullptr || !S().initialised) return;
  // A loop without a handle could not be stopped by anyone, so it is refused.
  if (event->m_bLooping && handle == nullptr) return;
  const bool passed = ChancePasses(event->m_uChance);
  if (Kovan_SoundEvent_Hook != nullptr && sourceGuid != kKovanNoEntity) {
    Kovan_SoundEvent_Hook(sourceGuid, position, event->m_uAiStimulus, event->m_fMaxDistance);
  }
  if (!passed) return;
  const uint32_t key = KeyOf(event);
  // RangeCheck makes the range, limit and count tests for a gated loop, now and at each update, so
  // they are skipped here.
  const bool gated = event->m_bLooping && position != nullptr;
  if (!gated) {
    if (position != nullptr && event->m_fAudibleRange < kKovanSoundEventUnlimitedRange &&
        !AnyListenerCloser(*position, event->m_fAudibleRange)) {
      return;
    }
    const uint32_t limit = LimitOf(event);
    // A new sound at the limit takes the place of the oldest one rather than being refused.
    if (limit != 0 && RunningCount(key) >= limit) StealOldest(key);
    // The count table has room for 64 distinct keys; a 65th is refused, not overrun.
    if (!CanCount(key)) return;
  }
  int32_t index = -1;
  if (S().pool == nullptr || !S().pool->Take(&index)) return;
  if (handle != nullptr) *handle = index;
  Instance& instance = S().instances[index];
  // With no handle given, the update frees the slot as soon as the sound ends.
  instance.autoRelease = handle == nullptr ? 1 : 0;
  StartInstance(instance, event, position, volumeScale);
}

int32_t Kovan_SoundEvent_Stop(int32_t* handle, float fadeTime) {
  if (handle == nullptr || *handle == -1) return -1;
  Instance* instance = Find(*handle);
  if (instance != nullptr) {
    instance->autoRelease = 1;
    if (fadeTime > 0.0f) {
      // The caller loses the handle at once, while the sound fades over later updates. A volume
      // already at 0 gives a rate of 0 and is cleared at the next update.
      instance->fadingOut = 1;
      instance->fadeRate = instance->volumeScale / fadeTime;
    } else {
      FreeIndex(*handle);
    }
  }
  *handle = -1;
  return 0;
}

int32_t Kovan_SoundEvent_ReserveHandle(const Kovan_Phonon* phonon) {
  if (phonon == nullptr || phonon->m_pxEvent == nullptr || g_pxState == nullptr || !S().initialised) return -1;
  int32_t index = -1;
  if (S().pool == nullptr || !S().pool->Take(&index)) return -1;
  // Holds the slot for the phonon: nothing plays yet, and the update would otherwise free it.
  S().instances[index].autoRelease = 0;
  return index;
}

void Kovan_SoundEvent_RestartForPhonon(int32_t handle, const Kovan_Phonon* phonon) {
  Instance* instance = Find(handle);
  if (instance == nullptr || phonon == nullptr || phonon->m_pxEvent == nullptr) return;
  Kovan_SoundEvent* event = phonon->m_pxEvent;
  if (!ChancePasses(event->m_uChance)) return;
  const uint32_t key = KeyOf(event);
  const uint32_t limit = LimitOf(event);
  // Its own running instance leaves the count as it stops, so it may start again.
  const uint32_t others = RunningCount(key) - (instance->running && instance->key == key ? 1 : 0);
  // Tested before anything is cleared, so a refused restart leaves the present sound playing.
  if ((limit != 0 && others >= limit) || !CanCount(key)) return;
  ClearInstance(*instance);
  // Set after the clear, which would wipe it, and before the start, which reads it for range
  // gating and attenuation.
  instance->phonon = phonon;
  StartInstance(*instance, event, &phonon->m_xPosition, 1.0f);
}

void Kovan_SoundEvent_Release(int32_t* handle) {
  if (handle == nullptr || *handle == -1) return;
  if (Instance* instance = Find(*handle)) {
    // A loop would not end by itself, so it is stopped now. Other sounds play out, and an update
    // frees the slot afterwards.
    if (instance->looping) ClearInstance(*instance);
    instance->autoRelease = 1;
  }
  *handle = -1;
}

bool Kovan_SoundEvent_IsPlaying(int32_t handle) {
  const Instance* instance = Find(handle);
  // Stays true for a range-gated loop that is silent because no listener is near.
  return instance != nullptr && instance->playing;
}

bool Kovan_SoundEvent_IsLooping(int32_t handle) {
  const Instance* instance = Find(handle);
  return instance != nullptr && instance->looping;
}

void Kovan_SoundEvent_SetPosition(int32_t handle, const Kovan_Vector3& position) {
  Instance* instance = Find(handle);
  if (instance == nullptr) return;
  // Stored even when there are no voices, since the range check and later starts read it.
  instance->position = position;
  for (int32_t i = 0; i < instance->voiceCount; ++i) {
    Node* node = instance->voiceNodes[i];
    if ((node->flags & kNodePositional) == 0) continue;
    if (Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(node->voice)) voice->SetPosition(position);
  }
}

void Kovan_SoundEvent_SetVolume(int32_t handle, float scale) {
  Instance* instance = Find(handle);
  if (instance == nullptr) return;
  instance->volumeScale = scale;
  for (int32_t i = 0; i < instance->voiceCount; ++i) SendLevel(instance->voiceNodes[i]);
}

float Kovan_SoundEvent_GetVolume(int32_t handle) {
  const Instance* instance = Find(handle);
  return instance != nullptr ? instance->volumeScale : 1.0f;
}

void Kovan_SoundEvent_SetPitch(int32_t handle, float scale) {
  Instance* instance = Find(handle);
  if (instance == nullptr) return;
  instance->pitchScale = scale;
  for (int32_t i = 0; i < instance->voiceCount; ++i) SendPitch(instance->voiceNodes[i]);
}

float Kovan_SoundEvent_GetPitch(int32_t handle) {
  const Instance* instance = Find(handle);
  return instance != nullptr ? instance->pitchScale : 1.0f;
}

void Kovan_SoundEvent_UpdateAll() {
  if (g_pxState == nullptr || !S().initialised || S().pool == nullptr) return;
  // Asked once per update, so every instance sees the same answer.
  S().refresh = Kovan_Mixer_VolumesChanged();
  const Kovan_AudioTimes times = Kovan_AudioTime_Get();
  // Goes from the end because FreeIndex takes entries out of the in-use list during the walk.
  for (int32_t position = S().pool->TakenCount() - 1; position >= 0; --position) {
    const int32_t index = S().pool->TakenAt(position);
    Instance& instance = S().instances[index];
    const bool playing = UpdateInstance(instance, times);
    // A finished sound whose handle is still held keeps its slot until the caller lets go of it.
    if (!playing && instance.autoRelease) FreeIndex(index);
  }
  S().refresh = false;
}

// Ends the sounds nobody holds; instances with a handle go on.
void Kovan_SoundEvent_StopAll() {
  if (g_pxState == nullptr || !S().initialised || S().pool == nullptr) return;
  for (int32_t position = S().pool->TakenCount() - 1; position >= 0; --position) {
    const int32_t index = S().pool->TakenAt(position);
    if (S().instances[index].autoRelease) FreeIndex(index);
  }
}

void Kovan_SoundEvent_Shutdown() {
  if (g_pxState == nullptr || !S().initialised) return;
  Kovan_SoundEvent_StopAll();
  // Also ends the held instances that StopAll leaves. This comes before the count table is reset,
  // because stopping them still lowers their counts.
  for (Instance& instance : S().instances) ClearInstance(instance);
  delete S().pool;
  S().pool = nullptr;
  ResetCountTable();
  Kovan_SoundEvent_ReleaseStores();
  S().initialised = false;
}

// Drops the voice ids without stopping the voices. Nodes that were playing then count as finished
// at the next update, and loops among them ask for new voices.
void Kovan_SoundEvent_ForgetVoices() {
  if (g_pxState == nullptr) return;
  for (Node& node : S().nodes) node.voice = -1;
  for (Instance& instance : S().instances) {
    std::fill(std::begin(instance.voiceNodes), std::end(instance.voiceNodes), nullptr);
    instance.voiceCount = 0;
  }
}

int32_t Kovan_SoundEvent_GetTakenCount() {
  return g_pxState != nullptr && S().pool != nullptr ? S().pool->TakenCount() : 0;
}

int32_t Kovan_SoundEvent_GetVoiceCount(int32_t handle) {
  const Instance* instance = Find(handle);
  return instance != nullptr ? instance->voiceCount : 0;
}

int32_t Kovan_SoundEvent_GetFreeNodeCount() {
  int32_t count = 0;
  if (g_pxState == nullptr) return 0;
  // Walks the whole free list, so the cost grows with the number of free nodes.
  for (const Node* node = S().freeNodes; node != nullptr; node = node->nextFree) ++count;
  return count;
}

int32_t Kovan_SoundEvent_GetFirstVoice(int32_t handle) {
  const Instance* instance = Find(handle);
  // Which voice is first can change, because removing a node moves the last one into its place.
  return instance != nullptr && instance->voiceCount > 0 ? instance->voiceNodes[0]->voice : -1;
}
