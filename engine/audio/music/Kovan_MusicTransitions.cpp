/*
 * Moves the music between players, or changes its levels, one step per update. The transition is
 * read-only: progress lives in the run, whose references to two players and the elapsed time carry
 * it from update to update. Cross-fade, fade-out and layer mix wait at a negative elapsed time
 * until the music allows them to begin, then follow their curves on that clock; a switch ignores
 * the clock. When a step answers true, run.current holds what plays on, or null for silence.
 */
#include "engine/audio/music/Kovan_MusicTransitions.h"

#include <algorithm>

namespace {

// Streams are opened this long before they must play.
constexpr float kLead = 3.0f;

// True in the one update whose step reaches the mark. The update that begins a run still has
// before = -1, so a mark at 0 counts as reached there.
bool Passes(float before, float now, float mark) { return before < mark && now >= mark; }

// Begins a waiting run (elapsed from `start`) or advances a running one; the elapsed
// time before the update.
float Advance(Kovan_MusicRun& run) {
  const float before = run.elapsed;
  if (run.elapsed >= 0.0f) run.elapsed += run.realDelta;
  return before;
}

void LowerLevels(Kovan_MusicPlayer& player, float level) {
  // Never raises a level, so a layer that is already silent stays silent while a fade runs over
  // it.
  for (float& layer : player.m_afLevels) layer = std::min(layer, level);
}

// A curve ends where it stays above 0.99 (rising) or below 0.01 (falling) for good.
float LayerCurveEnd(const Kovan_MusicLayerCurve& curve) {
  float end = 0.0f;
  // Walks back from the last point while the curve is settled: rising through (0, 0), (5, 0.5),
  // (10, 1), (20, 1) it passes 20 and 10, stops at 0.5 and answers 10.
  for (int32_t i = 3; i >= 0; --i) {
    const float y = curve.m_axPoints[i].y;
    if (curve.m_iType == 1 ? y < 0.99f : y >= 0.01f) break;
    end = curve.m_axPoints[i].x;
  }
  return end;
}

// The time of the point after the last one at or above `level` (never negative).
float CurveFallsBelow(const Kovan_MusicPoint (&curve)[4], float level) {
  for (int32_t i = 3; i >= 0; --i) {
    if (curve[i].y >= level) return std::max(0.0f, curve[std::min(i + 1, 3)].x);
  }
  return 0.0f;
}

// Waiting for the current player's bar before a cross-fade begins.
bool CrossFadeMayBegin(const Kovan_MusicCrossFade& p, const Kovan_MusicPlayer& current) {
  const bool swapping = current.m_iNextState != kKovanMusicNoNext && current.m_bSwapPending != 0;
  if (swapping || current.m_bBarCrossed == 0) return false;
  if (Kovan_MusicFade_End(p.m_axFadeOut) <= p.m_fOutroTime) return true;
  // The outro is needed here and must come before the loop ends: with a loop end of 60 and an
  // outro time of 10, the position must be below 50.
  return current.GetPlayPosition() + p.m_fOutroTime - kLead < current.m_pxTrack->m_fLoopEnd - kLead;
}

bool CrossFadeWait(const Kovan_MusicCrossFade& p, Kovan_MusicRun& run) {
  const bool align = p.m_abFlags[0] != 0;
  Kovan_MusicPlayer* incoming = run.incoming.get();
  if (incoming != nullptr && incoming->IsStarting()) {
    // Streams that are still opening hold up the start only when they must play within the lead or
    // nothing else plays; otherwise they get ready while the current track fades.
    if ((align ? p.m_fAlignedStartTime : p.m_fStartTime) < kLead || run.current == nullptr) return true;
  }
  if (run.current != nullptr) {
    if (!CrossFadeMayBegin(p, *run.current)) return true;
    run.elapsed = 0.0f;
    return false;
  }
  const float loopStart = align && incoming != nullptr ? incoming->m_pxTrack->m_fLoopStart : 0.0f;
  // With nothing to fade out, the clock jumps to the moment the incoming track starts, as
  // FadeIncomingIn computes it: start time 30 and loop start 10 give 20.
  run.elapsed = p.m_fStartTime - loopStart;
  return false;
}

float CrossFadeEnd(const Kovan_MusicCrossFade& p, const Kovan_MusicPlayer* incoming) {
  float end = Kovan_MusicFade_End(p.m_axFadeOut);
  if (p.m_uTarget == 0) return end;
  float fadeIn = Kovan_MusicFade_End(p.m_axFadeIn);
  // Keeps the run alive past the start mark. With the default settings the fade-in settles at 20
  // but the track starts at 30; ending at 20 would hand over a player that never started.
  if (incoming == nullptr || incoming->m_pxTrack->m_fLoopStart == 0.0f)
    fadeIn = std::max(fadeIn, p.m_fStartTime + 0.1f);
  return std::max(end, fadeIn);
}

void FadeCurrentOut(const Kovan_MusicCrossFade& p, Kovan_MusicRun& run, float before) {
  Kovan_MusicPlayer* current = run.current.get();
  if (current == nullptr || run.elapsed < 0.0f) return;
  LowerLevels(*current, Kovan_MusicFade_Evaluate(p.m_axFadeOut, run.elapsed, false));
  if (Kovan_MusicFade_End(p.m_axFadeOut) > p.m_fOutroTime &&
      Passes(before, run.elapsed, std::max(p.m_fOutroTime - kLead, 0.0f))) {
    current->PrepareNext(current->m_pxTrack->m_fLoopEnd);
  }
  // Tested on each update from the outro time on, so streams that are ready late still get their
  // swap.
  if (run.elapsed >= p.m_fOutroTime && current->m_iNextState == kKovanMusicNextReady &&
      current->m_bSwapPending == 0)
    current->Swap(run.volume);
}

void FadeIncomingIn(const Kovan_MusicCrossFade& p, Kovan_MusicRun& run, float before) {
  Kovan_MusicPlayer* incoming = run.incoming.get();
  if (incoming == nullptr) return;
  // When aligned, the start time is where the incoming loop begins, so the track itself starts
  // earlier by the length of its intro.
  const float start = p.m_fStartTime - (p.m_abFlags[0] != 0 ? incoming->m_pxTrack->m_fLoopStart : 0.0f);
  const bool starting = incoming->m_bStarted == 0 && Passes(before, run.elapsed, start);
  if (incoming->m_bStarted == 0 && !starting) return;
  const float level = Kovan_MusicFade_Evaluate(p.m_axFadeIn, run.elapsed, true);
  for (int32_t i = 0; i < kKovanMusicLayers; ++i) {
    if (p.m_abFlags[2 + i] == 0) incoming->m_afLevels[i] = level;
  }
  if (!starting) return;
  incoming->m_bLooping = p.m_abFlags[1];
  incoming->Start(run.volume);
}

bool RunCrossFade(const Kovan_MusicCrossFade& p, Kovan_MusicRun& run) {
  if (run.current != nullptr && run.current->Plays(p.m_uTarget)) return true;
  if (run.incoming == nullptr && p.m_uTarget != 0) {
    auto incoming = std::make_unique<Kovan_MusicPlayer>();
    if (p.m_abFlags[0] == 0) incoming->m_iStartPoint = kKovanMusicFromLoopStart;
    if (!incoming->SetTrack(Kovan_Music_FindTrack(p.m_uTarget))) return false;
    for (float& level : incoming->m_afLevels) level = 0.0f;
    run.incoming = std::move(incoming);
  }
  const float before = Advance(run);
  if (before < 0.0f && CrossFadeWait(p, run)) return false;
  FadeCurrentOut(p, run, before);
  FadeIncomingIn(p, run, before);
  if (run.elapsed < CrossFadeEnd(p, run.incoming.get())) return false;
  // The move destroys the old player and leaves incoming null for the next cross-fade. For target
  // 0 no incoming player was made, so nothing plays afterwards.
  run.current = std::move(run.incoming);
  return true;
}

bool RunSwitch(const Kovan_MusicSwitch& p, Kovan_MusicRun& run) {
  // A track that is already current plays on without a restart. Otherwise both players go before
  // the new one is made, and later updates find it here and wait for its streams.
  if (run.current == nullptr || !run.current->Plays(p.m_uTarget)) {
    run.current.reset();
    run.incoming.reset();
    auto player = std::make_unique<Kovan_MusicPlayer>();
    if (p.m_abFlags[3] == 0) player->m_iStartPoint = kKovanMusicFromLoopStart;
    if (!player->SetTrack(Kovan_Music_FindTrack(p.m_uTarget))) return false;
    for (int32_t i = 0; i < kKovanMusicLayers; ++i) {
      if (p.m_abFlags[i] != 0) player->m_afLevels[i] = 0.0f;
    }
    run.current = std::move(player);
  }
  if (run.current->IsStarting()) return false;
  if (run.current->m_bStarted == 0) {
    run.current->m_bLooping = p.m_abFlags[4];
    run.current->Start(run.volume);
  }
  return true;
}

bool FadeOutWait(const Kovan_MusicFadeOut& p, bool outro, Kovan_MusicPlayer& current) {
  if (current.m_iNextState != kKovanMusicNoNext && current.m_bSwapPending != 0) return true;
  const float loopEnd = current.m_pxTrack->m_fLoopEnd;
  if (current.m_iNextState == kKovanMusicNoNext && outro && current.GetPlayPosition() < loopEnd - kLead) {
    current.PrepareNext(loopEnd);
    return true;
  }
  if (current.m_iNextState != kKovanMusicNextReady && outro) return true;
  if (current.m_bBarCrossed == 0 && p.m_bWaitForBar != 0) return true;
  // The outro time must still fit before the loop end: with a loop end of 60 and an outro time of
  // 5, a position of 52 or more keeps waiting.
  if (p.m_bOutroAtOnce == 0 && outro && current.GetPlayPosition() + p.m_fOutroTime >= loopEnd - kLead)
    return true;
  return false;
}

bool RunFadeOut(const Kovan_MusicFadeOut& p, Kovan_MusicRun& run) {
  if (run.current == nullptr) return true;
  Kovan_MusicPlayer& current = *run.current;
  // The outro is needed when the curve outlasts its time: (0, 1), (8, 1), (10, 0), (30, 0) falls
  // away at 10, past the default 5. The default curve drops at 0 and needs none.
  const bool outro = p.m_bOutroAtOnce != 0 || CurveFallsBelow(p.m_axCurve, 0.05f) > p.m_fOutroTime;
  const float before = Advance(run);
  if (before < 0.0f) {
    if (FadeOutWait(p, outro, current)) return false;
    run.elapsed = 0.0f;
    if (p.m_bOutroAtOnce != 0) current.Swap(run.volume);
  }
  LowerLevels(current, Kovan_MusicCurve_Evaluate(p.m_axCurve, run.elapsed));
  // Needs no check for readiness, because with an outro FadeOutWait lets the fade begin only once
  // the next part is ready.
  if (p.m_bOutroAtOnce == 0 && outro && Passes(before, run.elapsed, p.m_fOutroTime)) current.Swap(run.volume);
  if (run.elapsed < CurveFallsBelow(p.m_axCurve, 0.01f)) return false;
  run.current.reset();
  return true;
}

bool RunLayerMix(const Kovan_MusicLayerMix& p, Kovan_MusicRun& run) {
  if (run.current == nullptr) return true;
  const float before = Advance(run);
  if (before < 0.0f) {
    if (p.m_bWaitForBar != 0 && run.current->m_bBarCrossed == 0) return false;
    run.elapsed = 0.0f;
  }
  float end = 0.0f;
  for (int32_t i = 0; i < kKovanMusicLayers; ++i) {
    const Kovan_MusicLayerCurve& curve = p.m_axCurves[i];
    if (curve.m_iType == 0) continue;
    // Set directly, so unlike LowerLevels a mix can also raise a layer. Type 0 leaves its layer as
    // it is.
    run.current->m_afLevels[i] = Kovan_MusicCurve_Evaluate(curve.m_axPoints, run.elapsed);
    end = std::max(end, LayerCurveEnd(curve));
  }
  return run.elapsed >= end;
}

}  // namespace

bool Kovan_MusicTransition_Run(const Kovan_MusicTransition& transition, Kovan_MusicRun& run) {
  switch (transition.m_iKind) {
    case kKovanMusicCrossFade:
      return RunCrossFade(transition.m_xCrossFade, run);
    case kKovanMusicSwitch:
      return RunSwitch(transition.m_xSwitch, run);
    case kKovanMusicFadeOut:
      return RunFadeOut(transition.m_xFadeOut, run);
    case kKovanMusicLayerMix:
      return RunLayerMix(transition.m_xLayerMix, run);
    default:
      return true;
  }
}
