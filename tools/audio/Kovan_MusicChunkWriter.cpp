#include "tools/audio/Kovan_MusicChunkWriter.h"

#include "engine/core/Kovan_Hash.h"

namespace {

constexpr int32_t kTrackVersion = 2;
constexpr int32_t kTransitionVersion = 6;

void Flag(Kovan_ByteWriter& out, uint8_t value) { out.U8(value != 0 ? 1 : 0); }

void Point(Kovan_ByteWriter& out, const Kovan_MusicPoint& point) { out.F32(point.x).F32(point.y); }

void WriteTrack(Kovan_ByteWriter& out, const Kovan_MusicTrack& track) {
  out.I32(kTrackVersion).PaddedText(track.m_sName);
  int32_t layers = 0;
  for (const std::string& layer : track.m_asLayers) layers += layer.empty() ? 0 : 1;
  out.I32(layers);
  for (int32_t i = 0; i < layers; ++i) out.PaddedText(track.m_asLayers[i]);
  out.F32(track.m_fLoopStart).F32(track.m_fLoopEnd).F32(track.m_fVolume);
  out.I32(track.m_iTempo).I32(track.m_iBeatsPerBar);
  Flag(out, track.m_bKeep);
}

void WritePayload(Kovan_ByteWriter& out, const Kovan_MusicTransition& t) {
  if (t.m_iKind == kKovanMusicCrossFade) {
    const Kovan_MusicCrossFade& p = t.m_xCrossFade;
    out.I32(3)
        .U32(p.m_uTarget)
        .F32(p.m_fOutroTime)
        .F32(p.m_fUnused)
        .F32(p.m_fAlignedStartTime)
        .F32(p.m_fStartTime);
    for (int32_t i = 0; i < 3; ++i) {
      Point(out, p.m_axFadeOut[i]);
      Point(out, p.m_axFadeIn[i]);
    }
    for (int32_t flag : {0, 2, 3, 4, 1}) Flag(out, p.m_abFlags[flag]);
  } else if (t.m_iKind == kKovanMusicSwitch) {
    const Kovan_MusicSwitch& p = t.m_xSwitch;
    out.I32(3).U32(p.m_uTarget).U32(3);
    for (int32_t flag : {0, 1, 2, 3, 4}) Flag(out, p.m_abFlags[flag]);
  } else if (t.m_iKind == kKovanMusicFadeOut) {
    const Kovan_MusicFadeOut& p = t.m_xFadeOut;
    out.I32(3);
    Flag(out, p.m_bOutroAtOnce);
    Flag(out, p.m_bWaitForBar);
    out.F32(p.m_fOutroTime);
    for (const Kovan_MusicPoint& point : p.m_axCurve) Point(out, point);
  } else {
    const Kovan_MusicLayerMix& p = t.m_xLayerMix;
    out.I32(1);
    Flag(out, p.m_bWaitForBar);
    out.U32(kKovanMusicLayers);
    for (const Kovan_MusicLayerCurve& curve : p.m_axCurves) {
      out.I32(curve.m_iType);
      if (curve.m_iType == 0) continue;
      out.U32(4);
      for (const Kovan_MusicPoint& point : curve.m_axPoints) Point(out, point);
    }
  }
}

void WriteTransition(Kovan_ByteWriter& out, const Kovan_MusicTransition& t) {
  out.I32(kTransitionVersion).I32(t.m_iKind).U32(t.m_uKey);
  Flag(out, t.m_bKeep);
  out.PaddedText(t.m_sName);
  Flag(out, t.m_bUnused);
  Flag(out, t.m_bQueueBehind);
  WritePayload(out, t);
}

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
  transition.m_xCrossFade.m_uTarget = transition.m_xSwitch.m_uTarget = transition.m_uKey;
  transition.m_bKeep = 1;
  return transition;
}

void Kovan_AudioChunk_AddMusic(Kovan_ChunkWriter& chunks, const Kovan_MusicChunkDesc& music, bool update,
                               int32_t version) {
  Kovan_ByteWriter body;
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

Kovan_Bytes Kovan_MusicState_Write(const Kovan_MusicStateDesc& state) {
  Kovan_ByteWriter out;
  out.U8(state.m_uVersion);
  for (const std::optional<Kovan_MusicPlayerStateDesc>& player : state.m_aoPlayers) {
    out.U8(player.has_value());
    if (player) WritePlayerState(out, *player);
  }
  out.U8(state.m_uRequestKey != 0);
  if (state.m_uRequestKey != 0) out.U32(state.m_uRequestKey).F32(state.m_fRequestElapsed);
  out.U32(static_cast<uint32_t>(state.m_auQueue.size()));
  for (uint32_t key : state.m_auQueue) out.U32(key);
  return out.Bytes();
}
