#pragma once
// The collision effects: physical contacts turned into particles, sounds and decals.
// Every contact is keyed by the pair of objects that touch; the first contact of a pair
// asks the game's factory for an effect, later ones keep it alive and move or re-trigger
// it, and it is forgotten once the pair has not touched for its linger time. Glancing
// contacts (a scrape along a wall) start their effect only after they have lasted a
// while and stop soon after they end. On a networked game the machine that runs the
// server side detects contacts and sends every changed effect in message 175; the others
// copy the effects from it. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/fx/Kovan_CollisionFX_Effect.h"

struct Kovan_Message;

struct Kovan_CollisionFX_Settings {
  float m_fMinimumSpeed = 0.5f;
  float m_fGlancingThreshold = 0.2588f;
  float m_fSlideStartDelay = 0.5f;
  float m_fSlideGapTolerance = 0.2f;
  float m_fSlideStopDelay = 0.4f;
  float m_fSoundStopFade = 0.3f;
  bool m_bGlancingEnabled = false;
};

inline constexpr int32_t kKovanCollisionFXImpact = 0;
inline constexpr int32_t kKovanCollisionFXGlancingKind = 1;
inline constexpr int32_t kKovanCollisionFXRayHit = 2;

struct Kovan_CollisionFX_Pair {
  uint32_t m_uKeyA = 0;
  uint32_t m_uKeyB = 0;
  int32_t m_iKind = 0;
  float m_fCreated = 0.0f;
  float m_fLastContact = 0.0f;
  float m_fStreakStart = 0.0f;
  float m_fExpiry = 0.0f;
  Kovan_CollisionFX_Effect* m_pEffect = nullptr;
  Kovan_CollisionFX_Pair* m_pPrevious = nullptr;
  Kovan_CollisionFX_Pair* m_pNext = nullptr;
};

// The game's factory: a new effect for the contact of that kind, or null for none.
using Kovan_CollisionFX_EffectFactory =
    Kovan_CollisionFX_Effect* (*)(const Kovan_CollisionFX_Contact& contact, int32_t kind);
void Kovan_CollisionFX_SetEffectFactory(Kovan_CollisionFX_EffectFactory factory);
Kovan_CollisionFX_EffectFactory Kovan_CollisionFX_GetEffectFactory();
// The game replaces the settings as a whole.
void Kovan_CollisionFX_SetSettings(const Kovan_CollisionFX_Settings& settings);
const Kovan_CollisionFX_Settings& Kovan_CollisionFX_GetSettings();

// The game time and the frame's step; null restores the engine's clock.
struct Kovan_CollisionFX_Time {
  float m_fNow = 0.0f;
  float m_fStep = 0.0f;
};
using Kovan_CollisionFX_TimeSource = Kovan_CollisionFX_Time (*)();
void Kovan_CollisionFX_SetTimeSource(Kovan_CollisionFX_TimeSource source);

// Lifecycle lists: init (late), reset and shutdown.
void Kovan_CollisionFX_Init();
void Kovan_CollisionFX_Reset();
void Kovan_CollisionFX_Shutdown();

// Once a game frame, before the special-effects manager's update: the frame's physics
// impact reports on the machine that runs the server side, then the sweep of expired
// pairs. Nothing without a factory or on a frame that does not advance.
void Kovan_CollisionFX_Update();
// What a swept object's ray struck: the world (with the struck polygon's surface) or an
// entity.
struct Kovan_CollisionFX_RayHit {
  Kovan_Vector3 m_xOrigin;
  Kovan_Vector3 m_xDirection;
  float m_fDistance = 0.0f;
  Kovan_Vector3 m_xNormal{0.0f, -1.0f, 0.0f};
  bool m_bWorld = false;
  uint32_t m_uEntity = 0;
  uint32_t m_uSurface = 0;
};
// The hit as a contact of `objectA` moving at `velocity`; nothing for a hit on no entity.
void Kovan_CollisionFX_ReportRayHit(const Kovan_CollisionFX_RayHit& hit, uint32_t objectA,
                                    const Kovan_Vector3& velocity, int32_t kind, bool forceGlancing);
void Kovan_CollisionFX_HandleContact(const Kovan_CollisionFX_Contact& contact, int32_t kind,
                                     bool forceGlancing);

void Kovan_CollisionFX_StopAll(bool instant);
bool Kovan_CollisionFX_RemovePair(uint32_t a, uint32_t b, int32_t kind, bool instant);
void Kovan_CollisionFX_RemoveObject(uint32_t guid, bool instant);

// Sending is on from the start; it also needs a networked game on the server side.
void Kovan_CollisionFX_SetSendingEnabled(bool on);
bool Kovan_CollisionFX_CanSend();
// The entries of the next message: up to 32 active effects that are not local only, in
// table order, their change bits cleared.
std::vector<Kovan_CollisionFX_Entry> Kovan_CollisionFX_TakeChanges();
// Once a game frame from the send step: message 175 to every remote machine.
void Kovan_CollisionFX_SendState();
// The dispatcher's handler of 175; ignored on the machine that runs the server side and
// when older than a second.
void Kovan_CollisionFX_HandleMessage(const Kovan_Message* message);
// The same for the payload and time stamp alone.
void Kovan_CollisionFX_ReceiveState(const uint8_t* payload, uint32_t bytes, float timeStamp);

// For reading: the pair of the normalised key, the number of pairs, the n-th pair in
// table order, the earliest time the sweep has work.
Kovan_CollisionFX_Pair* Kovan_CollisionFX_FindPair(uint32_t a, uint32_t b, int32_t kind);
uint32_t Kovan_CollisionFX_PairCount();
Kovan_CollisionFX_Pair* Kovan_CollisionFX_PairAt(uint32_t index);
float Kovan_CollisionFX_GetSweepTime();

// Called with every effect the factory made, after its start (the program's report).
using Kovan_CollisionFX_StartObserver = void (*)(const Kovan_CollisionFX_Contact& contact,
                                                 const Kovan_CollisionFX_Effect& effect);
void Kovan_CollisionFX_SetStartObserver(Kovan_CollisionFX_StartObserver observer);
