/*
 * Writes each box's text to standard error, passes it to the sink if one is set and then adds it
 * to a process-wide list. That state has no lock, so calls must not overlap between threads.
 */
#include "platform/process/Kovan_MessageBox.h"

#include <cstdio>
#include <cstring>

namespace {

struct MessageBoxes {
  Kovan_MessageBoxLogSink sink = nullptr;
  std::vector<Kovan_MessageBoxRecord> shown;
};

MessageBoxes& State() {
  static MessageBoxes boxes;
  return boxes;
}

}  // namespace

int Kovan_Process_MessageBox(const void*, const char* text, const char* caption, uint32_t flags) {
  if (text == nullptr) text = "";
  if (caption == nullptr) caption = "";
  const size_t length = std::strlen(text);
  std::fputs(text, stderr);
  // length is tested first, since length - 1 would wrap round for an empty text.
  if (length == 0 || text[length - 1] != '\n') std::fputc('\n', stderr);
  std::fflush(stderr);
  MessageBoxes& boxes = State();
  // The sink runs before the box is recorded, so a list read from inside it lacks this box.
  if (boxes.sink != nullptr) boxes.sink(caption, text);
  boxes.shown.push_back(Kovan_MessageBoxRecord{text, caption, flags});
  return win::IDOK;
}

void Kovan_Process_SetMessageBoxLogSink(Kovan_MessageBoxLogSink sink) { State().sink = sink; }

// The list itself, not a copy: a later box or a clear changes what the caller holds.
const std::vector<Kovan_MessageBoxRecord>& Kovan_Process_GetMessageBoxes() { return State().shown; }

void Kovan_Process_ClearMessageBoxes() { State().shown.clear(); }
