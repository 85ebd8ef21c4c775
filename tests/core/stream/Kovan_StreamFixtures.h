#pragma once
// Streams for the tests: every concrete kind as a writer and a reader of the same bytes,
// and helpers that build byte fixtures.

#include "engine/core/stream/Kovan_Stream.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Readable states in test failures.
inline void PrintTo(Kovan_StreamState state, std::ostream* out) {
  *out << "state " << static_cast<int>(state);
}

namespace stream_test {

using Bytes = std::vector<uint8_t>;

// One concrete stream kind: Writer() takes the values, then StartReading() makes a new
// reading stream of that kind over what was written.
class StreamKind {
 public:
  virtual ~StreamKind() = default;
  virtual Kovan_Stream& Writer() = 0;
  virtual Kovan_Stream& StartReading() = 0;
};

enum class Kind { Buffer, Memory, File, Pushback };

const char* KindName(Kind kind);
std::unique_ptr<StreamKind> MakeStreamKind(Kind kind);
// A reading stream of the given kind over fixed bytes.
std::unique_ptr<StreamKind> MakeReaderOver(Kind kind, const Bytes& bytes);

// The bytes that a write routine produces, through a growing buffer stream.
template <typename WriteRoutine>
Bytes BytesWrittenBy(WriteRoutine write);

// An unlinked temporary file holding `bytes`, open for reading at offset 0; closed with
// the object.
class TemporaryFile {
 public:
  explicit TemporaryFile(const Bytes& bytes);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  int Descriptor() const { return descriptor_; }

 private:
  int descriptor_ = -1;
};

Bytes WordBytes(std::initializer_list<uint32_t> words);

}  // namespace stream_test

#include "engine/core/stream/Kovan_BufferStream.h"

template <typename WriteRoutine>
stream_test::Bytes stream_test::BytesWrittenBy(WriteRoutine write) {
  Kovan_BufferStream stream(64);
  write(stream);
  const auto* data = stream.GetData();
  return Bytes(data, data + stream.Tell());
}
