/*
 * Turns whole entity messages into bit-packed changes on the host and rebuilds them on the
 * receiver. ReceiveMessage copies an absorbed payload into a per-entity SendState, and Send writes
 * it, in full or as changed fields, to the chosen streams between PrepareStreams and FlushStreams,
 * which passes the finished bytes to the link. DecodeStream reverses this with its own per-entity
 * states and hands whole messages back through Deliver. State lives in g_rep and calls outwards go
 * through g_link, so the link is installed and Init run before the first PrepareStreams.
 */
#include "engine/net/Kovan_NetReplication.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_BitReader.h"
#include "engine/core/stream/Kovan_BitWriter.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetReplicationFields.h"

namespace {

// Squares of 25, 200, 400 and 500 units, compared with squared distances so that no square root is
// needed.
constexpr float kBandsSquared[4] = {625.0f, 40000.0f, 160000.0f, 250000.0f};
constexpr uint8_t kRepeatPasses = 3;
constexpr uint32_t kStaggerBytes = 199;
constexpr uint32_t kStaggerStepMs = 100;
constexpr uint32_t kStaggerWrapMs = 2000;
constexpr uint32_t kFieldCodeBits = 6;
constexpr uint32_t kTimeRecordBits = 20;
constexpr uint32_t kTimeBits = 10;
constexpr uint32_t kMaxTimeMs = 1023;
constexpr uint32_t kPlayerBase = 1000;
constexpr uint32_t kPlayerBits = 5;
constexpr uint32_t kRecordOverheadBytes = 9;
constexpr uint32_t kCompactHeaderBytes = 11;
constexpr float kOldStateLead = 0.1f;

// One outgoing bit stream. `time` is the base time sent in the message header, and the time
// records inside hold offsets from it; `viewer` is meaningful only while viewerKnown is set.
struct Stream {
  Kovan_BitWriter writer;
  int32_t entityRecords = 0;
  int32_t timeRecords = 0;
  float time = 0.0f;
  bool timePending = false;
  bool viewerKnown = false;
  Kovan_Vector3 viewer;
  uint32_t player = kKovanNetNone;
};

// What the host knows of one replicated message of an entity. `current` is the newest payload, and
// `last` holds for each field the value that last counted as changed. `repeat` is indexed by field
// and `skip` by stream, so `skip` must be resized when the streams are rebuilt. `list` points into
// the registry and dies with DestroyLists.
struct SendState {
  const Kovan_NetReplication_FieldList* list = nullptr;
  uint32_t entity = 0;
  uint16_t type = 0;
  std::vector<uint8_t> current, last;
  std::vector<uint8_t> repeat;
  std::vector<uint8_t> skip;
  uint32_t nextFull = 0;
  uint32_t interval = 1;
  bool sent = false;
};

// `ready` holds from PrepareStreams to the next flush, reset or rebuild, and ReceiveMessage
// absorbs nothing outside that span. `inUse` counts the leading streams that are prepared and may
// be smaller than streams.size().
struct ReplicationState {
  bool initialised = false;
  bool perPlayerAllowed = false;
  bool perPlayerActive = false;
  bool ready = false;
  std::vector<std::unique_ptr<Stream>> streams;
  int32_t inUse = 0;
  uint16_t defaultType = 0;
  uint32_t staggerBytes = 0;
  uint32_t staggerOffset = 0;
  std::unordered_map<uint64_t, SendState> sending;
  std::unordered_map<uint64_t, std::vector<uint8_t>> receiving;
};

ReplicationState g_rep;
Kovan_Net_ReplicationLink g_link;

// Uses the list's type, not the message's, so both maps agree on the key whichever type found the
// list. The entity stays in the low 32 bits, where RemoveEntity looks for it.
uint64_t InstanceKey(const Kovan_NetReplication_FieldList& list, uint32_t entity) {
  return (static_cast<uint64_t>(list.Id()) << 48) | (static_cast<uint64_t>(list.Type()) << 32) | entity;
}

uint32_t NowMs() { return Kovan_Time_GetMilliseconds(); }
float NowSeconds() { return g_link.Now != nullptr ? g_link.Now() : static_cast<float>(NowMs()) * 0.001f; }
bool IsRemote(uint32_t player) { return g_link.IsRemotePlayer != nullptr && g_link.IsRemotePlayer(player); }
bool PositionOf(uint32_t entity, Kovan_Vector3* out) {
  return g_link.EntityPosition != nullptr && g_link.EntityPosition(entity, out);
}

Kovan_NetReplication_FieldList* ListFor(uint16_t id, uint16_t type) {
  Kovan_NetReplication_FieldList* list = Kovan_NetReplication_FindList(id, type);
  if (list == nullptr && g_link.RegisterList != nullptr && g_link.RegisterList(id, type))
    list = Kovan_NetReplication_FindList(id, type);
  return list;
}

void BuildStreams() {
  const int32_t count = g_rep.perPlayerActive ? std::max(Kovan_Net_SessionMachineCapacity(), 1) : 1;
  g_rep.streams.clear();
  for (int32_t i = 0; i < count; ++i) {
    auto stream = std::make_unique<Stream>();
    stream->writer.Create(kKovanNetStreamBytes);
    g_rep.streams.push_back(std::move(stream));
  }
  g_rep.inUse = 0;
  g_rep.ready = false;
}

uint64_t FreeBits(const Stream& stream) {
  return stream.writer.GetCapacity() * 8 - stream.writer.GetBitPosition();
}

// Checks a generous size against every chosen stream before anything is written, so that a record
// is not cut off halfway. One byte per field more than covers its 6-bit code: 40 packed bytes and
// 10 fields need (40 + 10 + 9) * 8 = 472 bits.
bool HasRoom(const std::vector<int32_t>& chosen, const Kovan_NetReplication_FieldList& list) {
  const uint64_t needed =
      (list.PackedSize() + static_cast<uint64_t>(list.FieldCount()) + kRecordOverheadBytes) * 8;
  for (const int32_t index : chosen)
    if (FreeBits(*g_rep.streams[static_cast<size_t>(index)]) < needed) return false;
  return true;
}

// The band of a distance: the first whose squared radius lies beyond it, 4 past all.
int32_t BandOf(float squaredDistance) {
  // At 300 units the squared distance is 90000, above 40000 but below 160000, which gives band 2.
  for (int32_t band = 0; band < 4; ++band)
    if (kBandsSquared[band] > squaredDistance) return band;
  return 4;
}

// Picks the streams for this record and advances the skip counters as it goes, so it must run once
// per absorbed message. A full state ignores distance and leaves the counters as they are.
std::vector<int32_t> ChooseStreams(SendState& state, bool full) {
  std::vector<int32_t> chosen;
  if (!g_rep.perPlayerActive) {
    if (g_rep.inUse > 0) chosen.push_back(0);
    return chosen;
  }
  const bool scheduled =
      g_link.UsesDistanceScheduling != nullptr && g_link.UsesDistanceScheduling(state.entity);
  Kovan_Vector3 position;
  const bool placed = scheduled && !full && PositionOf(state.entity, &position);
  for (int32_t i = 0; i < g_rep.inUse; ++i) {
    const Stream& stream = *g_rep.streams[static_cast<size_t>(i)];
    if (!IsRemote(stream.player)) continue;
    if (placed && stream.viewerKnown) {
      const Kovan_Vector3 d = {position.x - stream.viewer.x, position.y - stream.viewer.y,
                               position.z - stream.viewer.z};
      // Visibility cells are not known here, so only the distance decides.
      const int32_t band = BandOf(d.LengthSquared());
      uint8_t& skip = state.skip[static_cast<size_t>(i)];
      // An entity in band n misses n passes and goes out in the next: band 0 is sent every pass,
      // band 2 every third, band 4 every fifth.
      if (skip < band) {
        ++skip;
        continue;
      }
      skip = 0;
    }
    chosen.push_back(i);
  }
  return chosen;
}

void WriteRecordHeader(const SendState& state, const std::vector<int32_t>& chosen, float now) {
  for (const int32_t index : chosen) {
    Stream& stream = *g_rep.streams[static_cast<size_t>(index)];
    Kovan_BitWriter& out = stream.writer;
    // A record written after a second PrepareStreams on the same stream needs its own time. The
    // offset counts from the stream's base time, not from the previous time record, and ends at
    // 1023 ms.
    if (stream.timePending) {
      const float elapsed = now - stream.time;
      if (elapsed > 0.0f && FreeBits(stream) >= kTimeRecordBits) {
        out.WriteBits(1, 1);
        // A set flag followed by a zero id marks a time record; DecodeStream peeks for that zero
        // before it reads an id.
        out.WriteBits(0, kKovanNetMessageIdBits);
        out.WriteBits(std::min<uint32_t>(static_cast<uint32_t>(std::lround(elapsed * 1000.0f)), kMaxTimeMs),
                      kTimeBits);
        ++stream.timeRecords;
      }
      stream.timePending = false;
    }
    const uint16_t id = state.list->Id();
    out.WriteBits(id != kKovanNetDefaultReplicatedId ? 1 : 0, 1);
    if (id != kKovanNetDefaultReplicatedId) Kovan_Net_WriteMessageId(id, out);
    out.WriteBits(state.type != g_rep.defaultType ? 1 : 0, 1);
    if (state.type != g_rep.defaultType) Kovan_Net_WriteEntityType(state.type, out);
    // Entity 1003 costs a 0 bit and the 5-bit value 3; an entity outside 1000 to 1031 costs a 1
    // bit and its packed id.
    const bool player = state.entity >= kPlayerBase && state.entity < kPlayerBase + (1u << kPlayerBits);
    out.WriteBits(player ? 0 : 1, 1);
    if (player)
      out.WriteBits(state.entity - kPlayerBase, kPlayerBits);
    else
      Kovan_Net_WritePackedUInt(state.entity, out);
    ++stream.entityRecords;
  }
}

void WriteBitsTo(const std::vector<Kovan_BitWriter*>& writers, uint32_t value, uint32_t bits) {
  for (Kovan_BitWriter* writer : writers) writer->WriteBits(value, bits);
}

// Changed: repeat for the next three passes. Unchanged: one repeat fewer; false once
// none are left.
bool StillToSend(SendState& state, int32_t index) {
  const Kovan_NetReplication_Field& field = state.list->Field(index);
  uint8_t& repeat = state.repeat[static_cast<size_t>(index)];
  if (Kovan_NetReplication_FieldChanged(field, state.current.data() + field.offset,
                                        state.last.data() + field.offset, true)) {
    repeat = kRepeatPasses;
    return true;
  }
  if (repeat == 0) return false;
  --repeat;
  return true;
}

// Writes one entity's state to the chosen streams. True also covers the case where nothing had
// changed; false means the record does not fit even after a flush, and the caller sends the
// message whole.
bool Send(SendState& state) {
  const uint32_t now = NowMs();
  const float nowSeconds = NowSeconds();
  // The signed difference keeps the test right when the millisecond clock wraps round to zero.
  const bool full = static_cast<int32_t>(state.nextFull - now) <= 0;
  const std::vector<int32_t> chosen = ChooseStreams(state, full);
  // `chosen` is kept across the flush, because choosing again would advance the skip counters
  // twice for one message.
  if (!HasRoom(chosen, *state.list)) {
    Kovan_NetReplication_FlushStreams();
    Kovan_NetReplication_PrepareStreams();
    if (!HasRoom(chosen, *state.list)) return false;
  }
  std::vector<Kovan_BitWriter*> writers;
  for (const int32_t index : chosen) writers.push_back(&g_rep.streams[static_cast<size_t>(index)]->writer);
  const Kovan_NetReplication_FieldList& list = *state.list;
  bool headerWritten = false;
  if (full) {
    WriteRecordHeader(state, chosen, nowSeconds);
    headerWritten = true;
    WriteBitsTo(writers, kKovanNetFullStateCode, kFieldCodeBits);
  }
  for (int32_t i = 0; i < list.FieldCount(); ++i) {
    const Kovan_NetReplication_Field& field = list.Field(i);
    if (!full && field.mode == kKovanNetChangeNever) continue;
    // StillToSend has to run in a full pass too, since it updates `last` and the repeat counts;
    // with the operands swapped, a full state would skip that work.
    if (!StillToSend(state, i) && !full) continue;
    if (!headerWritten) {
      WriteRecordHeader(state, chosen, nowSeconds);
      headerWritten = true;
    }
    if (!full) WriteBitsTo(writers, static_cast<uint32_t>(i), kFieldCodeBits);
    Kovan_NetReplication_WriteField(field, state.current.data() + field.offset, writers.data(),
                                    static_cast<int32_t>(writers.size()));
  }
  // Moves the due time past now in whole intervals, which keeps the entity's place in the stagger.
  // Due at 1000 with an interval of 5000, a pass at 12500 adds 5000 * (11500 / 5000 + 1) = 15000
  // and gives 16000.
  if (full) state.nextFull += state.interval * ((now - state.nextFull) / state.interval + 1);
  if (!headerWritten) {
    state.sent = false;
    return true;
  }
  if (!full) WriteBitsTo(writers, kKovanNetEndOfFieldsCode, kFieldCodeBits);
  // 1 when the entity is new or wrote nothing in the pass before; the receiver then repeats its
  // old state just ahead of the new one.
  WriteBitsTo(writers, state.sent ? 0 : 1, 1);
  state.sent = true;
  return true;
}

// Finds the entity's state or creates one with a full state already due. `payload` must hold
// UnpackedLength bytes, which ReceiveMessage has checked.
SendState& SendStateFor(const Kovan_NetReplication_FieldList& list, uint16_t type, uint32_t entity,
                        const uint8_t* payload) {
  const uint64_t key = InstanceKey(list, entity);
  auto found = g_rep.sending.find(key);
  if (found != g_rep.sending.end()) return found->second;
  SendState state;
  state.list = &list;
  state.entity = entity;
  state.type = type;
  const float seconds = g_link.ReplicationInterval != nullptr ? g_link.ReplicationInterval(type) : 5.0f;
  // At least 1 ms, because Send divides by the interval.
  state.interval =
      std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(std::max(seconds, 0.0f) * 1000.0f)));
  // Spreads the later full states of entities that appear together: once more than 199 bytes have
  // gathered, the offset grows by 100 ms. With an offset of 300 and an interval of 5000, the first
  // full state goes out now and the next is due in 4700 ms.
  g_rep.staggerBytes += list.PackedSize() + kCompactHeaderBytes;
  if (g_rep.staggerBytes > kStaggerBytes) {
    g_rep.staggerBytes = 0;
    g_rep.staggerOffset += kStaggerStepMs;
    if (g_rep.staggerOffset > kStaggerWrapMs) g_rep.staggerOffset = 0;
  }
  state.nextFull = NowMs() - g_rep.staggerOffset;
  state.current.assign(payload, payload + list.UnpackedLength());
  state.last = state.current;
  state.repeat.assign(static_cast<size_t>(list.FieldCount()), 0);
  state.skip.assign(g_rep.streams.size(), 0);
  return g_rep.sending.emplace(key, std::move(state)).first->second;
}

// Ids and packed fields travel in at most 24 bits; wider values would lose bits.
bool FitsPacked(const Kovan_NetReplication_FieldList& list, uint32_t entity, const uint8_t* payload) {
  if (entity > kKovanPackedUIntMax) return false;
  for (int32_t i = 0; i < list.FieldCount(); ++i) {
    const Kovan_NetReplication_Field& field = list.Field(i);
    if (field.type != kKovanNetFieldPackedUInt) continue;
    uint32_t value = 0;
    std::memcpy(&value, payload + field.offset, 4);
    if (value > kKovanPackedUIntMax) return false;
  }
  return true;
}

void Deliver(uint16_t id, uint16_t type, uint32_t entity, const std::vector<uint8_t>& state, float time) {
  if (g_link.DeliverToClient == nullptr) return;
  Kovan_MessageHeader header;
  header.id = id;
  header.senderType = type;
  header.source = entity;
  header.destination = kKovanNetRouteClientEntity;
  header.time = time;
  header.length = static_cast<uint32_t>(state.size());
  g_link.DeliverToClient(header, state.data());
}

// Reads one record's fields into `state`; false for a field index the list does not
// have, which leaves the rest of the message unreadable.
bool ReadFields(const Kovan_NetReplication_FieldList& list, std::vector<uint8_t>& state,
                Kovan_BitReader& reader) {
  uint32_t code = reader.ReadBits(kFieldCodeBits);
  if (code == kKovanNetFullStateCode) {
    // A full state has no field codes, so both peers must hold the same fields in the same order.
    for (int32_t i = 0; i < list.FieldCount(); ++i)
      Kovan_NetReplication_ReadField(list.Field(i), state.data(), reader);
    return true;
  }
  while (code != kKovanNetEndOfFieldsCode) {
    if (code >= static_cast<uint32_t>(list.FieldCount())) return false;
    Kovan_NetReplication_ReadField(list.Field(static_cast<int32_t>(code)), state.data(), reader);
    if (reader.GetBitsRemaining() <= 1) return true;
    code = reader.ReadBits(kFieldCodeBits);
  }
  return true;
}

}  // namespace

void Kovan_NetReplication_InstallLink(const Kovan_Net_ReplicationLink& link) { g_link = link; }

void Kovan_NetReplication_Init() {
  g_rep.perPlayerActive = g_rep.perPlayerAllowed && Kovan_Net_SessionIsHost();
  BuildStreams();
  Kovan_NetReplication_ResetPositionQuantisation();
  Kovan_NetReplication_InstallCompactLookup();
  g_rep.staggerBytes = g_rep.staggerOffset = 0;
  g_rep.initialised = true;
}

void Kovan_NetReplication_Shutdown() {
  Kovan_NetReplication_Reset();
  g_rep.streams.clear();
  g_rep.inUse = 0;
  g_rep.initialised = false;
}

// Sending states point at the lists, so they are cleared along with them.
void Kovan_NetReplication_Reset() {
  g_rep.sending.clear();
  g_rep.receiving.clear();
  Kovan_NetReplication_DestroyLists();
  g_rep.ready = false;
}

void Kovan_NetReplication_AllowPerPlayer(bool allowed) {
  // Ignored from Init until Shutdown, so the permission must be given before Init.
  if (!g_rep.initialised) g_rep.perPlayerAllowed = allowed;
}

// Sends what the old streams hold before they are destroyed, then resizes each entity's skip
// counters to the new number of streams, because ChooseStreams indexes them by stream.
void Kovan_NetReplication_SetPerPlayer(bool on) {
  const bool wasReady = g_rep.ready;
  if (wasReady) Kovan_NetReplication_FlushStreams();
  g_rep.perPlayerActive = on && g_rep.perPlayerAllowed && Kovan_Net_SessionIsHost();
  BuildStreams();
  for (auto& entry : g_rep.sending) entry.second.skip.assign(g_rep.streams.size(), 0);
  if (wasReady) Kovan_NetReplication_PrepareStreams();
}

bool Kovan_NetReplication_IsPerPlayer() { return g_rep.perPlayerActive; }
void Kovan_NetReplication_SetDefaultType(uint16_t type) { g_rep.defaultType = type; }

// The checks come before SendStateFor, so a refused message leaves no state behind. A payload of
// the wrong length is swallowed, while an id or value too wide to pack goes back to the caller.
bool Kovan_NetReplication_ReceiveMessage(const Kovan_MessageHeader& header, const uint8_t* payload) {
  if (!g_rep.ready || payload == nullptr) return false;
  const Kovan_NetReplication_FieldList* list = ListFor(header.id, header.senderType);
  if (list == nullptr) return false;
  if (header.PayloadLength() != list->UnpackedLength()) return true;
  if (!FitsPacked(*list, header.source, payload)) return false;
  SendState& state = SendStateFor(*list, header.senderType, header.source, payload);
  std::memcpy(state.current.data(), payload, list->UnpackedLength());
  return Send(state);
}

void Kovan_NetReplication_PrepareStreams() {
  const float now = NowSeconds();
  // Already prepared: the records so far stay. A stream that holds some gets a time record before
  // its next one, while an empty one simply takes the new base time.
  if (g_rep.ready) {
    for (int32_t i = 0; i < g_rep.inUse; ++i) {
      Stream& stream = *g_rep.streams[static_cast<size_t>(i)];
      if (stream.entityRecords > 0)
        stream.timePending = true;
      else
        stream.time = now;
    }
    return;
  }
  const int32_t players = g_link.PlayerCount != nullptr ? g_link.PlayerCount() : 0;
  g_rep.inUse =
      std::min<int32_t>(g_rep.perPlayerActive ? players : 1, static_cast<int32_t>(g_rep.streams.size()));
  for (int32_t i = 0; i < g_rep.inUse; ++i) {
    Stream& stream = *g_rep.streams[static_cast<size_t>(i)];
    stream.writer.Clear();
    stream.writer.WriteBits(0, 8);  // the record count, filled in at the flush
    stream.entityRecords = stream.timeRecords = 0;
    stream.time = now;
    stream.timePending = false;
    stream.player = g_rep.perPlayerActive && g_link.PlayerAt != nullptr ? g_link.PlayerAt(i) : kKovanNetNone;
    stream.viewerKnown = g_rep.perPlayerActive && PositionOf(stream.player, &stream.viewer);
  }
  g_rep.ready = true;
}

void Kovan_NetReplication_FlushStreams() {
  g_rep.ready = false;
  for (int32_t i = 0; i < g_rep.inUse; ++i) {
    Stream& stream = *g_rep.streams[static_cast<size_t>(i)];
    if (stream.entityRecords == 0) continue;
    if (g_rep.perPlayerActive && !IsRemote(stream.player)) continue;
    // Fills in the byte reserved by PrepareStreams. Time records count too, because DecodeStream
    // uses up one count for each.
    stream.writer.SetByte(0, static_cast<uint8_t>(stream.entityRecords + stream.timeRecords));
    size_t bytes = 0;
    const uint8_t* data = stream.writer.GetData(&bytes);
    Kovan_MessageHeader header;
    header.id = kKovanNetReplicationMessage;
    header.destination = g_rep.perPlayerActive ? kKovanNetRoutePlayersMachine : kKovanNetRouteRemoteMachines;
    header.source = g_rep.perPlayerActive ? stream.player : kKovanNetNone;
    header.time = stream.time;
    header.length = static_cast<uint32_t>(bytes);
    if (g_link.SendStream != nullptr) g_link.SendStream(header, data);
    stream.entityRecords = stream.timeRecords = 0;
  }
}

void Kovan_NetReplication_DecodeStream(const uint8_t* payload, size_t length, float messageTime) {
  if (payload == nullptr || length == 0) return;
  Kovan_BitReader reader;
  reader.Init(payload, length);
  const uint32_t count = reader.ReadBits(8);
  float recordTime = messageTime;
  // Both limits matter: the count ends a complete message, and the bit check ends one that is cut
  // short or claims too many records.
  for (uint32_t record = 0; record < count && reader.GetBitsRemaining() > 1; ++record) {
    uint16_t id = kKovanNetDefaultReplicatedId;
    if (reader.ReadBits(1) != 0) {
      const uint32_t code = reader.PeekBits(kKovanNetMessageIdBits);
      if (code == 0) {
        reader.ReadBits(kKovanNetMessageIdBits);
        recordTime = messageTime + static_cast<float>(reader.ReadBits(kTimeBits)) * 0.001f;
        continue;
      }
      id = Kovan_Net_ReadMessageId(reader);
    }
    const uint16_t type = reader.ReadBits(1) != 0 ? Kovan_Net_ReadEntityType(reader) : g_rep.defaultType;
    const uint32_t entity = reader.ReadBits(1) != 0 ? Kovan_Net_ReadPackedUInt(reader)
                                                    : kPlayerBase + reader.ReadBits(kPlayerBits);
    const Kovan_NetReplication_FieldList* list = ListFor(id, type);
    // Without the list the widths of the fields are unknown, so the next record cannot be found.
    if (list == nullptr) return;
    const uint64_t key = InstanceKey(*list, entity);
    auto found = g_rep.receiving.find(key);
    const bool existed = found != g_rep.receiving.end();
    // Changes mean nothing without a full state to apply them to. They are read into a scratch
    // buffer, closing bit included, to keep the reader in step, and dropped until a full state
    // arrives.
    if (!existed && reader.PeekBits(kFieldCodeBits) != kKovanNetFullStateCode) {
      std::vector<uint8_t> scratch(list->UnpackedLength(), 0);
      if (!ReadFields(*list, scratch, reader)) return;
      reader.ReadBits(1);
      continue;
    }
    if (!existed) found = g_rep.receiving.emplace(key, std::vector<uint8_t>(list->UnpackedLength(), 0)).first;
    std::vector<uint8_t>& state = found->second;
    // Copied before ReadFields overwrites the state in place; needed if the closing bit asks for
    // the old state.
    const std::vector<uint8_t> kept = state;
    if (!ReadFields(*list, state, reader)) return;
    const bool fresh = reader.ReadBits(1) != 0;
    if (fresh && existed) Deliver(id, type, entity, kept, recordTime - kOldStateLead);
    Deliver(id, type, entity, state, recordTime);
  }
}

void Kovan_NetReplication_RemoveEntity(uint32_t entity) {
  std::erase_if(g_rep.sending, [entity](const auto& entry) { return entry.second.entity == entity; });
  std::erase_if(g_rep.receiving,
                [entity](const auto& entry) { return static_cast<uint32_t>(entry.first) == entity; });
}

int32_t Kovan_NetReplication_StreamCount() { return g_rep.inUse; }

int32_t Kovan_NetReplication_StreamRecords(int32_t index) {
  return index >= 0 && index < g_rep.inUse ? g_rep.streams[static_cast<size_t>(index)]->entityRecords : 0;
}

// A prepared empty stream reports 8 bits, the record count; the figure stays after a flush until
// the next PrepareStreams clears the writer.
uint64_t Kovan_NetReplication_StreamBits(int32_t index) {
  return index >= 0 && index < g_rep.inUse
             ? g_rep.streams[static_cast<size_t>(index)]->writer.GetBitPosition()
             : 0;
}

bool Kovan_NetReplication_HasReceiveState(uint16_t id, uint16_t type, uint32_t entity) {
  const Kovan_NetReplication_FieldList* list = Kovan_NetReplication_FindList(id, type);
  return list != nullptr && g_rep.receiving.count(InstanceKey(*list, entity)) != 0;
}
