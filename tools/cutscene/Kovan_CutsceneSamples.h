#pragma once
// Cutscenes built in code with the engine's classes: the fixtures of the tests, the
// fuzz target's seeds and the benchmark scene share them.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"
#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/fuzzseeds/Kovan_SeedFiles.h"

class Kovan_Cutscene;
class Kovan_SplineTrack;

// A track through the positions at the given times (one each), identity rotations, with
// the track flags and key holds given.
std::unique_ptr<Kovan_SplineTrack> Kovan_CutsceneSample_Path(std::vector<Kovan_Vector3> positions,
                                                             std::vector<float> times, uint32_t flags = 0,
                                                             std::vector<float> holds = {});

// A track of keys at the given times, at x = t (one unit per second) and the given y,
// identity rotations, with the track flags and key holds given.
std::unique_ptr<Kovan_SplineTrack> Kovan_CutsceneSample_Track(std::vector<float> times, float y = 0.0f,
                                                              uint32_t flags = 0, std::vector<float> holds = {});

// Every actor type, every attachment type and every event type (0..29 without 8, 12
// and 28), with values other than the defaults.
std::unique_ptr<Kovan_Cutscene> Kovan_CutsceneSample_Everything(const char* name = "Everything");

// The sample level's cutscene "Sample.Intro": five seconds, letterboxed and skippable, a
// camera moving across the hall looking at a locator on the figure, and the streamed
// sound "sting" as its soundtrack.
std::unique_ptr<Kovan_Cutscene> Kovan_CutsceneSample_Intro();

// The sample level's placed cutscene "Sample.Placed", which its cutscene entity starts by
// itself: a second and a half, letterboxed, skippable and autoplaying, a camera looking
// at a locator on the figure and the subtitle "Sample.Line1" from 0.25 s to 1.25 s. It
// never takes the view from the player (clear kKovanCutsceneNeverTakesCamera to see it
// through its camera, letterboxed).
inline constexpr float kKovanSamplePlacedSeconds = 1.5f;
std::unique_ptr<Kovan_Cutscene> Kovan_CutsceneSample_Placed();

// Seeds of fuzz_cutscene: the chunk streams of the sample above and of a small
// cutscene of each actor kind.
Kovan_SeedFiles Kovan_CutsceneSample_FuzzSeeds();
