/*
 * Fades the screen out, moves one object and fades back in, as a small state machine held in
 * g_xTeleport. Kovan_TeleportFade_Start only stores the place, colour and times and requests the
 * first state; Kovan_TeleportFade_Update adopts a request, runs StepState for the current state
 * and turns the returned cover into the overlay colour. Nothing is therefore moved before the next
 * update. The move takes the server path on the host and the client mover elsewhere.
 */
#include "engine/world/types/Kovan_TeleportFade.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

constexpr uint32_t kTransformPresent = 1;
constexpr uint32_t kColourMask = 0x00FFFFFFu;
constexpr uint32_t kResetOverlay = 0xFF000000u;

struct Teleport {
  uint32_t m_uObject = kKovanGuidNone;
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation{0.0f, 0.0f, 0.0f, 1.0f};
  uint32_t m_uColour = 0;
  float m_fFadeTime = 0.0f;
  float m_fSecondTime = 0.0f;
  int32_t m_iState = kKovanTeleportIdle;
  int32_t m_iRequested = kKovanTeleportNoRequest;
  float m_fTimeInState = 0.0f;
  uint32_t m_uOverlay = kResetOverlay;
};

Teleport g_xTeleport;
const Kovan_TeleportMovers* g_pxMovers = nullptr;
Kovan_TeleportGameHook g_pfnGameHook = nullptr;

// A value that is not finite becomes 0, so a NaN fade time counts as no fade.
float LoadFloat(const uint8_t* bytes) {
  const uint32_t word = Kovan_LoadLittleEndian32(bytes);
  float value = 0.0f;
  std::memcpy(&value, &word, sizeof(value));
  return std::isfinite(value) ? value : 0.0f;
}

// Only files the state: it takes effect at the next update, which also restarts the time in state.
// There is one slot, so a later request replaces an earlier one.
void Request(int32_t state) {
  if (state != g_xTeleport.m_iState) g_xTeleport.m_iRequested = state;
}

// Fade time 0 goes straight back to idle after the move.
int32_t AfterMove() { return g_xTeleport.m_fFadeTime > 0.0f ? kKovanTeleportFadingIn : kKovanTeleportIdle; }

void MoveObject() {
  const Teleport& t = g_xTeleport;
  std::printf("teleport: object %u to (%.2f, %.2f, %.2f)\n", t.m_uObject, t.m_xPosition.x, t.m_xPosition.y,
              t.m_xPosition.z);
  std::fflush(stdout);
  if (t.m_uObject == kKovanGuidNone) return;
  if (Kovan_Net_IsHost()) {
    Kovan_Teleport_MoveServerObject(t.m_uObject, t.m_xPosition, t.m_xOrientation);
  } else if (g_pxMovers != nullptr && g_pxMovers->MoveClient != nullptr) {
    g_pxMovers->MoveClient(t.m_uObject, t.m_xPosition, t.m_xOrientation);
  }
}

// The fraction of the overlay's cover in the current state, or a negative value for a
// state that leaves the overlay alone.
float StepState() {
  Teleport& t = g_xTeleport;
  switch (t.m_iState) {
    case kKovanTeleportFadingOut:
      // The test also keeps the division away from a fade time of 0. With a fade time of 0.5, 0.2
      // seconds in state give a cover of 0.4.
      if (t.m_fTimeInState < t.m_fFadeTime) return t.m_fTimeInState / t.m_fFadeTime;
      Request(kKovanTeleportMoving);
      return 1.0f;
    case kKovanTeleportMoving:
      // Runs for a single update: AfterMove never names this state, so its request is always filed
      // and the next update leaves. The cover stays at 1 meanwhile, so a drawn overlay hides the
      // jump.
      MoveObject();
      Request(AfterMove());
      return 1.0f;
    case kKovanTeleportFadingIn:
      if (t.m_fTimeInState < t.m_fFadeTime) return 1.0f - t.m_fTimeInState / t.m_fFadeTime;
      Request(kKovanTeleportIdle);
      return 0.0f;
    case kKovanTeleportIdle:
      return 0.0f;
    default:
      return -1.0f;
  }
}

}  // namespace

void Kovan_TeleportFade_SetMovers(const Kovan_TeleportMovers* movers) { g_pxMovers = movers; }

void Kovan_Teleport_SetGameHook(Kovan_TeleportGameHook hook) { g_pfnGameHook = hook; }

bool Kovan_Teleport_MoveServerObject(uint32_t guid, const Kovan_Vector3& position,
                                     const Kovan_Quaternion& orientation) {
  if (g_pfnGameHook != nullptr && g_pfnGameHook(guid, position, orientation)) return true;
  return g_pxMovers != nullptr && g_pxMovers->MoveServer != nullptr &&
         g_pxMovers->MoveServer(guid, position, orientation);
}

// The movers and the game's hook are kept outside the struct, so they stay installed across a
// reset.
void Kovan_TeleportFade_Reset() { g_xTeleport = Teleport{}; }

void Kovan_TeleportFade_SetObject(int32_t index, uint32_t guid) {
  if (index == 0) g_xTeleport.m_uObject = guid;
}

int32_t Kovan_TeleportFade_Start(const uint8_t* payload, uint32_t bytes) {
  Teleport& t = g_xTeleport;
  if (t.m_iState != kKovanTeleportIdle || payload == nullptr || bytes < kKovanTeleportPayloadSize) return 0;
  t.m_uColour = Kovan_LoadLittleEndian32(payload + 40);
  // Colour 0 forces both times to 0 whatever the payload holds, so the choice of state below goes
  // straight to the move.
  t.m_fFadeTime = t.m_uColour != 0 ? LoadFloat(payload + 32) : 0.0f;
  t.m_fSecondTime = t.m_uColour != 0 ? LoadFloat(payload + 36) : 0.0f;
  if ((Kovan_LoadLittleEndian32(payload) & kTransformPresent) != 0) {
    t.m_xPosition = {LoadFloat(payload + 4), LoadFloat(payload + 8), LoadFloat(payload + 12)};
    t.m_xOrientation = {LoadFloat(payload + 16), LoadFloat(payload + 20), LoadFloat(payload + 24),
                        LoadFloat(payload + 28)};
  }
  const int32_t next = t.m_fFadeTime > 0.0f ? kKovanTeleportFadingOut : kKovanTeleportMoving;
  Request(next);
  return next;
}

void Kovan_TeleportFade_Update(float seconds) {
  Teleport& t = g_xTeleport;
  // The update that adopts a state adds no time, so the state is first stepped at 0. With a fade
  // time of 0.25 and steps of 0.1 the cover runs 0, 0.4, 0.8, 1, and the move follows one update
  // later.
  if (t.m_iRequested != kKovanTeleportNoRequest) {
    t.m_iState = t.m_iRequested;
    t.m_iRequested = kKovanTeleportNoRequest;
    t.m_fTimeInState = 0.0f;
  } else {
    t.m_fTimeInState += seconds;
  }
  const float cover = StepState();
  if (cover < 0.0f) return;
  // The alpha of the message's colour is dropped: a cover of 0.4 gives 102 (0x66), so 0xFF112233
  // becomes the overlay 0x66112233.
  const auto alpha = static_cast<uint32_t>(std::lround(cover * 255.0f));
  t.m_uOverlay = (alpha << 24) | (t.m_uColour & kColourMask);
}

// A move without a fade draws nothing: the colour 0 asks for no visible fade.
bool Kovan_TeleportFade_IsDrawn() {
  const int32_t state = g_xTeleport.m_iState;
  const bool covering =
      state == kKovanTeleportFadingOut || state == kKovanTeleportMoving || state == kKovanTeleportFadingIn;
  return covering && g_xTeleport.m_uColour != 0;
}

uint32_t Kovan_TeleportFade_GetOverlayColour() { return g_xTeleport.m_uOverlay; }

int32_t Kovan_TeleportFade_GetState() { return g_xTeleport.m_iState; }
