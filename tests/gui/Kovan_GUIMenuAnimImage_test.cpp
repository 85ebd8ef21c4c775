// The animating image: its playback modes stepped on the widget's own clock, the frame
// each position shows, the kind-1 messages, and its record read from a menu file (only
// image children kept, frames without a carried texture dropped, entries past a
// sequence's capacity and sequences past the fourth read and dropped).

#include "engine/gui/Kovan_GUIMenuAnimImage.h"

#include <memory>
#include <vector>

#include "engine/gui/Kovan_GUIMenuImage.h"
#include "engine/render/Kovan_Texture.h"
#include "tests/gui/Kovan_GuiTestSupport.h"

namespace {

// A widget with four frames (slots 10..13 on four image children) and one sequence of
// 0, 1, 2, 3 at 10 steps a second.
std::unique_ptr<Kovan_GUIMenu_Widget_AnimImage> FourFrames() {
  // The image child goes in before its frame, because AddFrame refuses a texture slot that no
  // child carries. Frame numbers then run 0..3 for slots 10..13.
  auto widget = std::make_unique<Kovan_GUIMenu_Widget_AnimImage>();
  for (int32_t slot = 10; slot < 14; ++slot) {
    auto* image = new Kovan_GUIMenu_Element_Image();
    image->SetTexture(slot);
    EXPECT_TRUE(widget->AddChild(image));
    EXPECT_EQ(widget->AddFrame(slot, 0, 0, 1, 1, 0, 0, 8, 8), static_cast<uint32_t>(slot - 10));
  }
  const int32_t sequence = widget->AddSequence(4, 10.0f);
  for (uint32_t frame = 0; frame < 4; ++frame) EXPECT_TRUE(widget->AppendToSequence(sequence, frame));
  return widget;
}

// The positions after each step of a tenth of a second (a hair more, so every step is
// one period past the last).
std::vector<uint32_t> Positions(Kovan_GUIMenu_Widget_AnimImage& widget, int steps, float seconds = 0.1001f) {
  // At 10 steps a second, 0.1001 s is 1.001 periods. Nine updates add up to 9.009 periods, so
  // rounding cannot hold a step back and the surplus stays far too small to add one.
  std::vector<uint32_t> positions;
  for (int i = 0; i < steps; ++i) {
    widget.Update(seconds);
    positions.push_back(widget.GetPosition());
  }
  return positions;
}

// Cases that end run at least one step past their end, to show that the position then holds. A
// loop count of 2 means two runs: the seventh step reaches 3 for the second time and the eighth
// stays there instead of wrapping to 0. One ping-pong loop is the way there and back, and the turn
// at 3 does not show that frame twice.
TEST(AnimImage, PlaybackModesStepThroughTheSequence) {
  struct Case {
    const char* what;
    bool reversed;
    uint16_t mode;
    uint16_t loops;
    int steps;
    std::vector<uint32_t> positions;
    bool stopped;
  } const cases[] = {
      {"once", false, kKovanFlipOnce, 0, 5, {1, 2, 3, 3, 3}, true},
      {"loop twice: two wraps", false, kKovanFlipLoop, 2, 9, {1, 2, 3, 0, 1, 2, 3, 3, 3}, true},
      {"endless loop", false, kKovanFlipLoop, kKovanAnimImageEndless, 9, {1, 2, 3, 0, 1, 2, 3, 0, 1}, false},
      {"loop count 0 never steps", false, kKovanFlipLoop, 0, 3, {0, 0, 0}, false},
      {"once reversed", true, kKovanFlipOnce, 0, 4, {2, 1, 0, 0}, true},
      {"ping-pong once there and back", false, kKovanFlipPingPong, 1, 7, {1, 2, 3, 2, 1, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto widget = FourFrames();
    if (c.reversed) {
      widget->PlayReversed(0, c.mode, c.loops);
      EXPECT_EQ(widget->GetPosition(), 3u) << "reversed starts on the last frame";
    } else {
      widget->Play(0, c.mode, c.loops);
    }
    EXPECT_EQ(Positions(*widget, c.steps), c.positions);
    // The position alone cannot tell a finished playback from one that is merely held: with a loop
    // count of 0 it also stands still, yet the mode is not stopped.
    EXPECT_EQ(widget->GetMode() == kKovanFlipStopped, c.stopped);
  }
}

TEST(AnimImage, SpeedScalesTheRateAndANegativeOneIsIgnored) {
  auto widget = FourFrames();
  widget->SetSpeed(0.5f);
  // Set after 0.5 so that the check below can tell an ignored value from one that resets the
  // speed.
  widget->SetSpeed(-2.0f);
  EXPECT_EQ(widget->GetSpeed(), 0.5f);
  widget->Play(0, kKovanFlipLoop, kKovanAnimImageEndless);
  // Half of 10 steps a second is one step per 0.2 s. The clock reads 0.1001, 0.2002, 0.3003 and
  // 0.4004 s, which gives positions 0, 1, 1 and 2.
  EXPECT_EQ(Positions(*widget, 4), (std::vector<uint32_t>{0, 1, 1, 2})) << "a step every 0.2 s";
  // Zero, unlike a negative speed, is accepted and freezes the position where it is.
  widget->SetSpeed(0.0f);
  EXPECT_EQ(Positions(*widget, 3), (std::vector<uint32_t>{2, 2, 2}));
}

TEST(AnimImage, NothingIsShownBeforePlayAndStopKeepsTheFrame) {
  auto widget = FourFrames();
  EXPECT_EQ(widget->ShownFrame(), -1);
  widget->Play(3, kKovanFlipOnce, 0);  // no such sequence: nothing changes
  EXPECT_EQ(widget->ShownFrame(), -1);
  widget->Play(0, kKovanFlipLoop, kKovanAnimImageEndless);
  // Two steps bring the loop to position 2; the three updates after Stop must leave it there.
  Positions(*widget, 2);
  widget->Stop();
  Positions(*widget, 3);
  EXPECT_EQ(widget->ShownFrame(), 2);
}

// A position is an index into the sequence, not a frame number: position 0 of this second sequence
// shows frame 3, its first entry.
TEST(AnimImage, APositionShowsTheSequencesEntryAndNothingPastTheFrames) {
  auto widget = FourFrames();
  const int32_t sequence = widget->AddSequence(3, 10.0f);
  ASSERT_EQ(sequence, 1);
  widget->AppendToSequence(sequence, 3);
  // The entry still takes up a position: the step below lands on it and shows -1, where a sequence
  // of one entry would have stayed on frame 3.
  widget->AppendToSequence(sequence, 9);  // no such frame
  EXPECT_FALSE(widget->AppendToSequence(sequence + 5, 0));
  widget->Play(sequence, kKovanFlipOnce, 0);
  EXPECT_EQ(widget->ShownFrame(), 3);
  Positions(*widget, 1);
  EXPECT_EQ(widget->ShownFrame(), -1);
  EXPECT_TRUE(widget->RemoveSequence(sequence));
  EXPECT_FALSE(widget->RemoveSequence(sequence));
}

TEST(AnimImage, OnlyImageChildrenAreTakenAndAFrameNeedsAChildsTexture) {
  Kovan_GUIMenu_Widget_AnimImage widget;
  auto* text = new Kovan_GUIMenu_Element_Text();
  EXPECT_FALSE(widget.AddChild(text));
  // A refused child still belongs to the caller.
  delete text;
  EXPECT_EQ(widget.AddFrame(10, 0, 0, 1, 1, 0, 0, 8, 8), kKovanAnimImageNoFrame);
  auto full = FourFrames();
  // Four more frames on top of the helper's four fill the widget. They all use slot 10, so several
  // frames may share one child's texture.
  for (int i = 0; i < 4; ++i) full->AddFrame(10, 0, 0, 1, 1, 0, 0, 8, 8);
  EXPECT_EQ(full->AddFrame(10, 0, 0, 1, 1, 0, 0, 8, 8), kKovanAnimImageNoFrame) << "eight at most";
  // The helper already holds sequence 0, so three more take the numbers 1 to 3 and the next one
  // gets -1.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(full->AddSequence(1, 1.0f), i);
  EXPECT_EQ(full->AddSequence(1, 1.0f), -1);
}

TEST(AnimImage, KindOneMessagesPlayReverseAndStop) {
  auto widget = FourFrames();
  widget->SetId(7);
  Kovan_GUIMenu_Message message;
  // The low 16 bits hold the message kind and the high 16 bits the action: 2 plays reversed, 3
  // stops.
  message.m_uKind = kKovanGuiMsgValueChanged | 2u << 16;  // play reversed
  message.m_uArgument = kKovanGuiTypeAnimImage;
  // Packed as the sequence in the low byte, the mode from bit 8 and the loop count from bit 16;
  // here sequence 0, played once.
  message.m_uValue = 0 | kKovanFlipOnce << 8 | 0u << 16;
  // The source equals the widget's own id, which makes it ignore the message; the same message
  // from source 1 is obeyed.
  message.m_uSource = 7;
  EXPECT_FALSE(widget->OnSetValue(message)) << "its own message";
  message.m_uSource = 1;
  EXPECT_TRUE(widget->OnSetValue(message));
  EXPECT_EQ(widget->GetPosition(), 3u);
  EXPECT_EQ(widget->GetMode(), kKovanFlipOnce);
  message.m_uKind = kKovanGuiMsgValueChanged | 3u << 16;
  EXPECT_TRUE(widget->OnSetValue(message));
  EXPECT_EQ(widget->GetMode(), kKovanFlipStopped);
}

using Kovan_GuiAnimImageFileTest = Kovan_GuiTest;

TEST_F(Kovan_GuiAnimImageFileTest, TheRecordKeepsImageChildrenAndTheFramesTheyCarry) {
  Kovan_Texture_Init();
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Flip");
  Kovan_GuiObjectDesc flip = Kovan_Test_WidgetDesc(kKovanGuiTypeAnimImage, "Book", 4);
  flip.m_uRecordVersion = 0;
  Kovan_GuiObjectDesc image = Kovan_Test_TextDesc("Sheet", u"");
  image.m_uType = kKovanGuiTypeImage;
  image.m_uRecordVersion = 3;
  image.m_sTexture = "Menu\\Flip.tga";
  flip.m_axChildren.push_back(image);
  flip.m_axChildren.push_back(Kovan_Test_TextDesc("Caption", u"refused"));
  // Frames find their texture by this hash of the name without its extension, so it must be made
  // from the same name as the image child's texture.
  const uint32_t carried = Kovan_Hash_NameNoExtension("Menu\\Flip.tga");
  for (int32_t i = 0; i < 3; ++i) {
    Kovan_GuiObjectDesc::FlipFrame frame;
    frame.m_uTextureHash = i == 1 ? Kovan_Hash_NameNoExtension("Menu\\Absent.tga") : carried;
    frame.m_sTexture = "unused";
    // The rectangles start at 0, 10 and 20, so a frame can be recognised after loading: the middle
    // one is dropped and the one at 20 moves from number 2 to number 1.
    frame.m_afRect[0] = 10.0f * static_cast<float>(i);
    flip.m_axFlipFrames.push_back(frame);
  }
  // Each entry is the rate, the capacity and the frame numbers. The first has three numbers for a
  // capacity of 2, so one is dropped, and the fifth sequence is one more than a widget holds.
  flip.m_axFlipSequences = {{10.0f, 2, {0, 1, 5}}, {5.0f, 1, {1}}, {1.0f, 1, {0}}, {1.0f, 1, {0}}, {1.0f, 1, {0}}};
  page.m_axChildren.push_back(flip);
  // This sibling follows the widget in the page, so it can only be found if the dropped child,
  // frame, entry and sequence were read to their full length.
  page.m_axChildren.push_back(Kovan_Test_TextDesc("After", u"read on"));
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, page);
  ASSERT_TRUE(Load(chunks));
  Kovan_GUIMenu_MenuPage* loaded = Kovan_GUIMenu_FindPage(Id("Flip"));
  ASSERT_NE(loaded, nullptr) << (Kovan_Test_Gui().log.empty() ? "" : Kovan_Test_Gui().log.back());
  auto* book = static_cast<Kovan_GUIMenu_Widget_AnimImage*>(loaded->FindById(4));
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->GetChildCount(), 1) << "the text child is read and dropped";
  ASSERT_EQ(book->GetFrameCount(), 2u) << "the frame of the absent texture is dropped";
  EXPECT_EQ(book->GetFrame(1).m_afRect[0], 20.0f) << "later frames take lower numbers";
  EXPECT_EQ(book->GetFrame(0).m_uTextureNameHash, carried);
  EXPECT_EQ(book->GetSequence(0).m_uCount, 2) << "the entry past the capacity is dropped";
  EXPECT_TRUE(book->HasSequence(3));
  EXPECT_NE(loaded->FindChild(Id("After")), nullptr) << "the page reads on after the widget";
  Kovan_Texture_Shutdown();
}

// Every sequence stores its whole capacity, so a capacity the chunk's remaining bytes
// could not fill refuses the page (logged) instead of allocating for it; the next page reads.
TEST_F(Kovan_GuiAnimImageFileTest, ASequenceCapacityBeyondTheBytesLeftRefusesThePage) {
  // The two passes differ only in the capacity: 4 is the control that must load, 65535 asks for
  // far more entries than the chunk has bytes left.
  for (const uint16_t capacity : {uint16_t{4}, uint16_t{65535}}) {
    SCOPED_TRACE(capacity);
    // Emptied on each pass, so that the count below covers this load alone.
    Kovan_Test_Gui().log.clear();
    Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Flip");
    Kovan_GuiObjectDesc flip = Kovan_Test_WidgetDesc(kKovanGuiTypeAnimImage, "Book", 4);
    flip.m_uRecordVersion = 0;
    flip.m_axFlipSequences = {{10.0f, capacity, {0}}};
    page.m_axChildren.push_back(flip);
    Kovan_ChunkWriter chunks;
    Kovan_GuiWriter_AddPage(chunks, page);
    Kovan_GuiWriter_AddPage(chunks, Kovan_Test_PageDesc("After"));
    // Loading succeeds in both passes: a refused page does not fail the file.
    ASSERT_TRUE(Load(chunks));
    const bool fits = capacity == 4;
    EXPECT_EQ(Kovan_GUIMenu_IsPageLoaded(Id("Flip")), fits);
    EXPECT_TRUE(Kovan_GUIMenu_IsPageLoaded(Id("After")));
    ASSERT_EQ(Kovan_Test_Gui().log.size(), fits ? 0u : 1u);
    if (!fits) {
      EXPECT_NE(Kovan_Test_Gui().log[0].find("animating image sequence"), std::string::npos);
    }
    // Both passes use the same page names, so a \"Flip\" left over from the first would make the
    // refused one look loaded.
    Kovan_GUIMenu_DestroyAllPages();
  }
}

}  // namespace
