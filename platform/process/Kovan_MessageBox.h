#pragma once
// Message boxes without a desktop: the text goes to standard error (exactly as given,
// with a line end added when it has none) and to the log once a log sink is installed;
// every box is recorded for tests. Nothing waits for a user, and the answer is IDOK.

#include <cstdint>
#include <string>
#include <vector>

namespace win {
inline constexpr uint32_t MB_OK = 0x00000000;
inline constexpr uint32_t MB_ICONERROR = 0x00000010;
inline constexpr uint32_t MB_SETFOREGROUND = 0x00010000;
inline constexpr int IDOK = 1;
}  // namespace win

struct Kovan_MessageBoxRecord {
  std::string text;
  std::string caption;
  uint32_t flags = 0;
};

// Where the log writes message boxes: caption and text.
using Kovan_MessageBoxLogSink = void (*)(const char* caption, const char* text);

// `owner` is the window the box would belong to; it is not used. Null texts count as "".
int Kovan_Process_MessageBox(const void* owner, const char* text, const char* caption, uint32_t flags);
// Installs the log's sink; null removes it.
void Kovan_Process_SetMessageBoxLogSink(Kovan_MessageBoxLogSink sink);
const std::vector<Kovan_MessageBoxRecord>& Kovan_Process_GetMessageBoxes();
void Kovan_Process_ClearMessageBoxes();
