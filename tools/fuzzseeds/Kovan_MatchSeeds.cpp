/*
 * Builds one seed for each form of match message by writing its fields one after another behind a
 * two-byte header. The order and width of the writer calls are the payload's layout, so swapping
 * two calls or changing a width changes the message.
 */
#include "tools/fuzzseeds/Kovan_MatchSeeds.h"

#include <cstdint>

#include "tools/chunks/Kovan_ChunkWriter.h"

namespace {

// Sets both sender bits, 1 and 2: the client's machine, with its player as the source.
constexpr uint8_t kFromClientPlayer = 3;
constexpr uint32_t kClientPlayer = 1001;

Kovan_ByteWriter Header(uint8_t message, uint8_t sender) {
  Kovan_ByteWriter bytes;
  bytes.U8(message).U8(sender);
  return bytes;
}

Kovan_Bytes MatchState(int32_t countdown) {
  Kovan_ByteWriter bytes = Header(3, 0);
  bytes.I32(countdown).U32(kClientPlayer).U32(1000);
  // Two of the eight player slots are written above, so the loop starts at 2 and fills the other
  // six with 999.
  for (int32_t i = 2; i < 8; ++i) bytes.U32(999);
  return bytes.Bytes();
}

// A kill by the client's player of the host's, with an assist and both team scores.
Kovan_Bytes KillRecord() {
  Kovan_ByteWriter bytes = Header(4, 0);
  bytes.U32(3).U32(1000).U32(kClientPlayer).U32(999).I32(10).I32(0).U16(0xE82A).U8(1).U8(0);
  bytes.I32(0).I32(10).I32(-5);
  return bytes.Bytes();
}

Kovan_Bytes Vibration() {
  Kovan_ByteWriter bytes = Header(5, 0);
  bytes.F32(0.5f).F32(1.0f).F32(2.0f).F32(1.0f).F32(0.25f).F32(4.0f).I32(2).I32(1);
  return bytes.Bytes();
}

}  // namespace

Kovan_SeedFiles Kovan_MatchSeeds_Payloads() {
  Kovan_ByteWriter loaded = Header(0, kFromClientPlayer);
  loaded.U32(kClientPlayer);
  Kovan_ByteWriter ready = Header(1, kFromClientPlayer);
  ready.U32(kClientPlayer);
  Kovan_ByteWriter spawn = Header(2, kFromClientPlayer);
  // The three zeros pad the single byte to a full word, making the body 12 bytes after the header.
  spawn.I32(2).I32(0).U8(0).Zeros(3);
  return {{"loaded", loaded.Bytes()},   {"ready", ready.Bytes()}, {"spawn", spawn.Bytes()},
          {"countdown", MatchState(7)}, {"go", MatchState(0)},    {"kill", KillRecord()},
          {"vibration", Vibration()}};
}
