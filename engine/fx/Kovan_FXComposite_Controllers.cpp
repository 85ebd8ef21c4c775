/*
 * Builds and keeps the server's tree of controllers for a composite effect, and saves and restores
 * its state. A group creates and owns a controller for each child of its definition, counters hold
 * a clamped value, and groups and models can hold a recorded physics state. A new tree has to be
 * bound from its root before paths mean anything, since lookups and saved records both rely on
 * them. Parameters flow down from group to child, mapped at each group by its own counter's
 * percent. Saved records carry path, key and kind, by which loading hands each one back to its
 * controller.
 */
#include "engine/fx/Kovan_FXComposite_Controllers.h"

#include <algorithm>
#include <new>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/fx/Kovan_FXChunkBody.h"
#include "engine/fx/Kovan_FXComposite_Element.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "engine/physics/world/Kovan_Physics_Object.h"

namespace {

// Positions of the start value and the maximum among the floats of a counter's definition.
constexpr int32_t kCounterStart = 0, kCounterMaximum = 1;
constexpr uint16_t kCounterRecordSize = 4, kCounterRecordVersion = 0;
// 52 bytes are the 28 of position and orientation plus two velocities of 12 each. Record sizes
// leave out the 16-byte header.
constexpr uint16_t kPhysicsRecordSize = 52, kPhysicsRecordVersion = 1;
constexpr uint32_t kTransformBytes = 28;
constexpr int32_t kStateWritten = 1;
constexpr int32_t kStateEnd = -1;

void ReadVector(Kovan_Stream& stream, Kovan_Vector3& v) { stream.ReadVector3(v); }
void ReadTurn(Kovan_Stream& stream, Kovan_Quaternion& q) {
  for (int i = 0; i < 4; ++i) stream.ReadFloat(q[i]);
}

// The pointer must have become void* as a Kovan_FXComposite_ServerController*, which is why the
// factories below cast to that base before returning.
Kovan_FXComposite_ServerController* AsController(void* made) {
  return static_cast<Kovan_FXComposite_ServerController*>(made);
}

}  // namespace

// Answers how many counters lie at or below this controller: none here, one for a counter, the sum
// of its children for a group.
int32_t Kovan_FXComposite_ServerController::Bind(int32_t path) {
  m_iPath = path;
  return 0;
}

void Kovan_FXComposite_ServerController::WriteHeader(Kovan_Stream& stream, uint16_t size, uint16_t version) const {
  // The loader reads these two halves as one little-endian word, size in the low half: a physics
  // record of 52 bytes and version 1 comes back as 0x00010034.
  stream.WriteUInt16(size).WriteUInt16(version);
  stream.WriteUInt32(static_cast<uint32_t>(m_iPath)).WriteUInt32(GetKey()).WriteUInt32(GetKind());
}

Kovan_FXComposite_GroupController::Kovan_FXComposite_GroupController(const Kovan_FXComposite_GroupDef* definition)
    : Kovan_FXComposite_ServerController(definition) {
  for (uint32_t key : definition->m_auChildren)
    m_apxChildren.push_back(AsController(Kovan_FXComposite_CreateServerController(key)));
}

Kovan_FXComposite_GroupController::~Kovan_FXComposite_GroupController() {
  for (auto child = m_apxChildren.rbegin(); child != m_apxChildren.rend(); ++child) delete *child;
}

int32_t Kovan_FXComposite_GroupController::Bind(int32_t path) {
  m_iPath = path;
  int32_t counters = 0;
  for (size_t i = 0; i < m_apxChildren.size(); ++i) {
    if (m_apxChildren[i] != nullptr)
      counters += m_apxChildren[i]->Bind(Kovan_FXComposite_ChildPath(path, static_cast<uint32_t>(i)));
  }
  return counters;
}

// Looks at direct children alone and takes the first counter; one inside a nested group belongs to
// that group.
Kovan_FXComposite_CounterController* Kovan_FXComposite_GroupController::Counter() const {
  for (Kovan_FXComposite_ServerController* child : m_apxChildren) {
    if (auto* counter = dynamic_cast<Kovan_FXComposite_CounterController*>(child)) return counter;
  }
  return nullptr;
}

void Kovan_FXComposite_GroupController::SetParameters(const Kovan_FxParamList& list) {
  m_xList = list;
  const Kovan_FXComposite_CounterController* counter = Counter();
  // The percent is taken at this moment, and is 100 without a counter. A later change of the
  // counter's value does not reach the children until the parameters are set again.
  const Kovan_FXMappedEntries mapped =
      Kovan_FXComposite_MapParameters(GetGroupDef(), list, counter != nullptr ? counter->Percent() : 100.0f);
  for (size_t i = 0; i < m_apxChildren.size(); ++i) {
    if (m_apxChildren[i] != nullptr)
      m_apxChildren[i]->SetParameters(
          Kovan_FXComposite_ChildParameters(mapped, list.m_uCount, GetGroupDef().m_auChildren[i]));
  }
}

Kovan_FXComposite_ServerController* Kovan_FXComposite_GroupController::FindByPath(int32_t path) {
  return path == 0 ? this : Kovan_FXComposite_FindInChildren(m_apxChildren, path);
}

Kovan_FXComposite_GroupController* Kovan_FXComposite_GroupController::FindCounterOwner(int32_t path) {
  Kovan_FXComposite_ServerController* found = FindByPath(path);
  if (found == nullptr) return nullptr;
  // For example, a leaf at 0x0302 gives the group at 0x03, and a leaf at 0x02 gives path 0, the
  // root. The shift is unsigned so that a path with its top bit set brings in no sign bits.
  if (auto* group = dynamic_cast<Kovan_FXComposite_GroupController*>(found)) return group;
  // A leaf: the group that holds it is at the path without its last byte.
  return dynamic_cast<Kovan_FXComposite_GroupController*>(FindByPath(static_cast<int32_t>(static_cast<uint32_t>(path) >> 8)));
}

bool Kovan_FXComposite_GroupController::ReadRecord(Kovan_Stream& stream, uint16_t version, uint32_t size) {
  return m_xPhysics.Read(stream, version, size);
}

void Kovan_FXComposite_GroupController::WriteRecords(Kovan_Stream& stream) const {
  // Children come before the group's own record, but the loader finds owners by path and does not
  // depend on this order.
  for (const Kovan_FXComposite_ServerController* child : m_apxChildren) {
    if (child != nullptr) child->WriteRecords(stream);
  }
  WritePhysics(stream, m_xPhysics);
}

void Kovan_FXComposite_GroupController::Visit(const std::function<void(Kovan_FXComposite_ServerController&)>& visit) {
  // A parent is visited before its children.
  visit(*this);
  for (Kovan_FXComposite_ServerController* child : m_apxChildren) {
    if (child != nullptr) child->Visit(visit);
  }
}

Kovan_FXComposite_CounterController::Kovan_FXComposite_CounterController(const Kovan_FXComposite_FlatDef* definition)
    : Kovan_FXComposite_ServerController(definition), m_fValue(0.0f) {
  // Going through SetValue clamps the start as well: a start of 150 with a maximum of 100 begins
  // at 100. It reads the definition, which the base constructor has stored by then.
  SetValue(definition->Float(kCounterStart));
}

int32_t Kovan_FXComposite_CounterController::Bind(int32_t path) {
  m_iPath = path;
  return 1;
}

float Kovan_FXComposite_CounterController::Maximum() const {
  return static_cast<const Kovan_FXComposite_FlatDef*>(m_pxDefinition)->Float(kCounterMaximum);
}

void Kovan_FXComposite_CounterController::SetValue(float value) {
  // A negative maximum counts as 0, because std::clamp needs its upper bound not to be below the
  // lower one.
  m_fValue = std::clamp(value, 0.0f, std::max(Maximum(), 0.0f));
}

bool Kovan_FXComposite_CounterController::ReadRecord(Kovan_Stream& stream, uint16_t version, uint32_t size) {
  // Refuses before reading anything, so that the loader can still skip the whole body.
  if (version != kCounterRecordVersion || size < kCounterRecordSize) return false;
  float value = 0.0f;
  stream.ReadFloat(value);
  SetValue(value);
  stream.SkipBytes(size - kCounterRecordSize);
  return true;
}

void Kovan_FXComposite_CounterController::WriteRecords(Kovan_Stream& stream) const {
  WriteHeader(stream, kCounterRecordSize, kCounterRecordVersion);
  stream.WriteFloat(m_fValue);
}

bool Kovan_FXPhysicsRecord::Take(Kovan_Physics_Object& object) {
  const bool first = !m_bHas;
  // Clearing first means that a body that is asleep or not dynamic keeps no velocities from an
  // earlier record.
  m_xState = {};
  m_xState.m_xPosition = *object.GetPosition();
  m_xState.m_xOrientation = Kovan_Quaternion::FromMatrix33(*object.GetOrientation());
  if (object.GetMotionType() == kKovanMotionDynamic && !object.IsAsleep())
    object.GetVelocities(&m_xState.m_xLinear, &m_xState.m_xAngular);
  m_bHas = true;
  return first;
}

bool Kovan_FXPhysicsRecord::Get(Kovan_FXPhysicsState* state) const {
  if (m_bHas) *state = m_xState;
  return m_bHas;
}

void Kovan_FXPhysicsRecord::Set(const Kovan_FXPhysicsState& state) {
  m_xState = state;
  m_bHas = true;
}

bool Kovan_FXPhysicsRecord::Read(Kovan_Stream& stream, uint16_t version, uint32_t size) {
  // Version 0 holds the transform alone, and its velocities stay cleared. Later versions are read
  // as version 1 and the rest skipped: of 60 bytes, 52 are read and 8 passed over.
  const uint32_t needed = version >= kPhysicsRecordVersion ? kPhysicsRecordSize : kTransformBytes;
  if (size < needed) return false;
  m_xState = {};
  ReadVector(stream, m_xState.m_xPosition);
  ReadTurn(stream, m_xState.m_xOrientation);
  if (version >= kPhysicsRecordVersion) {
    ReadVector(stream, m_xState.m_xLinear);
    ReadVector(stream, m_xState.m_xAngular);
  }
  stream.SkipBytes(size - needed);
  m_bHas = true;
  return true;
}

void Kovan_FXPhysicsRecord::WriteBody(Kovan_Stream& stream) const {
  stream.WriteVector3(m_xState.m_xPosition);
  for (int i = 0; i < 4; ++i) stream.WriteFloat(m_xState.m_xOrientation[i]);
  stream.WriteVector3(m_xState.m_xLinear).WriteVector3(m_xState.m_xAngular);
}

void Kovan_FXComposite_ServerController::WritePhysics(Kovan_Stream& stream, const Kovan_FXPhysicsRecord& record) const {
  // Without a recorded state nothing is written, not even a header, so loading leaves that
  // controller without one too.
  if (!record.Has()) return;
  WriteHeader(stream, kPhysicsRecordSize, kPhysicsRecordVersion);
  record.WriteBody(stream);
}

void Kovan_FXComposite_ModelController::WriteRecords(Kovan_Stream& stream) const { WritePhysics(stream, m_xPhysics); }

// The caller owns the tree, which may be null, and has to call Bind on it before using paths.
Kovan_FXComposite_ServerController* Kovan_FXComposite_CreateControllerTree(uint32_t key) {
  return AsController(Kovan_FXComposite_CreateServerController(key));
}

void* Kovan_FXComposite_NewGroupController(void* definition) {
  // The void* is turned back into the element definition base first and only then into the derived
  // type, as the base is what the factory takes it to point at.
  return static_cast<Kovan_FXComposite_ServerController*>(new (std::nothrow) Kovan_FXComposite_GroupController(
      static_cast<const Kovan_FXComposite_GroupDef*>(static_cast<Kovan_FXComposite_ElementDef*>(definition))));
}

void* Kovan_FXComposite_NewCounterController(void* definition) {
  return static_cast<Kovan_FXComposite_ServerController*>(new (std::nothrow) Kovan_FXComposite_CounterController(
      static_cast<const Kovan_FXComposite_FlatDef*>(static_cast<Kovan_FXComposite_ElementDef*>(definition))));
}

void* Kovan_FXComposite_NewModelController(void* definition) {
  return static_cast<Kovan_FXComposite_ServerController*>(
      new (std::nothrow) Kovan_FXComposite_ModelController(static_cast<Kovan_FXComposite_ElementDef*>(definition)));
}

bool Kovan_FXComposite_ReadControllerState(Kovan_Stream& stream, Kovan_FXComposite_ServerController* root) {
  int32_t written = 0;
  stream.ReadInt32(written);
  // Any first word but 1 means that no state follows, which is a success unless the stream failed.
  if (written != kStateWritten || stream.IsInError()) return !stream.IsInError();
  for (;;) {
    int32_t word = 0;
    stream.ReadInt32(word);
    if (stream.IsInError()) return false;
    // A record header would read as -1 only with size and version both 0xFFFF, so that pair must
    // stay unused.
    if (word == kStateEnd) return true;
    const uint32_t size = static_cast<uint32_t>(word) & 0xFFFFu;
    const auto version = static_cast<uint16_t>(static_cast<uint32_t>(word) >> 16);
    uint32_t path = 0, key = 0, kind = 0;
    stream.ReadUInt32(path).ReadUInt32(key).ReadUInt32(kind);
    if (stream.IsInError() || !Kovan_FX_HoldsRecords(stream, size, 1)) return false;
    Kovan_FXComposite_ServerController* owner =
        root != nullptr ? root->FindByPath(static_cast<int32_t>(path)) : nullptr;
    // The path alone is not enough: if the definitions have changed since saving, it may lead to a
    // different element, which key and kind reveal.
    const bool claims = owner != nullptr && owner->GetKey() == key && owner->GetKind() == kind;
    // A record that is unclaimed or declined is skipped by its full size. This requires ReadRecord
    // to consume nothing when it answers false, and exactly size bytes when it answers true.
    if (!(claims && owner->ReadRecord(stream, version, size)) && stream.SkipBytes(size) != size) return false;
  }
}

void Kovan_FXComposite_WriteControllerState(Kovan_Stream& stream, const Kovan_FXComposite_ServerController* root) {
  // Without a tree the single word 0 is the entire state, with no end mark, just as the loader
  // expects.
  stream.WriteInt32(root != nullptr ? kStateWritten : 0);
  if (root == nullptr) return;
  root->WriteRecords(stream);
  stream.WriteInt32(kStateEnd);
}
