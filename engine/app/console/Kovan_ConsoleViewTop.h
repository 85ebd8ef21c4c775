#pragma once
// The console view that slides down from the top of the screen over a background
// picture: the newest output lines above the input line, a blinking caret, and a few
// recent lines while the console is closed. It draws through a canvas (the renderer's
// fonts and screen quads); without one it animates but draws nothing.

#include "engine/app/console/Kovan_ConsoleView.h"
#include "engine/core/text/Kovan_String.h"

#include <cstdint>

class Kovan_ConsoleCanvas;

class Kovan_ConsoleViewTop : public Kovan_ConsoleView {
 public:
  static constexpr float kMaxHeight = 400.0f;
  static constexpr float kSlideSpeed = 800.0f;  // pixels per second
  static constexpr int32_t kVisibleLines = 14;
  static constexpr int32_t kScrollStep = 10;
  static constexpr float kCaretOnSeconds = 0.2f;
  static constexpr float kCaretOffSeconds = 0.65f;
  static constexpr uint32_t kTextColour = 0xFFFFFFFF;
  static constexpr uint32_t kCaretColour = 0xFFEF2222;
  static constexpr uint32_t kInputTextFlags = 0x1002;
  static constexpr uint32_t kLineTextFlags = 2;
  static constexpr const char* kBackgroundName = "\\console\\consbk.dds";

  // The canvas is not owned and may be null.
  explicit Kovan_ConsoleViewTop(Kovan_ConsoleCanvas* canvas = nullptr);

  void Reset() override;
  void Update(float realTimeStep) override;
  void Draw() override;
  bool IsAvailable() const override { return true; }
  void SetOpen(bool open, bool atOnce) override;
  void SetNotifyLines(int32_t lineCount, bool atOnce) override;
  bool HandlesInput() const override { return false; }
  void HandleInput(Kovan_Console_EditFn) override {}
  bool HasOwnOutput() const override { return false; }
  void WriteOwnOutput(const char16_t*) override {}
  void ClearOwnOutput() override {}
  void Scroll(bool towardsNewest, bool allTheWay) override;
  void SetFontScale(float scale) override { fontScale = scale; }
  float GetFontScale() const override { return fontScale; }
  void SetBorder(float newBorder) override { border = newBorder; }
  float GetBorder() const override { return border; }
  void SetBackground(int32_t textureSlot) override { backgroundTexture = textureSlot; }
  void SetBackgroundColour(uint32_t argb) override { backgroundColour = argb; }
  bool SetFont(int32_t fontIndex) override;
  void SetFontName(const char* name) override;
  int32_t FindLineBreak(const char16_t* text) const override;
  float GetHeight() const override { return height; }
  int32_t GetScroll() const override { return scroll; }
  void SetScroll(int32_t lines) override { scroll = lines; }

  void SetCanvas(Kovan_ConsoleCanvas* newCanvas) { canvas = newCanvas; }
  bool IsOpen() const { return isOpen; }
  bool ShowsInput() const { return showInput; }
  float GetTargetHeight() const { return targetHeight; }
  bool IsCaretOn() const { return caretOnTime != 0.0f; }

 private:
  // The chosen font, else the named one, else font 0.
  int32_t CurrentFont() const;
  float ScreenHeight() const;
  void BlinkCaret(float realTimeStep);
  void DrawBackground();
  // Draws the input line at `y` and returns the y of the first output line.
  float DrawInput(int32_t currentFont, float x, float y, float lineHeight);
  void DrawOutput(float x, float y, float lineHeight);

  Kovan_ConsoleCanvas* canvas;
  bool isOpen = false;
  bool showInput = false;
  float height = 0.0f;
  float targetHeight = 0.0f;
  int32_t scroll = 0;
  float border = 0.25f;
  int32_t backgroundTexture = -2;  // -2: register on the next draw; -1: none
  uint32_t backgroundColour = 0xC0FFFFFF;
  int32_t font = -1;  // -1: resolve on use
  Kovan_String fontName;
  float fontScale = 0.75f;
  float caretOffTime = kCaretOffSeconds;
  float caretOnTime = 0.0f;
};
