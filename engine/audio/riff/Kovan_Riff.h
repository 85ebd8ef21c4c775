#pragma once
// The RIFF chunk walker of sound resources. A sample parse reads the whole wave into
// memory and walks on to the RIFF end; a stream parse stops at the "data" chunk so that
// the stream reader can take the data from there in pieces. Chunks follow each other
// with no pad byte after odd sizes, as the content writes them.

#include <cstdint>

#include "platform/audio/Kovan_XAudio2.h"

class Kovan_Stream;

enum class Kovan_RiffStep : int32_t { kContinue = 0, kDataFound = 1, kFailure = 2 };

struct Kovan_RiffParser {
  Kovan_Stream* m_pxStream = nullptr;
  Kovan_WaveFormat* m_pxFormat = nullptr;
  uint32_t* m_puDataSize = nullptr;
  // Null: stop at "data" without reading it. Otherwise receives a 16-byte aligned block
  // (Kovan_AlignedFree16) of the data chunk's bytes.
  uint8_t** m_ppuData = nullptr;
  // The stream position the wave must not extend past (the end of its resource); a
  // negative value leaves only the RIFF end as the limit.
  int64_t m_iLimit = -1;
  // Set while walking: where the RIFF ends.
  int64_t m_iEnd = 0;
};

// Reads the RIFF header and walks its chunks; true on success. A chunk or RIFF size that
// reaches past the RIFF end or the limit fails before anything is allocated.
bool Kovan_Riff_ParseWave(Kovan_RiffParser& parser);
Kovan_RiffStep Kovan_Riff_ParseChunk(Kovan_RiffParser& parser);
// The format-table rule on a "fmt " chunk of `size` bytes.
bool Kovan_Riff_IsFormatAccepted(const Kovan_WaveFormat& format, uint32_t size);
