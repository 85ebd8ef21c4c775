#pragma once
// Fixtures of the model tests: the model layer started over the animation registry,
// and recording stand-ins for the services it calls. The audio stand-in keeps every
// sound and dialogue line until the test ends it (writing -1 into the caller's handle
// slot, as the audio does); the lighting stand-in keeps probe samples, a list of 128
// shadow casters and the lights it offers; the effects stand-in keeps projector records,
// a corona pool of 8 and composite effects whose summary the test chooses.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/model/Kovan_ModelEvents.h"
#include "engine/model/Kovan_ModelLifecycle.h"
#include "engine/model/Kovan_ModelServices.h"
#include "engine/model/Kovan_ModelSkinning.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"
#include "tests/anim/Kovan_AnimTestSupport.h"

// ---- Audio

struct Kovan_FakeSound {
  uint32_t m_uHash = 0;
  bool m_bPlaying = true;
  bool m_bDialogue = false;
  // Points at the caller's own handle variable, which has to stay alive until End or Stop clears
  // this pointer, since End may write through it.
  int32_t* m_piSlot = nullptr;
  Kovan_Vector3 m_xPosition;
  uint32_t m_uSource = 0;
};

struct Kovan_FakeAudio {
  std::vector<uint32_t> m_auKnownSounds;
  std::vector<uint32_t> m_auKnownDialogue;
  // Entries are not removed when a sound ends, so a handle stays a valid index and is not given
  // out twice before the next Begin.
  std::vector<Kovan_FakeSound> m_axSounds;  // by handle
  std::vector<Kovan_Model_VoiceRequest> m_axVoices;
  // PlayVoice records the request and returns this value, whatever was asked.
  int32_t m_iVoiceResult = 1;
  int32_t m_iStops = 0;

  static Kovan_FakeAudio& Get() {
    static Kovan_FakeAudio audio;
    return audio;
  }
  bool Knows(const std::vector<uint32_t>& known, uint32_t hash) const {
    for (uint32_t k : known) {
      if (k == hash) return true;
    }
    return false;
  }
  // The handle is the index of the new entry: the first start gives 0, the third gives 2. The
  // lists of known hashes are not consulted here, so an unknown hash starts as well.
  int32_t Start(uint32_t hash, int32_t* slot, const Kovan_Vector3& position, uint32_t source, bool dialogue) {
    m_axSounds.push_back({hash, true, dialogue, slot, position, source});
    const int32_t handle = static_cast<int32_t>(m_axSounds.size()) - 1;
    if (slot != nullptr) *slot = handle;
    return handle;
  }
  // The sound or line comes to its end by itself; a sound's slot is told (a line's is
  // not: its owner asks whether it still plays).
  void End(int32_t handle) {
    // The index is not checked, so the handle has to be one that Start returned since the last
    // Begin.
    Kovan_FakeSound& sound = m_axSounds[static_cast<size_t>(handle)];
    sound.m_bPlaying = false;
    // The owner may have reused the slot for a newer sound: if it holds 3 by the time sound 2
    // ends, it keeps the 3.
    if (!sound.m_bDialogue && sound.m_piSlot != nullptr && *sound.m_piSlot == handle) *sound.m_piSlot = -1;
    sound.m_piSlot = nullptr;
  }
  void Stop(int32_t* handle) {
    // A handle out of range, -1 included, returns before the count. An entry that has already
    // ended still counts as a stop, for example a dialogue line whose slot kept its handle.
    if (*handle < 0 || *handle >= static_cast<int32_t>(m_axSounds.size())) return;
    m_axSounds[static_cast<size_t>(*handle)].m_bPlaying = false;
    m_axSounds[static_cast<size_t>(*handle)].m_piSlot = nullptr;
    *handle = -1;
    ++m_iStops;
  }
  bool Playing(int32_t handle) const {
    return handle >= 0 && handle < static_cast<int32_t>(m_axSounds.size()) &&
           m_axSounds[static_cast<size_t>(handle)].m_bPlaying;
  }
  // Handles of the sounds (or lines) of that hash that are playing.
  std::vector<int32_t> PlayingOf(uint32_t hash) const {
    // Walks the entries in the order they were started, so the handles come out ascending.
    std::vector<int32_t> out;
    for (size_t i = 0; i < m_axSounds.size(); ++i) {
      if (m_axSounds[i].m_uHash == hash && m_axSounds[i].m_bPlaying) out.push_back(static_cast<int32_t>(i));
    }
    return out;
  }
  // Counts ended and stopped entries too, so a sound that was started again counts twice.
  int32_t StartsOf(uint32_t hash) const {
    int32_t n = 0;
    for (const Kovan_FakeSound& s : m_axSounds) n += s.m_uHash == hash ? 1 : 0;
    return n;
  }

  // The functions capture nothing and look the state up at each call, so a link stays usable after
  // the static object has been reset.
  static Kovan_Model_AudioLink Link() {
    Kovan_Model_AudioLink link;
    link.SoundExists = [](uint32_t hash) { return Get().Knows(Get().m_auKnownSounds, hash); };
    // The last argument marks the entry as a sound, which is what lets End write -1 into the slot.
    // The unnamed float is dropped.
    link.PlaySound = [](uint32_t hash, int32_t* handle, const Kovan_Vector3& position, float,
                        uint32_t source) { Get().Start(hash, handle, position, source, false); };
    link.StopSound = [](int32_t* handle, float) { Get().Stop(handle); };
    link.IsSoundPlaying = [](int32_t handle) { return Get().Playing(handle); };
    // The handle has to be valid, as nothing checks it; an entry that has ended still takes the
    // new position.
    link.SetSoundPosition = [](int32_t handle, const Kovan_Vector3& position) {
      Get().m_axSounds[static_cast<size_t>(handle)].m_xPosition = position;
    };
    link.DialogueExists = [](uint32_t hash) { return Get().Knows(Get().m_auKnownDialogue, hash); };
    link.PlayDialogue = [](uint32_t hash, const Kovan_Vector3& position, uint32_t source, int32_t* handle) {
      Get().Start(hash, handle, position, source, true);
    };
    // Sounds and dialogue lines share one list of handles, so the functions for sounds answer for
    // lines as well.
    link.IsDialoguePlaying = link.IsSoundPlaying;
    link.SetDialoguePosition = link.SetSoundPosition;
    link.StopDialogue = [](int32_t* handle) { Get().Stop(handle); };
    link.PlayVoice = [](const Kovan_Model_VoiceRequest& request) {
      Get().m_axVoices.push_back(request);
      return Get().m_iVoiceResult;
    };
    return link;
  }
};

// ---- Lighting and shadows

struct Kovan_FakeProbe {
  // The kind asked for at creation. m_bLastIndirect holds the kind passed at the latest apply, so
  // a test can compare the two.
  bool m_bIndirect = false;
  Kovan_Vector3 m_xPosition;
  int32_t m_iMoves = 0;
  int32_t m_iApplies = 0;
  bool m_bLastIndirect = false;
  bool m_bApplied = false;
};

struct Kovan_FakeLighting {
  static constexpr int32_t kCasterCapacity = 128;
  // Held through pointers because a probe's address is handed out as the sample: when the vector
  // grows, the pointers move but the probes stay where they are.
  std::vector<std::unique_ptr<Kovan_FakeProbe>> m_axProbes;
  int32_t m_iDestroyed = 0;
  bool m_bIndirectOn = true;
  // Handed out by address, so a value changed by the test also shows through a pointer fetched
  // earlier.
  float m_afAmbient[36] = {};
  int32_t m_iLights = 0;         // lights offered to each request
  int32_t m_iCasters = 0;        // this frame's list
  Kovan_Vector3 m_xCasterPoint;  // every caster projects here
  float m_fCasterReach = 0.0f;
  std::vector<bool> m_abShadowDrawParts;
  int32_t m_iObjectShadows = 0;
  int32_t m_iObjectRequests = 0;

  static Kovan_FakeLighting& Get() {
    static Kovan_FakeLighting lighting;
    return lighting;
  }
  // The cast is unchecked: the sample has to come from CreateProbeSample.
  static Kovan_FakeProbe& Probe(void* sample) { return *static_cast<Kovan_FakeProbe*>(sample); }

  static Kovan_Model_LightingLink Link() {
    Kovan_Model_LightingLink link;
    link.CreateProbeSample = [](bool indirect) -> void* {
      Get().m_axProbes.push_back(std::make_unique<Kovan_FakeProbe>());
      Get().m_axProbes.back()->m_bIndirect = indirect;
      return Get().m_axProbes.back().get();
    };
    // The probe is counted but not freed, so its counters can still be read after the layer has
    // let go of it; the next Begin frees it.
    link.DestroyProbeSample = [](void*) { ++Get().m_iDestroyed; };
    link.SetProbePosition = [](void* sample, const Kovan_Vector3& point) {
      Probe(sample).m_xPosition = point;
      ++Probe(sample).m_iMoves;
    };
    link.ApplyProbeSample = [](void* sample, bool indirect) {
      ++Probe(sample).m_iApplies;
      Probe(sample).m_bLastIndirect = indirect;
      Probe(sample).m_bApplied = true;
    };
    link.ClearAppliedMark = [](void* sample) { Probe(sample).m_bApplied = false; };
    link.IsIndirectEnabled = [] { return Get().m_bIndirectOn; };
    link.GetAmbientCoefficients = [] { return Get().m_afAmbient; };
    link.RequestLights = [](const Kovan_Vector3&, void* context,
                            void (*callback)(void*, Kovan_Model_ShadowLight*)) {
      // The callback runs before RequestLights returns, once per offered light and with a null
      // light, so the context only has to live for the call.
      for (int32_t i = 0; i < Get().m_iLights; ++i) callback(context, nullptr);
    };
    link.AddInstanceCaster = [](Kovan_Model_ShadowLight*, Kovan_Animation_HierarchyInstance&,
                                Kovan_Vector3* point, float* reach) {
      // A full list refuses before anything is written: the 129th caster gets false, and its point
      // and reach stay as they were.
      if (Get().m_iCasters >= kCasterCapacity) return false;
      ++Get().m_iCasters;
      *point = Get().m_xCasterPoint;
      *reach = Get().m_fCasterReach;
      return true;
    };
    link.DrawObjectShadow = [](Kovan_ShadowCasterContext*, Kovan_Render_ObjectInstance&) {
      ++Get().m_iObjectShadows;
    };
    link.RequestObjectShadows = [](Kovan_Render_ObjectInstance&) { ++Get().m_iObjectRequests; };
    link.DrawSkinnedShadow = [](Kovan_ShadowCasterContext*, const Kovan_PC_AnimatedDraw&, bool parts) {
      // One entry per skinned draw, in drawing order, so the size is also the number of draws.
      Get().m_abShadowDrawParts.push_back(parts);
    };
    return link;
  }
};

// ---- Projectors, coronas, composite effects

struct Kovan_FakeComposite final : Kovan_Model_CompositeEffect {
  uint32_t m_uTemplate = 0;
  // Copied from m_xNextSummary when the composite is created.
  Kovan_Model_CompositeSummary m_xSummary;
  Kovan_Model_ParamList m_xParameters;
  int32_t m_iStarts = 0, m_iInitialPlacements = 0, m_iMoves = 0, m_iShadows = 0, m_iUpdates = 0;
  bool m_bRayHits = true;
  uint32_t m_uSummaryUser = 0;

  uint32_t GetTemplateHash() const override { return m_uTemplate; }
  void SetParameters(const Kovan_Model_ParamList& p) override { m_xParameters.Assign(p); }
  void Start() override { ++m_iStarts; }
  void GetSummary(Kovan_Model_CompositeSummary* summary) override {
    // The argument carries input as well as output: the user value is read from it, and only the
    // eight counts are written back.
    m_uSummaryUser = summary->m_uUserValue;
    for (int i = 0; i < 8; ++i) summary->m_auCounts[i] = m_xSummary.m_auCounts[i];
  }
  void PlaceInitially(const Kovan_Vector3&, const Kovan_Matrix33&) override { ++m_iInitialPlacements; }
  void Move(const Kovan_Vector3&, const Kovan_Matrix33&) override { ++m_iMoves; }
  void Shadow(Kovan_ShadowCasterContext*) override { ++m_iShadows; }
  void Update() override { ++m_iUpdates; }
  bool RayCast(const Kovan_Collision_Ray&, Kovan_Collision_RayResult& result) override {
    // A miss leaves the result untouched; a hit gives distance 1 and part tag 77 whatever the ray
    // was.
    if (!m_bRayHits) return false;
    result.m_fDistance = 1.0f;
    result.m_iPartTag = 77;
    return true;
  }
  // These three queries answer false and leave their outputs unwritten, so the caller gets no
  // sphere from a composite.
  bool GetBoneSphere(Kovan_Vector3*, float*) override { return false; }
  bool GetBoundsSphere(Kovan_Vector3*, float*) override { return false; }
  bool GetVisibilitySphere(Kovan_Vector3*, float*) override { return false; }
};

struct Kovan_FakeCorona {
  bool m_bUsed = false;
  bool m_bAttached = false;
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xDirection;
  float m_fRadius = 2.0f;
};

struct Kovan_FakeEffects {
  static constexpr int32_t kCoronaCapacity = 8;
  // Handles 0 to 3 exist from the start, and m_aiFrustumUpdates counts by the same index.
  // Destroying a projector only notes its handle; the record can still be found afterwards.
  std::vector<Kovan_Model_ProjectorRecord> m_axProjectors = std::vector<Kovan_Model_ProjectorRecord>(4);
  std::vector<int32_t> m_aiFrustumUpdates = std::vector<int32_t>(4, 0);
  std::vector<int32_t> m_aiDestroyedProjectors;
  Kovan_FakeCorona m_axCoronas[kCoronaCapacity];
  // Owned here until the next Begin, destroyed or not, so the raw pointers given to the layer and
  // a composite's counters outlast DestroyComposite.
  std::vector<std::unique_ptr<Kovan_FakeComposite>> m_axComposites;
  int32_t m_iCompositesCreated = 0;
  int32_t m_iCompositesDestroyed = 0;
  int32_t m_iQuietDestroys = 0;
  bool m_bQuiet = false;
  // Read only at creation, so it has to be set before the composite is made; existing composites
  // keep their own copy.
  Kovan_Model_CompositeSummary m_xNextSummary;  // given to every new composite

  static Kovan_FakeEffects& Get() {
    static Kovan_FakeEffects effects;
    return effects;
  }
  // Takes the lowest free index, so a released id can come back at the next call. With all 8 in
  // use it returns -1.
  int32_t TakeCorona() {
    for (int32_t i = 0; i < kCoronaCapacity; ++i) {
      if (!m_axCoronas[i].m_bUsed) {
        // Wipes what the previous holder left, such as its direction and attached mark, before the
        // entry is marked as used.
        m_axCoronas[i] = Kovan_FakeCorona{};
        m_axCoronas[i].m_bUsed = true;
        return i;
      }
    }
    return -1;
  }
  static bool Valid(int32_t id) { return id >= 0 && id < kCoronaCapacity && Get().m_axCoronas[id].m_bUsed; }

  static Kovan_Model_EffectsLink Link() {
    Kovan_Model_EffectsLink link;
    link.FindProjector = [](int32_t handle) -> Kovan_Model_ProjectorRecord* {
      return handle >= 0 && handle < 4 ? &Get().m_axProjectors[static_cast<size_t>(handle)] : nullptr;
    };
    link.UpdateProjectorFrustum = [](Kovan_Model_ProjectorRecord* record) {
      // The index is the distance from the first record, so the pointer has to lie inside
      // m_axProjectors: a record two places in counts at index 2.
      ++Get().m_aiFrustumUpdates[static_cast<size_t>(record - Get().m_axProjectors.data())];
    };
    link.DestroyProjector = [](int32_t handle) { Get().m_aiDestroyedProjectors.push_back(handle); };
    link.CoronaExists = Valid;
    link.DuplicateCorona = [](int32_t id) {
      if (!Valid(id)) return -1;
      const int32_t copy = Get().TakeCorona();
      // Copying the whole entry also copies m_bUsed, which is true in a valid source, so the copy
      // stays taken.
      if (copy >= 0) Get().m_axCoronas[copy] = Get().m_axCoronas[id];
      return copy;
    };
    link.ReleaseCorona = [](int32_t* id) {
      // The caller's id becomes -1 whether or not it was valid, so a second release through the
      // same variable frees nothing.
      if (Valid(*id)) Get().m_axCoronas[*id].m_bUsed = false;
      *id = -1;
    };
    link.SetCoronaPosition = [](int32_t id, const Kovan_Vector3& p) {
      if (Valid(id)) Get().m_axCoronas[id].m_xPosition = p;
    };
    link.SetCoronaDirection = [](int32_t id, const Kovan_Vector3& d) {
      if (Valid(id)) Get().m_axCoronas[id].m_xDirection = d;
    };
    link.GetCoronaRadius = [](int32_t id, float* radius) {
      if (!Valid(id)) return false;
      *radius = Get().m_axCoronas[id].m_fRadius;
      return true;
    };
    link.SetCoronaAttached = [](int32_t id, bool on) {
      if (Valid(id)) Get().m_axCoronas[id].m_bAttached = on;
    };
    link.CreateComposite = [](uint32_t templateHash) -> Kovan_Model_CompositeEffect* {
      // The name "broken" stands for a template that cannot be made: the caller gets null and no
      // creation is counted.
      if (templateHash == Kovan_Hash_NameNoCase("broken")) return nullptr;
      auto effect = std::make_unique<Kovan_FakeComposite>();
      effect->m_uTemplate = templateHash;
      effect->m_xSummary = Get().m_xNextSummary;
      Get().m_axComposites.push_back(std::move(effect));
      ++Get().m_iCompositesCreated;
      return Get().m_axComposites.back().get();
    };
    link.DestroyComposite = [](Kovan_Model_CompositeEffect*) {
      ++Get().m_iCompositesDestroyed;
      // Tells destructions made between SetQuietDestruction(true) and SetQuietDestruction(false)
      // from the others.
      if (Get().m_bQuiet) ++Get().m_iQuietDestroys;
    };
    link.SetQuietDestruction = [](bool on) { Get().m_bQuiet = on; };
    return link;
  }
};

// The model layer started over the stand-ins, the first view only, objects drawn.
struct Kovan_ModelStage {
  void Begin() {
    // The static objects outlive a test. Assigning fresh ones drops earlier records and frees
    // earlier probes and composites, so pointers to those end here.
    Kovan_FakeAudio::Get() = {};
    Kovan_FakeLighting::Get() = {};
    Kovan_FakeEffects::Get() = {};
    m_xAudio = Kovan_FakeAudio::Link();
    m_xLighting = Kovan_FakeLighting::Link();
    m_xEffects = Kovan_FakeEffects::Link();
    // The addresses of this stage's own members are passed, so the stage has to stay alive until
    // End passes nullptr.
    Kovan_Model_SetAudioLink(&m_xAudio);
    Kovan_Model_SetLightingLink(&m_xLighting);
    Kovan_Model_SetEffectsLink(&m_xEffects);
    Kovan_Model_Init();
    Kovan_Model_ResetDrawStatistics();
    Kovan_Model_LimitEventRecords(-1);
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SetViewCount(1);
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchObjects] = true;
  }
  void End() {
    Kovan_Model_Shutdown();
    Kovan_Model_SetAudioLink(nullptr);
    Kovan_Model_SetLightingLink(nullptr);
    Kovan_Model_SetEffectsLink(nullptr);
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchObjects] = false;
    Kovan_RenderCamera_ResetViews();
  }
  Kovan_Model_AudioLink m_xAudio;
  Kovan_Model_LightingLink m_xLighting;
  Kovan_Model_EffectsLink m_xEffects;
};

class Kovan_ModelTest : public Kovan_AnimRegistryTest {
 protected:
  void SetUp() override {
    Kovan_AnimRegistryTest::SetUp();
    // The registry fixture is set up before the layer starts, and TearDown goes the opposite way,
    // so the layer runs only inside the registry's lifetime.
    m_xStage.Begin();
  }
  void TearDown() override {
    m_xStage.End();
    Kovan_AnimRegistryTest::TearDown();
  }
  static uint32_t Hash(const char* name) { return Kovan_Hash_NameNoCase(name); }
  static void NextFrame() { Kovan_Time_UpdateFrame(); }

  Kovan_ModelStage m_xStage;
};

// "Rig" with a box on each of its two bones, playing "Lift": in it bone 0 stands at
// (0, 1, 0) and bone 1 at (0, 2, 0) of the model.
inline std::unique_ptr<Kovan_Animation_HierarchyInstance> Kovan_Test_LiftedRig() {
  Kovan_Test_LoadRigAnd({Kovan_Test_Still("Lift", 2, {}, {0, 1, 0})});
  Kovan_ChunkWriter chunks;
  // Each box is a low and a high bound per axis, relative to its bone. With the bones moved but
  // not turned, bone 0's box spans y 0.5 to 1.5 in the model and bone 1's spans 2 to 3.
  Kovan_AnimWriter_AddHsbb(chunks, "Rig",
                           {{{-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f}, kKovanBoneBoxValid},
                            {{-0.5f, 0.5f, 0.0f, 1.0f, -0.5f, 0.5f}, kKovanBoneBoxValid}});
  // One chunk goes in, so one true comes back. EXPECT is needed here because ASSERT returns
  // without a value and this function returns one.
  EXPECT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true}));
  auto instance = std::make_unique<Kovan_Animation_HierarchyInstance>("Rig");
  instance->Play().Play(Kovan_Hash_NameNoCase("Lift"), kKovanPlayLoop, 0.0f, 0.0f);
  return instance;
}

// A turn about x by `angle` radians.
inline Kovan_Matrix33 Kovan_Test_TurnX(float angle) {
  return Kovan_Test_AxisAngle(angle, {1, 0, 0}).ToMatrix33();
}

// The tolerance applies to each axis by itself, not to the distance. A failure is reported at the
// lines below, not at the caller's.
inline void Kovan_Test_ExpectNear(const Kovan_Vector3& a, const Kovan_Vector3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}
