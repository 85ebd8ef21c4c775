// Image and movie elements: texture names and tiles, the records read from menu files,
// and the movie cache that movie elements share (references, requests, the four-frame
// rule, failed entries, one open movie at a time).

#include "engine/gui/Kovan_GUIMenuImage.h"
#include "engine/gui/Kovan_GUIMenuMovieCache.h"
#include "engine/gui/movie/Kovan_Movie.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/render/Kovan_TextureTile.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/gui/Kovan_GuiTestSupport.h"
#include "tools/gui/Kovan_GuiSampleMenus.h"
#include "tools/movie/Kovan_MovieWriter.h"

namespace {

// Tests hold raw element pointers, while the fixture's list owns the elements and `Step` stands in
// for the menu frame. An element made by `Movie` holds a reference to a shared cache entry, asks
// for its movie in its own update, and has that request answered when the menu update runs the
// cache. Releasing the element gives the reference back.
class Kovan_GuiImageTest : public Kovan_GuiTest {
 protected:
  // A device that fails to start ends `SetUp` at the assertion, and the test body is then skipped.
  void SetUp() override {
    Kovan_GuiTest::SetUp();
    ASSERT_TRUE(Kovan_Test_StartDevice(64, 48));
    Kovan_Texture_Init();
    Kovan_TextureTile_Init();
    // Quiet reports are still counted, which the test of the missing movie relies on.
    Kovan_Movie_SetReportsQuiet(true);
    // Both files hold the same sample, so only their names set them apart. Elements name them
    // without the folder and extension: "Tes" is FMV/Tes.
    WriteFile("FMV/Tes", Kovan_MovieWriter_Write(Kovan_MovieWriter_Sample(8, 8, 40, 8, false)));
    WriteFile("FMV/Other", Kovan_MovieWriter_Write(Kovan_MovieWriter_Sample(8, 8, 40, 8, false)));
  }
  void TearDown() override {
    // Elements go first, because destroying one releases its cache entry and the cache must still
    // be there to take it. The cache is then emptied before the movie lists are reset, and the
    // modules stop in the reverse order of their start.
    m_axElements.clear();
    Kovan_GUIMenu_MovieCache_Clear();
    Kovan_Movie_Reset();
    Kovan_Movie_SetReportsQuiet(false);
    Kovan_TextureTile_Shutdown();
    Kovan_Texture_Shutdown();
    Kovan_Test_StopDevice();
    Kovan_GuiTest::TearDown();
  }
  // The texture slot is set before the movie, because the cache entry is chosen by both: with slot
  // -1 the element gets no entry and its id stays -1. The pointer returned survives later
  // additions, since the list moves only the owning pointers, and it is good until `Destroy` or
  // `TearDown`.
  Kovan_GUIMenu_Element_FMV* Movie(const std::string& name, int32_t slot) {
    auto element = std::make_unique<Kovan_GUIMenu_Element_FMV>();
    element->SetTexture(slot);
    element->SetMovie(name, 0, false, true);
    m_axElements.push_back(std::move(element));
    return m_axElements.back().get();
  }
  // The pointer dangles afterwards, so a test that still needs the movie id must read it first.
  void Destroy(Kovan_GUIMenu_Element_FMV* element) {
    std::erase_if(m_axElements, [element](const auto& owned) { return owned.get() == element; });
  }
  // One menu frame: the elements' updates, then the cache's; `drawn` elements are drawn.
  void Step(std::initializer_list<Kovan_GUIMenu_Element_FMV*> drawn = {}) {
    // Every element updates, drawn or not, and does so before the cache, so a request made or
    // withdrawn here takes effect in the same step. Leaving an element out of `drawn` gives one
    // that is shown but not drawn.
    for (const auto& element : m_axElements) element->Update(0.1f);
    Kovan_GUIMenu_Update();
    for (Kovan_GUIMenu_Element_FMV* element : drawn) element->DrawElement(0x2, {0.0f, 0.0f, 8.0f, 8.0f});
  }
  std::vector<std::unique_ptr<Kovan_GUIMenu_Element_FMV>> m_axElements;
};

}  // namespace

TEST_F(Kovan_GuiImageTest, TexturesAreNamedUnderTheGuiFolderUnlessPlainAndTilesMirror) {
  Kovan_GUIMenu_Element_Image image;
  image.SetTextureByName("Menu\\Back.tga", false);
  ASSERT_GE(image.GetTexture(), 0);
  EXPECT_STREQ(Kovan_Texture_GetName(image.GetTexture())->TextOrEmpty(), "\\GUI\\Menu\\Back.tga");
  EXPECT_EQ(image.GetTextureNameHash(), Kovan_Hash_NameNoExtension("\\GUI\\Menu\\Back"));
  // Masked, so that further flags on the texture do not fail the test.
  EXPECT_EQ(Kovan_Texture_GetFlags(image.GetTexture()) & kKovanImageTextureFlags, kKovanImageTextureFlags);
  Kovan_GUIMenu_Element_Image plain;
  plain.SetTextureByName("Menu\\Back.tga", true);
  EXPECT_STREQ(Kovan_Texture_GetName(plain.GetTexture())->TextOrEmpty(), "Menu\\Back.tga");
  Kovan_GUIMenu_Element_Image same;
  // Already carries the folder, so it is passed as plain; a second "\GUI\" would name another
  // texture. The name hash leaves the extension out, so .dds finds the slot made for .tga.
  same.SetTextureByName("\\GUI\\Menu\\Back.dds", true);
  EXPECT_EQ(same.GetTexture(), image.GetTexture()) << "one texture, whatever its extension";

  Kovan_TextureTile tile;
  tile.m_iSlot = 12;
  tile.m_fStartU = 0.25f, tile.m_fStartV = 0.0f, tile.m_fEndU = 0.5f, tile.m_fEndV = 1.0f;
  Kovan_TextureTile_AddWithHash(Kovan_Hash_NameNoCase("Arrow"), tile);
  struct Case {
    uint32_t m_uFlags;
    float m_afCoords[4];
  };
  // Mirroring swaps the start and end of one axis: u 0.25 to 0.5 becomes 0.5 to 0.25 while v stays
  // 0 to 1. Keeping its own coordinates leaves the element at 0 to 1, yet it still takes slot 12
  // from the tile.
  const Case cases[] = {{0, {0.25f, 0.0f, 0.5f, 1.0f}},
                        {kKovanImageMirrorTileU, {0.5f, 0.0f, 0.25f, 1.0f}},
                        {kKovanImageMirrorTileV, {0.25f, 1.0f, 0.5f, 0.0f}},
                        {kKovanImageKeepOwnTexCoords, {0.0f, 0.0f, 1.0f, 1.0f}}};
  for (const Case& c : cases) {
    Kovan_GUIMenu_Element_Image tiled;
    tiled.SetFlags(c.m_uFlags, true);
    tiled.ApplyTile(Kovan_Hash_NameNoCase("Arrow"));
    EXPECT_EQ(tiled.GetTexture(), 12) << c.m_uFlags;
    float coords[4];
    tiled.GetTexCoord(0, &coords[0], &coords[1]);
    tiled.GetTexCoord(1, &coords[2], &coords[3]);
    // Exact comparison is fine here, as 0.25, 0.5 and 1 have exact binary forms.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(coords[i], c.m_afCoords[i]) << c.m_uFlags << " " << i;
  }
  Kovan_GUIMenu_Element_Image missing;
  missing.ApplyTile(Kovan_Hash_NameNoCase("NoSuchTile"));
  EXPECT_EQ(missing.GetTexture(), -1);
}

TEST_F(Kovan_GuiImageTest, ImageAndMovieRecordsReadAtEveryVersion) {
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Media");
  for (uint32_t version = 0; version <= 3; ++version) {
    Kovan_GuiObjectDesc image = Kovan_Test_TextDesc("Image" + std::to_string(version), u"");
    image.m_uType = kKovanGuiTypeImage;
    image.m_uRecordVersion = version;
    image.m_sTexture = "Menu\\Back.tga";
    // Index 2 is the u of the second corner, read back below through `GetTexCoord(1)`.
    image.m_afTexCoords[2] = 0.5f;
    image.m_fRotation = 0.75f;
    page.m_axChildren.push_back(image);
  }
  Kovan_GuiObjectDesc movie = Kovan_Test_TextDesc("Film", u"");
  movie.m_uType = kKovanGuiTypeMovie;
  movie.m_uRecordVersion = 0;
  movie.m_sTexture = "Movies\\Screen.tga";
  movie.m_sMovie = "Tes";
  movie.m_uSoundTrack = 2;
  movie.m_bLooping = true;
  page.m_axChildren.push_back(movie);
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, page);
  ASSERT_TRUE(Load(chunks));
  Kovan_GUIMenu_MenuPage* loaded = Kovan_GUIMenu_FindPage(Id("Media"));
  ASSERT_NE(loaded, nullptr);
  for (uint32_t version = 0; version <= 3; ++version) {
    auto* image = static_cast<Kovan_GUIMenu_Element_Image*>(
        loaded->FindChild(Id(("Image" + std::to_string(version)).c_str())));
    ASSERT_NE(image, nullptr) << version;
    EXPECT_EQ(image->GetType(), kKovanGuiTypeImage);
    EXPECT_STREQ(Kovan_Texture_GetName(image->GetTexture())->TextOrEmpty(), "Menu\\Back.tga")
        << "records are plain";
    float u = 0.0f, v = 0.0f;
    image->GetTexCoord(1, &u, &v);
    EXPECT_EQ(u, 0.5f);
  }
  auto* film = static_cast<Kovan_GUIMenu_Element_FMV*>(loaded->FindChild(Id("Film")));
  ASSERT_NE(film, nullptr);
  // The movie can have a cache entry only if its texture got a slot, so both are checked.
  EXPECT_GE(film->GetTexture(), 0);
  EXPECT_GE(film->GetMovieId(), 0);
  EXPECT_EQ(Kovan_GUIMenu_MovieCache_GetEntryCount(), 1);
  Kovan_GUIMenu_DestroyAllPages();
  EXPECT_EQ(Kovan_GUIMenu_MovieCache_GetEntryCount(), 0) << "the page took its element's entry with it";
}

// Names match without regard to case, so "Tes" and "tes" on slot 5 share one entry with two
// references. Slot 6 makes a second entry and slot -1 none, which gives the count of 2.
TEST_F(Kovan_GuiImageTest, MovieElementsShareEntriesByNameSlotAndSettings) {
  Kovan_GUIMenu_Element_FMV* first = Movie("Tes", 5);
  Kovan_GUIMenu_Element_FMV* second = Movie("tes", 5);
  Kovan_GUIMenu_Element_FMV* elsewhere = Movie("Tes", 6);
  Kovan_GUIMenu_Element_FMV* noTexture = Movie("Tes", -1);
  EXPECT_EQ(first->GetMovieId(), second->GetMovieId());
  EXPECT_EQ(Kovan_GUIMenu_MovieCache_GetReferences(first->GetMovieId()), 2);
  EXPECT_NE(elsewhere->GetMovieId(), first->GetMovieId());
  EXPECT_EQ(noTexture->GetMovieId(), -1);
  EXPECT_EQ(Kovan_GUIMenu_MovieCache_GetEntryCount(), 2);
  const int32_t shared = first->GetMovieId();
  Destroy(first);
  EXPECT_EQ(Kovan_GUIMenu_MovieCache_GetReferences(shared), 1);
  Destroy(second);
  // The id of a dropped entry may still be asked about and answers 0 references. The entry left
  // over is the one on slot 6.
  EXPECT_EQ(Kovan_GUIMenu_MovieCache_GetReferences(shared), 0);
  EXPECT_EQ(Kovan_GUIMenu_MovieCache_GetEntryCount(), 1);
}

TEST_F(Kovan_GuiImageTest, AMovieIsOpenWhileItsElementIsShownAndDrawn) {
  Kovan_GUIMenu_Element_FMV* film = Movie("Tes", 5);
  Step({film});
  EXPECT_TRUE(film->IsOpen());
  Kovan_Movie* movie = Kovan_GUIMenu_MovieCache_GetMovie(film->GetMovieId());
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(movie->m_uState, kKovanMoviePlaying);
  EXPECT_EQ(Kovan_GUIMenu_MovieCache_GetOpenCount(), 1);
  // Hidden: the request goes back in the same update.
  film->SetHidden(true);
  Step();
  EXPECT_FALSE(film->IsOpen());
  EXPECT_EQ(Kovan_GUIMenu_MovieCache_GetMovie(film->GetMovieId()), nullptr);
  EXPECT_EQ(Kovan_GUIMenu_MovieCache_GetOpenCount(), 0);
  film->SetHidden(false);
  Step({film});
  EXPECT_TRUE(film->IsOpen());
  // Shown but no longer drawn: the cache closes it after four frames.
  const int32_t id = film->GetMovieId();
  // The menu update does not run here, so the frame counter is moved on by hand. Four cache
  // updates leave the movie playing; the two after them close it.
  for (int frame = 0; frame < 4; ++frame) {
    Kovan_GUIMenu_MovieCache_Update();  // no element update, no draw
    ++Kovan_GUIMenu_GetClock().m_uFrame;
  }
  EXPECT_TRUE(Kovan_GUIMenu_MovieCache_IsPlaying(id));  // asking would touch it
  Kovan_GUIMenu_MovieCache_Update();
  ++Kovan_GUIMenu_GetClock().m_uFrame;
  Kovan_GUIMenu_MovieCache_Update();
  EXPECT_FALSE(Kovan_GUIMenu_MovieCache_IsPlaying(id));
  EXPECT_EQ(Kovan_GUIMenu_MovieCache_GetOpenCount(), 0);
  // The movie lists' reset destroys every movie: the cache forgets its own and opens it
  // again for the element that still shows it.
  Step({film});
  Step({film});
  // The id is the one read before the movie closed: the element keeps its entry through closing
  // and reopening.
  ASSERT_TRUE(Kovan_GUIMenu_MovieCache_IsPlaying(id));
  Kovan_Movie_Reset();
  EXPECT_EQ(Kovan_GUIMenu_MovieCache_GetOpenCount(), 0);
  EXPECT_EQ(Kovan_GUIMenu_MovieCache_GetMovie(id), nullptr);
  Step({film});
  Step({film});
  EXPECT_TRUE(Kovan_GUIMenu_MovieCache_IsPlaying(id));
}

TEST_F(Kovan_GuiImageTest, OneMovieOpensAtATimeAndAFailedOneNeverTriesAgain) {
  Kovan_GUIMenu_Element_FMV* first = Movie("Tes", 5);
  Kovan_GUIMenu_Element_FMV* second = Movie("Other", 6);
  Step({first, second});
  EXPECT_TRUE(first->IsOpen());
  EXPECT_FALSE(second->IsOpen()) << "one movie open at a time";
  first->SetHidden(true);
  // One step is enough for the change: the first element withdraws its request in its update, and
  // the cache closes that movie and opens the waiting one.
  Step({second});
  EXPECT_TRUE(second->IsOpen()) << "opened once the first closed";

  // The open movie has to go first, or the missing one would merely wait its turn and never be
  // tried.
  second->SetHidden(true);
  Step();
  Kovan_GUIMenu_Element_FMV* missing = Movie("Missing", 7);
  // Taken as a baseline, so that reports made earlier do not matter. Six steps ask for the missing
  // movie, and the count may rise by only one.
  const int32_t reports = Kovan_Movie_GetReportCount();
  Step({missing});
  EXPECT_FALSE(missing->IsOpen());
  EXPECT_EQ(Kovan_GUIMenu_MovieCache_GetOpenCount(), 0);
  for (int i = 0; i < 5; ++i) Step({missing});
  EXPECT_EQ(Kovan_Movie_GetReportCount(), reports + 1) << "opened once, never again";
  // The failed attempt leaves no movie behind, and the two earlier ones are closed.
  EXPECT_EQ(Kovan_Movie_GetLiveCount(), 0);
}

TEST_F(Kovan_GuiImageTest, EveryVersionOfTheNewRecordsReadsBackWithoutAComplaint) {
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, Kovan_GuiSample_EveryVersionPage());
  ASSERT_TRUE(Load(chunks));
  const Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(Id("FE_EveryVersion"));
  ASSERT_NE(page, nullptr);
  // Comparing with an empty list prints the logged lines when the check fails. The look-ups below
  // are needed as well, since a child could be absent without anything in the log.
  EXPECT_EQ(Kovan_Test_Gui().log, std::vector<std::string>{});
  for (const char* name : {"Showcase_Pages_v0", "Showcase_Pages_v13", "Showcase_Numeric_v0", "Showcase_Name_v4",
                           "Showcase_Slider_v3", "Showcase_Progress_v1", "Showcase_Movie_v0", "Showcase_Frame_v2",
                           "Showcase_Model_v0", "Showcase_Model_v5"})
    EXPECT_NE(page->FindChild(Id(name)), nullptr) << name;
}
