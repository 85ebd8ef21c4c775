/*
 * Builds whole cutscenes through the engine's setters, from one that exercises many settings to
 * the two of the sample level. Each function creates the cutscene first, because its actors and
 * events are constructed with a pointer to it, then configures an actor and hands it over. Tracks
 * come from two shared helpers, and events go through AddEvent, which gives back a typed pointer
 * for further settings. The fuzz seeds are the same kind of objects passed through the chunk
 * writer.
 */
#include "tools/cutscene/Kovan_CutsceneSamples.h"

#include <utility>

#include "engine/core/Kovan_Hash.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneActor.h"
#include "engine/cutscene/Kovan_CutsceneAttachment.h"
#include "engine/cutscene/Kovan_CutsceneCamera.h"
#include "engine/cutscene/Kovan_CutsceneEvent.h"
#include "engine/cutscene/Kovan_SplineTrack.h"
#include "tools/cutscene/Kovan_CutsceneWriter.h"
#include "tools/sample/Kovan_SampleLevel.h"

namespace {

// Creates an event, sets the common fields and gives it to the cutscene, which owns it from then
// on. The returned pointer is for setting the fields of the particular class. `type` is passed
// apart from the class because several types share one, such as 6, 7 and 11, so the caller must
// pair them correctly.
template <typename Event>
Event* AddEvent(Kovan_Cutscene& cutscene, int32_t type, float time, const char* target = "") {
  auto event = std::make_unique<Event>(type, &cutscene);
  event->SetTime(time);
  event->SetTargetName(target);
  return static_cast<Event*>(cutscene.AddEvent(std::move(event)));
}

// Serialises the cutscene as it stands, so it has to be complete before the call.
Kovan_Bytes Chunks(const Kovan_Cutscene& cutscene) {
  Kovan_ChunkWriter chunks;
  Kovan_CutsceneWriter_Add(chunks, cutscene);
  return chunks.Finish();
}

}  // namespace

std::unique_ptr<Kovan_SplineTrack> Kovan_CutsceneSample_Path(std::vector<Kovan_Vector3> positions,
                                                             std::vector<float> times, uint32_t flags,
                                                             std::vector<float> holds) {
  Kovan_SplineTrackKeys keys;
  keys.m_xName.Assign("track");
  keys.m_axPositions = std::move(positions);
  keys.m_afTimes = std::move(times);
  // Sized from the stored times, since `times` itself has been moved from by now. Every key gets
  // flags of 0 and an identity rotation; the positions are not checked here, so the caller must
  // pass as many as there are times.
  keys.m_auFlags.assign(keys.m_afTimes.size(), 0);
  keys.m_axRotations.assign(keys.m_afTimes.size(), Kovan_Quaternion::Identity());
  keys.m_afHolds = std::move(holds);
  keys.m_uTrackFlags = flags;
  auto track = std::make_unique<Kovan_SplineTrack>();
  track->SetKeys(std::move(keys));
  return track;
}

std::unique_ptr<Kovan_SplineTrack> Kovan_CutsceneSample_Track(std::vector<float> times, float y,
                                                              uint32_t flags, std::vector<float> holds) {
  std::vector<Kovan_Vector3> positions;
  // Has to run before `times` is moved into the call below. Times 0, 2 and 4 with y = 1 give (0,
  // 1, 0), (2, 1, 0) and (4, 1, 0).
  for (float t : times) positions.push_back({t, y, 0.0f});
  return Kovan_CutsceneSample_Path(std::move(positions), std::move(times), flags, std::move(holds));
}

std::unique_ptr<Kovan_Cutscene> Kovan_CutsceneSample_Everything(const char* name) {
  auto cutscene = std::make_unique<Kovan_Cutscene>(name);
  // The reference and the `&c` pointers given to actors and events outlast the return, because
  // moving the unique_ptr leaves the cutscene at the same address.
  Kovan_Cutscene& c = *cutscene;
  c.SetFolder("Docks");
  c.SetSoundtrack("Music\\en\\docks");
  c.SetDuration(12.5f);
  c.SetFlags(0x20Cu);
  c.SetFinishEvent(77);
  c.SetVolume(0.8f);
  c.SetStartOffset(0.5f);
  c.SetReservedWord(0x1234u);
  c.SetMixerPresetHash(Kovan_Hash_NameNoCase("tense"));
  c.SetExtraFlag(true);
  c.SetHeaderWords(1, 2, 3);
  // The pools are filled first because the indices returned by Add are used by the character, its
  // attachments and the animation events below.
  const int32_t hero = c.Pool(kKovanPoolModelNames).Add("Hero");
  c.Pool(kKovanPoolModelPaths).Add("Characters\\Hero\\Hero.kvr");
  const int32_t hat = c.Pool(kKovanPoolModelNames).Add("Hat");
  const int32_t wave = c.Pool(kKovanPoolAnimationNames).Add("Wave");
  c.Pool(kKovanPoolAnimationPaths).Add("Anims\\Wave.kvr");
  const int32_t spin = c.Pool(kKovanPoolAnimationNames).Add("Spin");

  auto camera = std::make_unique<Kovan_CutsceneCamera>(&c);
  camera->SetName("Cam");
  // Names the locator that is added further down, so the two names must be kept equal.
  camera->SetTargetName("Loc");
  camera->SetFileFov(1.1f);
  Kovan_CameraShake shake;
  shake.m_uFlags = 1;
  shake.m_fAmplitude3 = 0.3f;
  camera->SetFileShake(shake);
  camera->SetCameraFlags(7);
  camera->SetFileLimits(20.0f, 10.0f);
  camera->SetPlanes(0.5f, 500.0f);
  // Three keys with two holds, so the hold list is shorter than the key list here.
  camera->AddTrack(Kovan_CutsceneSample_Track({0.0f, 2.0f, 4.0f}, 1.0f, 1u, {0.0f, 0.5f}));
  // The second track starts at 6 s, two seconds after the first one's last key.
  camera->AddTrack(Kovan_CutsceneSample_Track({6.0f, 8.0f}));
  c.AddActor(std::move(camera));

  auto locator = std::make_unique<Kovan_CutsceneActor>(kKovanActorLocator, &c);
  locator->SetName("Loc");
  locator->SetBoundEntity(100001);
  locator->SetFlags(kKovanActorClockFrozen);
  locator->AddTrack(Kovan_CutsceneSample_Track({0.0f, 3.0f}, 2.0f));
  c.AddActor(std::move(locator));

  auto character = std::make_unique<Kovan_CutsceneCharacter>(&c);
  character->SetName("Hero");
  character->SetControlledEntity(100002);
  character->SetModelIndex(0, hero);
  character->SetModelIndex(1, hat);
  character->SetBaseAnimation(wave, 0x40000001u, 0.25f);
  character->SetCharacterFlags(0x5u);
  character->SetTexture(Kovan_Hash_NameNoCase("skin"));
  character->SetIkTemplate(Kovan_Hash_NameNoCase("legs"));
  character->AddTrack(Kovan_CutsceneSample_Track({0.0f, 5.0f}));
  // Stays valid after `character` is moved into the cutscene, as the move passes on ownership and
  // not the object. The attachments are constructed with it as their owner.
  Kovan_CutsceneModelActor* model = character.get();
  // Applies the settings shared by the attachments and passes ownership of `a` to the model. Each
  // attachment is a bare `new` until then, so every one created below must reach this call exactly
  // once.
  auto attach = [model](Kovan_CutsceneAttachment* a, uint32_t tag) {
    a->SetMarker("Hand");
    a->SetSecondName("second");
    a->SetTag(tag);
    a->SetFlags(kKovanAttachActiveAtStart | kKovanAttachApplyOffset);
    // The squares of the first four values add up to 0.36 + 0.64 = 1, as a unit quaternion
    // requires.
    a->SetOffset({0.0f, 0.0f, 0.6f, 0.8f}, {0.1f, 0.2f, 0.3f});
    model->AddAttachment(std::unique_ptr<Kovan_CutsceneAttachment>(a));
  };
  auto* modelAttachment = new Kovan_CutsceneModelAttachment(model);
  modelAttachment->SetModelIndex(0, hat);
  modelAttachment->SetAnimation(spin);
  attach(modelAttachment, 1);
  auto* mesh = new Kovan_CutsceneMeshAttachment(model);
  mesh->SetShape(Kovan_Hash_NameNoCase("lamp"));
  attach(mesh, 2);
  auto* link = new Kovan_CutsceneActorLink(model);
  // Refers by name to the prop added after this character.
  link->SetLinkedName("Crate");
  attach(link, 3);
  auto* entity = new Kovan_CutsceneEntityAttachment(model);
  entity->SetEntity(100003);
  attach(entity, 4);
  auto* corona = new Kovan_CutsceneCoronaAttachment(model);
  // Fields not set here keep the description's defaults.
  Kovan_CutsceneCoronaDesc desc;
  desc.m_afColour[1] = 0.9f;
  desc.m_fSize = 2.0f;
  desc.m_uFlags = 3;
  // The tags 5, 6 and 7 of the corona, effect and sound attachments are the ones the attachment
  // switch events below refer to. Renumbering them means changing those events too.
  corona->SetCorona(desc, 5);
  attach(corona, 5);
  auto* effect = new Kovan_CutsceneEffectAttachment(model);
  effect->SetTemplate(Kovan_Hash_NameNoCase("sparks"));
  attach(effect, 6);
  auto* sound = new Kovan_CutsceneSoundAttachment(model);
  sound->SetSound(Kovan_Hash_NameNoCase("hum"));
  attach(sound, 7);
  auto* composite = new Kovan_CutsceneCompositeAttachment(model);
  const uint32_t elements[3] = {11, 22, 33};
  composite->SetElements(0.75f, elements, 3);
  attach(composite, 8);
  c.AddActor(std::move(character));

  auto prop = std::make_unique<Kovan_CutsceneProp>(&c);
  prop->SetName("Crate");
  prop->SetShape(Kovan_Hash_NameNoCase("crate"));
  prop->SetPropFlags(1);
  prop->AddTrack(Kovan_CutsceneSample_Track({1.0f, 2.0f}));
  c.AddActor(std::move(prop));

  // The events are added in order of time, some sharing 12.0 s, and the last at 12.25 s still
  // falls within the 12.5 s duration. Targets are the actor names set above: "Hero", "Cam" and
  // "Crate".
  auto* play = AddEvent<Kovan_CutsceneEvent_PlayAnimation>(c, 0, 0.5f, "Hero");
  play->SetAnimation(spin, 0x80000002u, 0.3f);
  play->SetRange(0.1f, 0.9f, 0.05f);
  play->SetCondition("Loc", 4);
  play->SetFlags(1);
  play->SetVariant(2);
  play->SetReserved(9);
  AddEvent<Kovan_CutsceneEvent_TimeScale>(c, 1, 1.0f)->SetScale(0.5f);
  AddEvent<Kovan_CutsceneEvent_FieldOfView>(c, 2, 1.5f, "Cam")->SetChange(2.0f, 40.0f);
  auto* layer = AddEvent<Kovan_CutsceneEvent_PlayLayer>(c, 3, 2.0f, "Hero");
  layer->SetAnimation(wave, 1, 0.1f);
  layer->SetLayer(0.5f, 1.5f);
  AddEvent<Kovan_CutsceneEvent_Trigger>(c, 4, 2.5f)->SetTrigger(42);
  AddEvent<Kovan_CutsceneEvent_Loop>(c, 5, 3.0f)->SetLoop(1.0f, 2);
  AddEvent<Kovan_CutsceneEvent_AttachmentSwitch>(c, 6, 3.5f, "Hero")->SetTag(5);
  AddEvent<Kovan_CutsceneEvent_AttachmentSwitch>(c, 7, 4.0f, "Hero")->SetTag(6);
  Kovan_CutsceneBeamDefinition beam;
  beam.m_uTileHash = Kovan_Hash_NameNoCase("beamtile");
  beam.m_afValues[2] = 0.7f;
  beam.m_afMoreValues[15] = 0.25f;
  AddEvent<Kovan_CutsceneEvent_Beam>(c, 9, 4.5f)->SetBeam({1, 2, 3}, {4, 5, 6}, 2.0f, beam);
  AddEvent<Kovan_CutsceneEvent_ScreenFade>(c, 10, 5.0f)->SetFade(0.1f, 0.2f, 0.3f, 0.5f, 1);
  AddEvent<Kovan_CutsceneEvent_AttachmentSwitch>(c, 11, 5.5f, "Hero")->SetTag(7);
  // Type 13 is built from the base event class and has no settings beyond its time.
  AddEvent<Kovan_CutsceneEvent>(c, 13, 6.0f);
  AddEvent<Kovan_CutsceneEvent_ShaderState>(c, 14, 6.5f, "Hero")->SetState(3, 2.0f, 3);
  AddEvent<Kovan_CutsceneEvent_Subtitle>(c, 15, 7.0f)->SetSubtitle(Kovan_Hash_NameNoCase("line1"), 2.0f);
  AddEvent<Kovan_CutsceneEvent_Text>(c, 16, 7.5f)->SetText("note");
  AddEvent<Kovan_CutsceneEvent_CutToCamera>(c, 17, 8.0f, "Cam");
  AddEvent<Kovan_CutsceneEvent_Text>(c, 18, 8.5f, "Cam")->SetText("Crate");
  AddEvent<Kovan_CutsceneEvent_AttachmentSet>(c, 19, 9.0f, "Hero")->SetPairs({{1, 1}, {2, 2}, {3, 3}});
  AddEvent<Kovan_CutsceneEvent_Visibility>(c, 20, 9.5f, "Hero");
  AddEvent<Kovan_CutsceneEvent_Visibility>(c, 21, 10.0f, "Hero");
  // Uses the same shake values as the camera actor above.
  AddEvent<Kovan_CutsceneEvent_CameraShake>(c, 22, 10.5f, "Cam")->SetShake(shake, 0.5f);
  AddEvent<Kovan_CutsceneEvent_ActorOpacity>(c, 23, 11.0f, "Crate")->SetDuration(1.0f);
  AddEvent<Kovan_CutsceneEvent_FreeLookLimits>(c, 24, 11.5f, "Cam")->SetLimits(5.0f, 15.0f, 1.0f);
  AddEvent<Kovan_CutsceneEvent_MenuPage>(c, 25, 12.0f)->SetPage(Kovan_Hash_NameNoCase("page"), 1.0f);
  AddEvent<Kovan_CutsceneEvent_ConsoleVariable>(c, 26, 12.0f)->SetVariable("Render.Shadows.Enable", "0");
  auto* post = AddEvent<Kovan_CutsceneEvent_PostEffect>(c, 27, 12.0f);
  post->SetDuration(3.0f);
  // Words 0 to 3 are left alone. Each later word gets a value of its own, 0x104 for word 4 and
  // 0x105 for word 5, so words that change places can be told apart.
  for (int32_t word = 4; word < kKovanPostEffectWords; ++word)
    post->Block()[word] = 0x100u + static_cast<uint32_t>(word);
  AddEvent<Kovan_CutsceneEvent_MixerPreset>(c, 29, 12.25f)->SetPreset(Kovan_Hash_NameNoCase("calm"));
  return cutscene;
}

std::unique_ptr<Kovan_Cutscene> Kovan_CutsceneSample_Intro() {
  constexpr uint32_t kLetterboxedAndSkippable = 0x204u;
  auto cutscene = std::make_unique<Kovan_Cutscene>("Sample.Intro");
  Kovan_Cutscene& c = *cutscene;
  c.SetSoundtrack("sting");
  // Both tracks below end at this time, so a new duration needs their last keys changed as well.
  c.SetDuration(5.0f);
  c.SetFlags(kLetterboxedAndSkippable);
  // The camera's three keys are 2.5 s apart and each leg moves it by (1.5, 0, 1), so both legs
  // cover the same distance in the same time.
  auto camera = std::make_unique<Kovan_CutsceneCamera>(&c);
  camera->SetName("Cam");
  camera->SetTargetName("Loc");
  // From the hall's front left, at eye height (y grows downwards from the floor at 0),
  // across towards the figure, which the locator holds.
  camera->AddTrack(Kovan_CutsceneSample_Path({{2.0f, -1.7f, 0.5f}, {3.5f, -1.7f, 1.5f}, {5.0f, -1.7f, 2.5f}},
                                             {0.0f, 2.5f, 5.0f}));
  c.AddActor(std::move(camera));
  auto locator = std::make_unique<Kovan_CutsceneActor>(kKovanActorLocator, &c);
  locator->SetName("Loc");
  const Kovan_Vector3 figure{kKovanSampleFigurePosition[0], kKovanSampleFigurePosition[1],
                             kKovanSampleFigurePosition[2]};
  // Two keys at the same place keep the locator still from start to end.
  locator->AddTrack(Kovan_CutsceneSample_Path({figure, figure}, {0.0f, 5.0f}));
  c.AddActor(std::move(locator));
  return cutscene;
}

std::unique_ptr<Kovan_Cutscene> Kovan_CutsceneSample_Placed() {
  // It plays beside the level's own view: the level's first frames stay the player's.
  constexpr uint32_t kAutoplayLetterboxedSkippable = 0x20Cu | kKovanCutsceneNeverTakesCamera;
  auto cutscene = std::make_unique<Kovan_Cutscene>("Sample.Placed");
  Kovan_Cutscene& c = *cutscene;
  // The duration and the last key of both tracks share this constant and change together. The
  // subtitle's times are written out separately and have to be checked against it by hand.
  c.SetDuration(kKovanSamplePlacedSeconds);
  c.SetFlags(kAutoplayLetterboxedSkippable);
  auto camera = std::make_unique<Kovan_CutsceneCamera>(&c);
  camera->SetName("Cam");
  camera->SetTargetName("Loc");
  camera->AddTrack(Kovan_CutsceneSample_Path({{3.0f, -1.7f, 1.0f}, {4.0f, -1.7f, 2.0f}},
                                             {0.0f, kKovanSamplePlacedSeconds}));
  c.AddActor(std::move(camera));
  auto locator = std::make_unique<Kovan_CutsceneActor>(kKovanActorLocator, &c);
  locator->SetName("Loc");
  const Kovan_Vector3 figure{kKovanSampleFigurePosition[0], kKovanSampleFigurePosition[1],
                             kKovanSampleFigurePosition[2]};
  locator->AddTrack(Kovan_CutsceneSample_Path({figure, figure}, {0.0f, kKovanSamplePlacedSeconds}));
  c.AddActor(std::move(locator));
  // Shown from 0.25 s for 1 s, it ends at 1.25 s, a quarter of a second before the cutscene does.
  AddEvent<Kovan_CutsceneEvent_Subtitle>(c, kKovanEventSubtitle, 0.25f)
      ->SetSubtitle(Kovan_Hash_NameNoCase("Sample.Line1"), 1.0f);
  return cutscene;
}

Kovan_SeedFiles Kovan_CutsceneSample_FuzzSeeds() {
  Kovan_SeedFiles seeds;
  // The temporary cutscene lives until the end of this statement, long enough for Chunks to turn
  // it into bytes.
  seeds.push_back({"everything", Chunks(*Kovan_CutsceneSample_Everything())});
  // A local object is enough here, because the seed keeps the bytes and not the cutscene. It is
  // declared before its locator, which is constructed with its address.
  Kovan_Cutscene small("Small");
  small.SetDuration(4.0f);
  auto locator = std::make_unique<Kovan_CutsceneActor>(kKovanActorLocator, &small);
  locator->SetName("Loc");
  // One hold for three keys, a shorter list than in the large sample.
  locator->AddTrack(Kovan_CutsceneSample_Track({0.0f, 2.0f, 4.0f}, 0.0f, 1u, {0.5f}));
  small.AddActor(std::move(locator));
  // A subtitle with a duration of 0, unlike the 2 s one in the large sample.
  AddEvent<Kovan_CutsceneEvent_Subtitle>(small, kKovanEventSubtitle, 1.0f)
      ->SetSubtitle(Kovan_Hash_NameNoCase("a"), 0.0f);
  seeds.push_back({"small", Chunks(small)});
  return seeds;
}
