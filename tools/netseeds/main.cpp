// kovan_netseeds CORPUSDIR: writes the seed corpora of the network fuzz targets into
// CORPUSDIR/net_packed_header, CORPUSDIR/net_packets and CORPUSDIR/net_decode_stream
// (tests/fuzz/corpus holds the result): golden packed headers and a batch, connection
// datagrams of every system message, and replication streams of the seed list.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetDiscovery.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetPackedHeader.h"
#include "engine/net/Kovan_NetPacket.h"
#include "engine/net/Kovan_NetReplication.h"
#include "tools/netseeds/Kovan_NetSeedLists.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Seeds = std::vector<std::pair<std::string, Bytes>>;

Kovan_MessageHeader Header(uint16_t id, uint16_t type, uint32_t destination, uint32_t source, float time,
                           uint32_t length) {
  Kovan_MessageHeader header;
  header.id = id;
  header.senderType = type;
  header.destination = destination;
  header.source = source;
  header.time = time;
  header.length = length;
  return header;
}

// Fills the payload with 0xA5 and packs it together with the header. The buffer starts with 64
// bytes more than the payload as room for the packed header, then shrinks to the size that the
// packer returns.
Bytes Packed(const Kovan_MessageHeader& header) {
  const Bytes payload(header.PayloadLength(), 0xA5);
  Bytes out(64 + payload.size());
  out.resize(Kovan_Message_PackHeader(out.data(), out.size(), header, payload.data()));
  return out;
}

Seeds PackedHeaderSeeds() {
  Seeds seeds = {{"id3", Packed(Header(3, 0, 999, 999, 0.0f, 0))},
                 {"id124_server", Packed(Header(124, 0, 0, 999, 0.0f, 0))},
                 {"game_message", Packed(Header(0x8001, 0x8003, 1000, 10000000, 1.5f, 16))}};
  // The batch is the three seeds above joined in order. It is built before it is pushed, because
  // the loop reads the list that it then joins.
  Bytes batch;
  for (const auto& seed : seeds) batch.insert(batch.end(), seed.second.begin(), seed.second.end());
  seeds.push_back({"batch", batch});
  return seeds;
}

// The sender selector, then a datagram.
Bytes Datagram(uint8_t sender, uint16_t sequence, uint16_t id, const Bytes& data) {
  // Byte 0 is the selector and the datagram starts at byte 1, so the id at datagram offset 4 lands
  // on byte 5, the version at offset 6 on byte 7 and the data on byte 9. Six bytes of data give a
  // seed of 15 bytes. Datagram bytes 0 to 3 are left to the sealing call, which runs once the rest
  // is in place.
  Bytes out(1 + 8 + data.size());
  Kovan_Net_Store16(id, out.data() + 5);
  Kovan_Net_Store16(kKovanNetDefaultVersion, out.data() + 7);
  std::copy(data.begin(), data.end(), out.begin() + 9);
  Kovan_Net_SealDatagram(out.data() + 1, out.size() - 1, sequence);
  out[0] = sender;
  return out;
}

// Little-endian bytes of the value: 123456 gives 40 E2 01 00, and a width of 2 keeps only the low
// half. Bytes past the fourth stay 0, and the loop stops there because shifting a 32-bit value by
// 32 or more is undefined.
Bytes Word(uint32_t value, size_t bytes = 4) {
  Bytes out(bytes, 0);
  for (size_t i = 0; i < bytes && i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
  return out;
}

Seeds PacketSeeds() {
  Kovan_NetConnectRequest request;
  request.version = kKovanNetDefaultVersion;
  Bytes record(kKovanNetConnectRecordBytes);
  Kovan_NetConnectRequest_Write(request, record.data());
  // Sized for the fixed part, the default host information and one selector byte. The builder
  // writes from byte 1 and returns the length it used, so the seed is cut to that length plus one.
  Bytes reply(kKovanNetHostReplyFixedBytes + kKovanNetDefaultHostInfoBytes + 1);
  const size_t replySize =
      Kovan_NetDiscovery_BuildHostReply(reply.data() + 1, reply.size() - 1, 0x0200007F, 27015);
  reply.resize(replySize + 1);
  reply[0] = 2;
  Bytes enumeration(1 + kKovanNetEnumerationBytes);
  Kovan_NetDiscovery_BuildEnumeration(enumeration.data() + 1);
  enumeration[0] = 2;
  // The whole message is filled with 0x11 first; the header then goes over the front and the last
  // 8 bytes remain as the payload that its length field announces.
  Bytes engine(kKovanMessageHeaderBytes + 8, 0x11);
  Kovan_MessageHeader_Write(Header(0x8001, 0, 1000, 999, 0.0f, 8), engine.data());
  // An engine message has no system id or version, so only the four bytes for the seal stand
  // between the selector, left at 0, and the message header.
  Bytes rawEngine(1 + 4 + engine.size());
  std::copy(engine.begin(), engine.end(), rawEngine.begin() + 5);
  Kovan_Net_SealDatagram(rawEngine.data() + 1, rawEngine.size() - 1, 4);
  return {{"hello", Datagram(2, 2, kKovanNetHello, Bytes(8, 0))},
          {"connect_request", Datagram(1, 3, kKovanNetConnectRequest, record)},
          {"host_reply", reply},
          {"enumerate_hosts", enumeration},
          {"acknowledgements", Datagram(0, 0, kKovanNetAcknowledge, {2, 0, 3, 0, 4, 0})},
          {"close", Datagram(0, 0, kKovanNetClose, Word(2, 2))},
          {"reject", Datagram(0, 0, kKovanNetReject, Word(14))},
          {"time_request", Datagram(0, 0, kKovanNetTimeRequest, Word(123456))},
          {"simulator",
           Datagram(0, 0, kKovanNetSimulatorSettings, Bytes{100, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0xF0, 0x41})},
          {"challenge", Datagram(0, 0, kKovanNetChallenge, Bytes(8, 7))},
          {"engine_message", rawEngine}};
}

Seeds StreamSeeds() {
  // The callback below captures nothing and reaches the list only because it is static. A second
  // call would therefore append to the streams of the first.
  static Seeds seeds;
  Kovan_Net_ReplicationLink link{};
  link.SendStream = [](const Kovan_MessageHeader& header, const uint8_t* payload) {
    // Only the payload is kept. The list size at that moment numbers the stream, so the names run
    // stream0, stream1 and so on in sending order.
    seeds.push_back(
        {"stream" + std::to_string(seeds.size()), Bytes(payload, payload + header.PayloadLength())});
  };
  Kovan_NetReplication_InstallLink(link);
  Kovan_NetReplication_Init();
  Kovan_NetReplication_SetDefaultType(0x8012);
  Kovan_NetSeed_RegisterLists();
  uint8_t state[kKovanNetSeedStateBytes] = {};
  const char16_t name[] = u"seed";
  // Copies 10 bytes, the four UTF-16 characters and their terminator, so the state must hold at
  // least 58 bytes.
  std::memcpy(state + 48, name, sizeof(name));
  for (uint32_t pass = 0; pass < 3; ++pass) {
    Kovan_NetReplication_PrepareStreams();
    for (const uint32_t entity : {1003u, 100000u, 10000000u}) {
      // The first float differs by entity and grows by one in each pass: the remainders 2, 5 and 3
      // give 2, 5, 3 in the first pass and 3, 6, 4 in the second. The rest of the state stays the
      // same between passes.
      const float x = static_cast<float>(pass + entity % 7);
      std::memcpy(state, &x, sizeof(x));
      Kovan_MessageHeader header =
          Header(kKovanNetSeedStateId, 0x8012, 999, entity, 0.0f, kKovanNetSeedStateBytes);
      Kovan_NetReplication_ReceiveMessage(header, state);
    }
    // Each pass is one prepare, three received states and one flush, so the later passes start
    // from what the earlier ones left in the replication lists.
    Kovan_NetReplication_FlushStreams();
  }
  Kovan_NetReplication_Shutdown();
  return seeds;
}

bool WriteAll(const std::filesystem::path& folder, const Seeds& seeds) {
  std::error_code error;
  // The error code keeps this call from throwing and is not read: a folder that could not be made
  // shows up as a file that fails to open, which the stream test below reports.
  std::filesystem::create_directories(folder, error);
  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "kovan_netseeds: cannot write %s\n", (folder / name).c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kovan_netseeds CORPUSDIR\n", stderr);
    return 1;
  }
  const std::filesystem::path root = argv[1];
  // The && chain stops at the first folder that fails, and the seeds of the later ones are then
  // not even built. Files written before the failure stay on disk.
  const bool written = WriteAll(root / "net_packed_header", PackedHeaderSeeds()) &&
                       WriteAll(root / "net_packets", PacketSeeds()) &&
                       WriteAll(root / "net_decode_stream", StreamSeeds());
  return written ? 0 : 1;
}
