/*
 * Makes seed inputs for two fuzz targets. For the chunk target, small sample records go through
 * the chunk writers, and the finished stream is cut back into single chunks, each re-laid as a
 * type byte, nine header words and a body. For the move target, messages are put together byte by
 * byte from encoded payloads. The results are returned as named byte strings.
 */
#include "tools/anim/Kovan_AnimFuzzSeeds.h"

#include <algorithm>
#include <cstring>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"

namespace {

// A type that is not in the table gives 0, the same index as HSKN.
uint8_t TypeIndex(uint32_t type) {
  for (uint8_t i = 0; i < 8; ++i) {
    if (Kovan_ChunkWriter_Type(kKovanAnimFuzzTypes[i]) == type) return i;
  }
  return 0;
}

Kovan_Animation_Template SeedMotion(const char* name) {
  Kovan_Animation_Template motion;
  motion.m_xName.Assign(name);
  motion.m_iTrackCount = 2;
  motion.m_fLength = 1.0f;
  motion.m_bHasRootTrack = true;
  // Two tracks and the root track, each with three keys and a position for each key; the rotation
  // angle equals the key's time.
  motion.m_axTracks.resize(3);
  for (Kovan_Animation_Track& track : motion.m_axTracks) {
    for (float t : {0.0f, 0.5f, 1.0f}) {
      Kovan_Quaternion q;
      q.SetAxisAngle(t, {0, 1, 0});
      track.m_axKeys.push_back({q, t});
      track.m_axPositions.push_back({t, 0, 0});
    }
  }
  motion.m_axTimedEvents = {{0.25f, 0.25f, 7, 0}};
  motion.m_axFlagRanges = {{0x2, 0.1f, 0.6f}};
  motion.m_afReferenceLengths = {0.05f, 1.0f};
  return motion;
}

}  // namespace

std::vector<Kovan_Bytes> Kovan_AnimFuzz_EncodeChunks(const Kovan_ChunkWriter& chunks) {
  const Kovan_Bytes bytes = chunks.Finish();
  std::vector<Kovan_Bytes> inputs;
  size_t offset = 0;
  // Twelve bytes hold the type, the length and the version, the least that is needed to go on; a
  // type of 0 ends the walk.
  while (offset + 12 <= bytes.size()) {
    uint32_t words[11] = {};
    std::memcpy(words, &bytes[offset], 12);
    if (words[0] == 0) break;
    const Kovan_ChunkType* entry = Kovan_ChunkTypeTable_Find(words[0]);
    // The cap of 44 bytes is the size of words, so the second copy cannot overrun it. A type
    // without a table entry is taken to have a 16-byte header.
    const uint32_t headerLength = entry != nullptr ? std::min<uint32_t>(entry->m_uHeaderLength, 44) : 16;
    std::memcpy(words, &bytes[offset], headerLength);
    Kovan_ByteWriter input;
    input.U8(TypeIndex(words[0]));
    input.U32(words[2]);
    // Writes words 3 to 10, with 0 for those the header lacks: a 16-byte header fills word 3 and
    // leaves seven zeros.
    for (size_t w = 3; w < 3 + kKovanAnimFuzzHeaderWords - 1; ++w) input.U32(w < headerLength / 4 ? words[w] : 0);
    // The length counts the header as well: a chunk of 100 bytes with a 16-byte header has a body
    // of 84 and gives an input of 1 + 36 + 84 = 121 bytes.
    input.Raw(Kovan_Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset + headerLength),
                          bytes.begin() + static_cast<std::ptrdiff_t>(offset + words[1])));
    inputs.push_back(input.Bytes());
    offset += words[1];
  }
  return inputs;
}

Kovan_SeedFiles Kovan_AnimFuzz_ChunkSeeds() {
  Kovan_ToolSkeleton skeleton;
  skeleton.m_sName = "Rig";
  skeleton.m_aiParents = {-1, 0, 1};
  skeleton.m_axBindPose = {Kovan_Transform{}, Kovan_Transform{{0, 1, 0}, {}}, Kovan_Transform{{0, 1, 0}, {}}};
  skeleton.m_aiMirrorMap = {0, 2, 1};
  skeleton.m_xCollisionBox = Kovan_Bounds{-1, 1, -1, 1, -1, 1};
  Kovan_ChunkWriter chunks;
  Kovan_AnimWriter_AddHskn(chunks, skeleton);
  Kovan_AnimWriter_AddHskl(chunks, "Rig", "RigFar", 1, 20.0f);
  Kovan_AnimWriter_AddHsbb(chunks, "Rig", {{{-1, 1, 0, 1, -1, 1}, 1}, {{0, 1, 0, 1, 0, 1}, 1}, {{}, 0}});
  Kovan_AnimWriter_AddHmpt(chunks, "Rig", {{"Hand", {0, 0.5f, 0}, {}, 2}});
  Kovan_ToolSoundEntry step;
  step.m_xValues.m_uEventId = 7;
  step.m_sSample = "step";
  Kovan_AnimWriter_AddHsnd(chunks, "Rig", false, {step, step});
  Kovan_AnimWriter_AddHanm(chunks, SeedMotion("Walk"));
  Kovan_Animation_Template packed = SeedMotion("Run");
  // Must come before the HCAN writers, which take their track data from the packed arrays and not
  // from m_axTracks.
  packed.PackTracks();
  Kovan_AnimWriter_AddHcan(chunks, packed);
  // Version 4 with 16-byte track headers; its timed events have neither end nor options.
  Kovan_AnimWriter_AddHcan(chunks, packed, 4, true);
  Kovan_AnimWriter_AddTxan(chunks, "Water", {{{{0, 0, 0, 1, 2}, {1, 0.5f, 0.5f, 0, 0}}, 2.0f, 0x3}});
  const std::vector<Kovan_Bytes> inputs = Kovan_AnimFuzz_EncodeChunks(chunks);
  // Names are matched to inputs by position, so this list must follow the order of the Add calls
  // above.
  const char* names[] = {"hskn", "hskl", "hsbb", "hmpt", "hsnd", "hanm", "hcan", "hcan_wide_v4", "txan"};
  Kovan_SeedFiles seeds;
  for (size_t i = 0; i < inputs.size() && i < std::size(names); ++i) seeds.emplace_back(names[i], inputs[i]);
  return seeds;
}

namespace {

// One fuzz message: id choice (0 151, 1 161, 2 162), sender machine, source choice
// (1 the owner), the payload and the 0xFF that ends it.
void AddMessage(Kovan_ByteWriter& out, uint8_t idChoice, uint8_t machine, const Kovan_Bytes& payload) {
  out.U8(idChoice).U8(machine).U8(1).Raw(payload).U8(0xFF);
}

Kovan_Bytes MovePayload(const char* move, uint16_t flags) {
  Kovan_MoveMessage message;
  message.m_uMove = Kovan_Hash_NameNoCase(move);
  message.m_uFlags = flags;
  uint8_t bytes[kKovanMovePayloadBytes];
  message.Encode(bytes);
  return Kovan_Bytes(bytes, bytes + kKovanMovePayloadBytes);
}

}  // namespace

Kovan_SeedFiles Kovan_AnimFuzz_MoveSeeds() {
  Kovan_ByteWriter uvState;
  uvState.U32(Kovan_Hash_NameNoCase("Water")).U16(150).U8(1);
  Kovan_ByteWriter sequence;
  AddMessage(sequence, 1, 0, MovePayload("Walk", 0));
  AddMessage(sequence, 1, 1, MovePayload("Run", kKovanMoveEcho));
  AddMessage(sequence, 1, 0, MovePayload("Run", kKovanMoveForce));
  AddMessage(sequence, 2, 1, MovePayload("Run", 0));
  // Id choice 0 takes the 7-byte payload built above (4 + 2 + 1) instead of a move payload.
  AddMessage(sequence, 0, 0, uvState.Bytes());
  Kovan_ByteWriter start;
  AddMessage(start, 1, 0, MovePayload("Walk", 0));
  return {{"sequence", sequence.Bytes()}, {"start", start.Bytes()}};
}
