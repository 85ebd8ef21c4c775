// The five chunk bodies: a cutscene holding every actor, attachment and event type
// written, loaded and written again, the sizes the classes report, the older versions
// the readers accept, and the chunks the loaders refuse.

#include <cmath>
#include <limits>

#include "tests/cutscene/Kovan_CutsceneTestSupport.h"

namespace {

class Kovan_CutsceneFormatTest : public Kovan_CutsceneTest {};

uint32_t Word(const Kovan_Bytes& bytes, size_t offset) {
  uint32_t word = 0;
  std::memcpy(&word, &bytes[offset], 4);
  return word;
}

// Each chunk's (type, size) in order.
std::vector<std::pair<std::string, uint32_t>> ChunkList(const Kovan_Bytes& bytes) {
  std::vector<std::pair<std::string, uint32_t>> chunks;
  for (size_t offset = 0; offset + 8 <= bytes.size() && Word(bytes, offset) != 0; offset += Word(bytes, offset + 4)) {
    chunks.push_back({std::string(reinterpret_cast<const char*>(&bytes[offset]), 4), Word(bytes, offset + 4)});
  }
  return chunks;
}

TEST_F(Kovan_CutsceneFormatTest, EveryTypeRoundTripsByteForByte) {
  std::unique_ptr<Kovan_Cutscene> built = Kovan_CutsceneSample_Everything();
  const Kovan_Bytes first = Kovan_Test_WriteCutscene(*built);
  for (bool answer : Kovan_Test_FeedCutsceneChunks(first)) EXPECT_TRUE(answer);
  Kovan_Cutscene* loaded = Loaded("Everything");
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->Actors().size(), 4u);
  ASSERT_EQ(loaded->Events().size(), 27u);  // 0..29 without 8, 12 and 28
  for (auto& event : loaded->Events()) ASSERT_NE(event, nullptr);
  EXPECT_EQ(Kovan_Test_WriteCutscene(*loaded), first);
  EXPECT_EQ(Kovan_Cutscene_GetLogCount(), 0);

  // The loaded objects carry what was built.
  EXPECT_EQ(loaded->GetStartOffset(), 0.5f);
  EXPECT_TRUE(loaded->GetExtraFlag());
  EXPECT_EQ(loaded->GetHeaderWords()[2], 3u);
  auto& hero = static_cast<Kovan_CutsceneCharacter&>(*loaded->Actors()[2]);
  ASSERT_EQ(hero.Attachments().size(), 8u);
  for (int32_t type = 0; type < kKovanAttachTypeCount; ++type) EXPECT_EQ(hero.GetAttachment(type)->GetType(), type);
  const auto& corona = static_cast<const Kovan_CutsceneCoronaAttachment&>(*hero.GetAttachment(kKovanAttachCorona));
  EXPECT_EQ(corona.GetTextureSlot(), 5);
  EXPECT_EQ(corona.GetCorona().m_iTexture, 1005);  // the slot's handle, the slot kept for writing
  EXPECT_EQ(loaded->Events()[0]->GetConditionActor(), loaded->Actors()[1].get());
}

TEST_F(Kovan_CutsceneFormatTest, WriteSizesAgreeWithTheChunksWritten) {
  std::unique_ptr<Kovan_Cutscene> c = Kovan_CutsceneSample_Everything();
  const Kovan_Bytes bytes = Kovan_Test_WriteCutscene(*c);
  const auto chunks = ChunkList(bytes);
  ASSERT_EQ(chunks.front().first, "CUTS");
  EXPECT_EQ(c->GetWriteSize(), chunks.front().second);
  size_t eventChunk = chunks.size() - c->Events().size();
  for (auto& event : c->Events()) {
    EXPECT_EQ(chunks[eventChunk].first, "CTEV");
    EXPECT_EQ(event->GetWriteSize(), chunks[eventChunk++].second) << "event type " << event->GetType();
  }
  for (auto& actor : c->Actors()) {
    EXPECT_EQ(actor->GetWriteSize(), Kovan_CutsceneWriter_Body(*actor).size());
    for (auto& track : actor->Tracks()) {
      Kovan_CutsceneOut out = Kovan_CutsceneOut::Counting();
      track->Write(out);
      EXPECT_EQ(track->GetWriteSize(), out.Written());
    }
  }
  // The memory form writes the same bytes as the stream form.
  for (auto& event : c->Events()) {
    const Kovan_Bytes streamed = Kovan_CutsceneWriter_Body(*event);
    Kovan_Bytes memory(streamed.size() + 4, 0xAB);
    uint8_t* cursor = memory.data();
    event->WriteToMemory(&cursor);
    EXPECT_EQ(static_cast<size_t>(cursor - memory.data()), streamed.size());
    EXPECT_TRUE(std::equal(streamed.begin(), streamed.end(), memory.begin()));
    EXPECT_EQ(memory.back(), 0xAB);
  }
  Kovan_Bytes memory(c->GetWriteSize());
  uint8_t* cursor = memory.data();
  c->WriteToMemory(&cursor);
  EXPECT_EQ(static_cast<size_t>(cursor - memory.data()) + kKovanCutsHeaderBytes, c->GetWriteSize());
}

TEST_F(Kovan_CutsceneFormatTest, NullAttachmentNamesAreWrittenAsEmptyTextsAndSizingChangesNothing) {
  Kovan_Cutscene c("Names");
  Kovan_CutsceneCharacter hero(&c);
  Kovan_CutsceneActorLink link(&hero);
  const Kovan_Bytes before = Kovan_CutsceneWriter_Body(link);
  EXPECT_EQ(link.GetWriteSize(), before.size());
  EXPECT_EQ(link.GetMarker().Text(), nullptr);  // taking the size left the name alone
  EXPECT_EQ(Kovan_CutsceneWriter_Body(link), before);
  EXPECT_EQ(Word(before, 0), 0u);  // an empty text, not the null word
  EXPECT_EQ(Word(before, 4), 0u);
  EXPECT_EQ(Word(before, before.size() - 4), 0u);
}

TEST_F(Kovan_CutsceneFormatTest, OldCutsBodyHasNoOffsetPresetOrExtraFlag) {
  Kovan_ByteWriter body;
  body.PaddedText("Old").PaddedText("").PaddedText("").F32(3.0f);
  for (int32_t pool = 0; pool < 4; ++pool) body.U32(0).I32(-1);
  body.U32(0x2u).U32(0xFFFF).U32(0).F32(1.0f);
  Kovan_ChunkWriter chunks;
  chunks.Add("CUTS", 4, {0u, 0u, 0u, 0u, 0u, 0u}, body.Bytes());
  EXPECT_EQ(Kovan_Test_FeedCutsceneChunks(chunks), std::vector<bool>{true});
  Kovan_Cutscene* old = Loaded("Old");
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->GetCutsceneType(), 0);
  EXPECT_EQ(old->GetStartOffset(), 0.0f);
  EXPECT_EQ(old->GetMixerPreset(), 0u);
  EXPECT_FALSE(old->GetExtraFlag());
  EXPECT_EQ(old->GetFlags(), 0x2u);
}

// A CUTS body of the newest form with no actors or events.
Kovan_Bytes CutsBody(const char* name, float offset = 0.0f, int32_t highest = -1) {
  Kovan_ByteWriter body;
  body.PaddedText(name).U32(0).U32(0).PaddedText("").PaddedText("").F32(10.0f);
  body.U32(0).I32(highest);
  for (int32_t pool = 1; pool < 4; ++pool) body.U32(0).I32(-1);
  body.U32(0x204u).U32(0xFFFF).U32(0).F32(1.0f).F32(offset).U32(0).U32(0).U32(0);
  return body.Bytes();
}

TEST_F(Kovan_CutsceneFormatTest, OldActorAndTrackBodies) {
  Kovan_ChunkWriter chunks;
  chunks.Add("CUTS", 21, {0u, 2u, 0u, 0u, 0u, 0u}, CutsBody("Versions"));
  // Camera of version 11 in a cutscene without locators: its target is "Camera Target".
  Kovan_ByteWriter camera;
  camera.PaddedText("Cam").U32(999);
  chunks.Add("CTAC", 11, {0u, 0u, 1u}, camera.Bytes());
  // Track of version 7, form 7, no holds although the header's bit 0 asks for them.
  Kovan_ByteWriter track;
  track.U32(7).U32(2).PaddedText("t");
  track.F32(0).F32(0).F32(0).F32(1).F32(0).F32(0);
  track.F32(0).F32(1).U32(0).U32(0).U32(0).U32(0);
  track.F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1);
  chunks.Add("CTTR", 7, {1u, 2u}, track.Bytes());
  // Character of version 20 with five model indexes: the first three are kept.
  Kovan_ByteWriter character;
  character.PaddedText("Hero").U32(999).U32(999).U32(0).U32(0);
  character.U32(5).I32(1).I32(2).I32(3).I32(4).I32(5);
  character.I32(-1).U32(0).F32(0).U32(0).U32(0).U32(0).U32(0);
  chunks.Add("CTAC", 20, {0u, 2u, 0u}, character.Bytes());
  EXPECT_EQ(Kovan_Test_FeedCutsceneChunks(chunks), (std::vector<bool>{true, true, true, true}));
  Kovan_Cutscene* c = Loaded("Versions");
  ASSERT_NE(c, nullptr);
  const auto& cam = static_cast<const Kovan_CutsceneCamera&>(*c->Actors()[0]);
  EXPECT_STREQ(cam.GetTargetName().Text(), "Camera Target");
  ASSERT_NE(cam.Tracks()[0], nullptr);
  EXPECT_TRUE(cam.Tracks()[0]->GetKeys().m_afHolds.empty());
  const auto& hero = static_cast<const Kovan_CutsceneCharacter&>(*c->Actors()[1]);
  EXPECT_EQ(hero.GetModelIndex(0), 1);
  EXPECT_EQ(hero.GetModelIndex(2), 3);
  EXPECT_EQ(hero.GetBaseAnimation(), -1);
  EXPECT_EQ(hero.GetCharacterFlags(), 0u);
}

TEST_F(Kovan_CutsceneFormatTest, EventTypesThatDoNotExistAreRefusedAndLowerTheCount) {
  Kovan_ChunkWriter chunks;
  chunks.Add("CUTS", 21, {0u, 0u, 4u, 0u, 0u, 0u}, CutsBody("Missing"));
  std::unique_ptr<Kovan_Cutscene> donor = std::make_unique<Kovan_Cutscene>("Donor");
  Kovan_CutsceneEvent marker(kKovanEventMarker, donor.get());
  const Kovan_Bytes body = Kovan_CutsceneWriter_Body(marker);
  for (uint32_t type : {8u, 12u, 28u, 13u}) chunks.Add("CTEV", 13, {0u, type, 0u}, body);
  EXPECT_EQ(Kovan_Test_FeedCutsceneChunks(chunks), (std::vector<bool>{true, false, false, false, true}));
  Kovan_Cutscene* c = Loaded("Missing");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetEventCount(), 1);
  EXPECT_EQ(c->Events().size(), 4u);
  EXPECT_NE(c->Events()[0], nullptr);
  EXPECT_EQ(c->Events()[3], nullptr);
}

TEST_F(Kovan_CutsceneFormatTest, ASecondCutsceneOfTheSameNameIsSkippedWithItsChunks) {
  std::unique_ptr<Kovan_Cutscene> built = Kovan_CutsceneSample_Everything("Twice");
  EXPECT_EQ(Kovan_Test_FeedCutsceneChunks(Kovan_Test_WriteCutscene(*built)).front(), true);
  Kovan_Cutscene* first = Loaded("Twice");
  const std::vector<bool> again = Kovan_Test_FeedCutsceneChunks(Kovan_Test_WriteCutscene(*built));
  for (bool answer : again) EXPECT_FALSE(answer);
  EXPECT_EQ(Loaded("Twice"), first);
  EXPECT_EQ(Manager().LoadedCount(), 1);
}

// --- Mended -------------------------------------------------------------------------

TEST_F(Kovan_CutsceneFormatTest, NegativeOrNanStartOffsetsAreTakenAsZero) {
  for (float offset : {-2.0f, std::numeric_limits<float>::quiet_NaN()}) {
    Kovan_Cutscenes_Reset();
    Kovan_Cutscene_ResetLogCount();
    Kovan_ChunkWriter chunks;
    chunks.Add("CUTS", 21, {0u, 0u, 0u, 0u, 0u, 0u}, CutsBody("Offset", offset));
    EXPECT_EQ(Kovan_Test_FeedCutsceneChunks(chunks), std::vector<bool>{true});
    Kovan_Cutscene* c = Loaded("Offset");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetStartOffset(), 0.0f);
    EXPECT_EQ(Kovan_Cutscene_GetLogCount(), 1);
    c->Start();  // would restart itself without end with the offset kept
    EXPECT_TRUE(c->IsPlaying());
    EXPECT_EQ(c->GetTime(), 0.0f);
  }
}

TEST_F(Kovan_CutsceneFormatTest, RefusedChunksAreReportedAndLeaveNothingBehind) {
  Kovan_Cutscene donor("Donor");
  Kovan_CutsceneCharacter hero(&donor);
  Kovan_CutsceneSoundAttachment sound(&hero);
  const Kovan_Bytes attachmentBody = Kovan_CutsceneWriter_Body(sound);
  Kovan_CutsceneActor locator(kKovanActorLocator, &donor);
  const Kovan_Bytes locatorBody = Kovan_CutsceneWriter_Body(locator);
  const Kovan_Bytes heroBody = Kovan_CutsceneWriter_Body(hero);  // no attachment entries

  struct Case {
    const char* m_pcWhat;
    std::vector<std::tuple<const char*, std::vector<uint32_t>, Kovan_Bytes>> m_axChunks;
    std::vector<bool> m_abAnswers;
  };
  Kovan_SplineTrack emptyTrack;
  const Kovan_Bytes track = Kovan_CutsceneWriter_Body(emptyTrack);
  const std::vector<Case> cases = {
      {"a pool index above 65535", {{"CUTS", {0, 0, 0, 0, 0, 0}, CutsBody("Pool", 0.0f, 65536)}}, {false}},
      {"an actor beyond the count",
       {{"CUTS", {0, 1, 0, 0, 0, 0}, CutsBody("Beyond")}, {"CTAC", {0, 1, 0}, locatorBody}, {"CTAC", {0, 1, 0}, locatorBody}},
       {true, true, false}},
      {"a track before any actor", {{"CUTS", {0, 0, 0, 0, 0, 0}, CutsBody("Early")}, {"CTTR", {0, 0}, track}}, {true, false}},
      {"an attachment before any actor",
       {{"CUTS", {0, 0, 0, 0, 0, 0}, CutsBody("Early2")}, {"CTAT", {0, 6}, attachmentBody}},
       {true, false}},
      {"an attachment for an actor with every entry in use",
       {{"CUTS", {0, 1, 0, 0, 0, 0}, CutsBody("Full")}, {"CTAC", {0, 2, 0}, heroBody}, {"CTAT", {0, 6}, attachmentBody}},
       {true, true, false}},
      {"an unknown actor type", {{"CUTS", {0, 1, 0, 0, 0, 0}, CutsBody("Actor9")}, {"CTAC", {0, 9, 0}, locatorBody}}, {true, false}},
      {"an unknown attachment type",
       {{"CUTS", {0, 1, 0, 0, 0, 0}, CutsBody("Attach9")}, {"CTAC", {0, 2, 0}, heroBody}, {"CTAT", {0, 8}, attachmentBody}},
       {true, true, false}},
      {"more actors than the file can hold", {{"CUTS", {0, 100000, 0, 0, 0, 0}, CutsBody("Huge")}}, {false}},
      {"more tracks than the file can hold",
       {{"CUTS", {0, 1, 0, 0, 0, 0}, CutsBody("Tracks")}, {"CTAC", {0, 1, 100000}, locatorBody}},
       {true, false}},
  };
  for (const Case& test : cases) {
    Kovan_Cutscenes_Reset();
    Kovan_Cutscene_ResetLogCount();
    Kovan_ChunkWriter chunks;
    for (const auto& [type, words, body] : test.m_axChunks) chunks.Add(type, 21, words, body);
    EXPECT_EQ(Kovan_Test_FeedCutsceneChunks(chunks), test.m_abAnswers) << test.m_pcWhat;
    EXPECT_GE(Kovan_Cutscene_GetLogCount(), 1) << test.m_pcWhat;
  }
}

TEST_F(Kovan_CutsceneFormatTest, APoolIndexOfMinusOneIsNone) {
  Kovan_Cutscene c("Pools");
  c.Pool(kKovanPoolModelNames).Add("Entry0");
  EXPECT_EQ(c.PoolText(kKovanPoolModelNames, -1), nullptr);
  EXPECT_STREQ(c.PoolText(kKovanPoolModelNames, 0), "Entry0");
  Kovan_CutsceneCharacter hero(&c);
  EXPECT_EQ(hero.GetModelName(), nullptr);
  EXPECT_EQ(Kovan_Cutscene_Services().TextureSlotOfHash(0), -1);
}

TEST_F(Kovan_CutsceneFormatTest, EachPostEffectEventKeepsItsOwnBlock) {
  std::unique_ptr<Kovan_Cutscene> built = std::make_unique<Kovan_Cutscene>("Post");
  for (uint32_t n = 0; n < 2; ++n) {
    auto* post = Kovan_Test_AddEvent<Kovan_CutsceneEvent_PostEffect>(*built, 27, 1.0f + 2.0f * n);
    post->SetDuration(1.0f);
    post->Block()[5] = 10 + n;
    post->Block()[16] = 20 + n;
  }
  Kovan_Test_FeedCutsceneChunks(Kovan_Test_WriteCutscene(*built));
  Kovan_Cutscene* c = Loaded("Post");
  ASSERT_NE(c, nullptr);
  const auto& first = static_cast<const Kovan_CutsceneEvent_PostEffect&>(*c->Events()[0]);
  const auto& second = static_cast<const Kovan_CutsceneEvent_PostEffect&>(*c->Events()[1]);
  EXPECT_EQ(first.Block()[5], 10u);
  EXPECT_EQ(first.Block()[16], 20u);
  EXPECT_EQ(second.Block()[5], 11u);
  EXPECT_EQ(second.Block()[16], 21u);
}

}  // namespace

namespace {

TEST_F(Kovan_CutsceneFormatTest, AModelNameTooLongForItsPathIsNotLoaded) {
  Kovan_Cutscene c("Long");
  const std::string name(250, 'm');
  Kovan_CutsceneCharacter hero(&c);
  hero.SetModelIndex(0, c.Pool(kKovanPoolModelNames).Add(name.c_str()));
  Kovan_Cutscene_ResetLogCount();
  EXPECT_TRUE(hero.LoadResources());  // no base animation to fail on
  EXPECT_EQ(Kovan_Cutscene_GetLogCount(), 1);  // the path did not fit, nothing was opened
}

}  // namespace
