// Videos and their screens: the records at every version, the guid sets kept in step when
// either side goes, the messages the video passes to its client, and the client's movie
// against a movie player the test plays (states, texture, seek, displays).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world/types/Kovan_VideoEntity.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/chunks/Kovan_LevelTextRecordWriter.h"

namespace {

constexpr uint32_t kVideo = 1800;
constexpr uint32_t kOtherVideo = 1801;
constexpr uint32_t kScreen = 1810;
constexpr uint32_t kOtherScreen = 1811;

// What the link functions answer with can be set by a test before the client asks; calls gathers
// what the client did, in order.
struct Player {
  int movie = 0;  // the handle's storage
  uint32_t state = kKovanVideoMovieReady;
  bool hasTexture = true;
  bool opens = true;
  float position = 0.0f;
  std::vector<std::string> calls;
};

Player& ThePlayer() {
  static Player player;
  return player;
}

void Note(const std::string& call) { ThePlayer().calls.push_back(call); }

// The entries are positional and must keep the field order of Kovan_VideoMovieLink. None captures
// anything, so they work on the one static player, and each request for a movie gets the same
// handle.
const Kovan_VideoMovieLink kPlayer{
    [](uint32_t) -> void* { return &ThePlayer().movie; },
    [](void*) { return ThePlayer().state; },
    [](const char* name) {
      return ThePlayer().hasTexture && std::string(name) == kKovanVideoTexture ? 4 : -1;
    },
    [](void*, const char* name, int32_t slot) {
      // Noted before the answer is given, so a refused open shows in the calls too.
      Note("open " + std::string(name) + " " + std::to_string(slot));
      return ThePlayer().opens;
    },
    [](void*, float seconds) {
      Note("seek " + std::to_string(seconds));
      return true;
    },
    [](void*) {
      Note("play");
      ThePlayer().state = 4;
      return true;
    },
    [](void*) { return ThePlayer().position; },
    [](void*, const Kovan_VideoDisplay& display) {
      Note("display " + std::to_string(display.m_afPosition[0]) + " " +
           std::to_string(display.m_fSecondSize));
      return true;
    },
    [](void*) { Note("release"); }};

class Kovan_VideoEntityTest : public Kovan_LevelLogicTest {
 protected:
  void SetUp() override {
    Kovan_LevelLogicTest::SetUp();
    ThePlayer() = Player{};
    Kovan_Video_SetMovieLink(&kPlayer);
  }
  void TearDown() override {
    // The entities go while the link is still set, so that a client which holds a movie can still
    // reach the player; the base TearDown destroys entities too, but only after the link is gone.
    Kovan_Entity_DestroyAll();
    Kovan_Video_SetMovieLink(nullptr);
    Kovan_LevelLogicTest::TearDown();
  }

  static void Load(void (*creator)(uint32_t, Kovan_Stream&), uint32_t guid, const Kovan_Bytes& bytes) {
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    creator(guid, stream);
  }

  // Both halves of a video from one record, as a level load makes them.
  static Kovan_VideoEntity* MakeVideo(uint32_t guid, const Kovan_VideoRecordDesc& record) {
    // One buffer is loaded twice, each time through a new stream from its first byte. The client
    // half comes first, so it is there when the video itself is created.
    const Kovan_Bytes bytes = Kovan_VideoRecord_Write(record);
    Load(&Kovan_VideoClientEntity_Create, guid, bytes);
    Load(&Kovan_VideoEntity_Create, guid, bytes);
    return Kovan_Video_Find(guid);
  }

  static Kovan_VideoScreenEntity* MakeScreen(uint32_t guid, const Kovan_VideoScreenRecordDesc& record) {
    const Kovan_Bytes bytes = Kovan_VideoScreenRecord_Write(record);
    Load(&Kovan_VideoScreenClientEntity_Create, guid, bytes);
    Load(&Kovan_VideoScreenEntity_Create, guid, bytes);
    return Kovan_VideoScreen_Find(guid);
  }

  static Kovan_VideoRecordDesc Named(std::vector<uint32_t> screens = {}) {
    Kovan_VideoRecordDesc record;
    record.m_sName = "Screens.kmv";
    record.m_uMovieId = 9;
    record.m_auScreens = std::move(screens);
    return record;
  }

  static std::vector<std::string> Calls() {
    // A moved-from vector has no promised contents, so it is cleared; reading thus consumes the
    // calls, and the next reading gives only newer ones.
    std::vector<std::string> calls = std::move(ThePlayer().calls);
    ThePlayer().calls.clear();
    return calls;
  }
};

TEST_F(Kovan_VideoEntityTest, EveryVideoVersionGivesItsScreensAndResumeTime) {
  struct Case {
    int32_t version;
    size_t screens;
    float resume;
    bool playRequested;
  };
  // The record always holds two screens and 12.5, so what a case lacks is due to its version: 0
  // gives neither, 1 adds the screens, 2 adds the resume time. A resume time of -1 means none, and
  // in these cases play is requested only where there is one.
  const Case cases[] = {{0, 0, -1.0f, false}, {1, 2, -1.0f, false}, {2, 2, 12.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Kovan_VideoRecordDesc record = Named({kScreen, kOtherScreen});
    record.m_iVersion = c.version;
    record.m_fResumeTime = 12.5f;
    Kovan_VideoEntity* video = MakeVideo(kVideo, record);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GetMovieName(), "Screens.kmv");
    EXPECT_EQ(video->GetScreens().size(), c.screens);
    EXPECT_FLOAT_EQ(video->GetResumeTime(), c.resume);
    EXPECT_EQ(Kovan_VideoClient_Find(kVideo)->IsPlayRequested(), c.playRequested);
    Kovan_Entity_DestroyAll();
  }
  // A negative version ends the record after the startable part; a count beyond the record is refused.
  Kovan_VideoRecordDesc ended = Named();
  ended.m_iVersion = -1;
  EXPECT_TRUE(MakeVideo(kVideo, ended)->GetMovieName().empty());
  Kovan_VideoRecordDesc huge = Named();
  // 0x40000000 guids of four bytes are 2^32 bytes, which is 0 in 32 bits; a check that multiplied
  // in 32 bits would accept this count.
  huge.m_iForcedCount = 0x40000000;
  EXPECT_TRUE(MakeVideo(kOtherVideo, huge)->GetScreens().empty());
}

TEST_F(Kovan_VideoEntityTest, PlayWithoutANameIsTakenWithoutEffectAndTheNamedPlayIsAlwaysForwarded) {
  Kovan_VideoRecordDesc unnamed;
  MakeVideo(kVideo, unnamed);
  Kovan_VideoClientEntity* client = Kovan_VideoClient_Find(kVideo);
  ASSERT_NE(client, nullptr);
  // With no name in the record the plain play message has no effect on the client, while the named
  // one reaches it and asks for play all the same.
  Send(kVideo, kKovanMsgVideoPlay);
  EXPECT_FALSE(client->IsPlayRequested());
  Send(kVideo, kKovanMsgVideoPlayNamed);
  EXPECT_TRUE(client->IsPlayRequested());
  // A stop passes to the client too, and the video itself stops.
  Send(kVideo, kKovanMsgDisable);
  EXPECT_FALSE(Kovan_Video_Find(kVideo)->IsStarted());
}

TEST_F(Kovan_VideoEntityTest, ADeletedScreenIsGoneFromEveryVideosNextWrite) {
  MakeVideo(kVideo, Named({kScreen, kOtherScreen}));
  MakeVideo(kOtherVideo, Named({kScreen}));
  Kovan_VideoScreenRecordDesc screen;
  screen.m_auVideos = {kVideo, kOtherVideo};
  ASSERT_NE(MakeScreen(kScreen, screen), nullptr);
  Kovan_VideoScreenRecordDesc other;
  other.m_auVideos = {kVideo};
  ASSERT_NE(MakeScreen(kOtherScreen, other), nullptr);
  Send(kScreen, kKovanMsgDelete);
  Frame(0.1);
  ASSERT_EQ(Kovan_VideoScreen_Find(kScreen), nullptr);
  EXPECT_EQ(Kovan_Video_Find(kVideo)->GetScreens(), (std::set<uint32_t>{kOtherScreen}));
  EXPECT_TRUE(Kovan_Video_Find(kOtherVideo)->GetScreens().empty());
  Kovan_VideoRecordDesc expected = Named({kOtherScreen});
  expected.m_fResumeTime = 0.0f;  // this machine's movie of the video, not yet played
  EXPECT_EQ(Written(*Kovan_Video_Find(kVideo)), Kovan_VideoRecord_Write(expected));
  // A screen written after its video went names no video.
  Send(kVideo, kKovanMsgDelete);
  Frame(0.1);
  // kVideo was the only video this screen named, so its written list must be empty although it was
  // loaded with one entry.
  other.m_auVideos.clear();
  EXPECT_EQ(Written(*Kovan_VideoScreen_Find(kOtherScreen)), Kovan_VideoScreenRecord_Write(other));
}

TEST_F(Kovan_VideoEntityTest, ASavedVideoPlaysOnLoadFromItsSavedTimeOnItsScreens) {
  Kovan_VideoScreenRecordDesc screen;
  screen.m_afPosition[0] = 3.0f;
  screen.m_afSizes[1] = 2.5f;
  MakeScreen(kScreen, screen);
  MakeVideo(kVideo, Named({kScreen}));
  Send(kVideo, kKovanMsgVideoPlayNamed);
  Frame(0.1);
  // The saved record takes its resume time from the player's current position, so the 12.5 set
  // here has to come back as the seek after the load.
  ThePlayer().position = 12.5f;
  const Kovan_Bytes saved = Written(*Kovan_Video_Find(kVideo));
  Kovan_Entity_DestroyAll();
  // Reset after the entities are gone, so that a release noted while they are destroyed does not
  // count among the calls of the second load.
  ThePlayer() = Player{};

  MakeScreen(kScreen, screen);
  Load(&Kovan_VideoClientEntity_Create, kVideo, saved);
  Load(&Kovan_VideoEntity_Create, kVideo, saved);
  Kovan_VideoClient_Find(kVideo)->OnPlayStart();
  Frame(0.1);
  // The order is part of the check: the display is handed over before the open, and the seek comes
  // before the play. The 4 is the slot the texture lookup gave. No play message is sent after the
  // load; the saved resume time is enough.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"display 3.000000 2.500000", "open Screens.kmv 4",
                                               "seek 12.500000", "play"}));
}

TEST_F(Kovan_VideoEntityTest, TheClientLetsItsMovieGoWhenItEndsFailsOrHasNoTexture) {
  struct Case {
    const char* name;
    bool hasTexture;
    uint32_t state;
  };
  // In each case the client has got a handle but must not open the movie, so the release is the
  // only call. The request is dropped as well, so the client no longer asks to play.
  const Case cases[] = {
      {"no texture", false, kKovanVideoMovieReady},
      {"finished", true, kKovanVideoMovieFinished},
      {"failed", true, kKovanVideoMovieFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThePlayer() = Player{};
    ThePlayer().hasTexture = c.hasTexture;
    ThePlayer().state = c.state;
    MakeVideo(kVideo, Named());
    Send(kVideo, kKovanMsgVideoPlayNamed);
    Frame(0.1);
    Kovan_VideoClientEntity* client = Kovan_VideoClient_Find(kVideo);
    EXPECT_FALSE(client->IsPlayRequested());
    EXPECT_FALSE(client->HasMovie());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"release"}));
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(Kovan_VideoEntityTest, AMovieThatCannotOpenIsTriedAgainUntilThePlayerFailsIt) {
  ThePlayer().opens = false;
  MakeVideo(kVideo, Named());
  Send(kVideo, kKovanMsgVideoPlayNamed);
  // Two frames give two attempts to open with no release between them, so the client keeps its
  // handle and its request.
  Frame(0.1);
  Frame(0.1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"open Screens.kmv 4", "open Screens.kmv 4"}));
  // A second movie on the same texture is what the player fails (state 8).
  ThePlayer().state = kKovanVideoMovieFailed;
  Frame(0.1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"release"}));
  EXPECT_FALSE(Kovan_VideoClient_Find(kVideo)->IsPlayRequested());
}

TEST_F(Kovan_VideoEntityTest, TheClientsRecordMessageGetsATerminatedNameAndWaitsWhilePlayIsAsked) {
  MakeVideo(kVideo, Named());
  Kovan_VideoClientEntity* client = Kovan_VideoClient_Find(kVideo);
  Kovan_Bytes payload = Kovan_VideoPayload_Write("", 21, 4.0f);
  // The name fills its whole field and leaves no room for a zero byte, so the client has to stop
  // at kKovanVideoNameBytes itself.
  for (size_t i = 0; i < kKovanVideoNameBytes; ++i) payload[i] = 'n';
  Kovan_Message* message =
      Kovan_Message_Alloc(kKovanMsgVideoRecord, kKovanVideoRecordPayloadSize, 0, nullptr);
  ASSERT_NE(message, nullptr);
  std::copy(payload.begin(), payload.end(), message->m_pPayload);
  // HandleMessage leaves the message with the caller: it is refilled below, handled again and
  // freed by the test.
  client->HandleMessage(message);
  EXPECT_EQ(client->GetMovieName(), std::string(kKovanVideoNameBytes, 'n'));
  EXPECT_EQ(client->GetMovieId(), 21u);
  EXPECT_FLOAT_EQ(client->GetResumeTime(), 4.0f);
  Send(kVideo, kKovanMsgVideoPlayNamed);
  const Kovan_Bytes other = Kovan_VideoPayload_Write("Other.kmv", 22, 0.0f);
  std::copy(other.begin(), other.end(), message->m_pPayload);
  // While play is asked for, a new record must not replace the movie, so the id stays 21 and does
  // not become 22.
  client->HandleMessage(message);
  EXPECT_EQ(client->GetMovieId(), 21u);
  Kovan_Message_Free(message);
}

}  // namespace
