/*
 * Loads, saves and runs entities that throw a texture into the scene. Both sides read a version
 * number, an entity record from version 7 on, and then a Kovan_ProjectorRecord, which turns older
 * layouts into the current fields. The server entity keeps that record and writes it back as the
 * newest version. The client entity copies it into a Kovan_Projector in Apply while active, and
 * FrameUpdate then works out the placement from the record and the clock.
 */
#include "engine/world_types/Kovan_ProjectorEntity.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"
#include "engine/world_types/Kovan_LightEntity.h"

namespace {

constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
constexpr uint32_t kFirstEntityRecordVersion = 7;
constexpr uint32_t kDroppedTexts = 3;
// Flag bits 0 to 9 add up to at most 1023, so a word of 1024 or more cannot be a flag word built
// from them alone.
constexpr uint32_t kStrayWordLow = 1024;
constexpr uint32_t kStrayWordHigh = 0xFF030000u;

// One switch word of the old form into a flag bit.
void ReadSwitch(Kovan_Stream& stream, uint32_t& flags, uint32_t bit) {
  int32_t word = 0;
  stream.ReadInt32(word);
  // Only sets bits, so the caller must clear the flags beforehand.
  if (word != 0) flags |= 1u << bit;
}

// Old records hold angles in degrees, the fields hold radians: a stored 45 becomes about 0.785,
// the default field of view.
void ReadDegrees(Kovan_Stream& stream, float& value) {
  stream.ReadFloat(value);
  value *= kRadiansPerDegree;
}

bool IsStrayWord(uint32_t word) { return word == 999 || (word >= kStrayWordLow && word < kStrayWordHigh); }

}  // namespace

// Reads versions 0 to 6. A value that a version lacks is left as it was, so a fresh record keeps
// its member default, such as an intensity of 1 before version 4.
void Kovan_ProjectorRecord::ReadOld(Kovan_Stream& stream, uint32_t version) {
  // A new record starts with 0x280, bits 7 and 9, which would survive the load because ReadSwitch
  // cannot clear a bit.
  m_uFlags = 0;
  stream.ReadVector3(m_xPosition)
      .ReadMatrix33(m_xOrientation)
      .ReadUInt32(m_uTexture)
      .ReadUInt32(m_uSecondHash);
  if (version >= 2) stream.ReadUInt32(m_uDetailTexture).ReadFloat(m_fDetailScale);
  stream.ReadFloat(m_fNear).ReadFloat(m_fFar).ReadInt32(m_iBlendMode);
  ReadSwitch(stream, m_uFlags, 0);
  if (version >= 4) {
    ReadSwitch(stream, m_uFlags, 1);
    stream.ReadFloat(m_fIntensity);
  }
  ReadDegrees(stream, m_fFieldOfView);
  ReadSwitch(stream, m_uFlags, 2);
  stream.ReadFloat(m_fOrthographicSize)
      .ReadFloat(m_fAspect)
      .ReadFloat(m_fViewDistance)
      .ReadFloat(m_fViewFade);
  ReadSwitch(stream, m_uFlags, 3);
  ReadSwitch(stream, m_uFlags, 4);
  float* speeds[3] = {&m_xAngularSpeeds.x, &m_xAngularSpeeds.y, &m_xAngularSpeeds.z};
  float* amplitudes[3] = {&m_xAmplitudes.x, &m_xAmplitudes.y, &m_xAmplitudes.z};
  for (uint32_t axis = 0; axis < 3; ++axis) {
    ReadDegrees(stream, *speeds[axis]);
    ReadDegrees(stream, *amplitudes[axis]);
    ReadSwitch(stream, m_uFlags, 5 + axis);
  }
  if (version >= 3) {
    stream.ReadFloat(m_fTimeOffset);
    ReadSwitch(stream, m_uFlags, 8);
  }
  // These versions end before colour and attachment; bit 9 is not stored in them and counts as
  // set, as in a new record.
  if (version < 5) {
    m_uFlags |= 1u << 9;
    return;
  }
  uint8_t bit9 = 0;
  stream.ReadVector3(m_xColour).ReadUInt32(m_uAttachGuid).ReadUInt8(bit9);
  if (bit9 != 0) m_uFlags |= 1u << 9;
  // Three more bytes fill the one-byte switch up to a word here; version 5 goes straight on to the
  // marker.
  if (version == 6) stream.Skip(3);
  stream.ReadUInt32(m_uAttachMarker).ReadVector3(m_xAttachOffset).Skip(4);
}

void Kovan_ProjectorRecord::ReadCurrent(Kovan_Stream& stream, uint32_t version) {
  stream.ReadVector3(m_xPosition)
      .ReadMatrix33(m_xOrientation)
      .ReadUInt32(m_uTexture)
      .ReadUInt32(m_uSecondHash);
  stream.ReadUInt32(m_uDetailTexture).ReadFloat(m_fDetailScale).ReadFloat(m_fNear).ReadFloat(m_fFar);
  stream.ReadInt32(m_iBlendMode)
      .ReadFloat(m_fIntensity)
      .ReadFloat(m_fFieldOfView)
      .ReadFloat(m_fOrthographicSize);
  stream.ReadFloat(m_fAspect).ReadFloat(m_fViewDistance).ReadFloat(m_fViewFade);
  stream.ReadVector3(m_xAngularSpeeds)
      .ReadVector3(m_xAmplitudes)
      .ReadFloat(m_fTimeOffset)
      .ReadVector3(m_xColour);
  stream.ReadUInt32(m_uAttachGuid).ReadUInt32(m_uAttachMarker).ReadVector3(m_xAttachOffset);
  // The peek leaves the word in place, so a real flag word is still there for the read below:
  // 0x280 stays and becomes the flags, while 999 is skipped and the word after it is read.
  if (version == kFirstEntityRecordVersion && !stream.IsInError() && IsStrayWord(stream.PeekUInt32()))
    stream.Skip(4);
  stream.ReadUInt32(m_uFlags);
}

// A version above the newest is refused before anything is read. On a later failure the fields
// read so far stay changed, so callers must go by the result.
bool Kovan_ProjectorRecord::Read(Kovan_Stream& stream, uint32_t version) {
  if (version > kKovanProjectorRecordVersion) return false;
  if (version < kFirstEntityRecordVersion) {
    ReadOld(stream, version);
  } else {
    ReadCurrent(stream, version);
  }
  for (uint32_t i = 0; i < kDroppedTexts; ++i) stream.SkipString();
  if (!std::isfinite(m_fFieldOfView)) m_fFieldOfView = 0.78539816f;
  return !stream.IsInError();
}

// Uses the layout of version 8 in the field order of ReadCurrent, so the caller must put that
// version number ahead of it.
void Kovan_ProjectorRecord::Write(Kovan_Stream& stream) const {
  stream.WriteVector3(m_xPosition)
      .WriteMatrix33(m_xOrientation)
      .WriteUInt32(m_uTexture)
      .WriteUInt32(m_uSecondHash);
  stream.WriteUInt32(m_uDetailTexture).WriteFloat(m_fDetailScale).WriteFloat(m_fNear).WriteFloat(m_fFar);
  stream.WriteInt32(m_iBlendMode)
      .WriteFloat(m_fIntensity)
      .WriteFloat(m_fFieldOfView)
      .WriteFloat(m_fOrthographicSize);
  stream.WriteFloat(m_fAspect).WriteFloat(m_fViewDistance).WriteFloat(m_fViewFade);
  stream.WriteVector3(m_xAngularSpeeds)
      .WriteVector3(m_xAmplitudes)
      .WriteFloat(m_fTimeOffset)
      .WriteVector3(m_xColour);
  stream.WriteUInt32(m_uAttachGuid).WriteUInt32(m_uAttachMarker).WriteVector3(m_xAttachOffset);
  stream.WriteUInt32(m_uFlags);
  for (uint32_t i = 0; i < kDroppedTexts; ++i) stream.WritePaddedText(nullptr);
}

// ---- server ----

Kovan_ProjectorEntity::Kovan_ProjectorEntity(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kKovanTypeProjector);
  RemoveFromUpdateList();
}

// Versions below 7 have no entity record, so the base class must not read then. If the version
// itself cannot be read, the record and m_bRecordValid stay untouched.
void Kovan_ProjectorEntity::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (stream.IsInError()) return;
  if (version >= kFirstEntityRecordVersion) Kovan_ServerEntity::Read(stream);
  m_bRecordValid = m_xRecord.Read(stream, version);
}

void Kovan_ProjectorEntity::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kKovanProjectorRecordVersion);
  Kovan_ServerEntity::Write(stream);
  m_xRecord.Write(stream);
}

// ---- client ----

Kovan_ProjectorClientEntity::Kovan_ProjectorClientEntity(uint32_t guid)
    : Kovan_Entity(guid), Kovan_ClientEntity(guid) {
  // Kovan_Entity is a virtual base, which the most derived class constructs, so the guid is passed
  // to it here as well as to Kovan_ClientEntity.
  SetType(kKovanTypeProjector);
}

Kovan_ProjectorClientEntity::~Kovan_ProjectorClientEntity() { Destroy(); }

void Kovan_ProjectorClientEntity::Delete() {
  Destroy();
  Kovan_ClientEntity::Delete();
}

// Clearing the pointer keeps one projector from being given back twice, as Delete and the
// destructor both come here. The call also runs with a null pointer, for instance when Apply finds
// an inactive entity that holds no projector.
void Kovan_ProjectorClientEntity::Destroy() {
  Kovan_Projector_Destroy(m_pxProjector);
  m_pxProjector = nullptr;
}

bool Kovan_ProjectorClientEntity::HandleMessage(Kovan_Message* message) {
  // A message from a sender that is not accepted is reported as handled and never reaches the base
  // class; a null message skips this check.
  if (message != nullptr && !Kovan_PlacedClient_AcceptsSender(*message)) return true;
  return Kovan_ClientEntity::HandleMessage(message);
}

// Takes only the enabled and in-range state from the entity record. Versions below 7 have none, so
// peek keeps its initial values. A failed record leaves the entity disabled.
bool Kovan_ProjectorClientEntity::ReadLevelRecord(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  Kovan_EntityRecordPeek peek;
  if (version >= kFirstEntityRecordVersion) peek = Kovan_Entity_PeekRecord(stream);
  const bool good = !stream.IsInError() && m_xRecord.Read(stream, version);
  SetFlag(kKovanEntityFlagStateApplied, false);
  SetEnabled(good && peek.m_bEnabled && peek.m_bInRange);
  return good;
}

// Gives the projector up when inactive, otherwise creates it if needed and copies the record in.
// Texture hashes are looked up here and not on each frame.
void Kovan_ProjectorClientEntity::Apply() {
  if (!IsActive()) {
    Destroy();
    return;
  }
  if (m_pxProjector == nullptr) {
    m_pxProjector = Kovan_Projector_Create();
    // The pointer stays null, so the next FrameUpdate tries again.
    if (m_pxProjector == nullptr) return;
    const Kovan_Vector3& at = m_xRecord.m_xPosition;
    std::printf("projector: %u shines from (%.1f, %.1f, %.1f)\n", GetGuid(), at.x, at.y, at.z);
  }
  Kovan_Projector& p = *m_pxProjector;
  const Kovan_ProjectorRecord& r = m_xRecord;
  p.m_iProjectedTexture = Kovan_Texture_FindByHash(r.m_uTexture);
  p.m_iDetailTexture = Kovan_Texture_FindByHash(r.m_uDetailTexture);
  p.m_fDetailScale = r.m_fDetailScale;
  p.m_fFieldOfView = r.m_fFieldOfView;
  p.m_fNear = r.m_fNear < kKovanProjectorMinNear ? kKovanProjectorMinNear : r.m_fNear;
  p.m_fFar = r.m_fFar;
  p.m_iProjectionType = (r.m_uFlags & kKovanProjectorFlagOrthographic) != 0 ? 0 : kKovanProjectorPerspective;
  p.m_fAspect = r.m_fAspect;
  p.m_fOrthographicSize = r.m_fOrthographicSize;
  p.m_iBlendKind = r.m_iBlendMode;
  p.m_xPosition = r.m_xPosition;
  p.m_xOrientation = r.m_xOrientation;
  p.UpdateFrustum();
  p.m_fFadeStart = r.m_fViewDistance;
  p.m_fFadeRange = r.m_fViewFade;
  p.m_bLight = (r.m_uFlags & kKovanProjectorFlagLight) != 0;
  p.m_bColoured = (r.m_uFlags & kKovanProjectorFlagColoured) != 0;
  p.m_fIntensity = r.m_fIntensity;
  p.m_xColour = r.m_xColour;
}

void Kovan_ProjectorClientEntity::Activate() {
  StartUpdating();
  Kovan_ClientEntity::Activate();
  Apply();
}

void Kovan_ProjectorClientEntity::Deactivate() {
  StopUpdating();
  Kovan_ClientEntity::Deactivate();
  // Apply asks IsActive, so it has to follow the base call, here to give the projector up and in
  // Activate to create it.
  Apply();
}

// Starts from the record's placement and the total time, not from the last frame's result, so
// rounding errors do not add up over frames.
void Kovan_ProjectorClientEntity::FrameUpdate() {
  if (m_pxProjector == nullptr) Apply();
  if (m_pxProjector == nullptr) return;
  const Kovan_ProjectorRecord& r = m_xRecord;
  Kovan_Projector& p = *m_pxProjector;
  p.m_xPosition = r.m_xPosition;
  p.m_xOrientation = r.m_xOrientation;
  if ((r.m_uFlags & kKovanProjectorFlagAnimated) != 0) {
    const float t = r.m_fTimeOffset + Kovan_Time_GetClock().scaledTotal;
    float angles[3] = {r.m_xAngularSpeeds.x * t, r.m_xAngularSpeeds.y * t, r.m_xAngularSpeeds.z * t};
    const float amplitudes[3] = {r.m_xAmplitudes.x, r.m_xAmplitudes.y, r.m_xAmplitudes.z};
    for (uint32_t i = 0; i < 3; ++i) {
      // Each axis either spins on or swings. With speed 1, amplitude 0.5 and t = 1.57, a spinning
      // axis stands at 1.57 radians, a swinging one at sin(1.57) * 0.5 = 0.5, and it never passes
      // 0.5 either way.
      if ((r.m_uFlags & (kKovanProjectorFlagSwingX << i)) != 0)
        angles[i] = std::sin(angles[i]) * amplitudes[i];
    }
    p.m_xOrientation = r.m_xOrientation.Multiply(Kovan_Matrix33::FromEuler(angles));
  }
  // Comes after the animation and gets both results by pointer, so it can change them; the frustum
  // has to wait until this is done.
  if (r.m_uAttachGuid != kKovanGuidNone)
    Kovan_PlacedEffect_PlaceAttached(r.m_uAttachGuid, r.m_uAttachMarker, r.m_xAttachOffset, &p.m_xPosition,
                                     &p.m_xOrientation);
  p.UpdateFrustum();
  ReportTurn();
}

// A turning projector says so once, when it has first turned more than a quarter turn from
// where it faced on its first frame: the cosine of the angle between two orientations is
// (trace(A^T B) - 1) / 2.
void Kovan_ProjectorClientEntity::ReportTurn() {
  if (m_bTurnReported || (m_xRecord.m_uFlags & kKovanProjectorFlagAnimated) == 0) return;
  const Kovan_Matrix33& now = m_pxProjector->m_xOrientation;
  if (!m_bFacing) {
    m_xFirstOrientation = now;
    m_bFacing = true;
    return;
  }
  float trace = 0.0f;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) trace += m_xFirstOrientation.m[row][column] * now.m[row][column];
  }
  // The sum of products is the trace, and a trace below 1 means a negative cosine, so more than 90
  // degrees. A turn of 60 degrees gives 1 + 2 * 0.5 = 2 and returns; 120 degrees gives 1 - 2 * 0.5
  // = 0 and is reported.
  if (trace >= 1.0f) return;
  m_bTurnReported = true;
  std::printf("projector: %u has turned more than a quarter turn\n", GetGuid());
}

// ---- creation ----

void Kovan_ProjectorEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_ProjectorEntity(guid);
  if (entity != nullptr) entity->Read(record);
}

void Kovan_ProjectorClientEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* client = new (std::nothrow) Kovan_ProjectorClientEntity(guid);
  if (client == nullptr) return;
  client->ReadLevelRecord(record);
  // Places an active projector at once, with its animation and attachment, instead of at the next
  // frame.
  client->FrameUpdate();
}

void Kovan_Projector_RegisterTypes() {
  Kovan_EntityCreators_SetServer(kKovanTypeProjector, &Kovan_ProjectorEntity_Create);
  Kovan_EntityCreators_SetClient(kKovanTypeProjector, &Kovan_ProjectorClientEntity_Create);
}

void Kovan_Projector_UnregisterTypes() {
  Kovan_EntityCreators_SetServer(kKovanTypeProjector, nullptr);
  Kovan_EntityCreators_SetClient(kKovanTypeProjector, nullptr);
}
