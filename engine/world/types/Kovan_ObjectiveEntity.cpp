/*
 * Tracks objectives on both sides of the network. The server entity owns the state, refuses
 * changes that are not allowed and sends a record of state, text key and number whenever its
 * update runs. The client entity applies that record, keeps itself in a list sorted by number and
 * reports to one installed hook. The list and the hook are shared by the client objects, and the
 * console commands read the list by position.
 */
#include "engine/world/types/Kovan_ObjectiveEntity.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"

namespace {

constexpr uint16_t kMsgReady = 95;
constexpr uint16_t kMsgComplete = 96;
constexpr uint16_t kMsgFailed = 97;
constexpr uint16_t kMsgSkipped = 98;

// Holds plain pointers without owning them, so an objective must be unlisted before it is
// destroyed. The static is built on first use.
std::vector<Kovan_ObjectiveClientEntity*>& List() {
  static std::vector<Kovan_ObjectiveClientEntity*> list;
  return list;
}

Kovan_Objective_StateHook g_pfnStateHook = nullptr;

// The created argument is 1 only from OnCreated; activation and later state changes pass 0.
void TellHook(Kovan_ObjectiveClientEntity* objective, int created) {
  if (g_pfnStateHook != nullptr) g_pfnStateHook(objective, created);
}

// Before the first listed objective whose number is not below the new one (compared as
// the signed difference), so among equal numbers the newest comes first.
void InsertSorted(Kovan_ObjectiveClientEntity* objective) {
  // An objective already listed keeps its place, which is why SetNumber unlists it before calling
  // here.
  if (Kovan_ObjectiveList_Contains(objective)) return;
  std::vector<Kovan_ObjectiveClientEntity*>& list = List();
  const auto at =
      std::find_if(list.begin(), list.end(), [objective](const Kovan_ObjectiveClientEntity* listed) {
        // With 1, 3 and 5 listed, a new 3 gives 2 against the 1 and 0 against the old 3, so it
        // goes before the old 3. The signed view puts 0xFFFFFFFF before 0, because the difference
        // is -1.
        return static_cast<int32_t>(objective->GetNumber() - listed->GetNumber()) <= 0;
      });
  list.insert(at, objective);
}

void Unlist(const Kovan_ObjectiveClientEntity* objective) { std::erase(List(), objective); }

// Pending may become ready, and pending or ready may become complete, failed or skipped; those
// three are final. Setting the current state again is refused as well, so a repeated message does
// not fire the event links twice.
bool IsAllowed(uint32_t from, uint32_t to) {
  if (to == kKovanObjectiveReady) return from == kKovanObjectivePending;
  const bool open = from == kKovanObjectivePending || from == kKovanObjectiveReady;
  return open &&
         (to == kKovanObjectiveComplete || to == kKovanObjectiveFailed || to == kKovanObjectiveSkipped);
}

// The console commands: one per kind, each reading the objective at a list index.
enum class Query { Number, Text, Pending, Ready, Complete, Failed, Skipped };

struct QueryCommand {
  const char16_t* name;
  const char16_t* help;
};

// The rows must stay in the order of Query, whose values index this table.
constexpr QueryCommand kQueries[] = {
    {u"Objective.GetNumber", u"    For GUIMenu use. Prints number of an objective from it's list index"},
    {u"Objective.GetText", u"    For GUIMenu use. Prints text of an objective from it's list index"},
    {u"Objective.IsPending",
     u"    For GUIMenu use. Prints whether an objective is pending from it's list index"},
    {u"Objective.IsReady", u"    For GUIMenu use. Prints whether an objective is Ready from it's list index"},
    {u"Objective.IsComplete",
     u"    For GUIMenu use. Prints whether an objective is Complete from it's list index"},
    {u"Objective.IsFailed",
     u"    For GUIMenu use. Prints whether an objective is Failed from it's list index"},
    {u"Objective.IsSkipped",
     u"    For GUIMenu use. Prints whether an objective is Skipped from it's list index"},
};

// The index is a position in the sorted list, not the objective's number, so it can shift as
// objectives come and go. Help is printed without looking at the list, and an index with no
// objective returns false.
template <Query kQuery>
bool RunQuery(int32_t index, bool noArgument, bool help) {
  const QueryCommand& command = kQueries[static_cast<int>(kQuery)];
  if (help || noArgument) {
    Kovan_Console_Printf(u"%s", command.name);
    Kovan_Console_Printf(u"%s", command.help);
    return true;
  }
  const Kovan_ObjectiveClientEntity* objective = Kovan_ObjectiveList_At(index);
  if (objective == nullptr) return false;
  if constexpr (kQuery == Query::Number) {
    Kovan_Console_Printf(u"%u", objective->GetNumber());
  } else if constexpr (kQuery == Query::Text) {
    const char16_t* text = objective->GetText();
    // An objective without text prints as an empty string, since the format needs a real pointer.
    Kovan_Console_Printf(u"%s", text != nullptr ? text : u"");
  } else {
    // Turns the query into the state it asks about: Complete is enumerator 4 and Pending is 2,
    // which gives state 2. The enumerators from Pending on must therefore run in the order of the
    // state values.
    const uint32_t state = static_cast<uint32_t>(kQuery) - static_cast<uint32_t>(Query::Pending);
    Kovan_Console_Printf(u"%u", objective->GetState() == state ? 1u : 0u);
  }
  return true;
}

// Paired with kQueries by index when the commands are registered, so both arrays need the same
// order and length.
constexpr Kovan_Console_IntFn kQueryFunctions[] = {
    &RunQuery<Query::Number>,   &RunQuery<Query::Text>,   &RunQuery<Query::Pending>, &RunQuery<Query::Ready>,
    &RunQuery<Query::Complete>, &RunQuery<Query::Failed>, &RunQuery<Query::Skipped>,
};

}  // namespace

Kovan_ObjectiveNetRecord Kovan_ObjectiveNetRecord::FromEntity(const Kovan_ObjectiveEntity& objective) {
  return {objective.GetState(), objective.GetTextKey(), objective.GetNumber()};
}

bool Kovan_ObjectiveNetRecord::FromPayload(const Kovan_Message& message, Kovan_ObjectiveNetRecord* record) {
  // Checked before the first load, and the caller's record stays untouched on failure. A longer
  // payload is accepted and its extra bytes are ignored.
  if (message.m_pPayload == nullptr || message.m_uLength < kKovanObjectiveRecordSize) return false;
  record->m_uState = Kovan_LoadLittleEndian32(message.m_pPayload);
  record->m_uTextKey = Kovan_LoadLittleEndian32(message.m_pPayload + 4);
  record->m_uNumber = Kovan_LoadLittleEndian32(message.m_pPayload + 8);
  return true;
}

// Writes 12 bytes, which the caller must have room for, at the offsets FromPayload reads.
void Kovan_ObjectiveNetRecord::Store(uint8_t* bytes) const {
  Kovan_StoreLittleEndian32(m_uState, bytes);
  Kovan_StoreLittleEndian32(m_uTextKey, bytes + 4);
  Kovan_StoreLittleEndian32(m_uNumber, bytes + 8);
}

// The state is set first, so a hook called for the change runs before this record's text key and
// number are stored.
void Kovan_ObjectiveNetRecord::ApplyTo(Kovan_ObjectiveClientEntity& client) const {
  client.SetState(m_uState);
  client.SetTextKey(m_uTextKey);
  client.SetNumber(m_uNumber);
}

Kovan_ObjectiveEntity::Kovan_ObjectiveEntity(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kKovanTypeObjective);
  SetInTypeList(true);
  SetUpdateMode(false);
}

bool Kovan_ObjectiveEntity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return Kovan_ServerEntity::HandleMessage(message);
  switch (message->m_uId) {
    case kMsgReady:
      SetState(kKovanObjectiveReady);
      return true;
    case kMsgComplete:
      SetState(kKovanObjectiveComplete);
      return true;
    case kMsgFailed:
      SetState(kKovanObjectiveFailed);
      return true;
    case kMsgSkipped:
      SetState(kKovanObjectiveSkipped);
      return true;
    case kKovanMsgResendRequest:
      // Answers with the current record at once instead of scheduling it.
      Update();
      return true;
    default:
      return Kovan_ServerEntity::HandleMessage(message);
  }
}

void Kovan_ObjectiveEntity::SetState(uint32_t state) {
  // A refused change is silent, and HandleMessage still reports the message as handled.
  if (!IsAllowed(m_uState, state)) return;
  if (state == kKovanObjectiveComplete) FireEventLinks(kKovanLinkOnObjectiveComplete);
  if (state == kKovanObjectiveFailed) FireEventLinks(kKovanLinkOnObjectiveFailed);
  m_uState = state;
  // An inactive objective only keeps the new state; OnActivated schedules the sending later.
  if (IsActive()) ScheduleUpdate();
}

void Kovan_ObjectiveEntity::OnActivated() {
  ScheduleUpdate();
  Kovan_ServerEntity::OnActivated();
}

void Kovan_ObjectiveEntity::PostLoad() {
  // Covers an objective that is already active after loading, so clients get its restored state.
  if (IsActive()) ScheduleUpdate();
  Kovan_ServerEntity::PostLoad();
}

void Kovan_ObjectiveEntity::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // The version is unsigned, so a negative one counts as large and is refused too. Nothing after
  // it is read then, not even the server part.
  if (version > 0) return;
  Kovan_ServerEntity::Read(stream);
  stream.ReadUInt32(m_uState).ReadUInt32(m_uTextKey).ReadUInt32(m_uNumber);
}

void Kovan_ObjectiveEntity::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(0);
  Kovan_ServerEntity::Write(stream);
  stream.WriteUInt32(m_uState).WriteUInt32(m_uTextKey).WriteUInt32(m_uNumber);
}

void Kovan_ObjectiveEntity::SendRecord(const uint8_t* payload, uint32_t length) {
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgObjectiveRecord, length, GetType(), nullptr);
  // The record is dropped here, but a later Update sends the state as it is by then.
  if (message == nullptr) return;
  std::copy(payload, payload + length, message->m_pPayload);
  message->m_uDestination = kKovanRouteSourceClient;
  message->m_uSource = GetGuid();
  Kovan_Message_Send(message, true, true);
}

void Kovan_ObjectiveEntity::Update() {
  // A stack buffer is enough because SendRecord copies the bytes into the message before it
  // returns.
  uint8_t payload[kKovanObjectiveRecordSize];
  Kovan_ObjectiveNetRecord::FromEntity(*this).Store(payload);
  SendRecord(payload, kKovanObjectiveRecordSize);
}

Kovan_ObjectiveClientEntity::Kovan_ObjectiveClientEntity() { SetType(kKovanTypeObjective); }

Kovan_ObjectiveClientEntity::Kovan_ObjectiveClientEntity(uint32_t guid)
    : Kovan_Entity(guid), Kovan_PlacedClientEntity(guid) {
  SetType(kKovanTypeObjective);
}

// Every entry goes, whatever the objective's state: the list never holds a destroyed one.
Kovan_ObjectiveClientEntity::~Kovan_ObjectiveClientEntity() { Unlist(this); }

// Only a complete objective record is consumed; one that is too short goes to the base handler
// like other messages.
bool Kovan_ObjectiveClientEntity::HandleMessage(Kovan_Message* message) {
  Kovan_ObjectiveNetRecord record;
  if (message != nullptr && message->m_uId == kKovanMsgObjectiveRecord &&
      Kovan_ObjectiveNetRecord::FromPayload(*message, &record)) {
    record.ApplyTo(*this);
    return true;
  }
  return Kovan_PlacedClientEntity::HandleMessage(message);
}

void Kovan_ObjectiveClientEntity::Activate() {
  Kovan_PlacedClientEntity::Activate();
  // Has no effect if SetNumber has already listed the objective; the hook is told either way.
  InsertSorted(this);
  TellHook(this, 0);
}

void Kovan_ObjectiveClientEntity::Deactivate() {
  Kovan_PlacedClientEntity::Deactivate();
  // The hook is not told about deactivation.
  Unlist(this);
}

void Kovan_ObjectiveClientEntity::SetState(uint32_t state) {
  if (state == m_uState) return;
  m_uState = state;
  // Changes stay silent until OnCreated has run, so the first record does not reach the hook as a
  // state change before the creation call.
  if (m_bCreated) TellHook(this, 0);
}

void Kovan_ObjectiveClientEntity::SetNumber(uint32_t number) {
  if (number == m_uNumber) return;
  m_uNumber = number;
  // The entry must leave first, or InsertSorted would find it and keep it at its old place. An
  // objective not yet listed is entered here as well.
  Unlist(this);
  InsertSorted(this);
}

void Kovan_ObjectiveClientEntity::OnCreated() {
  m_bCreated = true;
  TellHook(this, 1);
}

const char16_t* Kovan_ObjectiveClientEntity::GetText() const {
  return Kovan_Localisation_GetText(GetTextTable(), m_uTextKey);
}

void Kovan_ObjectiveEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_ObjectiveEntity(guid);
  if (entity != nullptr) entity->Read(record);
}

// The order matters: the record is applied before OnCreated, so the hook's creation call sees
// state, text key and number filled in. A null client, as from a failed allocation, is passed back
// as null.
Kovan_Entity* Kovan_ObjectiveClientEntity_Introduce(Kovan_ObjectiveClientEntity* client,
                                                    Kovan_Message* message) {
  if (client == nullptr) return nullptr;
  client->SetHidden(kKovanHideByOwner, true);
  client->HandleMessage(message);
  client->OnCreated();
  return client;
}

Kovan_Entity* Kovan_ObjectiveClientEntity_CreateFromMessage(Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kKovanMsgObjectiveRecord) return nullptr;
  return Kovan_ObjectiveClientEntity_Introduce(new (std::nothrow) Kovan_ObjectiveClientEntity, message);
}

int32_t Kovan_ObjectiveList_Count() { return static_cast<int32_t>(List().size()); }

Kovan_ObjectiveClientEntity* Kovan_ObjectiveList_At(int32_t index) {
  // Both bounds are tested before indexing; RunQuery turns the null into a failed command.
  return index >= 0 && index < Kovan_ObjectiveList_Count() ? List()[static_cast<size_t>(index)] : nullptr;
}

bool Kovan_ObjectiveList_Contains(const Kovan_ObjectiveClientEntity* objective) {
  return std::find(List().begin(), List().end(), objective) != List().end();
}

// Drops the pointers only; the objectives themselves live on.
void Kovan_ObjectiveList_Clear() { List().clear(); }

void Kovan_Objective_SetStateHook(Kovan_Objective_StateHook hook) { g_pfnStateHook = hook; }

void Kovan_Objective_RegisterConsoleCommands() {
  for (size_t i = 0; i < std::size(kQueries); ++i) {
    // Index i joins a name and help text with its function, which is what ties the two arrays
    // together.
    Kovan_Console_RegisterCommandUInt({kQueries[i].name, kQueryFunctions[i], 0, 0});
  }
}

void Kovan_Objective_RemoveConsoleCommands() {
  for (const QueryCommand& query : kQueries) Kovan_Console_UnregisterCommand(query.name);
}
