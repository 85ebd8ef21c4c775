/*
 * Runs the level's weather and fog from one shared state and a list of indoor zones.
 * TakeLevelWeather fills both from the level, HandleMessage sets a new target and a blend time,
 * and Update moves everything toward it each frame. Update also works out which cameras stand
 * indoors, and from that come the switching of zone entities, the weather effects above the
 * cameras and the fading of the ring. DrawRing only reads the state. Install connects step, reset
 * and draw to the special effects hooks, and Reset returns the state to its defaults.
 */
#include "game/objects/BH_WorldEnvironment.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/fx/Kovan_SpecialFX.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world_types/Kovan_VolumeShapeList.h"
#include "game/objects/BH_GameChunks.h"
#include "game/objects/BH_SenderChecks.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/world/BH_GameFlowLink.h"

namespace {

BH_WorldEnvironmentState g_xState;
// Zone i of this list owns entity list i of g_xState.m_axZoneEntities, so the two have to change
// together.
Kovan_VolumeShapeList g_xZones;
// Counts refused messages; Reset does not clear it.
uint32_t g_uRefused = 0;

float Mix(float from, float to, float t) {
  // The ends are returned as they are, so a finished blend gives the exact target without
  // rounding. Between them, 10 to 30 at 0.25 gives 7.5 + 7.5 = 15.
  if (from == to || t <= 0.0f) return from;
  if (t >= 1.0f) return to;
  return from * (1.0f - t) + to * t;
}

uint32_t MixColour(uint32_t from, uint32_t to, float t) {
  uint32_t out = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    // Each byte is mixed by itself so that no carry reaches its neighbour. From 0x00 to 0xFF at
    // 0.5 gives 127.5, which rounds to 128; the cap at 255 keeps a result within its own byte.
    const float a = static_cast<float>((from >> shift) & 0xFFu) / 255.0f;
    const float b = static_cast<float>((to >> shift) & 0xFFu) / 255.0f;
    const auto byte = static_cast<uint32_t>(std::lround((a + (b - a) * t) * 255.0f));
    out |= std::min(byte, 255u) << shift;
  }
  return out;
}

bool Refuse() {
  ++g_uRefused;
  return false;
}

// A view of the message's bytes as little-endian words; it neither owns nor checks them, so the
// length has to be tested first. Word 1 is the blend time, 2 the texture index, 3 the effect
// template, 4 the flags and 5 to 9 the fog values.
struct Payload {
  const uint8_t* m_pBytes;
  uint32_t Word(int index) const { return Kovan_LoadLittleEndian32(m_pBytes + 4 * index); }
  float Float(int index) const { return std::bit_cast<float>(Word(index)); }
};

// Only flagged fields are overwritten. The others keep the earlier target's value, so a message
// can change one fog value alone.
void TakeFog(const Payload& p, uint32_t flags, BH_EnvironmentSettings& target) {
  if ((flags & kBHEnvFogNear) != 0) target.m_fFogNear = p.Float(5);
  if ((flags & kBHEnvFogFar) != 0) target.m_fFogFar = p.Float(6);
  if ((flags & kBHEnvFogColour) != 0) target.m_uFogColour = p.Word(7);
  if ((flags & kBHEnvFogFactor) != 0) target.m_fFogFactor = p.Float(8);
  if ((flags & kBHEnvFogDensity) != 0) target.m_fFogDensity = p.Float(9);
}

constexpr uint16_t kWeatherEffectFlags = 0x120;  // ignore visibility, hold when finished
// Stands in as the source where there is none: for the weather effects, and for switch messages
// sent without a local player.
constexpr uint32_t kNoSource = 999;

// Each view's weather effect kept above its camera: restarted when it had stopped, spawned
// for that view alone when it has none (tried again next frame when nothing spawns).
void FollowCameras() {
  BH_WorldEnvironmentState& s = g_xState;
  if (s.m_uWeatherTemplate == 0) return;
  const int32_t views = std::min(Kovan_RenderCamera_GetViewCount(), kBHEnvironmentViews);
  for (int32_t n = 0; n < views; ++n) {
    const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetView(n);
    if (camera == nullptr || !camera->m_bEnabled) continue;
    const Kovan_Vector3 at{camera->m_afPosition[0], camera->m_afPosition[1] - kBHWeatherEffectOffset,
                           camera->m_afPosition[2]};
    Kovan_PFX_Effect* effect = Kovan_PFX_GetEffectTable().FindAlive(s.m_auWeatherEffects[n]);
    // UpdateViews has set this flag earlier in the same frame. Skipping the rest also keeps a new
    // effect from being spawned while the camera is indoors.
    if (s.m_abIndoors[n]) {
      // Its particles die out where they are.
      if (effect != nullptr) Kovan_PFX_GetEffectTable().StopEffect(s.m_auWeatherEffects[n], false);
      continue;
    }
    if (effect != nullptr) {
      // This is also how an effect that was stopped indoors, and is still in the table, starts
      // again when its camera comes back out.
      if (effect->GetState() != kKovanPFXRunning) effect->Restart();
      effect->SetPosition(at, false);
      continue;
    }
    // Bit n limits the effect to view n; view 1, for instance, gets 2 + 0x120 = 0x122.
    const auto flags = static_cast<uint16_t>((1u << n) + kWeatherEffectFlags);
    s.m_auWeatherEffects[n] =
        Kovan_PFX_SpawnEffectFacing(at, {0.0f, 1.0f, 0.0f}, s.m_uWeatherTemplate, nullptr, flags, kNoSource);
  }
}

uint32_t LocalPlayerGuid() {
  const BH_LocalPlayer* player = BH_GameFlow_LocalPlayer();
  return player != nullptr ? player->GetGuid() : kNoSource;
}

void SendSwitch(uint32_t entity, bool on) {
  Kovan_Message* message = Kovan_Message_Alloc(on ? kKovanMsgEnable : kKovanMsgDisable, 0, 0, nullptr);
  if (message == nullptr) return;
  message->m_uDestination = entity;
  message->m_uSource = LocalPlayerGuid();
  Kovan_Message_Send(message, true, true);
}

bool Listed(const std::vector<uint32_t>& list, uint32_t guid) {
  return std::find(list.begin(), list.end(), guid) != list.end();
}

// Collects the entities of the zones reported to it. An entity listed by two overlapping zones is
// taken once, and entities past the limit are left out in the order the zones are found.
struct FoundEntities {
  std::vector<uint32_t> m_auGuids;
  void AddZone(uint32_t zone) {
    // A zone without an entity list adds nothing.
    if (zone >= g_xState.m_axZoneEntities.size()) return;
    for (uint32_t guid : g_xState.m_axZoneEntities[zone]) {
      if (m_auGuids.size() < kBHMostZoneEntities && !Listed(m_auGuids, guid)) m_auGuids.push_back(guid);
    }
  }
};

// Fade moves by dt / T toward its end; a time that is not positive jumps there.
float StepFade(float fade, bool indoors, float dt, float time) {
  const float end = indoors ? 0.0f : 1.0f;
  // Written as a negation so that a NaN time jumps to the end too. With a time of 0.5 and a step
  // of 0.1 s the fade moves by 0.2: indoors 0.9 becomes 0.7, outdoors it stops at 1.
  if (!(time > 0.0f)) return end;
  const float step = dt / time;
  return indoors ? std::max(end, fade - step) : std::min(end, fade + step);
}

// Which views stand indoors, how far their rings have faded, and the entities of the
// zones any camera stands in.
FoundEntities UpdateViews(float dt) {
  BH_WorldEnvironmentState& s = g_xState;
  // Shared by all views, so an entity stays on as long as one enabled camera stands in one of its
  // zones.
  FoundEntities found;
  const int32_t views = std::min(Kovan_RenderCamera_GetViewCount(), kBHEnvironmentViews);
  for (int32_t n = 0; n < views; ++n) {
    const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetView(n);
    // A disabled view keeps its last flag and fade and adds no entities.
    if (camera == nullptr || !camera->m_bEnabled) continue;
    const Kovan_Vector3 at{camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2]};
    // One walk over the zones answers whether the camera is inside any and gathers their entities
    // on the way.
    s.m_abIndoors[n] =
        g_xZones.GetCount() > 0 &&
        g_xZones.ForEachContaining(
            at, [](void* user, uint32_t zone) { static_cast<FoundEntities*>(user)->AddZone(zone); }, &found);
    s.m_afOutdoorFade[n] = StepFade(s.m_afOutdoorFade[n], s.m_abIndoors[n], dt, s.m_xRing.m_fIndoorFadeTime);
  }
  return found;
}

void SwitchZoneEntities(const FoundEntities& found) {
  std::vector<uint32_t>& active = g_xState.m_auActiveEntities;
  // Entities no longer found are switched off first, which makes room under the limit for the new
  // ones below.
  for (auto it = active.begin(); it != active.end();) {
    if (Listed(found.m_auGuids, *it)) {
      ++it;
      continue;
    }
    SendSwitch(*it, false);
    // The erase returns the next element, so the loop does not advance here.
    it = active.erase(it);
  }
  for (uint32_t guid : found.m_auGuids) {
    // An entity already on gets no second message. One turned away by the limit is considered
    // again next frame.
    if (Listed(active, guid) || active.size() >= kBHMostZoneEntities) continue;
    SendSwitch(guid, true);
    active.push_back(guid);
  }
}

void MakeRing() {
  BH_WorldEnvironmentState& s = g_xState;
  // Called each frame, so a ring that could not be made is tried again on the next one.
  if (s.m_bRingReady) return;
  // Entities that no longer exist are dropped before the lists are counted for the message below.
  BH_WorldEnvironment_PruneZoneEntities();
  s.m_bRingReady = BH_WeatherRing_Create(s.m_xRing);
  if (!s.m_bRingReady) return;
  size_t entities = 0;
  for (const std::vector<uint32_t>& zone : s.m_axZoneEntities) entities += zone.size();
  std::printf("weather: the ring of %u segments is ready; indoor zones %u with %zu entities\n",
              s.m_xRing.m_uSegments, g_xZones.GetCount(), entities);
  std::fflush(stdout);
}

void StopWeatherEffects() {
  for (uint32_t handle : g_xState.m_auWeatherEffects) Kovan_PFX_GetEffectTable().StopEffect(handle, false);
}

void StepBlend(float dt) {
  BH_WorldEnvironmentState& s = g_xState;
  // A time of 0 means that no blend is running.
  if (s.m_fBlendTime <= 0.0f) return;
  s.m_fBlendElapsed += dt;
  // Past the end the exact target is applied and the time cleared, which DrawRing also reads as
  // the end of its fades. Before that, 0.5 s into a 2 s blend gives a weight of 0.25.
  if (s.m_fBlendElapsed > s.m_fBlendTime) {
    s.m_fBlendTime = 0.0f;
    s.m_fBlendElapsed = 0.0f;
    s.m_xTarget.Apply();
    return;
  }
  BH_EnvironmentSettings::Blend(s.m_xPrevious, s.m_xTarget, s.m_fBlendElapsed / s.m_fBlendTime).Apply();
}

}  // namespace

BH_EnvironmentSettings BH_EnvironmentSettings::Blend(const BH_EnvironmentSettings& from,
                                                     const BH_EnvironmentSettings& to, float t) {
  // The values are matched to the struct's fields by position, here and in ReadCurrent, so
  // reordering the fields means changing both.
  return {Mix(from.m_fFogNear, to.m_fFogNear, t), Mix(from.m_fFogFar, to.m_fFogFar, t),
          MixColour(from.m_uFogColour, to.m_uFogColour, t), Mix(from.m_fFogFactor, to.m_fFogFactor, t),
          Mix(from.m_fFogDensity, to.m_fFogDensity, t)};
}

void BH_EnvironmentSettings::Apply() const {
  Kovan_Fog_SetNear(m_fFogNear);
  Kovan_Fog_SetFar(m_fFogFar);
  Kovan_Fog_SetDensity(m_fFogDensity);
  // Red, green and blue are taken from the top down and the highest byte is ignored: 0x00FF8000
  // gives 1, about 0.502 and 0.
  Kovan_Fog_SetColour(static_cast<float>((m_uFogColour >> 16) & 0xFFu) / 255.0f,
                      static_cast<float>((m_uFogColour >> 8) & 0xFFu) / 255.0f,
                      static_cast<float>(m_uFogColour & 0xFFu) / 255.0f);
  Kovan_Fog_SetFactor(m_fFogFactor);
}

BH_EnvironmentSettings BH_EnvironmentSettings::ReadCurrent() {
  const Kovan_FogSettings& fog = Kovan_Fog_GetCurrent();
  return {fog.m_fNear, fog.m_fFar, fog.m_uPackedColour, fog.m_fFactor, fog.m_fDensity};
}

const BH_WorldEnvironmentState& BH_WorldEnvironment_Get() { return g_xState; }

bool BH_WorldEnvironment_HandleMessage(const Kovan_Message& message) {
  // The length is checked before any word is read, and only the host or this machine itself may
  // change the weather. A refused message leaves the state untouched.
  if (message.m_pPayload == nullptr || message.m_uLength < kBHWorldEnvironmentPayloadBytes ||
      !BH_SenderCheck_IsFromHostOrSelf(message.m_iSenderMachine, Kovan_Net_IsHost()))
    return Refuse();
  const Payload p{message.m_pPayload};
  BH_WorldEnvironmentState& s = g_xState;
  const uint32_t flags = p.Word(4);
  if ((flags & kBHEnvNewWeatherEffect) != 0) {
    s.m_uWeatherTemplate = p.Word(3);
    StopWeatherEffects();
  }
  if ((flags & kBHEnvNewWeatherTexture) != 0) {
    // The old index has to be saved before it is overwritten, as DrawRing cross-fades from it.
    s.m_xRing.m_uPreviousTexture = s.m_xRing.m_uTexture;
    s.m_xRing.m_uTexture = p.Word(2);
  }
  // Noted for each accepted message, even one that leaves the weather alone. The two switches are
  // then equal and DrawRing does not fade the ring in or out again.
  s.m_bWeatherWasOn = s.m_bWeatherOn;
  if ((flags & kBHEnvSetWeather) != 0) {
    s.m_bWeatherOn = (flags & kBHEnvWeatherOn) != 0;
    std::printf("weather: the weather turns %s over %.1f s\n", s.m_bWeatherOn ? "on" : "off", p.Float(1));
    std::fflush(stdout);
  }
  // Fog turns on or off at once; only its values are blended.
  if ((flags & kBHEnvSetFog) != 0) Kovan_Fog_SetEnabled((flags & kBHEnvFogOn) != 0);
  // The first change after a reset starts from the level's own fog, so a change of the
  // weather alone keeps it.
  if (!s.m_bTargetTaken) s.m_xTarget = BH_EnvironmentSettings::ReadCurrent();
  s.m_bTargetTaken = true;
  // Copied before TakeFog changes the target, so that the blend has a starting point.
  s.m_xPrevious = s.m_xTarget;
  TakeFog(p, flags, s.m_xTarget);
  s.m_fBlendTime = p.Float(1);
  s.m_fBlendElapsed = 0.0f;
  // StepBlend ignores a time of 0, so an immediate change has to be applied here.
  if (!(s.m_fBlendTime > 0.0f)) s.m_xTarget.Apply();
  return true;
}

uint32_t BH_WorldEnvironment_RefusedCount() { return g_uRefused; }

void BH_WorldEnvironment_Update(float dt) {
  // Comes first because FollowCameras and DrawRing depend on the indoor flags and fades it sets.
  SwitchZoneEntities(UpdateViews(dt));
  FollowCameras();
  StepBlend(dt);
  MakeRing();
  BH_WeatherRingSettings& ring = g_xState.m_xRing;
  const float scrolled = ring.m_fScrollSpeed * dt + ring.m_fScrollPosition;
  // Keeps only the fraction: 0.9 plus 2 x 0.1 is 1.1 and becomes 0.1. Using floor, a negative
  // speed wraps as well, so -0.1 becomes 0.9.
  ring.m_fScrollPosition = scrolled - std::floor(scrolled);
}

int32_t BH_WorldEnvironment_DrawRing() {
  const BH_WorldEnvironmentState& s = g_xState;
  BH_WeatherRingDraw draw;
  draw.m_fRingOffset = kBHWeatherRingOffset;
  float ringFade = 1.0f;
  // During a blend the textures and the weather switch fade with the same weight, each only if it
  // changed. Weather that is off and was off before draws nothing, while weather turning off is
  // still drawn as it fades out.
  if (s.m_fBlendTime > 0.0f) {
    const float t = s.m_fBlendElapsed / s.m_fBlendTime;
    if (s.m_xRing.m_uTexture != s.m_xRing.m_uPreviousTexture) draw.m_fCrossFade = t;
    if (s.m_bWeatherOn != s.m_bWeatherWasOn) {
      ringFade = s.m_bWeatherOn ? t : 1.0f - t;
    } else if (!s.m_bWeatherOn) {
      return 0;
    }
  } else if (!s.m_bWeatherOn) {
    return 0;
  }
  // Writes one alpha for each environment view, so kBHEnvironmentViews must not exceed the four
  // alphas of BH_WeatherRingDraw. Fully outdoors with opacity 0.25 and halfway through turning on,
  // the alpha is 0.125.
  for (int32_t n = 0; n < kBHEnvironmentViews; ++n)
    draw.m_afAlpha[n] = s.m_afOutdoorFade[n] * s.m_xRing.m_fOpacity * ringFade;
  return BH_WeatherRing_Draw(s.m_xRing, draw);
}

void BH_WorldEnvironment_PruneZoneEntities() {
  for (std::vector<uint32_t>& zone : g_xState.m_axZoneEntities) {
    std::erase_if(zone, [](uint32_t guid) {
      // An entity stays listed if this machine knows either its server or its client object.
      return Kovan_Entity_FindServer(guid) == nullptr && Kovan_Entity_FindClient(guid) == nullptr;
    });
  }
}

void BH_WorldEnvironment_Reset() {
  // Effects and entities are dealt with before the state is cleared, because their handles and
  // guids are kept only there.
  for (uint32_t& handle : g_xState.m_auWeatherEffects) Kovan_PFX_GetEffectTable().KillEffect(&handle);
  for (uint32_t guid : g_xState.m_auActiveEntities) SendSwitch(guid, false);
  BH_WeatherRing_Release();
  g_xZones.Clear();
  // This also clears the ring's ready flag and the mark that a target was taken. The next message
  // therefore starts from the fog in force at that time.
  g_xState = {};
}

namespace {

// The record's weather fields in the ring's order: the radius and the first two heights
// as its vector, the third height, u repeat, v scale, scroll speed, segments, opacity,
// scroll position, the textures, the current and previous texture, the indoor fade time;
// its two switches are the weather's now and before, its volumes' words the zones'
// entities. `link`(record field, live field) copies one way or the other.
template <typename Record, typename Live, typename Link>
void LinkWeather(Record& record, Live& s, Link link) {
  // A single list serves both directions, so a field added here is both loaded and stored. The
  // record's field is always the first argument, and the caller's `link` decides which side is
  // written.
  auto& ring = s.m_xRing;
  auto& v = record.m_afValues;
  link(record.m_xVector.x, ring.m_fRadius);
  link(record.m_xVector.y, ring.m_fHeight1);
  link(record.m_xVector.z, ring.m_fHeight2);
  link(v[0], ring.m_fHeight3);
  link(record.m_auWords[0], ring.m_uURepeat);
  link(v[1], ring.m_fVScale);
  link(v[2], ring.m_fScrollSpeed);
  link(record.m_auWords[1], ring.m_uSegments);
  link(v[3], ring.m_fOpacity);
  link(v[4], ring.m_fScrollPosition);
  for (size_t i = 0; i < std::size(ring.m_auTextures); ++i) link(record.m_auTextures[i], ring.m_auTextures[i]);
  link(record.m_auWords[2], ring.m_uTexture);
  link(record.m_auWords[3], ring.m_uPreviousTexture);
  link(v[5], ring.m_fIndoorFadeTime);
  link(record.m_bWeatherOn, s.m_bWeatherOn);
  link(record.m_bSecondSwitch, s.m_bWeatherWasOn);
  link(record.m_axVolumeWords, s.m_axZoneEntities);
}

}  // namespace

void BH_WorldEnvironment_TakeLevelWeather(const BH_WeatherSettings& record, const Kovan_VolumeShapeList& zones) {
  BH_WorldEnvironmentState& s = g_xState;
  LinkWeather(record, s, [](const auto& from, auto& to) { to = from; });
  g_xZones.CopyFrom(zones);
  // Gives each zone exactly one entity list: missing lists are added empty and surplus ones
  // dropped.
  s.m_axZoneEntities.resize(g_xZones.GetCount());
  // The new settings may change the ring's shape, so the old one is freed and the cleared flag
  // makes the next update build another.
  BH_WeatherRing_Release();
  s.m_bRingReady = false;
}

void BH_WorldEnvironment_StoreLevelWeather(BH_WeatherSettings* record) {
  // Stores the live values, including the current scroll position and the entity lists as pruned
  // so far. The zone shapes are not part of this copy and come from GetZones.
  LinkWeather(*record, g_xState, [](auto& to, const auto& from) { to = from; });
}

const Kovan_VolumeShapeList& BH_WorldEnvironment_GetZones() { return g_xZones; }

void BH_WorldEnvironment_Install() {
  // Stepping by the game clock's delta ties blends, fades and scrolling to game time.
  Kovan_SpecialFX_SetHook(Kovan_SpecialFX_Step::StepWorldEnvironment,
                          [] { BH_WorldEnvironment_Update(Kovan_Time_GetClock().gameDelta); });
  Kovan_SpecialFX_SetHook(Kovan_SpecialFX_Step::ResetWorldEnvironment, BH_WorldEnvironment_Reset);
  Kovan_SpecialFX_SetHook(Kovan_SpecialFX_Step::DrawWeatherRing, [] { BH_WorldEnvironment_DrawRing(); });
}

// Takes out the three hooks only; the state, the ring and running effects stay as they are, since
// this does not call Reset.
void BH_WorldEnvironment_Remove() {
  Kovan_SpecialFX_SetHook(Kovan_SpecialFX_Step::StepWorldEnvironment, nullptr);
  Kovan_SpecialFX_SetHook(Kovan_SpecialFX_Step::ResetWorldEnvironment, nullptr);
  Kovan_SpecialFX_SetHook(Kovan_SpecialFX_Step::DrawWeatherRing, nullptr);
}
