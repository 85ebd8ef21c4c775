/*
 * Slides a panel down from the top edge and draws the console's text into it, bottom row first.
 * SetOpen and SetNotifyLines choose a target height and whether the input line shows; Update moves
 * the height there over later frames, and Draw lays out the rows from the height of the moment.
 * Input and output text are fetched from the console state at each draw, while the scroll position
 * is kept here.
 */
#include "engine/app/console/Kovan_ConsoleViewTop.h"

#include "engine/app/console/Kovan_ConsoleCanvas.h"
#include "engine/app/console/Kovan_ConsoleInput.h"
#include "engine/app/console/Kovan_ConsoleOutput.h"
#include "engine/app/console/Kovan_ConsoleState.h"
#include "engine/core/text/Kovan_Format.h"

#include <algorithm>

Kovan_ConsoleViewTop::Kovan_ConsoleViewTop(Kovan_ConsoleCanvas* canvas) : canvas(canvas) {}

// The font name, scroll position and caret timing survive a reset; font -1 sends CurrentFont back
// to the kept name.
void Kovan_ConsoleViewTop::Reset() {
  if (backgroundTexture != -1) backgroundTexture = -2;
  font = -1;
  isOpen = false;
  height = 0.0f;
  targetHeight = 0.0f;
}

float Kovan_ConsoleViewTop::ScreenHeight() const { return canvas != nullptr ? canvas->ScreenHeight() : 0.0f; }

void Kovan_ConsoleViewTop::SetOpen(bool open, bool atOnce) {
  isOpen = open;
  targetHeight = open ? std::min(ScreenHeight(), kMaxHeight) : 0.0f;
  if (atOnce) height = targetHeight;
  // Closing leaves showInput alone, so the input line stays in the picture while the panel slides
  // shut.
  if (open) showInput = true;
}

void Kovan_ConsoleViewTop::SetNotifyLines(int32_t lineCount, bool atOnce) {
  if (canvas == nullptr) return;
  isOpen = false;
  // Draw puts its lowest row one line and 2 pixels above the bottom edge, so this height holds
  // exactly the wanted rows: with 20-pixel lines at scale 0.75, 4 lines give 62, and the rows land
  // at 45, 30, 15 and 0.
  targetHeight = lineCount > 0 ? canvas->LineHeight(CurrentFont()) * fontScale * lineCount + 2.0f : 0.0f;
  if (atOnce) height = targetHeight;
  if (lineCount > 0) showInput = false;
}

void Kovan_ConsoleViewTop::Update(float realTimeStep) {
  // Repeated each frame so that a screen that shrinks pulls the panel in. Without a canvas the
  // screen height is 0, and the target falls to 0 too.
  targetHeight = std::min(targetHeight, ScreenHeight());
  const float maxStep = kSlideSpeed * realTimeStep;
  if (height < targetHeight) {
    height = std::min(height + maxStep, targetHeight);
  } else {
    height = std::max(height - maxStep, targetHeight);
  }
  if (height > 0.0f) BlinkCaret(realTimeStep);
}

// A caretOnTime of 0 means the caret is off and caretOffTime is running. Time beyond a switch is
// dropped, so a long frame switches the caret once at most.
void Kovan_ConsoleViewTop::BlinkCaret(float realTimeStep) {
  if (caretOnTime == 0.0f) {
    caretOffTime -= realTimeStep;
    if (caretOffTime <= 0.0f) {
      caretOffTime = 0.0f;
      caretOnTime = kCaretOnSeconds;
    }
    return;
  }
  caretOnTime -= realTimeStep;
  if (caretOnTime <= 0.0f) {
    caretOnTime = 0.0f;
    caretOffTime = kCaretOffSeconds;
  }
}

void Kovan_ConsoleViewTop::Scroll(bool towardsNewest, bool) {
  if (!towardsNewest) {
    scroll -= std::min(scroll, kScrollStep);
    return;
  }
  int32_t lineCount = 0;
  Kovan_Console_GetOutput(nullptr, nullptr, &lineCount, nullptr);
  // Scroll counts up towards the newest line. With 40 lines the last position is 26: from 20 the
  // step is 6, not 10, and a position beyond 26 comes back to it at once through a negative step.
  const int32_t lastScroll = lineCount > kVisibleLines ? lineCount - kVisibleLines : 0;
  scroll += std::min(lastScroll - scroll, kScrollStep);
}

bool Kovan_ConsoleViewTop::SetFont(int32_t fontIndex) {
  if (fontIndex == -1 || canvas == nullptr || !canvas->FontExists(fontIndex)) return false;
  font = fontIndex;
  return true;
}

void Kovan_ConsoleViewTop::SetFontName(const char* name) {
  fontName.Assign(name);
  font = -1;
}

int32_t Kovan_ConsoleViewTop::CurrentFont() const {
  if (font != -1) return font;
  if (canvas == nullptr || fontName.Text() == nullptr) return 0;
  const int32_t named = canvas->FindFont(fontName.Text());
  return named >= 0 ? named : 0;
}

int32_t Kovan_ConsoleViewTop::FindLineBreak(const char16_t* text) const {
  if (canvas == nullptr) return -1;
  const int32_t currentFont = CurrentFont();
  const float blank = canvas->TextWidth(currentFont, u" ", 1, fontScale);
  const float width = canvas->ScreenWidth() - 2.0f * border * blank;
  return canvas->FindLineBreak(currentFont, text, width, fontScale);
}

void Kovan_ConsoleViewTop::Draw() {
  if (height == 0.0f || canvas == nullptr) return;
  DrawBackground();
  const int32_t currentFont = CurrentFont();
  canvas->SelectFont(currentFont);
  const float blank = canvas->TextWidth(currentFont, u" ", 1, fontScale);
  const float lineHeight = canvas->LineHeight(currentFont) * fontScale;
  const float x = border * blank;
  float y = height - (lineHeight + 2.0f);
  if (y + lineHeight >= 0.0f) {
    if (showInput) y = DrawInput(currentFont, x, y, lineHeight);
    DrawOutput(x, y, lineHeight);
  }
  canvas->FlushBatches();
}

void Kovan_ConsoleViewTop::DrawBackground() {
  if (backgroundTexture == -2) {
    bool isNew = false;
    backgroundTexture = canvas->RegisterTexture(kBackgroundName, &isNew);
    if (isNew) canvas->LoadPendingTextures();
  }
  const float screenWidth = canvas->ScreenWidth();
  const float screenHeight = canvas->ScreenHeight();
  // The bottom of the picture shows first while the console slides in.
  const float shown = screenHeight > 0.0f ? height / screenHeight : 0.0f;
  // At height 200 on an 800-pixel screen shown is 0.25, so the picture is sampled from 0.75 down.
  canvas->DrawQuad(backgroundColour, backgroundTexture, {0.0f, 0.0f, screenWidth, height},
                   {0.0f, 1.0f - shown, 1.0f, shown});
  canvas->FlushBatches();
}

float Kovan_ConsoleViewTop::DrawInput(int32_t currentFont, float x, float y, float lineHeight) {
  const char16_t* input = nullptr;
  int32_t cursor = 0;
  Kovan_Console_GetInput(&input, &cursor);
  char16_t text[kKovanConsoleLineLength + 4];
  Kovan_String_FormatWide(text, u"> %s", kKovanConsoleLineLength + 4, true, input);
  canvas->DrawText(text, x, y, kTextColour, kInputTextFlags, fontScale);
  if (caretOnTime != 0.0f) {
    const float caretX = x + canvas->TextWidth(currentFont, u"> ", 2, fontScale) +
                         canvas->TextWidth(currentFont, input, cursor, fontScale);
    canvas->DrawText(u"|", caretX, y, kCaretColour, kLineTextFlags, fontScale);
  }
  return y - 2.0f * lineHeight;
}

void Kovan_ConsoleViewTop::DrawOutput(float x, float y, float lineHeight) {
  char16_t* const* lines = nullptr;
  int32_t oldest = 0;
  int32_t lineCount = 0;
  Kovan_Console_GetOutput(&lines, &oldest, &lineCount, nullptr);
  if (lines == nullptr || lineCount == 0) return;
  // Never start beyond the newest line, whatever the scroll says.
  const int32_t offset = std::min(std::min(lineCount, kVisibleLines) + scroll, lineCount) - 1;
  // With 40 lines and scroll 0 the offset is 13, counted from the oldest line; at scroll 26 it is
  // 39, the newest.
  int32_t index = (offset + oldest) % kKovanConsoleOutputLines;
  for (; y >= 0.0f; y -= lineHeight) {
    canvas->DrawText(lines[index], x, y, kTextColour, kLineTextFlags, fontScale);
    if (index == oldest) break;
    // Adding the ring size first turns a step back from slot 0 into the last slot instead of -1.
    index = (index + kKovanConsoleOutputLines - 1) % kKovanConsoleOutputLines;
  }
}
