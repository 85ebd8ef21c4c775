/*
 * Builds music chunks and the music part of a level snapshot. Two helpers make track and
 * transition records with usual values; the chunk writer then emits the optional layer names, the
 * tracks and the transitions, each list behind its count. The snapshot writer is separate and puts
 * a presence byte before each optional part, so its length varies with the state.
 */
#include "tools/audio/Kovan_MusicChunkWriter.h"

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_BufferStream.h"

namespace {

// Written at the head of each track and independent of the chunk's version.
constexpr int32_t kTrackVersion = 2;

void Flag(Kovan_ByteWriter& out, uint8_t value) { out.U8(value != 0 ? 1 : 0); }

void WriteTrack(Kovan_ByteWriter& out, const Kovan_MusicTrack& track) {
  out.I32(kTrackVersion).PaddedText(track.m_sName);
  // The count is of non-empty names, but the loop below writes that many slots from the front.
  // Names must therefore fill the slots from 0 without gaps.
  int32_t layers = 0;
  for (const std::string& layer : track.m_asLayers) layers += layer.empty() ? 0 : 1;
  out.I32(layers);
  for (int32_t i = 0; i < layers; ++i) out.PaddedText(track.m_asLayers[i]);
  out.F32(track.m_fLoopStart).F32(track.m_fLoopEnd).F32(track.m_fVolume);
  out.I32(track.m_iTempo).I32(track.m_iBeatsPerBar);
  Flag(out, track.m_bKeep);
}

// The engine's own writer, so that the files say what the program writes.
void WriteTransition(Kovan_ByteWriter& out, const Kovan_MusicTransition& t) {
  // The name's padded text and the largest payload fit with room to spare.
  Kovan_Bytes bytes(t.m_sName.size() + 256);
  // The stream writes into the oversized buffer, and its end position gives the record's true
  // length. Without the cut below, the unused tail would stand between this record and the next.
  Kovan_BufferStream stream(bytes.data(), bytes.size());
  Kovan_MusicTransition_Write(stream, t);
  bytes.resize(static_cast<size_t>(stream.Tell()));
  out.Raw(bytes);
}

// The hash and the next start follow only when their presence byte is 1, and the swap flag is tied
// to the next start. A player with neither takes 21 bytes, one with both 30.
void WritePlayerState(Kovan_ByteWriter& out, const Kovan_MusicPlayerStateDesc& player) {
  out.U8(player.m_uVersion).F32(player.m_fPosition).U8(player.m_uTrackHash != 0);
  if (player.m_uTrackHash != 0) out.U32(player.m_uTrackHash);
  out.U8(player.m_bLooping).U8(player.m_bStarted);
  for (float level : player.m_afLevels) out.F32(level);
  out.U8(player.m_oNextStart.has_value());
  if (player.m_oNextStart) out.F32(*player.m_oNextStart).U8(player.m_bSwapPending);
}

}  // namespace

Kovan_MusicTrack Kovan_MusicTrack_Make(const std::string& name, std::vector<std::string> layers,
                                       int32_t tempo, float loopStart, float loopEnd) {
  Kovan_MusicTrack track;
  track.m_sName = name;
  track.m_uNameHash = Kovan_Hash_NameNoCase(name.c_str());
  // Layers past the fixed number of slots are dropped without notice.
  for (size_t i = 0; i < layers.size() && i < kKovanMusicLayers; ++i) track.m_asLayers[i] = layers[i];
  track.m_iTempo = tempo;
  track.m_fLoopStart = loopStart;
  track.m_fLoopEnd = loopEnd;
  track.m_bKeep = 1;
  return track;
}

Kovan_MusicTransition Kovan_MusicTransition_Make(const std::string& track, int32_t kind) {
  Kovan_MusicTransition transition;
  transition.m_iKind = kind;
  transition.m_sName = "to " + track;
  transition.m_uKey = Kovan_Hash_NameNoCase(track.c_str());
  // Both payloads get the target, so the record is keyed the same whichever of the two the kind
  // selects.
  transition.m_xCrossFade.m_uTarget = transition.m_xSwitch.m_uTarget = transition.m_uKey;
  transition.m_bKeep = 1;
  return transition;
}

void Kovan_AudioChunk_AddMusic(Kovan_ChunkWriter& chunks, const Kovan_MusicChunkDesc& music, bool update,
                               int32_t version) {
  Kovan_ByteWriter body;
  // Only an update of version 2 or later goes without the name table. The version changes nothing
  // else in the body.
  if (!update || version < 2) {
    body.I32(static_cast<int32_t>(music.m_asLayerNames.size()));
    for (const std::string& name : music.m_asLayerNames) body.PaddedText(name);
  }
  body.I32(static_cast<int32_t>(music.m_axTracks.size()));
  for (const Kovan_MusicTrack& track : music.m_axTracks) WriteTrack(body, track);
  body.I32(static_cast<int32_t>(music.m_axTransitions.size()));
  for (const Kovan_MusicTransition& transition : music.m_axTransitions) WriteTransition(body, transition);
  chunks.Add(update ? "DYMU" : "DYMC", version, {0}, body.Bytes());
}

// Both player slots are always represented, an empty one by a single 0 byte. With no players,
// request or queue the result is 8 bytes: version, two player bytes, request byte and a zero queue
// count.
Kovan_Bytes Kovan_MusicState_Write(const Kovan_MusicStateDesc& state) {
  Kovan_ByteWriter out;
  out.U8(state.m_uVersion);
  for (const std::optional<Kovan_MusicPlayerStateDesc>& player : state.m_aoPlayers) {
    out.U8(player.has_value());
    if (player) WritePlayerState(out, *player);
  }
  out.U8(state.m_uRequestKey != 0);
  // The elapsed time is written only along with a key, so it is lost when the key is 0.
  if (state.m_uRequestKey != 0) out.U32(state.m_uRequestKey).F32(state.m_fRequestElapsed);
  out.U32(static_cast<uint32_t>(state.m_auQueue.size()));
  for (uint32_t key : state.m_auQueue) out.U32(key);
  return out.Bytes();
}
