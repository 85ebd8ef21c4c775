// A cutscene frame beside its characters' pose evaluation alone: twenty actors (ten
// characters on a 30-bone rig, two cameras, four locators, four props) and fifty events,
// updated, animated and drawn at 60 frames a second; then the same ten models advanced
// and evaluated with nothing of the cutscene around them. The ratio of the two is what
// the cutscene's own work costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Kovan_Animation_AnimInterface.h"
#include "engine/anim/Kovan_AnimationChunkLoaders.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneActor.h"
#include "engine/cutscene/Kovan_CutsceneCamera.h"
#include "engine/cutscene/Kovan_CutsceneEvent.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/cutscene/Kovan_SplineTrack.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"
#include "tools/cutscene/Kovan_CutsceneSamples.h"

namespace {

// Used for the skeleton, the motion's track count and the pose range, so the motion has one track
// for each bone.
constexpr int32_t kBones = 30;
constexpr int32_t kCharacters = 10;
constexpr float kFrame = 1.0f / 60.0f;
const char* const kRig = "BenchRig";
const char* const kMotion = "BenchMotion";

// Loads the chunk at the front of the writer's bytes: the type in the first four bytes gives the
// header's length, the header gives the total size, and the rest is the body. With a 16-byte
// header and a size of 100, the body is 84 bytes. Just this first chunk is loaded, so each caller
// writes one chunk per writer, of a type the table knows.
void Feed(const Kovan_ChunkWriter& chunks) {
  const Kovan_Bytes bytes = chunks.Finish();
  uint32_t type = 0;
  // Copied rather than read through a cast pointer, since a byte buffer need not be aligned for a
  // uint32_t.
  std::memcpy(&type, bytes.data(), 4);
  const uint32_t headerLength = Kovan_ChunkTypeTable_Find(type)->m_uHeaderLength;
  Kovan_ChunkHeader header;
  std::memcpy(header.m_auWords, bytes.data(), headerLength);
  Kovan_Animation_LoadChunkBody(header, bytes.data() + headerLength, header.Size() - headerLength);
}

void LoadRig() {
  // Both benchmarks call this and the registry outlives them, so the second call returns here.
  // Testing the rig is enough, because the motion is loaded in the same call.
  if (Kovan_Animation_GetRegistry().FindHierarchyByName(kRig) != nullptr) return;
  Kovan_ToolSkeleton skeleton;
  skeleton.m_sName = kRig;
  for (int32_t b = 0; b < kBones; ++b) {
    // Each bone hangs from the one before it: bone 0 gets -1 and is the root, bone 29 gets 28. The
    // rig is one chain of 30, with no branches.
    skeleton.m_aiParents.push_back(b - 1);
    skeleton.m_axBindPose.push_back({{0, 0.3f, 0}, {}});
  }
  Kovan_ChunkWriter rig;
  Kovan_AnimWriter_AddHskn(rig, skeleton);
  Feed(rig);
  Kovan_Animation_Template motion;
  motion.m_xName.Assign(kMotion);
  motion.m_iTrackCount = kBones;
  motion.m_fLength = 1.5f;
  motion.m_axTracks.resize(kBones);
  for (int32_t b = 0; b < kBones; ++b) {
    for (int32_t k = 0; k < 30; ++k) {
      // Dividing by 29 puts key 0 at 0 and key 29 at exactly 1, so the keys span the whole motion.
      const float t = static_cast<float>(k) / 29.0f;
      Kovan_Quaternion q;
      // The angle runs through one full sine wave, so the first and last keys agree and the loop
      // joins without a jump. Each bone is 0.1 radian further on in the wave: at t = 0 bone 0 has
      // angle 0 and bone 5 has sin 0.5, about 0.48. The axis has unit length, as 0.36 + 0.64 = 1.
      q.SetAxisAngle(std::sin(6.2831853f * t + 0.1f * b), {0.6f, 0.8f, 0.0f});
      motion.m_axTracks[static_cast<size_t>(b)].m_axKeys.push_back({q, t});
      motion.m_axTracks[static_cast<size_t>(b)].m_axPositions.push_back({0.0f, 0.3f, 0.0f});
    }
  }
  // Has to follow the loop that fills the keys and come before the writer takes the motion.
  motion.PackTracks();
  Kovan_ChunkWriter chunk;
  Kovan_AnimWriter_AddHcan(chunk, motion);
  Feed(chunk);
}

// Gives the event to the cutscene, which owns it from then on, and returns a typed pointer so that
// the caller can chain the setter of that event class. The cast is unchecked: the cutscene has to
// return the event it was given.
template <typename Event>
Event* AddEvent(Kovan_Cutscene& c, int32_t type, float time, const char* target = "") {
  auto event = std::make_unique<Event>(type, &c);
  event->SetTime(time);
  event->SetTargetName(target);
  return static_cast<Event*>(c.AddEvent(std::move(event)));
}

std::unique_ptr<Kovan_Cutscene> BuildScene() {
  LoadRig();
  auto c = std::make_unique<Kovan_Cutscene>("Bench");
  c->SetDuration(10.0f);
  c->SetFlags(kKovanCutsceneLoop);
  // Characters refer to their model and motion by index into these pools, so both names are added
  // before the first character is made.
  const int32_t rig = c->Pool(kKovanPoolModelNames).Add(kRig);
  const int32_t motion = c->Pool(kKovanPoolAnimationNames).Add(kMotion);
  std::vector<std::string> names;
  for (int32_t n = 0; n < kCharacters; ++n) {
    auto character = std::make_unique<Kovan_CutsceneCharacter>(c.get());
    names.push_back("Hero" + std::to_string(n));
    character->SetName(names.back().c_str());
    character->SetModelIndex(0, rig);
    // Each character starts 0.05 s further into the motion, the last at 0.45 s, so the ten do not
    // evaluate the same pose. The poses-only benchmark uses the same offsets.
    character->SetBaseAnimation(motion, kKovanPlayLoop, 0.05f * static_cast<float>(n));
    character->AddTrack(Kovan_CutsceneSample_Track({0.0f, 3.0f, 6.0f, 10.0f}, static_cast<float>(n)));
    c->AddActor(std::move(character));
  }
  for (int32_t n = 0; n < 2; ++n) {
    auto camera = std::make_unique<Kovan_CutsceneCamera>(c.get());
    // The camera cut events below look for these two names, so they must change together.
    camera->SetName(n == 0 ? "CamA" : "CamB");
    camera->SetTargetName("Hero0");
    camera->AddTrack(Kovan_CutsceneSample_Track({0.0f, 5.0f, 10.0f}, 4.0f));
    c->AddActor(std::move(camera));
  }
  // Each pass adds one locator and one prop, eight actors in all, which with ten characters and
  // two cameras makes twenty.
  for (int32_t n = 0; n < 4; ++n) {
    auto locator = std::make_unique<Kovan_CutsceneActor>(kKovanActorLocator, c.get());
    locator->SetName(("Loc" + std::to_string(n)).c_str());
    locator->AddTrack(Kovan_CutsceneSample_Track({0.0f, 10.0f}, 1.0f));
    c->AddActor(std::move(locator));
    auto prop = std::make_unique<Kovan_CutsceneProp>(c.get());
    prop->SetName(("Prop" + std::to_string(n)).c_str());
    prop->SetShape(Kovan_Hash_NameNoCase("crate"));
    prop->AddTrack(Kovan_CutsceneSample_Track({0.0f, 10.0f}, 2.0f));
    c->AddActor(std::move(prop));
  }
  // Fifty events spread over the first second, which a loop event repeats.
  for (int32_t n = 0; n < 49; ++n) {
    // The times run from 0 to 0.96 s, so all 49 events lie before the loop event at 1 s, the
    // fiftieth.
    const float time = 0.02f * static_cast<float>(n);
    // The list of names no longer grows here, so the pointer stays valid while the event is set
    // up.
    const char* hero = names[static_cast<size_t>(n % kCharacters)].c_str();
    // The first four kinds get ten events each and the trigger nine.
    switch (n % 5) {
      case 0: AddEvent<Kovan_CutsceneEvent_Subtitle>(*c, kKovanEventSubtitle, time)->SetSubtitle(7, 0.5f); break;
      case 1: AddEvent<Kovan_CutsceneEvent_ShaderState>(*c, kKovanEventShaderState, time, hero)->SetState(1, 1.0f, 3); break;
      case 2: AddEvent<Kovan_CutsceneEvent_Text>(*c, kKovanEventText, time)->SetText("note"); break;
      // This case sees n = 3, 8, 13 and so on, which alternate between odd and even, so the cuts
      // go to CamA and CamB in turn.
      case 3: AddEvent<Kovan_CutsceneEvent_CutToCamera>(*c, kKovanEventCutToCamera, time, n % 2 ? "CamA" : "CamB"); break;
      default: AddEvent<Kovan_CutsceneEvent_Trigger>(*c, kKovanEventTrigger, time)->SetTrigger(3); break;
    }
  }
  AddEvent<Kovan_CutsceneEvent_Loop>(*c, kKovanEventLoop, 1.0f)->SetLoop(1.0f, -1);
  return c;
}

void BM_CutsceneFrame(benchmark::State& state) {
  std::unique_ptr<Kovan_Cutscene> scene = BuildScene();
  scene->Start();
  for (auto _ : state) {
    // One frame runs in the order update, animate, draw, then the manager, so the poses and the
    // drawing follow the time just advanced.
    scene->Update(kFrame);
    scene->Animate();
    scene->Draw();
    Kovan_CutsceneManager_Get().Update();
  }
  benchmark::DoNotOptimize(scene->GetTime());
  state.SetItemsProcessed(state.iterations());
  scene->Stop();
  // One more manager update after Stop, while the scene still exists; the scene is destroyed when
  // this function returns.
  Kovan_CutsceneManager_Get().Update();
}
BENCHMARK(BM_CutsceneFrame)->Unit(benchmark::kMicrosecond);

// The same ten models, advanced and evaluated with nothing around them.
void BM_CutsceneCharacterPosesOnly(benchmark::State& state) {
  // Called here too, because a benchmark filter can run this one without BM_CutsceneFrame.
  LoadRig();
  std::vector<std::unique_ptr<Kovan_Animation_HierarchyInstance>> models;
  for (int32_t n = 0; n < kCharacters; ++n) {
    auto model = std::make_unique<Kovan_Animation_HierarchyInstance>(kRig);
    model->Play().Play(Kovan_Hash_NameNoCase(kMotion), kKovanPlayLoop, 0.0f, 0.05f * static_cast<float>(n));
    models.push_back(std::move(model));
  }
  for (auto _ : state) {
    for (auto& model : models) {
      // Advancing comes first, so the pose is evaluated at the new time. The bone range is
      // inclusive, 0 to 29, and so covers the whole chain.
      model->Advance(kFrame, true);
      model->EvaluatePose(0, kBones - 1);
    }
    benchmark::DoNotOptimize(models.front()->GetPose().Bone(kBones - 1));
  }
  // One item is a frame of all ten models, not one model, to match the item of BM_CutsceneFrame.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CutsceneCharacterPosesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
