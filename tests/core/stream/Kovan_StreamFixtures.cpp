/*
 * Gives the stream tests one interface over four pairs of writing and reading streams. A test gets
 * a pair from MakeStreamKind, writes through Writer(), then calls StartReading(), which builds the
 * reader over the bytes written so far; MakeReaderOver does the writing step for fixed bytes. Each
 * pair owns the storage that its streams use, so the references it hands out are valid only while
 * the pair lives. The file-backed pair keeps its bytes in a TemporaryFile, which has no name left
 * on disk once it is built.
 */
#include "tests/core/stream/Kovan_StreamFixtures.h"

#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/core/stream/Kovan_FileOutputStream.h"
#include "engine/core/stream/Kovan_GrowableMemoryBuffer.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/core/stream/Kovan_PushbackStream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace stream_test {
namespace {

// Written into a growing buffer stream, read back by a read-only one over its bytes.
class BufferKind : public StreamKind {
 public:
  Kovan_Stream& Writer() override { return writer_; }
  Kovan_Stream& StartReading() override {
    // Tell() is the number of bytes written, so the reader ends where the writing stopped.
    return reader_.emplace(writer_.GetData(), static_cast<size_t>(writer_.Tell()));
  }

 private:
  // The 16 is no limit on what can be written: the record in the value tests takes 854 bytes.
  Kovan_BufferStream writer_{16};
  std::optional<Kovan_BufferStream> reader_;
};

// Written and read through memory streams that advance the test's own cursors.
class MemoryKind : public StreamKind {
 public:
  Kovan_Stream& Writer() override { return writer_; }
  Kovan_Stream& StartReading() override {
    // Writing has moved the other cursor to the end of the data, so reading needs its own, set
    // back to the start.
    readCursor_ = storage_.data();
    return reader_.emplace(&readCursor_, static_cast<size_t>(writer_.Tell()));
  }

 private:
  // Members are initialised in this order, so the storage must come before the cursor that points
  // into it, and both before the writer. The streams are given the addresses of the cursors, so
  // the object has to stay where it was built.
  Bytes storage_ = Bytes(1 << 16);
  uint8_t* writeCursor_ = storage_.data();
  const uint8_t* readCursor_ = nullptr;
  Kovan_MemoryReadStream writer_{&writeCursor_, storage_.size()};
  std::optional<Kovan_MemoryReadStream> reader_;
};

// Written into a buffer stream, stored in a file, read by a file input stream.
class FileKind : public StreamKind {
 public:
  Kovan_Stream& Writer() override { return writer_; }
  Kovan_Stream& StartReading() override {
    file_.emplace(Bytes(writer_.GetData(), writer_.GetData() + writer_.Tell()));
    return reader_.emplace(file_->Descriptor());
  }

 private:
  Kovan_BufferStream writer_{16};
  // Declared before the reader and so destroyed after it: the descriptor stays open as long as the
  // reader exists.
  std::optional<TemporaryFile> file_;
  std::optional<Kovan_FileInputStream> reader_;
};

// Written into a memory buffer through the output stream, read back with look-ahead.
class PushbackKind : public StreamKind {
 public:
  // Drops the header that a new buffer starts with. Otherwise its 8 bytes would come ahead of the
  // test's values.
  PushbackKind() { buffer_.BeginWrite(false); }
  Kovan_Stream& Writer() override { return writer_; }
  Kovan_Stream& StartReading() override { return reader_.emplace(buffer_); }

 private:
  Kovan_GrowableMemoryBuffer buffer_{256};
  Kovan_FileOutputStream writer_{&buffer_};
  std::optional<Kovan_PushbackStream> reader_;
};

}  // namespace

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Buffer:
      return "Buffer";
    case Kind::Memory:
      return "Memory";
    case Kind::File:
      return "File";
    case Kind::Pushback:
      return "Pushback";
  }
  // Reached only with a value outside the enumeration. With no default label, compilers can warn
  // about a Kind that has no case.
  return "?";
}

std::unique_ptr<StreamKind> MakeStreamKind(Kind kind) {
  switch (kind) {
    case Kind::Buffer:
      return std::make_unique<BufferKind>();
    case Kind::Memory:
      return std::make_unique<MemoryKind>();
    case Kind::File:
      return std::make_unique<FileKind>();
    case Kind::Pushback:
      return std::make_unique<PushbackKind>();
  }
  return nullptr;
}

// Returns with the bytes written but no reader yet; the caller still has to call StartReading().
std::unique_ptr<StreamKind> MakeReaderOver(Kind kind, const Bytes& bytes) {
  auto streams = MakeStreamKind(kind);
  EXPECT_EQ(streams->Writer().Write(bytes.size(), bytes.data()), bytes.size());
  return streams;
}

TemporaryFile::TemporaryFile(const Bytes& bytes) {
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder != nullptr ? folder : "/tmp") + "/kovan_stream_XXXXXX";
  // mkstemp replaces the six X characters in place, so it needs the string's own writable
  // characters.
  descriptor_ = ::mkstemp(path.data());
  // The descriptor stays negative here, which is what the destructor tests before closing.
  if (descriptor_ < 0) {
    ADD_FAILURE() << "cannot create a temporary file";
    return;
  }
  ::unlink(path.c_str());
  // The file's name is already removed, but its data lasts until the descriptor is closed. Writing
  // leaves the offset at the end, so the seek that follows is needed for a reader to see any
  // bytes.
  EXPECT_EQ(::write(descriptor_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::lseek(descriptor_, 0, SEEK_SET);
}

TemporaryFile::~TemporaryFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

Bytes WordBytes(std::initializer_list<uint32_t> words) {
  Bytes bytes;
  for (uint32_t word : words) {
    // Shifting puts the low byte first whatever the host's byte order: 7 becomes 07 00 00 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
  }
  return bytes;
}

}  // namespace stream_test
