/*
 * Reads, writes and weighs fog zones, and keeps the list of client zones. Kovan_FogZone does the
 * work for both objects: the server entity and the client each hold their own copy and fill it
 * from the bytes left in their record. Reading goes from the zone's header through its settings,
 * each built from its kind hash, to the shape lists, and a failure at any step fails the zone. The
 * server entity then only records that failure, while the client empties its zone. GetWeightAt
 * grades a point by the outer shapes alone.
 */
#include "engine/world_types/Kovan_FogZone.h"

#include <algorithm>
#include <new>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"
#include "engine/world/types/Kovan_LogicRecords.h"

namespace {

constexpr uint32_t kServerRecordVersion = 1;
constexpr uint32_t kSettingVersion = 1;
// The smallest setting: its kind hash alone (an unknown kind reads nothing more).
constexpr int64_t kSmallestSettingBytes = 4;

// Starts at 1, so no zone has serial 0.
uint64_t g_uNextSerial = 1;
// Not owning: the client's constructor adds it and its destructor takes it out.
std::vector<Kovan_FogZoneClient*> g_apxClients;

bool IsVersionWord(uint32_t word) { return word == 0 || word == 1; }

bool ReadVersionWord(Kovan_Stream& stream) {
  uint32_t word = 0;
  stream.ReadUInt32(word);
  // The word starts at 0, itself a valid version, so the stream must be checked as well.
  return !stream.IsInError() && IsVersionWord(word);
}

// The point in the shape's own frame, turned about `pivot`.
Kovan_Vector3 InShapeFrame(const Kovan_VolumeShape& shape, const Kovan_Vector3& point,
                           const Kovan_Vector3& pivot) {
  if (shape.GetOrientation().w == 1.0f) return point;
  // The conjugate undoes the rotation of a unit quaternion. The pivot is the point that stays put:
  // the centre for a box, the top for a cylinder.
  return shape.GetOrientation().Conjugate().RotateVector(point - pivot) + pivot;
}

// A box grades from its bottom face (0) to its top face (1).
bool BoxWeight(const Kovan_VolumeOrientedBox& box, const Kovan_Vector3& point, float* weight) {
  const Kovan_Bounds& bounds = box.GetLocalBounds();
  const Kovan_Vector3 p = InShapeFrame(box, point, bounds.Centre());
  const float height = bounds.maxZ - bounds.minZ;
  // A flat box is refused because the height is the divisor below. For a box from z 10 to 14, a
  // point at z 11 gets (11 - 10) / 4 = 0.25.
  if (!bounds.ContainsPoint(p) || !(height > 0.0f)) return false;
  *weight = (p.z - bounds.minZ) / height;
  return true;
}

bool SphereWeight(const Kovan_VolumeSphere& sphere, const Kovan_Vector3& point, float* weight) {
  // The weight is 1 at the centre and 0 on the surface: with radius 10, a point 5 away gets 1 - 25
  // / 100 = 0.75. A point outside still returns true, with a negative weight that GetWeightAt
  // drops.
  if (!(sphere.m_fRadius > 0.0f)) return false;
  *weight = 1.0f - (point - sphere.m_xCentre).LengthSquared() / (sphere.m_fRadius * sphere.m_fRadius);
  return true;
}

bool CylinderWeight(const Kovan_VolumeCylinder& cylinder, const Kovan_Vector3& point, float* weight) {
  const Kovan_Vector3& top = cylinder.m_xTop;
  const Kovan_Vector3 p = InShapeFrame(cylinder, point, top);
  // The cylinder hangs down from its top along y, although a box grades along z. A top at y 20
  // with height 5 takes in y 15 to 20, both ends included.
  if (p.y > top.y || p.y < top.y - cylinder.m_fHeight) return false;
  const float dx = top.x - p.x;
  const float dz = top.z - p.z;
  const float d2 = dx * dx + dz * dz;
  const float r2 = cylinder.m_fRadius * cylinder.m_fRadius;
  // The strict comparison leaves out the rim and makes r2 positive before it divides. The weight
  // depends on the distance from the axis alone, not on the height.
  if (!(r2 > d2) || cylinder.m_fRadius == 0.0f) return false;
  *weight = 1.0f - d2 / r2;
  return true;
}

// The casts rely on GetKind telling the shape's real class. Other kinds grade no point.
bool ShapeWeight(const Kovan_VolumeShape& shape, const Kovan_Vector3& point, float* weight) {
  switch (shape.GetKind()) {
    case kKovanVolumeShapeBox:
      return BoxWeight(static_cast<const Kovan_VolumeOrientedBox&>(shape), point, weight);
    case kKovanVolumeShapeSphere:
      return SphereWeight(static_cast<const Kovan_VolumeSphere&>(shape), point, weight);
    case kKovanVolumeShapeCylinder:
      return CylinderWeight(static_cast<const Kovan_VolumeCylinder&>(shape), point, weight);
    default:
      return false;
  }
}

bool ReadShapes(Kovan_VolumeShapeList& list, Kovan_Stream& stream, int64_t end, uint32_t ownerGuid) {
  // The room left is worked out at the call, since the settings or the other list have already
  // used part of it.
  return list.Read(stream, end - stream.GetByteCount(), ownerGuid) == Kovan_ShapeListRead::kRead;
}

}  // namespace

bool Kovan_FogZoneSetting::ReadHeader(Kovan_Stream& stream) {
  if (!ReadVersionWord(stream) || !ReadVersionWord(stream)) return false;
  uint32_t kind = 0;
  // The kind hash is stored a second time here. It is read to step over it and then dropped, as
  // the object's class was already chosen from the first one.
  stream.ReadUInt32(kind).ReadUInt32(m_uWord);
  return !stream.IsInError();
}

void Kovan_FogZoneSetting::WriteHeader(Kovan_Stream& stream) const {
  stream.WriteUInt32(kSettingVersion).WriteUInt32(kSettingVersion).WriteUInt32(m_uKind).WriteUInt32(m_uWord);
}

bool Kovan_FogZoneFogSetting::Read(Kovan_Stream& stream) { return ReadHeader(stream) && m_xFog.Read(stream); }

void Kovan_FogZoneFogSetting::Write(Kovan_Stream& stream) const {
  WriteHeader(stream);
  m_xFog.Write(stream);
}

bool Kovan_FogZoneScreenSetting::Read(Kovan_Stream& stream) {
  // The third version word comes after the shared header, so the order of the two calls is that of
  // the record.
  if (!ReadHeader(stream) || !ReadVersionWord(stream)) return false;
  stream.ReadUInt32(m_uEffect).ReadFloat(m_fWeight);
  return !stream.IsInError();
}

void Kovan_FogZoneScreenSetting::Write(Kovan_Stream& stream) const {
  WriteHeader(stream);
  stream.WriteUInt32(kSettingVersion).WriteUInt32(m_uEffect).WriteFloat(m_fWeight);
}

std::unique_ptr<Kovan_FogZoneSetting> Kovan_FogZoneSetting_Create(uint32_t kind) {
  if (kind == kKovanFogZoneFogKind)
    return std::unique_ptr<Kovan_FogZoneSetting>(new (std::nothrow) Kovan_FogZoneFogSetting());
  if (kind == kKovanFogZoneScreenKind)
    return std::unique_ptr<Kovan_FogZoneSetting>(new (std::nothrow) Kovan_FogZoneScreenSetting());
  return nullptr;
}

Kovan_FogZone::Kovan_FogZone() : m_uSerial(g_uNextSerial++) {}

// The fade times and the rank stay as they were.
void Kovan_FogZone::Clear() {
  m_apxSettings.clear();
  m_xOuter.Clear();
  m_xInner.Clear();
}

bool Kovan_FogZone::Read(Kovan_Stream& stream, int64_t bytesAvailable, uint32_t ownerGuid) {
  Clear();
  // Fixed as an absolute position before anything is read, so later checks need only subtract the
  // current one.
  const int64_t end = stream.GetByteCount() + bytesAvailable;
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (stream.IsInError() || version > kKovanFogZoneVersion) return false;
  uint32_t count = 0;
  stream.ReadFloat(m_fFadeIn).ReadFloat(m_fFadeOut).ReadUInt32(m_uRank).ReadUInt32(count);
  // Stops a damaged count from driving a huge loop: 100 bytes left allow at most 25 settings. The
  // product is taken in 64 bits, where no 32-bit count can overflow it.
  if (stream.IsInError() || static_cast<int64_t>(count) * kSmallestSettingBytes > end - stream.GetByteCount())
    return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t kind = 0;
    stream.ReadUInt32(kind);
    std::unique_ptr<Kovan_FogZoneSetting> setting = Kovan_FogZoneSetting_Create(kind);
    if (setting != nullptr && !setting->Read(stream)) return false;
    // Null entries are pushed too, so a setting's index stays its place in the record.
    m_apxSettings.push_back(std::move(setting));
  }
  if (version == 1) {
    uint32_t ignored = 0;
    stream.ReadUInt32(ignored);
  }
  // The loop does not check its kind words itself, so a stream that ran out there is caught here.
  if (stream.IsInError()) return false;
  // Versions 0 and 1 have no outer list. Clear left it empty, so GetWeightAt gives 0 everywhere
  // for such a zone.
  if (version == kKovanFogZoneVersion && !ReadShapes(m_xOuter, stream, end, ownerGuid)) return false;
  return ReadShapes(m_xInner, stream, end, ownerGuid);
}

// Always writes the newest layout: a version 1 zone goes out without its ignored word and with an
// empty outer list.
void Kovan_FogZone::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kKovanFogZoneVersion).WriteFloat(m_fFadeIn).WriteFloat(m_fFadeOut).WriteUInt32(m_uRank);
  stream.WriteUInt32(static_cast<uint32_t>(m_apxSettings.size()));
  // An empty entry goes out as a kind no reader knows, which reads back as an empty entry.
  for (const std::unique_ptr<Kovan_FogZoneSetting>& setting : m_apxSettings) {
    // Read picks the class from this hash; the setting's own header then repeats it.
    stream.WriteUInt32(setting != nullptr ? setting->Kind() : 0);
    if (setting != nullptr) setting->Write(stream);
  }
  m_xOuter.Write(stream);
  m_xInner.Write(stream);
}

float Kovan_FogZone::GetWeightAt(const Kovan_Vector3& point) const {
  float result = 0.0f;
  for (uint32_t i = 0; i < m_xOuter.GetCount(); ++i) {
    const Kovan_VolumeShape* shape = m_xOuter.GetShape(i);
    float weight = 0.0f;
    // Overlapping shapes do not add up: weights of 0.4, 0.75 and -0.3 give 0.75. As the result
    // starts at 0, negative weights from spheres drop out, and a weight that is not a number fails
    // both comparisons.
    if (shape != nullptr && ShapeWeight(*shape, point, &weight) && weight <= 1.0f && weight > result)
      result = weight;
  }
  return result;
}

const Kovan_FogZoneSetting* Kovan_FogZone::GetSetting(int32_t index) const {
  if (index < 0 || index >= GetSettingCount()) return nullptr;
  return m_apxSettings[static_cast<size_t>(index)].get();
}

Kovan_FogZoneEntity::Kovan_FogZoneEntity(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kKovanTypeFogZone);
  RemoveFromUpdateList();
}

void Kovan_FogZoneEntity::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // Leaving here keeps the record marked invalid and does not reach SetInTypeList, whereas a zone
  // that fails further down is still put in the type list.
  if (stream.IsInError() || version > kServerRecordVersion) return;
  Kovan_ServerEntity::Read(stream);
  m_bRecordValid = !stream.IsInError() && m_xZone.Read(stream, Kovan_Record_BytesLeft(stream), GetGuid());
  SetInTypeList(true);
}

void Kovan_FogZoneEntity::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kServerRecordVersion);
  Kovan_ServerEntity::Write(stream);
  m_xZone.Write(stream);
}

// Kovan_Entity is a virtual base, so this most derived class has to pass it the guid itself.
Kovan_FogZoneClient::Kovan_FogZoneClient(uint32_t guid) : Kovan_Entity(guid), Kovan_ClientEntity(guid) {
  SetType(kKovanTypeFogZone);
  g_apxClients.push_back(this);
}

Kovan_FogZoneClient::~Kovan_FogZoneClient() { std::erase(g_apxClients, this); }

bool Kovan_FogZoneClient::HandleMessage(Kovan_Message* message) {
  // A refused message is reported as handled, so it stops here without reaching the base class.
  if (message != nullptr && !Kovan_PlacedClient_AcceptsSender(*message)) return true;
  return Kovan_ClientEntity::HandleMessage(message);
}

void Kovan_FogZoneClient::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // The server entity's part is only peeked at for the few values a client needs: the property
  // hashes and whether the zone is enabled and in range.
  const Kovan_EntityRecordPeek peek = Kovan_Entity_PeekRecord(stream);
  SetPropertyHashes(peek.m_uSetHash, peek.m_uCategoryHash);
  const bool read = !stream.IsInError() && m_xZone.Read(stream, Kovan_Record_BytesLeft(stream), GetGuid());
  // A zone that failed halfway may hold some settings or shapes already; clearing keeps them from
  // being used.
  if (!read) m_xZone.Clear();
  SetFlag(kKovanEntityFlagStateApplied, false);
  SetEnabled(peek.m_bEnabled && peek.m_bInRange);
}

void Kovan_FogZoneEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_FogZoneEntity(guid);
  if (entity != nullptr) entity->Read(record);
}

void Kovan_FogZoneClient_Create(uint32_t guid, Kovan_Stream& record) {
  auto* client = new (std::nothrow) Kovan_FogZoneClient(guid);
  if (client != nullptr) client->Read(record);
}

// This is the live list, so creating or destroying a client zone while walking it invalidates the
// walk.
const std::vector<Kovan_FogZoneClient*>& Kovan_FogZone_GetClients() { return g_apxClients; }

Kovan_FogZoneClient* Kovan_FogZone_FindClient(uint32_t guid) {
  const auto at = std::find_if(g_apxClients.begin(), g_apxClients.end(),
                               [guid](const Kovan_FogZoneClient* zone) { return zone->GetGuid() == guid; });
  return at != g_apxClients.end() ? *at : nullptr;
}

void Kovan_FogZone_Register() {
  Kovan_EntityCreators_SetServer(kKovanTypeFogZone, &Kovan_FogZoneEntity_Create);
  Kovan_EntityCreators_SetClient(kKovanTypeFogZone, &Kovan_FogZoneClient_Create);
}

void Kovan_FogZone_Unregister() {
  Kovan_EntityCreators_SetServer(kKovanTypeFogZone, nullptr);
  Kovan_EntityCreators_SetClient(kKovanTypeFogZone, nullptr);
}
