// Walks arbitrary bytes as a resource container through the chunk dispatcher with the
// lip-sync loader installed ("LSAD": tagged records of track names, entry counts and
// entries of phonemes), then plays each track the seeds name as a speaker's line would:
// its slot is asked for the entry under a run of times, forwards and back, and each
// entry found is folded into mouth-shape groups. Every count must be checked against the
// chunk, no entry may land past the count its track declared, and a phoneme index out of
// the table must be passed over.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/audio/lipsync/Kovan_LipSync.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"
#include "tests/fuzz/support/Kovan_FuzzContent.h"
#include "tools/audio/Kovan_AudioSampleContent.h"

namespace {

constexpr int32_t kTimes[] = {0, 1, 40, 250, 999, 1000, 4000, 65535, 0x7FFFFFFF, 500, -1, 0};

void Play(const Kovan_LipSyncTrack& track, uint32_t speaker) {
  const int32_t slot = Kovan_LipSync_OpenSlot(&track, -1, speaker);
  if (slot < 0) return;
  Kovan_LipSyncSlot* open = Kovan_LipSync_FindSlotBySpeaker(speaker);
  for (int32_t now : kTimes) {
    if (const Kovan_LipSyncEntry* entry = open->GetEntry(now)) Kovan_LipSync_GroupWeights(*entry);
  }
  Kovan_LipSync_CloseSlot(slot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    Kovan_Fuzz_ContentRoot();
    Kovan_ChunkLog_SetSink([](const Kovan_ChunkLogEvent&) {});
    return true;
  }();
  (void)quiet;
  Kovan_LipSync_Init();
  Kovan_LipSync_MapPhoneme("m", 1, "closed");
  Kovan_LipSync_MapPhoneme("AA", 2, "open");
  Kovan_LipSync_MapPhoneme("OW", 3, "round");
  Kovan_Fuzz_LoadAsLevelContainer(data, size);
  uint32_t speaker = 0;
  for (const char* name : kKovanSampleLipSyncTracks) {
    if (const Kovan_LipSyncTrack* track = Kovan_LipSync_FindTrack(Kovan_Hash_NameNoCase(name)))
      Play(*track, speaker++);
  }
  Kovan_LipSync_Shutdown();
  return 0;
}
