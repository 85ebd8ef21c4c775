/*
 * Runs a placed light as a pair of entities: the server one holds and saves the record and relays
 * fade and transition messages, and the client one does the visible work. The client turns its
 * record into a running state, then pushes that state to a light or projector, a corona and a
 * linked shard object. Two steps drive it: the frame update animates colour and size, and the
 * follow update moves the light with its attachment. Render objects exist only while the light is
 * active, so code that touches them tests for null first.
 */
#include "engine/world_types/Kovan_LightEntity.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/app/log/Kovan_RepeatedLines.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/deferred/Kovan_Deferred.h"
#include "engine/render/deferred/Kovan_LightShapes.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"
#include "engine/world_types/Kovan_ModelClientEntity.h"
#include "engine/world_types/Kovan_ModelRender.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "engine/world_types/Kovan_ShardEffect.h"

namespace {

// Records below this version carry no entity record and take their enabled state from a flag of
// the light record. Records above it also carry a saved light state after the light record.
constexpr uint32_t kFirstEntityRecordVersion = 11;
constexpr int kRed = 0, kGreen = 1, kBlue = 2, kIntensity = 3, kRadius = 4;

// Set while a client light is made from the level record: a missing followed entity is
// not an error then.
bool g_bCreating = false;
// Not an owner: the client constructor adds each light and the destructor takes it out. A light
// that had Delete called stays listed until it is destroyed, so walkers test IsDeleted.
std::vector<Kovan_LightClientEntity*> g_apxClients;
// Null until the program installs a link; corona work is then skipped and the rest of the light
// runs as usual.
const Kovan_LightCoronaLink* g_pxCoronaLink = nullptr;

float GameClock() { return Kovan_Time_GetClock().scaledTotal; }

// Copies the bits with memcpy, since reading the integer through a float pointer would break the
// language's aliasing rules. The index counts words of four bytes, so index 5 reads bytes 20 to
// 23.
float Float(const uint8_t* payload, int index) {
  const uint32_t word = Kovan_LoadLittleEndian32(payload + 4 * index);
  float value = 0.0f;
  std::memcpy(&value, &word, sizeof(value));
  return value;
}

bool IsLightKind(int32_t kind) { return kind == kKovanLightKindPoint || kind == kKovanLightKindDirectional; }
bool IsProjectorKind(int32_t kind) { return kind == kKovanLightKindProjector || kind == kKovanLightKindSpot; }

// The falloff a light or projector takes: 1 / (1 - f) of the first record value.
void CopyFalloff(const Kovan_LightRecord& record, float* falloff) {
  // With f at 0.75 the factor is 1 / 0.25 = 4. At 1 or above the division would blow up or turn
  // negative, so the factor falls back to 1.
  const float f = record.m_afFalloff[0];
  falloff[0] = f < 1.0f ? 1.0f / (1.0f - f) : 1.0f;
  falloff[1] = record.m_afFalloff[1];
}

bool Has(const Kovan_LightRecord& record, uint32_t flag) { return (record.m_uFlags & flag) != 0; }

}  // namespace

void Kovan_LightClient_SetCoronaLink(const Kovan_LightCoronaLink* link) { g_pxCoronaLink = link; }
const Kovan_LightCoronaLink* Kovan_LightClient_GetCoronaLink() { return g_pxCoronaLink; }

// Looks for a placed client entity first and for a physics body on the server side second. On
// false both outputs are left as they were, which lets a caller keep the placement it already had.
bool Kovan_PlacedEffect_FindFollowed(uint32_t guid, Kovan_Vector3* position, Kovan_Matrix33* orientation) {
  if (auto* model = dynamic_cast<Kovan_PlacedClientEntity*>(Kovan_Entity_FindClient(guid, true))) {
    *position = model->GetPositionRef();
    *orientation = model->GetOrientationRef();
    return true;
  }
  const Kovan_PhysicsServerEntity* body = Kovan_PhysicsEntity_Find(guid);
  if (body == nullptr || body->IsDeleted()) return false;
  *position = body->GetPosition();
  *orientation = body->GetOrientation();
  return true;
}

// Position and orientation are inputs as well as outputs. With a marker found, the values passed
// in are taken as a placement in the marker's frame and the offset is not used. Without one, the
// followed entity's position plus the turned offset replaces the position, and its orientation
// replaces the one passed in.
bool Kovan_PlacedEffect_PlaceAttached(uint32_t guid, uint32_t marker, const Kovan_Vector3& offset,
                                      Kovan_Vector3* position, Kovan_Matrix33* orientation) {
  Kovan_Vector3 followedPosition;
  Kovan_Matrix33 followedOrientation;
  if (!Kovan_PlacedEffect_FindFollowed(guid, &followedPosition, &followedOrientation)) return false;
  // A marker of 0 means none is wanted, so the model lookup is skipped. A missing model, instance
  // or marker ends in the same fallback on the entity's own placement.
  const Kovan_ModelClientEntity* model = marker != 0 ? Kovan_ModelClient_Find(guid) : nullptr;
  Kovan_ModelInstance* instance = model != nullptr ? model->GetModelInstance() : nullptr;
  Kovan_Vector3 markerPosition;
  Kovan_Matrix33 markerOrientation;
  if (instance != nullptr && instance->GetMarkerTransform(marker, &markerPosition, &markerOrientation)) {
    *position = markerPosition + markerOrientation.MultiplyVector(*position);
    *orientation = markerOrientation.Multiply(*orientation);
    return true;
  }
  *position = followedPosition + followedOrientation.MultiplyVector(offset);
  *orientation = followedOrientation;
  return true;
}

// ---- server ----

Kovan_LightEntity::Kovan_LightEntity(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kKovanTypeLight);
  // The server light has no work per frame; the animation runs in the client entity.
  RemoveFromUpdateList();
}

bool Kovan_LightEntity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return false;
  const uint16_t id = message->m_uId;
  if (id != kKovanMsgLightFadeUp && id != kKovanMsgLightFadeDown && id != kKovanMsgLightTransition)
    return Kovan_ServerEntity::HandleMessage(message);
  // The server light does not change itself on these three messages. It passes a copy to the
  // client light of the same guid, keeping the sender's choice of reliable delivery.
  Kovan_Message_SendCopy(message, kKovanRouteSourceClient, GetGuid(),
                         (message->m_uFlags & kKovanMessageReliable) != 0, true);
  return true;
}

void Kovan_LightEntity::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // With the version unread nothing after it can be placed, so the entity keeps its defaults and
  // stays out of the type list.
  if (stream.IsInError()) return;
  if (version >= kFirstEntityRecordVersion) Kovan_ServerEntity::Read(stream);
  m_bRecordValid = m_xRecord.Read(stream, version);
  if (m_bRecordValid && version > kFirstEntityRecordVersion) {
    bool hasState = false;
    stream.ReadBool(hasState);
    // The server keeps no running state, yet the bytes must be consumed and checked. The client
    // reads the same record itself and keeps the state found there.
    Kovan_LightState dropped;
    if (hasState) m_bRecordValid = dropped.Read(stream, GameClock());
  }
  // Done after the light record is read, because old records hold the enabled state in its flags.
  if (version < kFirstEntityRecordVersion) SetEnabled((m_xRecord.m_uFlags & kKovanLightRecordEnabled) != 0);
  SetInTypeList(true);
}

void Kovan_LightEntity::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kKovanLightRecordVersion);
  Kovan_ServerEntity::Write(stream);
  m_xRecord.Write(stream);
  // The running state lives in the client light, so it can be saved only when one with this guid
  // exists here. The bool written before it tells the reader whether a state follows.
  const Kovan_LightClientEntity* client = Kovan_LightClient_Find(GetGuid());
  stream.WriteBool(client != nullptr);
  if (client != nullptr) client->GetState().Write(stream, GameClock());
}

void Kovan_LightEntity::SetRecord(const Kovan_LightRecord& record) {
  Kovan_LightRecord_Copy(record, &m_xRecord);
  m_bRecordValid = true;
}

// The payload is the bare light record without a version in front, so the reading side has to
// assume the current version.
bool Kovan_LightRecord_WritePayload(const Kovan_LightRecord& record, std::vector<uint8_t>* payload) {
  Kovan_BufferStream image(1024);
  record.Write(image);
  if (image.IsInError()) return false;
  const uint8_t* data = image.GetData();
  payload->assign(data, data + image.Tell());
  return true;
}

bool Kovan_LightRecord_ReadPayload(const uint8_t* payload, uint32_t length, Kovan_LightRecord* record) {
  if (payload == nullptr || length == 0) return false;
  Kovan_BufferStream image(static_cast<const void*>(payload), length);
  // Demanding that the record ends exactly at the payload's length rejects both truncated payloads
  // and ones with bytes left over.
  return record->Read(image, kKovanLightRecordVersion) && image.Tell() == static_cast<int64_t>(length);
}

// ---- client ----

Kovan_LightClientEntity::Kovan_LightClientEntity(uint32_t guid)
    : Kovan_Entity(guid), Kovan_ClientEntity(guid) {
  SetType(kKovanTypeLight);
  g_apxClients.push_back(this);
}

Kovan_LightClientEntity::~Kovan_LightClientEntity() {
  std::erase(g_apxClients, this);
  // Delete may already have released these. Each helper clears its pointer or handle, so a second
  // call does nothing.
  DestroyProjector();
  ReleaseCorona();
  DestroyLight();
}

void Kovan_LightClientEntity::Delete() {
  DestroyProjector();
  ReleaseCorona();
  DestroyLight();
  Kovan_ClientEntity::Delete();
}

void Kovan_LightClientEntity::DestroyLight() {
  if (m_pxLight != nullptr) Kovan_Light_Destroy(m_pxLight);
  m_pxLight = nullptr;
}

void Kovan_LightClientEntity::DestroyProjector() {
  if (m_pxProjector != nullptr) Kovan_Projector_Destroy(m_pxProjector);
  m_pxProjector = nullptr;
}

void Kovan_LightClientEntity::ReleaseCorona() {
  // The handle is dropped even when the link has gone, so a handle from an old link is not used on
  // a later one.
  if (m_iCorona >= 0 && g_pxCoronaLink != nullptr) g_pxCoronaLink->Release(m_iCorona);
  m_iCorona = -1;
}

// Delivers the message at once through HandleMessage instead of queueing it, so the light may have
// changed state by the time this returns. Source and destination are both the light itself. If no
// message can be allocated, nothing happens.
void Kovan_LightClientEntity::SendToSelf(uint16_t id) {
  Kovan_Message* message = Kovan_Message_Alloc(id, 0, GetType(), nullptr);
  if (message == nullptr) return;
  message->m_uFlags |= kKovanMessageReliable;
  message->m_uSource = GetGuid();
  message->m_uDestination = GetGuid();
  HandleMessage(message);
  Kovan_Message_Free(message);
}

bool Kovan_LightClientEntity::ReadLevelRecord(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  Kovan_EntityRecordPeek peek;
  // Takes the place of the server's entity record read: it yields the enabled and range bits and
  // leaves the stream at the light record.
  if (version >= kFirstEntityRecordVersion) peek = Kovan_Entity_PeekRecord(stream);
  bool good = !stream.IsInError() && m_xRecord.Read(stream, version);
  bool hasState = false;
  // Read into a local first, because ApplyRecord below resets the current values, placement, size
  // factor and colour in m_xState and would wipe a state loaded straight into it.
  Kovan_LightState state;
  if (good && version > kFirstEntityRecordVersion) {
    stream.ReadBool(hasState);
    if (hasState) good = state.Read(stream, GameClock());
  }
  const bool enabled = version >= kFirstEntityRecordVersion
                           ? peek.m_bEnabled && peek.m_bInRange
                           : (m_xRecord.m_uFlags & kKovanLightRecordEnabled) != 0;
  ApplyRecord();
  if (good && hasState) m_xState = state;
  SetFlag(kKovanEntityFlagStateApplied, false);
  // Comes last, so a light that switches on here already has its record and saved state in place.
  // A failed read leaves the light disabled.
  SetEnabled(good && enabled);
  return good;
}

// Restarts the current values from the record and then rebuilds the render objects. The state's
// flags are not touched, so a running fade or transition goes on afterwards.
void Kovan_LightClientEntity::ApplyRecord() {
  Kovan_LightValues& current = m_xState.m_xCurrent;
  current.m_afValues[kRed] = m_xRecord.m_xColour.x;
  current.m_afValues[kGreen] = m_xRecord.m_xColour.y;
  current.m_afValues[kBlue] = m_xRecord.m_xColour.z;
  current.m_afValues[kIntensity] = m_xRecord.m_fIntensity;
  current.m_afValues[kRadius] = m_xRecord.m_fRadius;
  m_xState.m_xPosition = m_xRecord.m_xPosition;
  m_xState.m_xOrientation = m_xRecord.m_xOrientation;
  m_xState.m_fSizeFactor = 1.0f;
  // The state's colour is already multiplied by intensity: red 0.5 at intensity 4 gives 2.0.
  // Values above 1 are expected here.
  m_xState.m_xColour = {current.m_afValues[kRed] * m_xRecord.m_fIntensity,
                        current.m_afValues[kGreen] * m_xRecord.m_fIntensity,
                        current.m_afValues[kBlue] * m_xRecord.m_fIntensity};
  Apply();
}

void Kovan_LightClientEntity::ApplySettings(const Kovan_LightRecord& record) {
  Kovan_LightRecord_Copy(record, &m_xRecord);
  ApplyRecord();
}

// Moves and recolours what exists but creates no light or projector; those come from Apply.
void Kovan_LightClientEntity::ApplyState(const Kovan_LightState& state) {
  m_xState = state;
  Follow();
  ApplyColour();
  UpdateCorona();
}

void Kovan_LightClientEntity::Activate() {
  StartUpdating();
  Kovan_ClientEntity::Activate();
  Apply();
}

void Kovan_LightClientEntity::Deactivate() {
  StopUpdating();
  Apply();
  // Ends a running fade and returns its level to 0, so the next fade up begins from the start of
  // the cycle.
  m_xState.m_uFlags &= ~kKovanLightStateFading;
  m_xState.m_fFadeLevel = 0.0f;
}

// The order matters. PlaceBox must precede ApplyKind, which copies the box into the light, and
// ApplyKind must precede the shadow settings and Follow, which need the light or projector to
// exist. UpdateCorona comes before ApplyColour so that a corona made here gets its colour at once.
void Kovan_LightClientEntity::Apply() {
  if (!IsActive()) {
    DestroyProjector();
    DestroyLight();
    ReleaseCorona();
    if (Kovan_ShardObject* shard = LinkedShardObject()) shard->m_bVisible = false;
    return;
  }
  PlaceBox();
  ApplyKind();
  if (m_pxLight != nullptr) m_pxLight->m_xShadow = m_xRecord.m_xShadow;
  if (m_pxProjector != nullptr) m_pxProjector->m_xShadow = m_xRecord.m_xShadow;
  Follow();
  UpdateCorona();
  ApplyColour();
}

// A bounded light's box is given in the light's frame and the lighting system wants it in
// the world: it is moved there once, about its own centre, where the light first shines.
void Kovan_LightClientEntity::PlaceBox() {
  const uint32_t flags = m_xRecord.m_uFlags;
  // The placed flag is kept in the record, so applying the same record again does not move the box
  // a second time.
  if ((flags & kKovanLightRecordBoxed) == 0 || (flags & kKovanLightRecordBoxPlaced) != 0) return;
  Kovan_Bounds& box = m_xRecord.m_xBox;
  const Kovan_Vector3 centre = box.Centre();
  const Kovan_Vector3 placed = m_xState.m_xPosition + m_xState.m_xOrientation.MultiplyVector(centre);
  // Example along x, for an unturned light at 10 with a box from -1 to 3: the centre is 1 and
  // lands at 11, so the box becomes 9 to 13. Its size is unchanged; the light's turn goes into the
  // box orientation instead.
  box = Kovan_Bounds::FromMinMax(box.Min() - centre + placed, box.Max() - centre + placed);
  m_xRecord.m_xBoxOrientation =
      Kovan_Quaternion::FromMatrix33(m_xState.m_xOrientation).Multiply(m_xRecord.m_xBoxOrientation);
  m_xRecord.m_uFlags |= kKovanLightRecordBoxPlaced;
}

void Kovan_LightClientEntity::ApplyKind() {
  const int32_t kind = m_xRecord.m_iKind;
  // The object of the other family goes first, so changing the kind at run time leaves at most one
  // of light and projector. A kind in neither family ends with none.
  if (!IsLightKind(kind)) DestroyLight();
  if (!IsProjectorKind(kind)) DestroyProjector();
  if (IsLightKind(kind)) ApplyLightKind();
  if (IsProjectorKind(kind)) ApplyProjectorKind();
}

void Kovan_LightClientEntity::ApplyProjectorKind() {
  // Reuses the projector from an earlier call, so settings can be applied again without making a
  // new one.
  if (m_pxProjector == nullptr) m_pxProjector = Kovan_Projector_Create();
  if (m_pxProjector == nullptr) return;
  Kovan_Projector& p = *m_pxProjector;
  const Kovan_LightRecord& r = m_xRecord;
  p.m_fFieldOfView = r.m_fSpotOuter;
  p.m_fNear = r.m_fNear < kKovanProjectorMinNear ? kKovanProjectorMinNear : r.m_fNear;
  p.m_fFar = r.m_fFar;
  p.m_fFadeStart = r.m_fViewDistance;
  p.m_fFadeRange = r.m_fViewFade;
  // The colour pushed by ApplyColour already includes the light's intensity, so a factor other
  // than 1 would count it twice.
  p.m_fIntensity = 1.0f;
  CopyFalloff(r, p.m_afFalloff);
  // A spot takes its shape from the cone alone and leaves here, before the textures, aspect and
  // projector modes that concern the other projector kind.
  if (r.m_iKind == kKovanLightKindSpot) {
    p.SetSpotCone(r.m_fSpotInner, r.m_fSpotOuter);
    p.m_iProjectionType = kKovanProjectorPerspective;
    p.m_bColoured = false;
    p.m_bSecondLight = true;
    return;
  }
  p.m_iProjectedTexture = Kovan_Texture_FindByHash(r.m_auProjectorTextures[0]);
  p.m_iDetailTexture = Kovan_Texture_FindByHash(r.m_auProjectorTextures[1]);
  p.m_fDetailScale = r.m_fDetailScale;
  p.m_iProjectionType = Has(r, kKovanLightRecordOrthographic) ? 0 : kKovanProjectorPerspective;
  p.m_fAspect = r.m_fAspect;
  p.m_fOrthographicSize = r.m_fOrthographicSize;
  p.m_bSecondLight = false;
  // Modes 0 and 1 pick one of the two projector passes; from 2 on a plain blend of mode - 2.
  p.m_bLight = r.m_iProjectorMode == 1;
  p.m_bColoured = r.m_iProjectorMode == 0;
  if (r.m_iProjectorMode >= 2) p.m_iBlendKind = r.m_iProjectorMode - 2;
  p.m_xColour = {r.m_afProjectorColour[0], r.m_afProjectorColour[1], r.m_afProjectorColour[2]};
}

void Kovan_LightClientEntity::UpdateCorona() {
  if (g_pxCoronaLink == nullptr) return;
  const Kovan_LightRecord& r = m_xRecord;
  if (!Has(r, kKovanLightRecordCorona)) {
    ReleaseCorona();
    return;
  }
  // Creates the corona only once. A negative handle means none could be had, and the next call
  // tries again.
  if (m_iCorona < 0) m_iCorona = g_pxCoronaLink->Create();
  if (m_iCorona < 0) return;
  const Kovan_LightCoronaLink& corona = *g_pxCoronaLink;
  corona.SetPosition(m_iCorona, r.m_xPosition);
  corona.SetSize(m_iCorona, r.m_fCoronaRadius);
  corona.SetTexture(m_iCorona, Kovan_Texture_FindByHash(r.m_uCoronaTexture));
  corona.SetNoDistanceCull(m_iCorona, Has(r, kKovanLightRecordCoronaNoDistanceCull));
  corona.SetCellTest(m_iCorona, Has(r, kKovanLightRecordCoronaCellTest));
  corona.SetDepthPull(m_iCorona, r.m_fCoronaValue);
}

void Kovan_LightClientEntity::ApplyLightKind() {
  if (m_pxLight == nullptr) m_pxLight = Kovan_Light_Create();
  if (m_pxLight == nullptr) return;
  Kovan_Light& light = *m_pxLight;
  const bool directional = m_xRecord.m_iKind == kKovanLightKindDirectional;
  light.m_uFlags |= kKovanLightOn;
  light.m_uFlags =
      directional ? (light.m_uFlags | kKovanLightDirectional) : (light.m_uFlags & ~kKovanLightDirectional);
  // The radius as recorded; ApplyColour later replaces it with the current radius times the size
  // factor.
  light.m_fRadius = m_xRecord.m_fRadius;
  CopyFalloff(m_xRecord, light.m_afFalloff);
  const bool boxed = (m_xRecord.m_uFlags & kKovanLightRecordBoxed) != 0;
  light.m_uFlags = boxed ? (light.m_uFlags | kKovanLightBoxVolume) : (light.m_uFlags & ~kKovanLightBoxVolume);
  light.m_xVolumeBox = m_xRecord.m_xBox;
  light.m_xVolumeRotation = m_xRecord.m_xBoxOrientation;
  light.m_fFadeStart = m_xRecord.m_fViewDistance;
  light.m_fFadeRange = m_xRecord.m_fViewFade;
  light.m_bFadeEnabled = true;
  // The cube maps below apply to point lights only, so a directional light stops here.
  if (directional) return;
  light.m_iProjectedCube = Kovan_Texture_FindByHash(m_xRecord.m_auCubeMaps[0]);
  light.m_iBlurredCube = Kovan_Texture_FindByHash(m_xRecord.m_auCubeMaps[1]);
  light.m_fCubeBlendDistance = m_xRecord.m_fCubeBlendDistance;
}

// Pushes the state's colour and size factor to whatever render objects exist. It changes no state
// itself, so it can be called again at any time, for example when a shard is linked late.
void Kovan_LightClientEntity::ApplyColour() {
  if (Kovan_ShardObject* shard = LinkedShardObject()) {
    const Kovan_Vector3& colour = m_xState.m_xColour;
    shard->m_xColourFactors = {colour.x, colour.y, colour.z, 1.0f};
  }
  const Kovan_Vector3& colour = m_xState.m_xColour;
  const float size = m_xState.m_fSizeFactor;
  if (m_iCorona >= 0 && g_pxCoronaLink != nullptr) {
    // The corona shows twice the light's colour, cut to the range 0 to 1: 0.3 becomes 0.6, while
    // 0.7 would be 1.4 and becomes 1.
    g_pxCoronaLink->SetColour(m_iCorona, std::clamp(2.0f * colour.x, 0.0f, 1.0f),
                              std::clamp(2.0f * colour.y, 0.0f, 1.0f),
                              std::clamp(2.0f * colour.z, 0.0f, 1.0f));
  }
  if (m_pxProjector != nullptr) {
    Kovan_Projector& p = *m_pxProjector;
    p.m_xColour = colour;
    p.m_fFieldOfView = m_xRecord.m_fSpotOuter * size;
    if (m_xRecord.m_iKind == kKovanLightKindSpot)
      p.SetSpotCone(m_xRecord.m_fSpotInner * size, m_xRecord.m_fSpotOuter * size);
    // The field of view and cone have just changed, so the frustum must be rebuilt from them.
    p.UpdateFrustum();
  }
  if (m_pxLight == nullptr) return;
  m_pxLight->m_xColour = colour;
  // Uses the current radius and not the record's, so that a transition of the radius shows.
  m_pxLight->m_fRadius = m_xState.m_xCurrent.m_afValues[kRadius] * size;
}

bool Kovan_LightClientEntity::FollowAttachment() {
  if (!Kovan_PlacedEffect_PlaceAttached(m_xRecord.m_uAttachGuid, m_xRecord.m_uAttachMarker,
                                        m_xRecord.m_xAttachOffset, &m_xState.m_xPosition,
                                        &m_xState.m_xOrientation)) {
    // While the level is being made the followed entity may simply not exist yet. The light stays
    // as it is and UpdateFollow tries again later.
    if (g_bCreating) return false;
    // This flag keeps UpdateFollow visiting the light after it has been disabled; without it the
    // light would not notice the followed entity coming back.
    m_xState.m_uFlags |= kKovanLightStateFollowedMissing;
    SendToSelf(kKovanMsgDisable);
    return false;
  }
  // The flags are settled before the enable message, because an activation runs Apply and with it
  // Follow again. That nested pass finds the light active and sends no second message.
  m_xState.m_uFlags = (m_xState.m_uFlags | kKovanLightStateFollowedFound) & ~kKovanLightStateFollowedMissing;
  if (!IsActive()) SendToSelf(kKovanMsgEnable);
  return true;
}

void Kovan_LightClientEntity::Follow() {
  // Each pass starts again from the record's placement, so turns and attachment offsets do not add
  // up from frame to frame.
  m_xState.m_xPosition = m_xRecord.m_xPosition;
  m_xState.m_xOrientation = m_xRecord.m_xOrientation;
  if ((m_xRecord.m_uFlags & kKovanLightRecordTurns) != 0) {
    // Angles come straight from the game clock, not from a running sum, so they do not drift with
    // the frame rate.
    const float t = GameClock() + m_xRecord.m_fTimeOffset;
    const Kovan_Vector3& speeds = m_xRecord.m_xAngularSpeeds;
    const Kovan_Vector3& amplitudes = m_xRecord.m_xSwingAmplitudes;
    float angles[3] = {speeds.x * t, speeds.y * t, speeds.z * t};
    const float swing[3] = {amplitudes.x, amplitudes.y, amplitudes.z};
    for (int i = 0; i < 3; ++i) {
      // A swinging axis moves back and forth instead of spinning. With speed 1, amplitude 0.5 and
      // t at 1.57, the sine is about 1 and the angle 0.5, where a spinning axis would stand at
      // 1.57.
      if ((m_xRecord.m_uSwingSwitches & (1u << i)) != 0) angles[i] = std::sin(angles[i]) * swing[i];
    }
    m_xState.m_xOrientation = m_xRecord.m_xOrientation.Multiply(Kovan_Matrix33::FromEuler(angles));
  }
  // Runs after the turn, so that a light on a marker keeps its own turn inside the marker's frame.
  if (m_xRecord.m_uAttachGuid != kKovanGuidNone) FollowAttachment();
  if (m_pxLight != nullptr) PlaceLight();
  if (m_pxProjector != nullptr) PlaceProjector();
  if (m_iCorona >= 0 && g_pxCoronaLink != nullptr)
    g_pxCoronaLink->SetPosition(m_iCorona, m_xState.m_xPosition);
  LinkShardEffect();
}

void Kovan_LightClientEntity::PlaceProjector() {
  Kovan_Projector& p = *m_pxProjector;
  p.m_bClipToPlane = Has(m_xRecord, kKovanLightRecordClipPlane);
  if (p.m_bClipToPlane) {
    // The clip point is an offset from the light's position, while the normal is used as recorded.
    p.m_xClipPoint = m_xState.m_xPosition + m_xRecord.m_xClipPoint;
    p.m_xClipNormal = m_xRecord.m_xClipNormal;
  }
  p.m_xPosition = m_xState.m_xPosition;
  p.m_xOrientation = m_xState.m_xOrientation;
  // Must follow the new position and orientation, since the frustum is derived from them.
  p.UpdateFrustum();
}

void Kovan_LightClientEntity::PlaceLight() {
  m_pxLight->m_xPosition = m_xState.m_xPosition;
  m_pxLight->m_xOrientation = m_xState.m_xOrientation;
  const bool ranged = (m_xRecord.m_uFlags & kKovanLightRecordAngularRange) != 0;
  m_pxLight->m_uFlags =
      ranged ? (m_pxLight->m_uFlags | kKovanLightCone) : (m_pxLight->m_uFlags & ~kKovanLightCone);
  if (ranged) {
    // The record holds full cone angles and the light wants cosines of half angles: a full angle
    // of 1.57 (90 degrees) gives cos(0.785), about 0.707.
    m_pxLight->m_fConeInnerCosine = std::cos(m_xRecord.m_fInnerAngle * 0.5f);
    m_pxLight->m_fConeOuterCosine = std::cos(m_xRecord.m_fOuterAngle * 0.5f);
  }
}

// The linked object is looked up by guid each time, so a destroyed shard effect is never
// written to; the link is dropped then and made again if an effect of the guid appears.
Kovan_ShardObject* Kovan_LightClientEntity::LinkedShardObject() const {
  if (m_uLinkedShardGuid == kKovanGuidNone) return nullptr;
  const Kovan_ShardEffectClient* effect = Kovan_ShardEffect_FindClient(m_uLinkedShardGuid);
  return effect != nullptr ? effect->GetObject() : nullptr;
}

void Kovan_LightClientEntity::LinkShardEffect() {
  const uint32_t wanted = m_xRecord.m_uShardGuid;
  const bool linking = wanted != m_uLinkedShardGuid;
  if (linking) {
    // The shard effect let go of is refreshed before the link is dropped, while its guid is still
    // known.
    if (Kovan_ShardEffectClient* linked = Kovan_ShardEffect_FindClient(m_uLinkedShardGuid)) linked->Refresh();
    m_uLinkedShardGuid = kKovanGuidNone;
    Kovan_ShardEffectClient* effect =
        wanted != kKovanGuidNone ? Kovan_ShardEffect_FindClient(wanted) : nullptr;
    // The link stays empty, so the wanted guid still differs from the linked one and the next
    // frame update tries again. With no guid wanted, this is how an old link ends.
    if (effect == nullptr || effect->GetObject() == nullptr) return;
    effect->SetFollowed();
    m_uLinkedShardGuid = wanted;
  }
  Kovan_ShardObject* shard = LinkedShardObject();
  if (shard == nullptr) {
    m_uLinkedShardGuid = kKovanGuidNone;
    return;
  }
  shard->m_xPosition = m_xState.m_xPosition;
  shard->m_xOrientation = m_xState.m_xOrientation;
  shard->m_bVisible = IsActive();
  // A link made after the light's last colour step takes its colour now.
  if (linking) ApplyColour();
}

void Kovan_LightClientEntity::SetPlacement(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  // Written into the record, because Follow starts from the record and would undo a change made to
  // the state alone.
  m_xRecord.m_xPosition = position;
  m_xRecord.m_xOrientation = orientation;
  Follow();
}

void Kovan_LightClientEntity::UpdateFollow() {
  const bool missing = (m_xState.m_uFlags & kKovanLightStateFollowedMissing) != 0;
  // An inactive light is passed over unless it went dark for want of its followed entity, in which
  // case it must keep looking.
  if (!IsActive() && !missing) return;
  const bool turns = (m_xRecord.m_uFlags & kKovanLightRecordTurns) != 0;
  const bool relink = m_xRecord.m_uShardGuid != m_uLinkedShardGuid;
  if (turns || relink || m_xRecord.m_uAttachGuid != kKovanGuidNone) Follow();
}

void Kovan_LightClientEntity::DebugDraw(const Kovan_Vector3& camera) const {
  if (m_pxProjector != nullptr) Kovan_LightShape_DrawProjector(*m_pxProjector, camera);
  if (m_pxLight != nullptr) Kovan_LightShape_Draw(*m_pxLight, camera, Kovan_Deferred_GetVariables().m_bCubesForPhotons);
}

// A cycle period at or below 0 holds the cycle at its start instead of dividing by it.
float Kovan_LightClientEntity::CyclePosition(float frameTime) {
  const float period = m_xRecord.m_fCyclePeriod;
  if ((m_xRecord.m_uFlags & kKovanLightRecordClockCycle) != 0) {
    if (!(period > 0.0f)) return 0.0f;
    // With offset 1, clock 9 and period 4 this is 10 / 4 = 2.5, so the position is 0.5. A negative
    // sum leaves a negative remainder, and -0.25 is brought up to 0.75 below.
    const float c = std::fmod((m_xRecord.m_fCycleOffset + GameClock()) / period, 1.0f);
    return c < 0.0f ? c + 1.0f : c;
  }
  const float c = m_xState.m_fFadeLevel;
  if ((m_xState.m_uFlags & kKovanLightStateFading) == 0) return c;
  // A frame of 0.1 in a period of 2 moves the level by 0.05. Without a positive period the level
  // jumps to 1 or -1, which the clamp turns into 1 or 0, and the fade ends at once.
  const float level =
      period > 0.0f ? c + frameTime / period * m_xState.m_fFadeDirection : m_xState.m_fFadeDirection;
  m_xState.m_fFadeLevel = std::clamp(level, 0.0f, 1.0f);
  if (level >= 1.0f || level <= 0.0f) m_xState.m_uFlags &= ~kKovanLightStateFading;
  // Returns the level from before this frame's step, so the first frame of a fade shows its
  // starting level.
  return c;
}

void Kovan_LightClientEntity::StepTransition(float clock) {
  if ((m_xState.m_uFlags & kKovanLightStateTransition) == 0) return;
  const float time = m_xState.m_fTransitionTime;
  // A transition time of 0 or less counts as finished, which also avoids the division.
  const float t = time > 0.0f ? (clock - m_xState.m_fTransitionStart) / time : 1.0f;
  if (t >= 1.0f) {
    // Cleared before the message goes out, so the transition is already over for whatever handles
    // the disable.
    m_xState.m_uFlags &= ~kKovanLightStateTransition;
    if ((m_xState.m_uTransitionMask & kKovanLightTransitionDisableAtEnd) != 0) SendToSelf(kKovanMsgDisable);
  }
  const float l = std::clamp(t, 0.0f, 1.0f);
  for (int i = 0; i < 5; ++i) {
    // Still runs on the last step, where l is 1 and the values land exactly on the target. Halfway
    // values are linear: a radius going from 4 to 8 stands at 5 when t is 0.25.
    m_xState.m_xCurrent.m_afValues[i] =
        m_xState.m_xStart.m_afValues[i] * (1.0f - l) + m_xState.m_xTarget.m_afValues[i] * l;
  }
}

void Kovan_LightClientEntity::Blink(float clock) {
  if (clock > m_xState.m_fNextBlink) {
    m_xState.m_uFlags ^= kKovanLightStateLit;
    const bool lit = (m_xState.m_uFlags & kKovanLightStateLit) != 0;
    // The first pair of the record's blink values bounds the dark time, the second pair the lit
    // time. The flag has just been flipped, so the range belongs to the phase now starting.
    const float* range = lit ? &m_xRecord.m_afBlink[2] : &m_xRecord.m_afBlink[0];
    m_xState.m_fNextBlink = clock + Kovan_Random_FloatInRange(range[0], range[1]);
    Kovan_Log_PrintRepeated("light: %u %s", GetGuid(), lit ? "lit" : "dark");
  }
  // Blanks only this frame's colour. FrameUpdate computes the colour afresh each time, so it
  // returns by itself once the light is lit.
  if ((m_xState.m_uFlags & kKovanLightStateLit) == 0) m_xState.m_xColour = {};
}

void Kovan_LightClientEntity::FrameUpdate() {
  const uint32_t flags = m_xRecord.m_uFlags;
  const bool transition = (m_xState.m_uFlags & kKovanLightStateTransition) != 0;
  if (IsActive() && (transition || (flags & kKovanLightRecordAnimated) != 0)) {
    const Kovan_FrameClock& frame = Kovan_Time_GetClock();
    const float clock = GameClock();
    const float c = CyclePosition(frame.frameTime);
    StepTransition(clock);
    const float* v = m_xState.m_xCurrent.m_afValues;
    // Rebuilt from the current values each frame, so the curve, flicker and blink factors below do
    // not pile up over time.
    m_xState.m_xColour = {v[kRed] * v[kIntensity], v[kGreen] * v[kIntensity], v[kBlue] * v[kIntensity]};
    const Kovan_Curve4::Value curve = m_xRecord.m_xColourCurve.SampleTable(c);
    if ((flags & kKovanLightRecordCurveColour) != 0)
      m_xState.m_xColour = {m_xState.m_xColour.x * curve[0], m_xState.m_xColour.y * curve[1],
                            m_xState.m_xColour.z * curve[2]};
    if ((flags & kKovanLightRecordCurveSize) != 0) m_xState.m_fSizeFactor = curve[3];
    if ((flags & kKovanLightRecordFlicker) != 0) {
      // A paused game gives scale 0, hence m at 1 and a factor of 1, so the flicker stands still.
      const float scale = frame.paused ? 0.0f : Kovan_Time_GetTimeScale();
      // The curve sets how deep the flicker may cut: a curve value of 0.4 at scale 0.5 gives m =
      // 0.8, and the random factor then falls between 0.8 and 1.
      const float m = std::clamp(1.0f - m_xRecord.m_xFlickerCurve.Evaluate(c) * scale, 0.0f, 1.0f);
      const float factor = m + (1.0f - m) * Kovan_Random_UnitFloat();
      m_xState.m_xColour = {m_xState.m_xColour.x * factor, m_xState.m_xColour.y * factor,
                            m_xState.m_xColour.z * factor};
    }
    if ((flags & kKovanLightRecordBlink) != 0) Blink(clock);
    // A transition that ended above may have disabled the light and removed its render objects;
    // ApplyColour tests each one before writing.
    ApplyColour();
  }
  if (m_xRecord.m_uShardGuid != m_uLinkedShardGuid) LinkShardEffect();
}

void Kovan_LightClientEntity::StartTransition(const uint8_t* payload) {
  // The payload is seven words: colour in 0 to 2, radius in 3, intensity in 4, time in 5, and the
  // mask at byte 24.
  const uint32_t mask = Kovan_LoadLittleEndian32(payload + 24);
  // Starting from the current values lets a new transition take over from a running one without a
  // jump. Channels the mask leaves out have equal start and target and so hold still.
  m_xState.m_xStart = m_xState.m_xCurrent;
  m_xState.m_xTarget = m_xState.m_xCurrent;
  float* target = m_xState.m_xTarget.m_afValues;
  if ((mask & kKovanLightTransitionColour) != 0) {
    for (int i = kRed; i <= kBlue; ++i) target[i] = Float(payload, i);
  }
  // The payload puts radius before intensity, while the value array has them the other way round,
  // so these two cannot join the colour loop.
  if ((mask & kKovanLightTransitionRadius) != 0) target[kRadius] = Float(payload, 3);
  if ((mask & kKovanLightTransitionIntensity) != 0) target[kIntensity] = Float(payload, 4);
  m_xState.m_fTransitionStart = GameClock();
  m_xState.m_fTransitionTime = Float(payload, 5);
  m_xState.m_uTransitionMask = mask;
  m_xState.m_uFlags |= kKovanLightStateTransition;
  // Sent once the transition is fully set up, because the message is handled immediately.
  if ((mask & kKovanLightTransitionEnable) != 0 && !IsActive()) SendToSelf(kKovanMsgEnable);
}

bool Kovan_LightClientEntity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return false;
  const uint16_t id = message->m_uId;
  const bool guarded = id == kKovanMsgDelete || id == kKovanMsgEnable || id == kKovanMsgDisable ||
                       id == kKovanMsgLightFadeUp || id == kKovanMsgLightFadeDown ||
                       id == kKovanMsgLightTransition;
  // A message from a sender that is not accepted is reported as handled, so it goes no further and
  // does not reach the base class.
  if (guarded && !Kovan_PlacedClient_AcceptsSender(*message)) return true;
  switch (id) {
    case kKovanMsgLightFadeUp: {
      m_xState.m_uFlags |= kKovanLightStateFading;
      m_xState.m_fFadeDirection = 1.0f;
      const float level = m_xState.m_fFadeLevel;
      // A fade caught midway continues upwards from its level, while one at either end starts
      // again from 0.
      if (level <= 0.0f || level >= 1.0f) m_xState.m_fFadeLevel = 0.0f;
      return true;
    }
    case kKovanMsgLightFadeDown:
      m_xState.m_uFlags |= kKovanLightStateFading;
      m_xState.m_fFadeDirection = -1.0f;
      return true;
    case kKovanMsgLightTransition:
      // A payload of the wrong size is dropped, since StartTransition reads at fixed offsets
      // without checking the length.
      if (message->m_uLength == kKovanLightTransitionBytes && message->m_pPayload != nullptr)
        StartTransition(message->m_pPayload);
      return true;
    default:
      return Kovan_ClientEntity::HandleMessage(message);
  }
}

// ---- creation ----

void Kovan_LightEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_LightEntity(guid);
  if (entity != nullptr) entity->Read(record);
}

void Kovan_LightClientEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* client = new (std::nothrow) Kovan_LightClientEntity(guid);
  if (client == nullptr) return;
  // Covers both calls below, as either may look for entities that are not made yet. It must be
  // cleared afterwards, or lights would no longer switch off when their followed entity goes
  // missing.
  g_bCreating = true;
  client->ReadLevelRecord(record);
  // Gives an animated light its first colour step straight away, so it does not show the plain
  // record colour until the next frame.
  client->FrameUpdate();
  g_bCreating = false;
}

// A linear search that may return a light already marked deleted, because the list lets go of it
// only in the destructor.
Kovan_LightClientEntity* Kovan_LightClient_Find(uint32_t guid) {
  const auto at =
      std::find_if(g_apxClients.begin(), g_apxClients.end(),
                   [guid](const Kovan_LightClientEntity* light) { return light->GetGuid() == guid; });
  return at != g_apxClients.end() ? *at : nullptr;
}

void Kovan_LightClient_UpdateAllFollow() {
  // A placement step may enable or disable a light, never make or destroy one.
  for (Kovan_LightClientEntity* light : g_apxClients) {
    if (!light->IsDeleted()) light->UpdateFollow();
  }
}

void Kovan_LightClient_DebugDrawAll() {
  Kovan_Vector3 eye;
  if (const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent())
    eye = {camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2]};
  for (const Kovan_LightClientEntity* light : g_apxClients) {
    if (!light->IsDeleted()) light->DebugDraw(eye);
  }
}

int32_t Kovan_LightClient_Count() { return static_cast<int32_t>(g_apxClients.size()); }

void Kovan_Light_RegisterTypes() {
  Kovan_EntityCreators_SetServer(kKovanTypeLight, &Kovan_LightEntity_Create);
  Kovan_EntityCreators_SetClient(kKovanTypeLight, &Kovan_LightClientEntity_Create);
}

// Clears the creators for this type only; lights that already exist are not touched.
void Kovan_Light_UnregisterTypes() {
  Kovan_EntityCreators_SetServer(kKovanTypeLight, nullptr);
  Kovan_EntityCreators_SetClient(kKovanTypeLight, nullptr);
}
