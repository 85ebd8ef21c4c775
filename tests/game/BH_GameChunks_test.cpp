// The game's level chunks, read through the dispatcher's hook: each chunk of the table
// below leaves the state it names, and a chunk of an unknown tag is left untouched.
#include "game/objects/BH_GameChunks.h"

#include <functional>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "engine/core/stream/Kovan_FileOutputStream.h"
#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"
#include "tools/chunks/Kovan_GameChunkWriter.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

// A row of the table: m_fnWrite puts chunks into an empty writer, and m_fnCheck looks at the
// game's state once they have been read back.
struct ChunkCase {
  const char* m_pszName;
  std::function<void(Kovan_ChunkWriter&)> m_fnWrite;
  std::function<void(const BH_GameChunkState&)> m_fnCheck;
};

// Reads every chunk of the written stream through the game's hook; each must be known
// (a cut one leaves the stream in error, as the dispatcher reports it).
void ReadThroughHook(const Kovan_ChunkWriter& chunks) {
  // The stream reads from these bytes, so they have to stay alive until the loop is done.
  const Kovan_Bytes bytes = chunks.Finish();
  Kovan_BufferStream in(bytes.data(), bytes.size());
  Kovan_ChunkHeader header;
  while (in.ReadChunkType(header.m_auWords)) {
    // True means that the tag is known, not that its contents were taken. Chunks of a refused
    // version, or with an impossible count, are expected to answer true as well and to leave the
    // state as it was.
    EXPECT_TRUE(BH_Hooks_ReadGameChunk(header, in));
    // A false return means the stream is in error, so reading stops here and the case's check sees
    // what the cut chunk left behind.
    if (!in.EndChunkRead()) break;
  }
}

// Each case starts from an empty state and leaves none behind, whatever order they run in.
class GameChunkTable : public BH_ObjectsTest, public ::testing::WithParamInterface<ChunkCase> {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    BH_GameChunks_Reset();
  }
  void TearDown() override {
    BH_GameChunks_Reset();
    BH_ObjectsTest::TearDown();
  }
};

TEST_P(GameChunkTable, LeavesWhatItsChunkHolds) {
  Kovan_ChunkWriter chunks;
  GetParam().m_fnWrite(chunks);
  ReadThroughHook(chunks);
  GetParam().m_fnCheck(BH_GameChunks_State());
}

using Effects = std::vector<Kovan_SurfaceEffectDesc>;

// The last lambda turns the case's name into the test's name. GoogleTest accepts only letters,
// digits and underscores there and wants the names to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Chunks, GameChunkTable,
    ::testing::Values(
        ChunkCase{"AlliancesKeepThreeOfFive",
                  [](Kovan_ChunkWriter& c) { Kovan_AllianceChunk_Add(c, 1, {0x10001, 2, 3, 4, 5}); },
                  [](const BH_GameChunkState& s) {
                    // The first value written, 0x10001, does not fit in 16 bits and comes back as
                    // its low part, 1. The fourth and fifth values have no place in the state.
                    EXPECT_EQ(s.m_aiAlliances[0], 1);
                    EXPECT_EQ(s.m_aiAlliances[1], 2);
                    EXPECT_EQ(s.m_aiAlliances[2], 3);
                  }},
        ChunkCase{"AlliancesOfAnotherVersionReadNothing",
                  [](Kovan_ChunkWriter& c) { Kovan_AllianceChunk_Add(c, 2, {7, 7, 7}); },
                  [](const BH_GameChunkState& s) { EXPECT_EQ(s.m_aiAlliances[0], 0); }},
        ChunkCase{"SurfaceEffectsTwoFillTheImpactTable",
                  [](Kovan_ChunkWriter& c) { Kovan_SurfaceEffectChunk_Add(c, 2, Effects{{1, 2, 3}}, {}); },
                  [](const BH_GameChunkState& s) {
                    // A row is first surface, second surface, effect, so {1, 2, 3} answers 3 for
                    // the pair 1 and 2.
                    EXPECT_EQ(BH_SurfaceEffects_Find(1, 2), 3u);
                    EXPECT_TRUE(s.m_xContactEffects.empty());
                  }},
        ChunkCase{"SurfaceEffectsThreeFillBoth",
                  [](Kovan_ChunkWriter& c) { Kovan_SurfaceEffectChunk_Add(c, 3, Effects{{1, 2, 3}}, Effects{{4, 5, 6}}); },
                  [](const BH_GameChunkState& s) {
                    EXPECT_EQ(s.m_xImpactEffects.size(), 1u);
                    // Version 3 carries a second list, which goes into the contact table and not
                    // into the impact table. A missing pair makes at() throw, which fails the test
                    // too.
                    EXPECT_EQ(s.m_xContactEffects.at({4, 5}), 6u);
                  }},
        ChunkCase{"SurfaceEffectsFourFillNeither",
                  [](Kovan_ChunkWriter& c) { Kovan_SurfaceEffectChunk_Add(c, 4, Effects{{1, 2, 3}}, Effects{{4, 5, 6}}); },
                  [](const BH_GameChunkState& s) { EXPECT_TRUE(s.m_xImpactEffects.empty() && s.m_xContactEffects.empty()); }},
        ChunkCase{"ASurfaceCountBeyondTheChunkIsRefused",
                  [](Kovan_ChunkWriter& c) {
                    Kovan_ByteWriter body;
                    // The count claims a million rows of 12 bytes, but a single row follows. The
                    // reader has to hold the count against the chunk's size before it takes rows,
                    // and the one row that is there must not be kept either.
                    body.I32(1000000).U32(1).U32(2).U32(3);
                    c.Add("suef", 2, {0u}, body.Bytes());
                  },
                  [](const BH_GameChunkState& s) { EXPECT_TRUE(s.m_xImpactEffects.empty()); }},
        ChunkCase{"WeatherFogColourInThirds",
                  [](Kovan_ChunkWriter& c) {
                    Kovan_WeatherDesc weather;
                    // The bytes below the top one are red, green and blue: FF gives 1.0, 80 gives
                    // 128/255, about 0.502, and 00 gives 0.
                    weather.m_uFogColour = 0x00FF8000;
                    weather.m_fFogB = 3.0f;
                    Kovan_WeatherChunk_Add(c, weather);
                  },
                  [](const BH_GameChunkState& s) {
                    EXPECT_FLOAT_EQ(s.m_xWeather.m_afFogColour[0], 1.0f);
                    EXPECT_FLOAT_EQ(s.m_xWeather.m_afFogColour[1], 128.0f / 255.0f);
                    EXPECT_FLOAT_EQ(s.m_xWeather.m_afFogColour[2], 0.0f);
                    // The 3.0 written is stored as a third of itself.
                    EXPECT_FLOAT_EQ(s.m_xWeather.m_fFogB, 1.0f);
                    EXPECT_TRUE(s.m_xWeather.m_bFogOn);
                  }},
        ChunkCase{"AWeatherChunkCutBeforeItsTexturesChangesNothing",
                  [](Kovan_ChunkWriter& c) {
                    Kovan_ByteWriter body;
                    // These are 41 bytes, one byte and ten words of four, and the chunk ends where
                    // the textures should follow. The leading 1 would switch the weather on, so
                    // the check shows that values read before the cut do not reach the state.
                    body.U8(1).F32(0).F32(0).F32(0).F32(0).U32(0).F32(0).F32(0).U32(0).F32(0).F32(0);
                    c.Add("wthr", 0, {0u}, body.Bytes());
                  },
                  [](const BH_GameChunkState& s) { EXPECT_FALSE(s.m_xWeather.m_bWeatherOn); }},
        ChunkCase{"MapRoomTenIsReadAndDropped",
                  [](Kovan_ChunkWriter& c) {
                    // The number after the two texts is the room's slot. Slot 10 is not kept, but
                    // its texts still have to be read to their end, or the room after it would be
                    // read from the wrong place.
                    Kovan_MapRoomChunk_Add(c, 1,
                                           {Kovan_MapRoomDesc{{1, 2, 3}, "", "", 0, 5},
                                            Kovan_MapRoomDesc{{0, 0, 0}, std::string(40, 'r'), "b", 10, 0},
                                            Kovan_MapRoomDesc{{0, 0, 0}, std::string(40, 'n'), "c", 2, 0}});
                  },
                  [](const BH_GameChunkState& s) {
                    EXPECT_TRUE(s.m_abRoomUsed[0] && s.m_abRoomUsed[2]);
                    EXPECT_EQ(s.m_axRooms[0].m_sName, "");  // the text read, not a default name
                    EXPECT_EQ(s.m_axRooms[0].m_uValue, 5u);
                    // Of the 40 letters written, 30 are kept.
                    EXPECT_EQ(s.m_axRooms[2].m_sName, std::string(30, 'n'));
                    EXPECT_EQ(s.m_axRooms[2].m_sSecondText, "c");  // the room after the dropped one
                  }},
        ChunkCase{"WaypointDataIsKeptAsBytes",
                  [](Kovan_ChunkWriter& c) { Kovan_WaypointChunk_Add(c, 2, {1, 2, 3, 4}); },
                  [](const BH_GameChunkState& s) {
                    // The bytes come back just as they were written, without the version. Parsing
                    // them is left to the AI's level start.
                    EXPECT_EQ(s.m_auWaypointData, (std::vector<uint8_t>{1, 2, 3, 4}));
                  }}),
    [](const auto& info) { return info.param.m_pszName; });

TEST_F(BH_ObjectsTest, AnUnknownTagIsLeftWhereItStands) {
  Kovan_ChunkWriter chunks;
  chunks.Add("none", 1, {0u}, {1, 2, 3, 4});
  const Kovan_Bytes bytes = chunks.Finish();
  Kovan_BufferStream in(bytes.data(), bytes.size());
  Kovan_ChunkHeader header;
  ASSERT_TRUE(in.ReadChunkType(header.m_auWords));
  // The header has been read by now, so this is the first byte of the contents. The hook must
  // answer false with the stream still here, so that another reader can take the chunk from its
  // beginning.
  const int64_t at = in.Tell();
  EXPECT_FALSE(BH_Hooks_ReadGameChunk(header, in));
  EXPECT_EQ(in.Tell(), at);
}

// The hook in the dispatcher asks the game first and then the hook that was there.
bool g_bPreviousAsked = false;
// Answers false, as a hook does for a chunk it does not know, and leaves a mark that it was asked.
bool PreviousHook(Kovan_ChunkHeader&, Kovan_Stream&) {
  g_bPreviousAsked = true;
  return false;
}

TEST(BH_GameChunkHook, ChainsToTheHookBeforeItAndPutsItBackWhenRemoved) {
  Kovan_Resource_SetChunkHook(PreviousHook);
  BH_GameChunks_Install();
  EXPECT_NE(Kovan_Resource_GetChunkHook(), PreviousHook);
  Kovan_ChunkHeader header;
  // The game does not know this tag, so its hook has to pass the chunk on to the one installed
  // before it.
  header.m_auWords[0] = Kovan_MakeChunkType("none");
  // The stream is needed just as an argument. The header's own 16 bytes serve for it, since
  // neither hook reads from it for this tag.
  Kovan_BufferStream in(header.m_auWords, 16);
  g_bPreviousAsked = false;
  Kovan_Resource_GetChunkHook()(header, in);
  EXPECT_TRUE(g_bPreviousAsked);
  BH_GameChunks_Remove();
  EXPECT_EQ(Kovan_Resource_GetChunkHook(), PreviousHook);
  // The hook belongs to the whole process, so none is left for later tests.
  Kovan_Resource_SetChunkHook(nullptr);
}

// The weather the game writes into a snapshot is the record its reader takes: every value
// of a level's chunk, its volumes and their words come back over changed settings, and the
// textures stay the ones the level gave.
TEST_F(BH_ObjectsTest, TheWeatherTheGameWritesIsReadBackAsTheLevelHadIt) {
  BH_GameChunks_Reset();
  Kovan_WeatherDesc level;
  level.m_bWeatherOn = true;
  level.m_afVector[1] = -9.5f;
  // The six values run from 0.25 to 1.5 and the words below from 0x100 to 0x103. As no two are
  // alike, a wrong order would show.
  for (int i = 0; i < 6; ++i) level.m_afValues[i] = 0.25f * static_cast<float>(i + 1);
  for (uint32_t i = 0; i < 4; ++i) level.m_auWords[i] = 0x100u + i;
  level.m_asTextures[2] = "Rain";
  level.m_bSecondSwitch = true;
  Kovan_ShapeDesc sphere;
  sphere.m_uKind = 2;
  level.m_xVolumes = Kovan_ShapeList_Write({Kovan_ShapeDesc{}, sphere}, 1, false);
  // One entry for each of the two volumes. The second is empty, so a volume without words has to
  // survive the trip too.
  level.m_axVolumeWords = {{7, 8}, {}};
  level.m_uFogColour = 0x00336699;
  Kovan_ChunkWriter chunks;
  Kovan_WeatherChunk_Add(chunks, level);
  ReadThroughHook(chunks);
  // This must be a copy, because the state it comes from is overwritten below and then compared
  // with it.
  const BH_WeatherSettings read = BH_GameChunks_State().m_xWeather;
  ASSERT_EQ(read.m_uVolumeCount, 2u);

  Kovan_FixedMemoryBuffer buffer(4096);
  Kovan_FileOutputStream out(&buffer);
  ASSERT_TRUE(BH_WeatherChunk_Write(out));
  BH_WeatherSettings& changed = BH_GameChunks_State().m_xWeather;
  // With the settings back at their defaults, whatever matches the level's values afterwards has
  // come from the written record.
  changed = BH_WeatherSettings{};
  changed.m_auTextures[2] = read.m_auTextures[2];  // what the level file left
  const uint8_t* data = buffer.GetData() + 8;      // after the buffer's header
  // The length leaves out the same 8 bytes of header that the start has skipped.
  Kovan_BufferStream in(data, buffer.GetWritePosition() - 8);
  Kovan_ChunkHeader header;
  ASSERT_TRUE(in.ReadChunkType(header.m_auWords));
  ASSERT_TRUE(BH_Hooks_ReadGameChunk(header, in));
  EXPECT_TRUE(in.EndChunkRead()) << "the reader took the whole chunk";
  const BH_WeatherSettings& back = BH_GameChunks_State().m_xWeather;
  EXPECT_EQ(back.m_bWeatherOn, read.m_bWeatherOn);
  EXPECT_EQ(back.m_xVector.y, -9.5f);
  // The arrays are compared as vectors because EXPECT_EQ on two plain arrays would compare their
  // addresses.
  EXPECT_EQ(std::vector<float>(back.m_afValues, back.m_afValues + 6),
            std::vector<float>(read.m_afValues, read.m_afValues + 6));
  EXPECT_EQ(std::vector<uint32_t>(back.m_auWords, back.m_auWords + 4),
            std::vector<uint32_t>(read.m_auWords, read.m_auWords + 4));
  EXPECT_EQ(std::vector<uint32_t>(back.m_auTextures, back.m_auTextures + 4),
            std::vector<uint32_t>(read.m_auTextures, read.m_auTextures + 4));
  EXPECT_TRUE(back.m_bSecondSwitch);
  EXPECT_EQ(back.m_uVolumeCount, 2u);
  EXPECT_EQ(back.m_axVolumeWords, read.m_axVolumeWords);
  EXPECT_EQ(back.m_bFogOn, read.m_bFogOn);
  EXPECT_EQ(back.m_fFogEnd, read.m_fFogEnd);
  EXPECT_EQ(std::vector<float>(back.m_afFogColour, back.m_afFogColour + 3),
            std::vector<float>(read.m_afFogColour, read.m_afFogColour + 3));
  // This test runs on the base fixture, without the resets of GameChunkTable, so it clears the
  // chunk state itself at both ends.
  BH_GameChunks_Reset();
}

}  // namespace
