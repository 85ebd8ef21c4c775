/*
 * Produces seeds for the network targets by calling the engine's own packing, sealing and
 * replication code rather than storing fixed bytes. Header and dispatcher seeds are packed
 * messages laid end to end, datagram seeds put a selector byte before a sealed packet, and stream
 * seeds are whatever the replication layer sends while it is fed changing states. That last path
 * uses the engine's global replication state, which it sets up and shuts down within one call, so
 * it must not overlap other use of that layer.
 */
#include "tools/netseeds/Kovan_NetSeeds.h"

#include <algorithm>
#include <cstring>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetDiscovery.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetPackedHeader.h"
#include "engine/net/Kovan_NetPacket.h"
#include "engine/net/Kovan_NetReplication.h"
#include "tools/netseeds/Kovan_NetSeedLists.h"

namespace {

Kovan_Bytes Packed(const Kovan_MessageHeader& header) {
  // The buffer leaves 64 bytes for the packed header on top of the payload and is then cut to the
  // length the packer returns.
  const Kovan_Bytes payload(header.PayloadLength(), 0xA5);
  Kovan_Bytes out(64 + payload.size());
  out.resize(Kovan_Message_PackHeader(out.data(), out.size(), header, payload.data()));
  return out;
}

// The sender selector, then a datagram.
Kovan_Bytes Datagram(uint8_t sender, uint16_t sequence, uint16_t id, const Kovan_Bytes& data) {
  // Byte 0 is the selector and the datagram starts at 1: the id is at 5, the version at 7 and the
  // data from 9. Bytes 1 to 4 are not filled here, and sealing comes after the id, version and
  // data are in place. The selector lies outside the sealed range.
  Kovan_Bytes out(1 + 8 + data.size());
  Kovan_Net_Store16(id, out.data() + 5);
  Kovan_Net_Store16(kKovanNetDefaultVersion, out.data() + 7);
  std::copy(data.begin(), data.end(), out.begin() + 9);
  Kovan_Net_SealDatagram(out.data() + 1, out.size() - 1, sequence);
  out[0] = sender;
  return out;
}

// Low byte first, cut or padded to the asked length: Word(2, 2) gives 2, 0. The i < 4 test also
// keeps the shift below the width of the value.
Kovan_Bytes Word(uint32_t value, size_t bytes = 4) {
  Kovan_Bytes out(bytes, 0);
  for (size_t i = 0; i < bytes && i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
  return out;
}

}  // namespace

Kovan_SeedFiles Kovan_NetSeeds_PackedHeaders() {
  Kovan_SeedFiles seeds = {
      {"id3", Packed(Kovan_MessageHeader{3, 0, 999, 999, 0.0f, 0})},
      {"id124_server", Packed(Kovan_MessageHeader{124, 0, 0, 999, 0.0f, 0})},
      {"game_message", Packed(Kovan_MessageHeader{0x8001, 0x8003, 1000, 10000000, 1.5f, 16})}};
  // Joined before it is added to the list, so the batch holds the three single messages and not
  // itself.
  Kovan_Bytes batch;
  for (const auto& seed : seeds) batch.insert(batch.end(), seed.second.begin(), seed.second.end());
  seeds.push_back({"batch", batch});
  return seeds;
}

Kovan_SeedFiles Kovan_NetSeeds_Packets() {
  Kovan_NetConnectRequest request;
  request.version = kKovanNetDefaultVersion;
  Kovan_Bytes record(kKovanNetConnectRecordBytes);
  Kovan_NetConnectRequest_Write(request, record.data());
  Kovan_Bytes reply(kKovanNetHostReplyFixedBytes + kKovanNetDefaultHostInfoBytes + 1);
  // The builder gets the space after the selector byte, so one is added back when the buffer is
  // cut to the reply's real size.
  const size_t replySize =
      Kovan_NetDiscovery_BuildHostReply(reply.data() + 1, reply.size() - 1, 0x0200007F, 27015);
  reply.resize(replySize + 1);
  reply[0] = 2;
  Kovan_Bytes enumeration(1 + kKovanNetEnumerationBytes);
  Kovan_NetDiscovery_BuildEnumeration(enumeration.data() + 1);
  enumeration[0] = 2;
  Kovan_Bytes engine(kKovanMessageHeaderBytes + 8, 0x11);
  Kovan_MessageHeader_Write(Kovan_MessageHeader{0x8001, 0, 1000, 999, 0.0f, 8}, engine.data());
  // Unlike the system datagrams, this one has no id and version fields: the engine header follows
  // straight after the first four datagram bytes, at offset 5.
  Kovan_Bytes rawEngine(1 + 4 + engine.size());
  std::copy(engine.begin(), engine.end(), rawEngine.begin() + 5);
  Kovan_Net_SealDatagram(rawEngine.data() + 1, rawEngine.size() - 1, 4);
  return {{"hello", Datagram(2, 2, kKovanNetHello, Kovan_Bytes(8, 0))},
          {"connect_request", Datagram(1, 3, kKovanNetConnectRequest, record)},
          {"host_reply", reply},
          {"enumerate_hosts", enumeration},
          {"acknowledgements", Datagram(0, 0, kKovanNetAcknowledge, {2, 0, 3, 0, 4, 0})},
          {"close", Datagram(0, 0, kKovanNetClose, Word(2, 2))},
          {"reject", Datagram(0, 0, kKovanNetReject, Word(14))},
          {"time_request", Datagram(0, 0, kKovanNetTimeRequest, Word(123456))},
          {"simulator", Datagram(0, 0, kKovanNetSimulatorSettings,
                                 Kovan_Bytes{100, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0xF0, 0x41})},
          {"challenge", Datagram(0, 0, kKovanNetChallenge, Kovan_Bytes(8, 7))},
          {"engine_message", rawEngine}};
}

Kovan_SeedFiles Kovan_NetSeeds_Streams() {
  // The replication layer calls back through a plain function pointer, so the streams
  // it sends are gathered in a static, emptied for every call.
  static Kovan_SeedFiles seeds;
  seeds.clear();
  Kovan_Net_ReplicationLink link{};
  // The lambda captures nothing, which lets it convert to a plain function pointer; it can still
  // name the static list. The size before the push numbers the streams from stream0.
  link.SendStream = [](const Kovan_MessageHeader& header, const uint8_t* payload) {
    seeds.push_back(
        {"stream" + std::to_string(seeds.size()), Kovan_Bytes(payload, payload + header.PayloadLength())});
  };
  Kovan_NetReplication_InstallLink(link);
  Kovan_NetReplication_Init();
  Kovan_NetReplication_SetDefaultType(0x8012);
  Kovan_NetSeed_RegisterLists();
  uint8_t state[kKovanNetSeedStateBytes] = {};
  const char16_t name[] = u"seed";
  // Offset 48 is where the seed list puts its "name" field. The copy is 10 bytes, four characters
  // and the terminator.
  std::memcpy(state + 48, name, sizeof(name));
  for (uint32_t pass = 0; pass < 3; ++pass) {
    Kovan_NetReplication_PrepareStreams();
    for (const uint32_t entity : {1003u, 100000u, 10000000u}) {
      // The remainders are 2, 5 and 3, so the first pass sends those values and the next 3, 6 and
      // 4. Each entity's position thus changes on every pass while the rest of the state stays the
      // same.
      const float x = static_cast<float>(pass + entity % 7);
      std::memcpy(state, &x, sizeof(x));
      const Kovan_MessageHeader header{kKovanNetSeedStateId,   0x8012, 999, entity, 0.0f,
                                       kKovanNetSeedStateBytes};
      Kovan_NetReplication_ReceiveMessage(header, state);
    }
    Kovan_NetReplication_FlushStreams();
  }
  Kovan_NetReplication_Shutdown();
  // Returning a static copies it, so a later call that clears the list leaves this result alone.
  return seeds;
}

namespace {

// Members for route 1 packed one after another, as a flush packs them.
Kovan_Bytes DispatcherBatch(uint8_t selector, std::initializer_list<std::pair<uint16_t, uint32_t>> members) {
  Kovan_Bytes batch{selector};
  for (const auto& [id, payloadBytes] : members) {
    Kovan_Bytes payload(payloadBytes, 0);
    // The pattern depends on the id and wraps at 256, so members with different ids get different
    // bytes: id 33 starts 33, 70, 107, 144.
    for (uint32_t i = 0; i < payloadBytes; ++i) payload[i] = static_cast<uint8_t>(i * 37 + id);
    Kovan_MessageHeader header{id, 0, 1, 1000, 2.0f, payloadBytes};
    Kovan_Bytes packed(64 + payload.size());
    packed.resize(Kovan_Message_PackHeader(packed.data(), packed.size(), header, payload.data()));
    batch.insert(batch.end(), packed.begin(), packed.end());
  }
  return batch;
}

}  // namespace

// Each pair is a message id and its payload length. Some members are empty, and id 129 appears
// with both 8 bytes and none in the same batch.
Kovan_SeedFiles Kovan_NetSeeds_DispatcherBatches() {
  return {
      {"effects_and_mixer", DispatcherBatch(1, {{33, 4}, {39, 12}, {40, 8}, {90, 8}, {91, 8}})},
      {"music", DispatcherBatch(1, {{74, 8}, {107, 4}, {153, 4}, {174, 0}})},
      {"records", DispatcherBatch(0, {{139, 24}, {160, 16}, {175, 20}, {176, 32}})},
      {"session", DispatcherBatch(1, {{127, 4}, {129, 8}, {129, 0}, {144, 0}, {125, 12}})},
      {"capsules_and_textures", DispatcherBatch(0, {{165, 16}, {177, 12}, {151, 8}, {152, 0}, {167, 12}})},
      {"from_the_client", DispatcherBatch(3, {{165, 12}, {34, 4}, {0x8001, 8}})},
  };
}
