#pragma once
// The console's view: how the console is shown. The console state (input line, output
// ring) stays in the console; a view animates, draws and may keep the printed lines or
// edit the input line itself. Operations that not every view needs have defaults here.

#include <cstdint>

// Applies one key code or typed character to the console's input line; true when the
// key was handled.
using Kovan_Console_EditFn = bool (*)(int32_t code);

class Kovan_ConsoleView {
 public:
  virtual ~Kovan_ConsoleView() = default;

  // Forget the loaded background (unless none was wanted) and the font choice; closed.
  virtual void Reset() = 0;
  // Per-frame animation over the frame's real time step.
  virtual void Update(float realTimeStep) = 0;
  virtual void Draw() = 0;
  virtual bool IsAvailable() const = 0;
  virtual void SetOpen(bool open, bool atOnce) = 0;
  virtual void SetNotifyLines(int32_t lineCount, bool atOnce);
  virtual bool HandlesInput() const = 0;
  virtual void HandleInput(Kovan_Console_EditFn edit) = 0;
  virtual bool HasOwnOutput() const = 0;
  virtual void WriteOwnOutput(const char16_t* text) = 0;
  virtual void ClearOwnOutput() = 0;
  // One step towards the newest (or oldest) line; `allTheWay` is accepted for callers
  // that ask for it, the step stays the same.
  virtual void Scroll(bool towardsNewest, bool allTheWay) = 0;
  virtual void SetFontScale(float scale) = 0;
  virtual float GetFontScale() const;
  // The horizontal border in widths of a blank.
  virtual void SetBorder(float border) = 0;
  virtual float GetBorder() const;
  virtual void SetBackground(int32_t textureSlot);
  virtual void SetBackgroundColour(uint32_t argb);
  virtual bool SetFont(int32_t fontIndex);
  virtual void SetFontName(const char* fontName);
  // Where the text must be cut to fit one line: a position inside the text, or -1 when
  // the whole text fits.
  virtual int32_t FindLineBreak(const char16_t* text) const = 0;
  virtual float GetHeight() const;
  virtual int32_t GetScroll() const;
  virtual void SetScroll(int32_t lines);
};
