/*
 * Builds four door-command payloads, each a sender byte and a 32-bit command, covering both
 * senders, two commands and a cut-off message.
 */
#include "tools/fuzzseeds/Kovan_PromptSeeds.h"

#include "tools/chunks/Kovan_ChunkWriter.h"

namespace {

// The door's commands: 0 open, 7 rattle.
constexpr uint32_t kOpen = 0;
constexpr uint32_t kRattle = 7;

Kovan_Bytes Use(uint8_t sender, uint32_t command) {
  Kovan_ByteWriter bytes;
  bytes.U8(sender).U32(command);
  return bytes.Bytes();
}

}  // namespace

Kovan_SeedFiles Kovan_PromptSeeds_UsePayloads() {
  // Drops the last of five bytes, leaving the sender and three of the command's four, so a reader
  // meets a message that ends inside its last field.
  Kovan_Bytes shortCommand = Use(1, kOpen);
  shortCommand.pop_back();
  return {{"player_open", Use(1, kOpen)},
          {"player_rattle", Use(1, kRattle)},
          {"stranger_open", Use(0, kOpen)},
          {"short", shortCommand}};
}
