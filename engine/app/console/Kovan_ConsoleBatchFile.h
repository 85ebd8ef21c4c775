#pragma once
// Batch files for the "Run" command: text files of console lines, read line by line
// through a reader that the file layer can replace. The default reader opens plain
// files relative to the working directory.

#include <cstdint>

class Kovan_ConsoleBatchReader {
 public:
  virtual ~Kovan_ConsoleBatchReader() = default;
  // False when the file cannot be opened.
  virtual bool Open(const char* name) = 0;
  // Reads one line into the buffer as the file layer does: a line feed or a zero byte
  // ends the line (consumed, not stored), carriage returns are dropped, and at most
  // size - 1 characters are stored; the rest of a longer line stays unread. Returns
  // false, writing nothing, once the file has no bytes left.
  virtual bool ReadLine(char* buffer, int32_t size, int32_t* outLength) = 0;
  virtual void Close() = 0;
};

// Reads plain files. Names use '\' or '/' and must stay inside the working directory:
// absolute names and ".." parts are refused.
class Kovan_ConsolePosixBatchReader : public Kovan_ConsoleBatchReader {
 public:
  ~Kovan_ConsolePosixBatchReader() override;
  bool Open(const char* name) override;
  bool ReadLine(char* buffer, int32_t size, int32_t* outLength) override;
  void Close() override;

 private:
  bool ReadByte(char* out);

  int descriptor = -1;
  char pending[4096];
  int32_t pendingCount = 0;
  int32_t pendingPosition = 0;
};

// The reader "Run" uses (not owned); null restores the plain-file reader.
void Kovan_Console_SetBatchReader(Kovan_ConsoleBatchReader* reader);
Kovan_ConsoleBatchReader* Kovan_Console_GetBatchReader();

// Runs every line of the batch file through the console line parser (echoed, not kept
// in the history). Lines of 128 characters or more are skipped whole. False when the
// file cannot be opened.
bool Kovan_Console_RunBatchFile(const char* name);
