/*
 * Ties console variables to world entities through a server object and a client object that share
 * a guid. The server object relays operations from the host, or mirrors a timer or counter as Set
 * operations, and the client object applies them to the console variable of its name. A client
 * object uses a variable that already exists or registers one whose storage is its own m_iValue.
 * Client objects of one name share the variable, and when its owner goes the next one takes over
 * the storage. The server object keeps no name: it asks its client object for the name when
 * writing and for the held value before sending.
 */
#include "engine/world/types/Kovan_ConsoleVarEntity.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleName.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/core/text/Kovan_Format.h"
#include "engine/core/text/Kovan_Text.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/types/Kovan_CounterEntity.h"
#include "engine/world/types/Kovan_LogicRecords.h"
#include "engine/world/types/Kovan_TimerEntity.h"

namespace {

constexpr int32_t kRecordVersion = 1;
constexpr int32_t kWideNameSize = 512;

// Every client object from construction to destruction, oldest first, so that the first
// of several objects of one name is the one that owns the variable.
std::vector<Kovan_ConsoleVarClientEntity*>& ClientTable() {
  static std::vector<Kovan_ConsoleVarClientEntity*> table;
  return table;
}

// The first object of the name, other than `except`, that `wanted` takes.
Kovan_ConsoleVarClientEntity* FindClient(uint32_t nameHash, bool (*wanted)(const Kovan_ConsoleVarClientEntity&),
                                         const Kovan_ConsoleVarClientEntity* except = nullptr) {
  for (Kovan_ConsoleVarClientEntity* client : ClientTable()) {
    // Unbind frees the name but leaves the hash, so the null test keeps an unbound object from
    // matching by its old hash.
    if (client == except || client->GetName() == nullptr || client->GetNameHash() != nameHash) continue;
    if (wanted(*client)) return client;
  }
  return nullptr;
}

// Zero bytes up to the next multiple of 4 of the record.
void SkipToWord(Kovan_Stream& stream) { stream.SkipBytes(static_cast<size_t>((4 - stream.Tell() % 4) % 4)); }

// Must mirror SkipToWord. At position 13 it writes 3 bytes; at 16 the outer remainder turns 4 into
// 0.
void PadToWord(Kovan_Stream& stream) {
  stream.WriteRepeatedByte(static_cast<size_t>((4 - stream.Tell() % 4) % 4), 0);
}

// Only the host's messages count: made on this machine, or received from the host.
bool IsFromHost(const Kovan_Message* message) { return message->m_iSenderMachine == 0; }

// Relies on the types from Bool to Float being consecutive. Other values become
// kKovanConsoleVarNone, which makes the client object ignore operations.
int32_t KnownType(int32_t type) {
  return type >= Kovan_Console_Var::Bool && type <= Kovan_Console_Var::Float ? type : kKovanConsoleVarNone;
}

// A bool keeps the initial limits; a number gets the full range of its type. The lower float limit
// is -FLT_MAX because FLT_MIN is the smallest positive normal value.
Kovan_Console_VarDesc SpecOf(int32_t type, void* storage) {
  Kovan_Console_VarDesc varDesc{storage, {0}, {1}, 0};
  if (type == Kovan_Console_Var::Int) {
    varDesc.min.asInt = INT_MIN;
    varDesc.max.asInt = INT_MAX;
  } else if (type == Kovan_Console_Var::Float) {
    varDesc.min.asFloat = -FLT_MAX;
    varDesc.max.asFloat = FLT_MAX;
  }
  return varDesc;
}

// Halves go to the even neighbour (the default rounding mode).
double RoundHalfEven(double value) { return std::nearbyint(value); }

// Value must be the type the variable really stores, since the storage is cast to it unchecked.
// The changed flag is raised only on a real change, so setting an equal value again goes unnoticed
// by whoever watches the flag.
template <typename Value>
void StoreIfChanged(Kovan_Console_Var& variable, Value value) {
  Value* storage = static_cast<Value*>(variable.value);
  if (*storage == value) return;
  *storage = value;
  if (variable.changedFlag != nullptr) *variable.changedFlag = true;
}

void ApplyToBool(Kovan_Console_Var& variable, const Kovan_ConsoleVarOp& op) {
  const bool current = *static_cast<const bool*>(variable.value);
  switch (static_cast<Kovan_ConsoleVarOperation>(op.m_uOperation)) {
    case Kovan_ConsoleVarOperation::Set:
      StoreIfChanged(variable, op.m_fValue != 0.0f);
      break;
    case Kovan_ConsoleVarOperation::Toggle:
      StoreIfChanged(variable, !current);
      break;
    // Add and Multiply have no meaning for a bool and leave it alone.
    default:
      break;
  }
}

// The result in double, so that no operation overflows before it is held to the range.
double NumberResult(double current, const Kovan_ConsoleVarOp& op, bool integer) {
  const double value = op.m_fValue;
  const auto rounded = [integer](double x) { return integer ? RoundHalfEven(x) : x; };
  switch (static_cast<Kovan_ConsoleVarOperation>(op.m_uOperation)) {
    case Kovan_ConsoleVarOperation::Set:
      return rounded(value);
    case Kovan_ConsoleVarOperation::Add:
      // For an int the amount is rounded before the addition: 7 plus 2.5 gives 7 + 2 = 9, where
      // rounding the sum 9.5 would give 10.
      return current + rounded(value);
    case Kovan_ConsoleVarOperation::Multiply:
      // Here the product is rounded and not the factor, since a factor of 0.5 would itself round
      // to 0. 7 times 0.5 is 3.5 and becomes 4.
      return rounded(current * value);
    case Kovan_ConsoleVarOperation::Toggle:
      return current == 0.0 ? 1.0 : 0.0;
  }
  return current;
}

void ApplyToInt(Kovan_Console_Var& variable, const Kovan_ConsoleVarOp& op) {
  const double result = NumberResult(*static_cast<const int32_t*>(variable.value), op, true);
  // Zero times an infinite factor is not a number, and such a result could be neither clamped nor
  // converted to an int.
  if (std::isnan(result)) return;
  // std::clamp needs its lower limit not to exceed the upper, so a variable with max below min is
  // held at min. Clamping comes before the cast because converting an out-of-range double to
  // int32_t is undefined: 2147483647 plus 1 stays 2147483647.
  const double held = std::clamp(result, static_cast<double>(variable.min.asInt),
                                 static_cast<double>(std::max(variable.min.asInt, variable.max.asInt)));
  StoreIfChanged(variable, static_cast<int32_t>(held));
}

void ApplyToFloat(Kovan_Console_Var& variable, const Kovan_ConsoleVarOp& op) {
  const double result = NumberResult(*static_cast<const float*>(variable.value), op, false);
  if (std::isnan(result)) return;
  // Held in double first, as in ApplyToInt, so that 3e38 times 10 ends at the variable's maximum.
  const double held = std::clamp(result, static_cast<double>(variable.min.asFloat),
                                 static_cast<double>(std::max(variable.min.asFloat, variable.max.asFloat)));
  StoreIfChanged(variable, static_cast<float>(held));
}

// Access 0 needs no grant; other levels are put to the console's hook for each operation.
bool MayChange(const Kovan_Console_Var& variable) {
  if (variable.readOnly || variable.value == nullptr) return false;
  return variable.access == 0 || Kovan_Console_Hooks().isAccessGranted(variable.access, false);
}

void WidenName(const char* name, char16_t* wide) { Kovan_String_FormatWide(wide, u"%S", kWideNameSize, 1, name); }

void FreeName(char*& name) {
  Kovan_AlignedFree16(name);
  name = nullptr;
}

}  // namespace

// The payload is the operation in byte 0, three bytes that are ignored, and the float's bits in
// little-endian order from byte 4. The length must match exactly, and on failure op is left
// untouched. The operation number is not checked here; ApplyOperation does that.
bool Kovan_ConsoleVarOp_Decode(const Kovan_Message* message, Kovan_ConsoleVarOp* op) {
  if (message == nullptr || message->m_pPayload == nullptr || message->m_uLength != kKovanConsoleVarOpSize) {
    return false;
  }
  const uint32_t word = Kovan_LoadLittleEndian32(message->m_pPayload + 4);
  op->m_uOperation = message->m_pPayload[0];
  std::memcpy(&op->m_fValue, &word, sizeof(word));
  return true;
}

void Kovan_ConsoleVarOp_Encode(const Kovan_ConsoleVarOp& op, uint8_t* payload) {
  uint32_t word = 0;
  std::memcpy(&word, &op.m_fValue, sizeof(word));
  // Cleared first so that bytes 1 to 3 go out as zeros and not as whatever the buffer held.
  std::memset(payload, 0, kKovanConsoleVarOpSize);
  payload[0] = op.m_uOperation;
  Kovan_StoreLittleEndian32(word, payload + 4);
}

Kovan_ConsoleVarEntity::Kovan_ConsoleVarEntity(uint32_t guid) : Kovan_WithoutMemoryRecord(guid) {
  SetType(kKovanTypeConsoleVar);
  RemoveFromUpdateList();
}

bool Kovan_ConsoleVarEntity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kKovanMsgConsoleVarOp) return Kovan_ServerEntity::HandleMessage(message);
  Kovan_ConsoleVarOp op;
  // A refused or malformed operation still returns true: the message counts as handled and is not
  // passed to the base class.
  if (!IsFromHost(message) || !Kovan_ConsoleVarOp_Decode(message, &op)) return true;
  Kovan_Message_SendCopy(message, kKovanRouteSourceClient, GetGuid(), true, true);
  // A relayed operation also starts the send interval, so a mirrored timer value waits its turn
  // after it.
  m_fLastSendTime = Kovan_Message_GetGameTime();
  return true;
}

void Kovan_ConsoleVarEntity::FrameUpdate() {
  if (m_uSourceGuid == kKovanGuidNone) return;
  // Looked up by guid in each update and not kept as a pointer, since the source can be deleted
  // while this entity lives on.
  Kovan_Entity* source = Kovan_Entity_FindServer(m_uSourceGuid);
  if (source == nullptr || source->IsDeleted()) return;
  if (source->GetType() == kKovanTypeTimer) {
    if (const auto* timer = dynamic_cast<const Kovan_TimerEntity*>(source)) {
      const bool elapsed = (m_uFlags & kKovanConsoleVarElapsed) != 0;
      // With a duration of 30 and 12 remaining, the elapsed flag sends 18 and its absence 12.
      SetValue(elapsed ? timer->GetDuration() - timer->GetRemaining() : timer->GetRemaining());
    }
  } else if (source->GetType() == kKovanTypeCounter) {
    if (const auto* counter = dynamic_cast<const Kovan_CounterEntity*>(source)) SetValueInt(counter->GetValue());
  }
}

void Kovan_ConsoleVarEntity::SetValue(float value) {
  const Kovan_ConsoleVarClientEntity* client = Kovan_ConsoleVarClient_Find(GetGuid());
  if (client != nullptr && client->HoldsValue(value)) return;
  SendSet(value, false);
}

// The message carries a float, which is exact for whole numbers up to 16777216. The comparison
// uses the same conversion, so a larger counter is compared in the form in which it would be sent.
void Kovan_ConsoleVarEntity::SetValueInt(int32_t value) {
  const Kovan_ConsoleVarClientEntity* client = Kovan_ConsoleVarClient_Find(GetGuid());
  if (client != nullptr && client->HoldsValue(static_cast<float>(value))) return;
  SendSet(static_cast<float>(value), true);
}

void Kovan_ConsoleVarEntity::SendSet(float value, bool immediate) {
  const float now = Kovan_Message_GetGameTime();
  // Only timer values in a networked game are held to the interval, and a value that comes too
  // early is dropped, not queued: a later update sends a newer one. The test now >=
  // m_fLastSendTime lets sending go on at once if game time has jumped back; otherwise it would
  // stall until the old time was reached again.
  if (!immediate && Kovan_Net_IsNetworked() && now >= m_fLastSendTime &&
      now - m_fLastSendTime < kKovanConsoleVarSendInterval) {
    return;
  }
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgConsoleVarOp, kKovanConsoleVarOpSize, GetType(), nullptr);
  if (message == nullptr) return;
  Kovan_ConsoleVarOp_Encode({static_cast<uint8_t>(Kovan_ConsoleVarOperation::Set), value}, message->m_pPayload);
  // Counter values are marked reliable because no newer value need follow soon; a running timer
  // soon replaces a lost one.
  if (immediate) message->m_uFlags |= kKovanMessageReliable;
  message->m_uDestination = kKovanRouteSourceClient;
  message->m_uSource = GetGuid();
  // Set only once a message exists, so a failed allocation does not delay the next attempt.
  m_fLastSendTime = now;
  Kovan_Message_Send(message, true, true);
}

// Reads the same layout as the client object's Read, but skips the name. Here the version stands
// before the base record, and a negative version ends the reading after that record. Version 0
// ends after the name, so the source guid and flags keep their values.
void Kovan_ConsoleVarEntity::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Kovan_ServerEntity::Read(stream);
  if (version < 0) return;
  uint32_t length = 0;
  stream.ReadInt32(m_iVariableType).ReadUInt32(length);
  // The length is checked against the stream before it is used; if refused, the fields after the
  // name cannot be located and stay unread.
  if (!Kovan_Record_CountFits(stream, length, 1)) {
    Kovan_Console_PrintfA("Console variable entity %u: a name of %u bytes refused\n", GetGuid(),
                          static_cast<unsigned>(length));
    return;
  }
  stream.SkipBytes(length);
  SkipToWord(stream);
  if (version >= 1) stream.ReadUInt32(m_uSourceGuid).ReadUInt32(m_uFlags);
}

void Kovan_ConsoleVarEntity::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kRecordVersion);
  Kovan_ServerEntity::Write(stream);
  stream.WriteInt32(m_iVariableType);
  const Kovan_ConsoleVarClientEntity* client = Kovan_ConsoleVarClient_Find(GetGuid());
  const char* name = client != nullptr ? client->GetName() : nullptr;
  if (name == nullptr) {
    stream.WriteUInt32(0);
  } else {
    // The length counts the terminating zero: "speed" is written as 6 bytes, followed by 2 of
    // padding if it began on a word boundary.
    const auto length = static_cast<uint32_t>(std::strlen(name) + 1);
    stream.WriteUInt32(length);
    stream.Write(length, name);
    PadToWord(stream);
  }
  stream.WriteUInt32(m_uSourceGuid).WriteUInt32(m_uFlags);
}

Kovan_ConsoleVarClientEntity::Kovan_ConsoleVarClientEntity(uint32_t guid) : Kovan_Entity(guid) {
  SetType(kKovanTypeConsoleVar);
  // Entered before any record is read, so the table keeps creation order, which decides who
  // inherits a variable.
  ClientTable().push_back(this);
}

// Unbind is essential here: the console may still point at this object's m_iValue, which is about
// to vanish.
Kovan_ConsoleVarClientEntity::~Kovan_ConsoleVarClientEntity() {
  std::erase(ClientTable(), this);
  Unbind();
}

bool Kovan_ConsoleVarClientEntity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kKovanMsgConsoleVarOp) return Kovan_Entity::HandleMessage(message);
  Kovan_ConsoleVarOp op;
  if (IsFromHost(message) && Kovan_ConsoleVarOp_Decode(message, &op)) ApplyOperation(op);
  return true;
}

void Kovan_ConsoleVarClientEntity::Read(Kovan_Stream& stream) {
  // Reading again first gives back the old name and any owned variable, so a refused record leaves
  // the object unbound.
  Unbind();
  int32_t version = 0;
  stream.ReadInt32(version);
  Kovan_Entity_PeekRecord(stream);
  if (version < 0) return;
  uint32_t length = 0;
  int32_t type = kKovanConsoleVarNone;
  stream.ReadInt32(type).ReadUInt32(length);
  if (!Kovan_Record_CountFits(stream, length, 1)) return;
  m_iVariableType = type;
  // One byte more than the record's length, so that the name ends in zero even if the record holds
  // no terminator.
  m_pszName = static_cast<char*>(Kovan_AlignedAlloc16(length + 1));
  if (m_pszName == nullptr) return;
  stream.Read(length, m_pszName);
  m_pszName[length] = 0;
  SkipToWord(stream);
  // Bind searches by this hash, so it must be set before the call below.
  m_uNameHash = Kovan_Console_HashNameA(m_pszName);
  if (version >= 1) {
    uint32_t unused = 0;
    stream.ReadUInt32(unused).ReadUInt32(m_uFlags);
  }
  Bind();
}

void Kovan_ConsoleVarClientEntity::Bind() {
  if (m_iVariableType == kKovanConsoleVarNone || m_pszName == nullptr || m_pszName[0] == 0) return;
  if (const Kovan_Console_Var* variable = Kovan_Console_FindVarByHash(m_uNameHash)) {
    // The type of an existing variable wins over the record's, as the storage has that type. An
    // unsupported one leaves this object inactive.
    m_iVariableType = KnownType(variable->type);
    RefreshValue();
    return;
  }
  RegisterOwnVariable();
}

void Kovan_ConsoleVarClientEntity::RegisterOwnVariable() {
  m_iVariableType = KnownType(m_iVariableType);
  if (m_iVariableType == kKovanConsoleVarNone) return;
  m_iValue = 0;
  char16_t wide[kWideNameSize];
  WidenName(m_pszName, wide);
  // The console keeps the address of m_iValue, so it must stay valid until Unbind moves or removes
  // the variable. If registration fails, the type is cleared and later operations are ignored.
  m_bOwner = Kovan_Console_RegisterVar(wide, m_iVariableType, SpecOf(m_iVariableType, &m_iValue), 0, true);
  if (!m_bOwner) m_iVariableType = kKovanConsoleVarNone;
}

void Kovan_ConsoleVarClientEntity::RefreshValue() {
  // An owner has nothing to copy: its m_iValue is the variable's storage.
  if (m_bOwner || m_iVariableType == kKovanConsoleVarNone) return;
  const Kovan_Console_Var* variable = Kovan_Console_FindVarByHash(m_uNameHash);
  if (variable != nullptr && variable->value != nullptr) std::memcpy(&m_iValue, variable->value, sizeof(m_iValue));
}

// With objects A, B and C of one name and A the owner, unbinding A passes the variable to B with
// its value; it is unregistered only when no heir is left. The name must be freed last, since
// unregistering needs it.
void Kovan_ConsoleVarClientEntity::Unbind() {
  if (m_pszName != nullptr && m_bOwner) {
    m_bOwner = false;
    Kovan_ConsoleVarClientEntity* heir =
        FindClient(m_uNameHash, 
        [](const Kovan_ConsoleVarClientEntity& other) {
          return !other.IsOwner() && other.GetVariableType() != kKovanConsoleVarNone;
        },
        this);
    if (heir != nullptr) {
      heir->TakeOver(*this);
    } else {
      char16_t wide[kWideNameSize];
      WidenName(m_pszName, wide);
      Kovan_Console_UnregisterVarByName(wide, false);
    }
  }
  FreeName(m_pszName);
  m_iVariableType = kKovanConsoleVarNone;
}

void Kovan_ConsoleVarClientEntity::TakeOver(const Kovan_ConsoleVarClientEntity& previous) {
  Kovan_Console_Var* variable = Kovan_Console_FindVarByHash(m_uNameHash);
  if (variable == nullptr) return;
  m_bOwner = true;
  // The value is copied before the pointer moves, so the variable stays registered and reads the
  // same throughout.
  m_iValue = previous.m_iValue;
  variable->value = &m_iValue;
}

// Answers whether a Set of this value would be redundant, so it must round as NumberResult does:
// 2.5 sent to an int is stored as 2, and 2.5 then counts as held. False also covers a variable
// that cannot be found, which makes the server object send.
bool Kovan_ConsoleVarClientEntity::HoldsValue(float value) const {
  const Kovan_Console_Var* variable =
      m_iVariableType == kKovanConsoleVarNone ? nullptr : Kovan_Console_FindVarByHash(m_uNameHash);
  if (variable == nullptr || variable->value == nullptr) return false;
  switch (variable->type) {
    case Kovan_Console_Var::Bool:
      return *static_cast<const bool*>(variable->value) == (value != 0.0f);
    case Kovan_Console_Var::Int:
      return *static_cast<const int32_t*>(variable->value) == RoundHalfEven(value);
    case Kovan_Console_Var::Float:
      return *static_cast<const float*>(variable->value) == value;
    default:
      return false;
  }
}

void Kovan_ConsoleVarClientEntity::ApplyOperation(const Kovan_ConsoleVarOp& op) {
  // Operation numbers run from 0 to 3, and the rest stop here before they are cast to the
  // enumeration.
  if (m_iVariableType == kKovanConsoleVarNone || op.m_uOperation > 3 || std::isnan(op.m_fValue)) return;
  // Found anew for each operation, because the variable can be unregistered or its storage moved
  // to another object in between. The variable's own type then picks the storage access.
  Kovan_Console_Var* variable = Kovan_Console_FindVarByHash(m_uNameHash);
  if (variable == nullptr || !MayChange(*variable)) return;
  switch (variable->type) {
    case Kovan_Console_Var::Bool:
      ApplyToBool(*variable, op);
      break;
    case Kovan_Console_Var::Int:
      ApplyToInt(*variable, op);
      break;
    case Kovan_Console_Var::Float:
      ApplyToFloat(*variable, op);
      break;
    default:
      break;
  }
}

void Kovan_ConsoleVarEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_ConsoleVarEntity(guid);
  // A failed allocation leaves the record unread.
  if (entity != nullptr) entity->Read(record);
}

void Kovan_ConsoleVarClientEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_ConsoleVarClientEntity(guid);
  if (entity != nullptr) entity->Read(record);
}

// A client object carries the guid of its server object, which passes its own guid here. Null
// means that this machine has no such client object.
Kovan_ConsoleVarClientEntity* Kovan_ConsoleVarClient_Find(uint32_t guid) {
  for (Kovan_ConsoleVarClientEntity* client : ClientTable()) {
    if (client->GetGuid() == guid) return client;
  }
  return nullptr;
}

// Frees a name that a client object owns for a caller that wants to define it. True is returned
// only if an owner was found and told to give up; the type, definition and scope play no part.
bool Kovan_ConsoleVarEntity_HandOver(const char16_t* name, int32_t type, const Kovan_Console_VarDesc& definition,
                                     int32_t scope) {
  (void)type;
  (void)definition;
  (void)scope;
  if (name == nullptr || name[0] == 0) return false;
  // The wide name's hash is compared with hashes that Read took from narrow names, so the two hash
  // functions must agree for equal names.
  Kovan_ConsoleVarClientEntity* owner = FindClient(Kovan_Console_HashName(name), [](const Kovan_ConsoleVarClientEntity& client) {
    return client.IsOwner() && client.GetVariableType() != kKovanConsoleVarNone;
  });
  if (owner == nullptr) return false;
  owner->GiveUpOwnership();
  return true;
}
