/*
 * Turns contacts into effects kept in a hashed table of object pairs. Physics reports and ray hits
 * reach HandleContact, which normalises the key, finds or records the pair, and starts, updates or
 * stops its effect through the impact or the glancing path. Each touch gives the pair an expiry
 * and lowers one shared sweep time, so Update walks the table only when some pair is due. The host
 * turns active effects into message entries; the other machines apply those to the same table and
 * stop what a fresh message leaves out. All state sits in one System object, and pairs own their
 * effects.
 */
#include "engine/fx/Kovan_CollisionFX_System.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/containers/Kovan_BlockPool.h"
#include "engine/fx/Kovan_FXNetCodec.h"
#include "engine/physics/dynamics/Kovan_Physics_CollisionFX_Report.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

// Must stay a power of two, because the mask below replaces a modulo.
constexpr uint32_t kBucketCount = 16;
constexpr uint32_t kBucketMask = kBucketCount - 1;
constexpr uint32_t kPairsPerBlock = 16;
// Later than any game time in use, so a sweep time of this value means that nothing is due.
constexpr float kNever = 1e30f;
// Seconds a glancing pair without an effect is remembered between contacts.
constexpr float kUntouchedLinger = 2.0f;
constexpr float kRemoteLinger = 1.0f;
constexpr float kMostMessageAge = 1.0f;
// How far past the last contact a stopped slide's streak start is put; any positive amount marks
// the streak as broken for ContinueSlide.
constexpr float kStreakBreak = 0.1f;

struct System {
  Kovan_CollisionFX_Settings settings;
  Kovan_CollisionFX_EffectFactory factory = nullptr;
  Kovan_CollisionFX_TimeSource clock = nullptr;
  Kovan_CollisionFX_StartObserver observer = nullptr;
  Kovan_CollisionFX_Pair* buckets[kBucketCount] = {};
  uint32_t count = 0;
  // A lower bound on the next expiry or slide stop. It may be too early, which costs one idle
  // walk, but a deadline that is set without lowering it could be missed.
  float sweepTime = kNever;
  // Time stamp of the newest state message applied; older ones count as stale.
  float lastMessageTime = 0.0f;
  bool sending = true;
};

System& Sys() {
  static System system;
  return system;
}

Kovan_BlockPool& PairPool() {
  static Kovan_BlockPool pool(kPairsPerBlock, sizeof(Kovan_CollisionFX_Pair));
  return pool;
}

Kovan_CollisionFX_Time Clock() {
  // A replaced time source supplies both values, so now and step come from the same clock.
  if (Sys().clock != nullptr) return Sys().clock();
  const Kovan_FrameClock& clock = Kovan_Time_GetClock();
  return {Kovan_Message_GetGameTime(), clock.gameDelta};
}

// Only ever moves the sweep earlier; Sweep itself resets it to kNever before collecting the
// deadlines again.
void Lower(float time) { Sys().sweepTime = std::min(Sys().sweepTime, time); }

struct Key {
  uint32_t a, b;
  int32_t kind;
};

// Physical contacts touch both ways round; other kinds keep their order unless the
// first object is the world.
Key Normalised(uint32_t a, uint32_t b, int32_t kind) {
  // An impact of 3 on 9 and one of 9 on 3 both become {9, 3}, while a ray hit keeps {3, 9}. The
  // world is 0, so it ends up second: a ray hit (0, 9) becomes {9, 0}.
  if (kind == kKovanCollisionFXImpact || kind == kKovanCollisionFXGlancingKind || a == 0)
    return {std::max(a, b), std::min(a, b), kind};
  return {a, b, kind};
}

// Depends on the order of the ids: {9, 3} gives 21 & 15 = 5, {3, 9} gives 39 & 15 = 7. Keys
// therefore have to be normalised before they are looked up or recorded.
uint32_t Bucket(uint32_t a, uint32_t b) { return (a + b * 4) & kBucketMask; }

Kovan_CollisionFX_Pair* Find(const Key& key) {
  for (Kovan_CollisionFX_Pair* pair = Sys().buckets[Bucket(key.a, key.b)]; pair != nullptr;
       pair = pair->m_pNext) {
    if (pair->m_uKeyA == key.a && pair->m_uKeyB == key.b && pair->m_iKind == key.kind) return pair;
  }
  return nullptr;
}

// Puts a new pair at the head of its bucket, or returns null when the pool has no room. The expiry
// is still 0 here, so the caller must Touch the pair before the next sweep or it would be
// forgotten at once.
Kovan_CollisionFX_Pair* Record(const Key& key, float now) {
  void* memory = PairPool().Alloc();
  if (memory == nullptr) return nullptr;
  auto* pair = new (memory) Kovan_CollisionFX_Pair{};
  pair->m_uKeyA = key.a;
  pair->m_uKeyB = key.b;
  pair->m_iKind = key.kind;
  pair->m_fCreated = now;
  pair->m_fLastContact = now;
  Kovan_CollisionFX_Pair*& head = Sys().buckets[Bucket(key.a, key.b)];
  pair->m_pNext = head;
  if (head != nullptr) head->m_pPrevious = pair;
  head = pair;
  ++Sys().count;
  return pair;
}

void Unlink(Kovan_CollisionFX_Pair* pair) {
  // No previous pair means this one is the bucket's head. The bucket is worked out again from the
  // keys, so these must not change while the pair is linked.
  if (pair->m_pPrevious != nullptr) {
    pair->m_pPrevious->m_pNext = pair->m_pNext;
  } else {
    Sys().buckets[Bucket(pair->m_uKeyA, pair->m_uKeyB)] = pair->m_pNext;
  }
  if (pair->m_pNext != nullptr) pair->m_pNext->m_pPrevious = pair->m_pPrevious;
  --Sys().count;
}

// Links both ways; from here on the pair owns the effect, and Forget deletes it.
void Attach(Kovan_CollisionFX_Pair* pair, Kovan_CollisionFX_Effect* effect) {
  pair->m_pEffect = effect;
  effect->m_pPair = pair;
}

// Stops and deletes the pair's effect, then forgets the pair.
void Forget(Kovan_CollisionFX_Pair* pair, bool instant) {
  // The pair leaves the table first, so a lookup made while the effect stops no longer finds it.
  Unlink(pair);
  if (pair->m_pEffect != nullptr) {
    pair->m_pEffect->Stop(instant);
    delete pair->m_pEffect;
  }
  // The pair was built with placement new in pool memory, so it is destroyed by hand and its
  // memory goes back to the pool.
  pair->~Kovan_CollisionFX_Pair();
  PairPool().Free(pair);
}

// Every pair in table order; the visitor may forget the pair it is given.
template <typename Visit>
void ForEachPair(Visit visit) {
  for (Kovan_CollisionFX_Pair*& head : Sys().buckets) {
    for (Kovan_CollisionFX_Pair* pair = head; pair != nullptr;) {
      // Read before the visit, because the visitor may free this pair. Forgetting a different pair
      // from inside a visit could leave this pointer dangling.
      Kovan_CollisionFX_Pair* next = pair->m_pNext;
      visit(pair);
      pair = next;
    }
  }
}

// Every deadline set here also lowers the sweep time, so the sweep wakes in time for it.
void Touch(Kovan_CollisionFX_Pair* pair, float now, float linger) {
  pair->m_fLastContact = now;
  pair->m_fExpiry = now + linger;
  Lower(pair->m_fExpiry);
}

void StartNew(Kovan_CollisionFX_Effect* effect, const Kovan_CollisionFX_Contact& contact) {
  effect->Start(contact);
  // Runs after Start, so the observer sees a started effect. Restarted slides and effects copied
  // from the host do not pass through here.
  if (Sys().observer != nullptr) Sys().observer(contact, *effect);
}

void HandleImpact(Kovan_CollisionFX_Pair* pair, const Key& key, const Kovan_CollisionFX_Contact& contact,
                  float now) {
  if (pair != nullptr) {
    // A forced glancing contact can leave a pair of this key without an effect until its slide
    // starts; impacts neither start one nor extend the pair's life.
    if (pair->m_pEffect == nullptr) return;
    Touch(pair, now, pair->m_pEffect->m_fLinger);
    pair->m_pEffect->Update(contact);
    return;
  }
  // The factory is asked before anything is recorded, so a refused contact leaves no pair behind
  // and the next one asks again.
  Kovan_CollisionFX_Effect* effect = Sys().factory(contact, key.kind);
  if (effect == nullptr) return;
  pair = Record(key, now);
  if (pair == nullptr) {
    // Ownership has not passed to a pair yet, so the effect has to be deleted here.
    delete effect;
    return;
  }
  Attach(pair, effect);
  Touch(pair, now, effect->m_fLinger);
  StartNew(effect, contact);
}

// Decides what another contact of a known glancing pair does: keep a running slide going, break
// the streak, wait, or start the effect once the streak is long enough. With the default settings,
// contacts every 0.1 s from time 1.0 start the effect at about 1.5, and a gap of more than 0.2 s
// before that begins the count again.
void ContinueSlide(Kovan_CollisionFX_Pair* pair, const Kovan_CollisionFX_Contact& contact, float now) {
  const Kovan_CollisionFX_Settings& settings = Sys().settings;
  // Saved before Touch overwrites it, since every gap below is measured from the previous contact.
  const float previous = pair->m_fLastContact;
  Kovan_CollisionFX_Effect* effect = pair->m_pEffect;
  Touch(pair, now, effect != nullptr ? effect->m_fLinger : kUntouchedLinger);
  if (effect != nullptr && effect->Has(kKovanCollisionFXActive)) {
    // The contact came too late to continue the slide and the sweep has not stopped it yet, so it
    // is stopped here and a new streak must last the start delay again.
    if (now >= previous + settings.m_fSlideStopDelay) {
      effect->Stop(false);
      pair->m_fStreakStart = now;
    } else {
      effect->Update(contact);
      Lower(now + settings.m_fSlideStopDelay);
    }
    return;
  }
  // The second test catches a slide that the sweep stopped: its streak start was moved past the
  // last contact, so a new streak begins even when the gap is within the tolerance.
  if (now > previous + settings.m_fSlideGapTolerance || pair->m_fStreakStart > previous) {
    pair->m_fStreakStart = now;
    return;
  }
  if (now < pair->m_fStreakStart + settings.m_fSlideStartDelay) return;
  // A slide whose reports end with its start must still stop on time, not at its expiry.
  Lower(now + settings.m_fSlideStopDelay);
  // The effect of an earlier slide is still attached, so it is started again without asking the
  // factory.
  if (effect != nullptr) {
    effect->Stop(false);
    effect->Start(contact);
    return;
  }
  effect = Sys().factory(contact, kKovanCollisionFXGlancingKind);
  // The pair stays without an effect, and its next contact in the streak asks the factory again.
  if (effect == nullptr) return;
  Attach(pair, effect);
  // Marks the effect as a slide, because a forced glancing pair may be keyed under another kind
  // and SweepPair could not tell from the key.
  effect->SetState(kKovanCollisionFXGlancing, true);
  // Touch used the linger for pairs without an effect; now the effect's own linger applies.
  pair->m_fExpiry = now + effect->m_fLinger;
  Lower(pair->m_fExpiry);
  StartNew(effect, contact);
}

void HandleGlancing(Kovan_CollisionFX_Pair* pair, const Key& key, const Kovan_CollisionFX_Contact& contact,
                    float now) {
  // Forced glancing contacts are dropped by this setting too.
  if (!Sys().settings.m_bGlancingEnabled) return;
  if (pair != nullptr) {
    ContinueSlide(pair, contact, now);
    return;
  }
  pair = Record(key, now);
  if (pair == nullptr) return;
  // The first contact only opens the streak; an effect can start no earlier than a later contact.
  pair->m_fStreakStart = now;
  Touch(pair, now, kUntouchedLinger);
}

Kovan_CollisionFX_Contact ContactOf(const Kovan_Physics_CollisionFX_Report& report) {
  Kovan_CollisionFX_Contact contact;
  contact.m_xPosition = {report.m_xPoint.x, report.m_xPoint.y, report.m_xPoint.z};
  contact.m_xVelocity = {report.m_xVelocity.x, report.m_xVelocity.y, report.m_xVelocity.z};
  contact.m_xNormal = {report.m_xNormal.x, report.m_xNormal.y, report.m_xNormal.z};
  contact.m_uObjectA = report.m_uFirstOwner;
  contact.m_uObjectB = report.m_uSecondOwner;
  // A triangle is passed on as the surface only when the second owner is the world.
  contact.m_uSurface = report.m_uSecondOwner == 0 ? report.m_uTriangle : 0;
  return contact;
}

void ProcessReport(const Kovan_CollisionFX_Contact& contact) {
  const Kovan_CollisionFX_Settings& settings = Sys().settings;
  const float speed = contact.m_xVelocity.Length();
  if (speed < settings.m_fMinimumSpeed) return;
  int32_t kind = kKovanCollisionFXImpact;
  // The ratio is the share of the velocity that goes along the normal. At speed 10 with 2 along
  // the normal it is 0.2, below the default 0.2588, so the contact is glancing; with 5 it is 0.5,
  // an impact. The speed test avoids a division by zero when the minimum speed is 0.
  if (speed > 0.0f &&
      std::fabs(Kovan_Dot(contact.m_xNormal, contact.m_xVelocity)) / speed < settings.m_fGlancingThreshold) {
    // With glancing off, a scrape is dropped rather than played as an impact.
    if (!settings.m_bGlancingEnabled) return;
    kind = kKovanCollisionFXGlancingKind;
  }
  Kovan_CollisionFX_HandleContact(contact, kind, false);
}

void SweepPair(Kovan_CollisionFX_Pair* pair, float now) {
  if (now >= pair->m_fExpiry) {
    Forget(pair, false);
    return;
  }
  // The sweep time was reset before this walk, so each surviving pair must put its deadline back.
  Lower(pair->m_fExpiry);
  Kovan_CollisionFX_Effect* effect = pair->m_pEffect;
  // The flag covers slides that were forced under another kind of key.
  const bool sliding = pair->m_iKind == kKovanCollisionFXGlancingKind ||
                       (effect != nullptr && effect->Has(kKovanCollisionFXGlancing));
  if (!sliding || effect == nullptr || !effect->Has(kKovanCollisionFXActive)) return;
  const float stopAt = pair->m_fLastContact + Sys().settings.m_fSlideStopDelay;
  if (now >= stopAt) {
    effect->Stop(false);
    // With a last contact at 2.0 the streak start becomes 2.1, which ContinueSlide reads as a
    // broken streak. The pair and its effect remain until the expiry, ready for a restart.
    pair->m_fStreakStart = pair->m_fLastContact + kStreakBreak;
  } else {
    Lower(stopAt);
  }
}

void Sweep(float now) {
  if (now < Sys().sweepTime) return;
  // Reset before the walk, so the deadlines that SweepPair lowers it to are those of the remaining
  // pairs.
  Sys().sweepTime = kNever;
  ForEachPair([now](Kovan_CollisionFX_Pair* pair) { SweepPair(pair, now); });
}

// The pair must have an effect. Parts the effect lacks leave the entry's defaults, such as volume
// 1.
Kovan_CollisionFX_Entry EntryOf(const Kovan_CollisionFX_Pair& pair) {
  Kovan_CollisionFX_Effect& effect = *pair.m_pEffect;
  Kovan_CollisionFX_Entry entry;
  entry.m_uKeyA = pair.m_uKeyA;
  entry.m_uKeyB = pair.m_uKeyB;
  entry.m_iKind = pair.m_iKind;
  entry.m_uState = effect.GetFlags() & kKovanCollisionFXStateBits;
  if (const Kovan_CollisionFX_SoundPart* sound = effect.GetSoundPart()) {
    entry.m_uSound = sound->m_uEvent;
    entry.m_fVolume = sound->m_fVolume;
  }
  if (const Kovan_CollisionFX_PFXPart* pfx = effect.GetPFXPart()) {
    entry.m_uParticles = pfx->m_uEffect;
    entry.m_uSpawnFlags = pfx->m_uSpawnFlags;
    entry.m_xDirection = pfx->m_xDirection;
  }
  entry.m_xPosition = effect.m_xLastPosition;
  return entry;
}

void ApplyToEffect(Kovan_CollisionFX_Effect& effect, const Kovan_CollisionFX_Entry& entry) {
  const bool started =
      (entry.m_uState & (kKovanCollisionFXSoundStarted | kKovanCollisionFXParticlesStarted)) != 0;
  if (!started) {
    const bool moved = (entry.m_uState & kKovanCollisionFXMoved) != 0;
    const bool turned = (entry.m_uState & kKovanCollisionFXDirectionChanged) != 0;
    const bool louder = (entry.m_uState & kKovanCollisionFXVolumeChanged) != 0;
    // A null pointer marks a value the entry did not report as changed.
    effect.Move(moved ? &entry.m_xPosition : nullptr, turned ? &entry.m_xDirection : nullptr,
                louder ? &entry.m_fVolume : nullptr);
    return;
  }
  // The parts are filled before StartAt, so the restart already uses the new sound and particles.
  if (Kovan_CollisionFX_SoundPart* sound = effect.GetSoundPart()) {
    sound->m_uEvent = entry.m_uSound;
    effect.SetVolume(entry.m_fVolume);
  }
  if (Kovan_CollisionFX_PFXPart* pfx = effect.GetPFXPart()) {
    pfx->m_uEffect = entry.m_uParticles;
    pfx->m_uSpawnFlags = entry.m_uSpawnFlags;
  }
  effect.StopRemote();
  effect.StartAt(entry.m_xPosition, entry.m_xDirection);
}

void ApplyRemoteEvent(const Kovan_CollisionFX_Entry& entry, bool stale, float now) {
  const Key key = Normalised(entry.m_uKeyA, entry.m_uKeyB, entry.m_iKind);
  Kovan_CollisionFX_Pair* pair = Find(key);
  if (pair != nullptr) {
    // A stale entry only proves that the pair was alive, so it extends the pair's life without
    // overwriting newer state.
    if (pair->m_pEffect == nullptr || stale) {
      Touch(pair, now, kRemoteLinger);
      return;
    }
    ApplyToEffect(*pair->m_pEffect, entry);
    Touch(pair, now, pair->m_pEffect->m_fLinger);
    return;
  }
  // Without a start bit the entry only reports changes to an effect this machine does not have, so
  // there is nothing to create.
  if ((entry.m_uState & (kKovanCollisionFXSoundStarted | kKovanCollisionFXParticlesStarted)) == 0) return;
  pair = Record(key, now);
  if (pair == nullptr) return;
  auto* effect = new (std::nothrow) Kovan_CollisionFX_RemoteEffect(entry);
  if (effect == nullptr) {
    // The pair is kept without an effect; while entries keep naming it, it is only touched and no
    // new allocation is tried.
    Touch(pair, now, kRemoteLinger);
    return;
  }
  effect->StartAt(entry.m_xPosition, entry.m_xDirection);
  Attach(pair, effect);
  Touch(pair, now, effect->m_fLinger);
}

}  // namespace

float Kovan_CollisionFX_Now() { return Clock().m_fNow; }

void Kovan_CollisionFX_SetEffectFactory(Kovan_CollisionFX_EffectFactory factory) { Sys().factory = factory; }
Kovan_CollisionFX_EffectFactory Kovan_CollisionFX_GetEffectFactory() { return Sys().factory; }
void Kovan_CollisionFX_SetSettings(const Kovan_CollisionFX_Settings& settings) { Sys().settings = settings; }
const Kovan_CollisionFX_Settings& Kovan_CollisionFX_GetSettings() { return Sys().settings; }
void Kovan_CollisionFX_SetTimeSource(Kovan_CollisionFX_TimeSource source) { Sys().clock = source; }
void Kovan_CollisionFX_SetStartObserver(Kovan_CollisionFX_StartObserver observer) {
  Sys().observer = observer;
}

void Kovan_CollisionFX_Init() {
  Sys().sweepTime = kNever;
  Sys().lastMessageTime = 0.0f;
}

void Kovan_CollisionFX_Reset() {
  // Pairs are destroyed before the pool is torn down, since Forget hands each one back to it.
  // Settings, factory, clock and observer survive a reset.
  ForEachPair([](Kovan_CollisionFX_Pair* pair) { Forget(pair, true); });
  PairPool().DestroyBlock();
  Sys().sweepTime = kNever;
  // If the old stamp were kept and game time began again from 0, new messages would count as stale
  // until they passed it.
  Sys().lastMessageTime = 0.0f;
}

void Kovan_CollisionFX_Shutdown() { Kovan_CollisionFX_Reset(); }

void Kovan_CollisionFX_Update() {
  const Kovan_CollisionFX_Time time = Clock();
  if (Sys().factory == nullptr || time.m_fStep == 0.0f) return;
  if (Kovan_Net_IsHost()) {
    Kovan_Physics_ImpactReportIterator reports;
    // Reports come before the sweep, so a pair touched in this frame has its new expiry before it
    // is judged.
    for (reports.Begin(); reports.IsValid(); reports.Next()) ProcessReport(ContactOf(*reports.Get()));
  }
  Sweep(time.m_fNow);
}

void Kovan_CollisionFX_ReportRayHit(const Kovan_CollisionFX_RayHit& hit, uint32_t objectA,
                                    const Kovan_Vector3& velocity, int32_t kind, bool forceGlancing) {
  if (!hit.m_bWorld && hit.m_uEntity == 0) return;
  Kovan_CollisionFX_Contact contact;
  contact.m_xPosition = {hit.m_xOrigin.x + hit.m_xDirection.x * hit.m_fDistance,
                         hit.m_xOrigin.y + hit.m_xDirection.y * hit.m_fDistance,
                         hit.m_xOrigin.z + hit.m_xDirection.z * hit.m_fDistance};
  contact.m_xVelocity = velocity;
  contact.m_xNormal = hit.m_xNormal;
  contact.m_uObjectA = objectA;
  contact.m_uObjectB = hit.m_bWorld ? 0 : hit.m_uEntity;
  contact.m_uSurface = hit.m_bWorld ? hit.m_uSurface : 0;
  // Goes straight to the contact handler, so the minimum speed and the glancing threshold of
  // physics reports do not apply; the caller picks the kind.
  Kovan_CollisionFX_HandleContact(contact, kind, forceGlancing);
}

void Kovan_CollisionFX_HandleContact(const Kovan_CollisionFX_Contact& contact, int32_t kind,
                                     bool forceGlancing) {
  if (Sys().factory == nullptr) return;
  const float now = Clock().m_fNow;
  const Key key = Normalised(contact.m_uObjectA, contact.m_uObjectB, kind);
  Kovan_CollisionFX_Pair* pair = Find(key);
  // One contact per pair and time: when physics reports several points in a frame, the first wins.
  // Exact comparison works because the stored time is a copy of the same clock value.
  if (pair != nullptr && pair->m_fLastContact == now) return;
  if (kind != kKovanCollisionFXGlancingKind && !forceGlancing) {
    HandleImpact(pair, key, contact, now);
  } else {
    HandleGlancing(pair, key, contact, now);
  }
}

void Kovan_CollisionFX_StopAll(bool instant) {
  ForEachPair([instant](Kovan_CollisionFX_Pair* pair) {
    // The pairs stay in the table, so later contacts can still update them until they expire.
    if (pair->m_pEffect != nullptr) pair->m_pEffect->Stop(instant);
  });
}

bool Kovan_CollisionFX_RemovePair(uint32_t a, uint32_t b, int32_t kind, bool instant) {
  Kovan_CollisionFX_Pair* pair = Find(Normalised(a, b, kind));
  if (pair == nullptr) return false;
  Forget(pair, instant);
  return true;
}

void Kovan_CollisionFX_RemoveObject(uint32_t guid, bool instant) {
  ForEachPair([guid, instant](Kovan_CollisionFX_Pair* pair) {
    // The world's id is 0, so passing 0 removes every pair that touches the world.
    if (pair->m_uKeyA == guid || pair->m_uKeyB == guid) Forget(pair, instant);
  });
}

void Kovan_CollisionFX_SetSendingEnabled(bool on) { Sys().sending = on; }

bool Kovan_CollisionFX_CanSend() { return Sys().sending && Kovan_Net_IsNetworked() && Kovan_Net_IsHost(); }

std::vector<Kovan_CollisionFX_Entry> Kovan_CollisionFX_TakeChanges() {
  std::vector<Kovan_CollisionFX_Entry> entries;
  ForEachPair([&entries](Kovan_CollisionFX_Pair* pair) {
    Kovan_CollisionFX_Effect* effect = pair->m_pEffect;
    if (entries.size() >= kKovanCollisionFXMaxEntries || effect == nullptr) return;
    if (!effect->Has(kKovanCollisionFXActive) || effect->Has(kKovanCollisionFXLocalOnly)) return;
    // The entry is taken before the change bits are cleared, because it carries them. Active
    // effects go in even when nothing changed, since receivers stop the ones a message does not
    // name.
    entries.push_back(EntryOf(*pair));
    effect->SetState(kKovanCollisionFXChangeBits, false);
  });
  return entries;
}

void Kovan_CollisionFX_SendState() {
  // Checked before TakeChanges, which clears the change bits and would lose them if nothing could
  // be sent.
  if (!Kovan_CollisionFX_CanSend() || Sys().count == 0) return;
  Kovan_FX_SendToRemoteMachines(kKovanCollisionFXMessageId,
                                Kovan_CollisionFXMessage_Write(Kovan_CollisionFX_TakeChanges()));
}

void Kovan_CollisionFX_HandleMessage(const Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kKovanCollisionFXMessageId) return;
  Kovan_CollisionFX_ReceiveState(message->m_pPayload, message->m_uLength, message->m_fTime);
}

void Kovan_CollisionFX_ReceiveState(const uint8_t* payload, uint32_t bytes, float timeStamp) {
  if (Kovan_Net_IsHost()) return;
  const float now = Clock().m_fNow;
  // With game time 10.2, a message stamped 9.0 is dropped, while one stamped 9.5 is still read,
  // and is stale if a 10.0 came before it.
  if (timeStamp < Kovan_Message_GetGameTime() - kMostMessageAge) return;
  const bool stale = timeStamp < Sys().lastMessageTime;
  if (!stale) Sys().lastMessageTime = timeStamp;
  for (const Kovan_CollisionFX_Entry& entry : Kovan_CollisionFXMessage_Read(payload, bytes))
    ApplyRemoteEvent(entry, stale, now);
  // An old message's list is out of date, so a missing pair says nothing about whether its effect
  // should stop.
  if (stale) return;
  ForEachPair([now](Kovan_CollisionFX_Pair* pair) {
    // Pairs named by this message were touched at exactly now; the others have ended on the host.
    // An empty payload reads as one all-zero entry that starts nothing, so it stops them all. The
    // pairs themselves go when they expire.
    if (pair->m_fLastContact != now && pair->m_pEffect != nullptr) pair->m_pEffect->StopRemote();
  });
}

Kovan_CollisionFX_Pair* Kovan_CollisionFX_FindPair(uint32_t a, uint32_t b, int32_t kind) {
  return Find(Normalised(a, b, kind));
}

uint32_t Kovan_CollisionFX_PairCount() { return Sys().count; }

// Walks the whole table on every call and gives null for an index past the last pair; the order
// changes as pairs come and go.
Kovan_CollisionFX_Pair* Kovan_CollisionFX_PairAt(uint32_t index) {
  Kovan_CollisionFX_Pair* found = nullptr;
  uint32_t seen = 0;
  ForEachPair([&](Kovan_CollisionFX_Pair* pair) {
    if (seen++ == index) found = pair;
  });
  return found;
}

float Kovan_CollisionFX_GetSweepTime() { return Sys().sweepTime; }
