/*
 * Each object's body is serialised into a memory buffer and paired with a four-letter tag, a
 * newest-form version and a short list of words. One template serves all the body overloads, with
 * an adapter for tracks, whose Write takes a different output type. The add function walks the
 * cutscene depth first, and the counts it puts in the words skip the same null entries as its
 * loops, so they match the chunks that follow.
 */
#include "tools/cutscene/Kovan_CutsceneWriter.h"

#include <cstring>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneBody.h"
#include "engine/cutscene/Kovan_CutsceneActor.h"
#include "engine/cutscene/Kovan_CutsceneAttachment.h"
#include "engine/cutscene/Kovan_CutsceneEvent.h"
#include "engine/cutscene/Kovan_SplineTrack.h"

namespace {

// The track writes through the cutscene writer, as the loaders' other classes do.
class TrackWriter {
 public:
  explicit TrackWriter(const Kovan_SplineTrack& track) : m_xTrack(track) {}
  void Write(Kovan_Stream& stream) const {
    Kovan_CutsceneOut out = Kovan_CutsceneOut::ToStream(stream);
    m_xTrack.Write(out);
  }

 private:
  // Held by reference, so the adapter must not outlive the track; the overload below uses it only
  // as a temporary.
  const Kovan_SplineTrack& m_xTrack;
};

template <typename Writable>
Kovan_Bytes BodyOf(const Writable& writable) {
  Kovan_BufferStream stream(256);
  writable.Write(stream);
  const uint8_t* data = stream.GetData();
  // The stream position sets the body's length, so a Write must finish with it just past its last
  // byte.
  return Kovan_Bytes(data, data + stream.Tell());
}

template <typename T>
uint32_t CountSet(const std::vector<T>& entries) {
  uint32_t count = 0;
  for (const auto& entry : entries) count += entry ? 1u : 0u;
  return count;
}

uint32_t FloatWord(float value) {
  uint32_t word = 0;
  // Keeps the bit pattern: 1.0f becomes 0x3F800000, where a numeric cast would give 1 and drop
  // fractions.
  std::memcpy(&word, &value, 4);
  return word;
}

}  // namespace

Kovan_Bytes Kovan_CutsceneWriter_Body(const Kovan_Cutscene& cutscene) { return BodyOf(cutscene); }
Kovan_Bytes Kovan_CutsceneWriter_Body(const Kovan_CutsceneActor& actor) { return BodyOf(actor); }
Kovan_Bytes Kovan_CutsceneWriter_Body(const Kovan_CutsceneAttachment& attachment) { return BodyOf(attachment); }
Kovan_Bytes Kovan_CutsceneWriter_Body(const Kovan_CutsceneEvent& event) { return BodyOf(event); }
Kovan_Bytes Kovan_CutsceneWriter_Body(const Kovan_SplineTrack& track) { return BodyOf(TrackWriter(track)); }

void Kovan_CutsceneWriter_Add(Kovan_ChunkWriter& chunks, const Kovan_Cutscene& cutscene) {
  const uint32_t* words = cutscene.GetHeaderWords();
  chunks.Add("CUTS", kKovanCutsNewestVersion,
             {0u, CountSet(cutscene.Actors()), CountSet(cutscene.Events()), words[0], words[1], words[2]},
             Kovan_CutsceneWriter_Body(cutscene));
  for (const auto& actor : cutscene.Actors()) {
    if (!actor) continue;
    chunks.Add("CTAC", kKovanCtacNewestVersion, {0u, static_cast<uint32_t>(actor->GetType()), CountSet(actor->Tracks())},
               Kovan_CutsceneWriter_Body(*actor));
    for (const auto& track : actor->Tracks()) {
      if (!track) continue;
      chunks.Add("CTTR", kKovanCttrNewestVersion, {0u, static_cast<uint32_t>(track->KeyCount())},
                 Kovan_CutsceneWriter_Body(*track));
    }
    // Ends this actor's turn, so it must stay below the track loop: other actors have tracks too.
    // It also guards the unchecked downcast that follows.
    if (!actor->IsModelActor()) continue;
    for (const auto& attachment : static_cast<const Kovan_CutsceneModelActor&>(*actor).Attachments()) {
      if (!attachment) continue;
      chunks.Add("CTAT", kKovanCtatNewestVersion, {0u, static_cast<uint32_t>(attachment->GetType())},
                 Kovan_CutsceneWriter_Body(*attachment));
    }
  }
  for (const auto& event : cutscene.Events()) {
    if (!event) continue;
    chunks.Add("CTEV", kKovanCtevNewestVersion,
               {0u, static_cast<uint32_t>(event->GetType()), FloatWord(event->GetTime())},
               Kovan_CutsceneWriter_Body(*event));
  }
}
