// Captured call stacks: the caller comes first, frames can be skipped, and the text
// names functions with their source lines.

#include "engine/app/crash/Kovan_CrashStack.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/crash/Kovan_CrashLines.h"

// Captures real stacks through two nested functions, Outer calling Inner calling
// Kovan_CrashHandler_CaptureStack, and checks the order of frames, skipping and the formatted
// text. Both functions are noinline so that they keep frames of their own, and stand outside the
// unnamed namespace so that their demangled names have no prefix. HaveLineTables sets up the
// symbols and has to run before a test expects names. Captured stacks are given back with
// Kovan_CrashHandler_FreeStack, while hand-filled ones live on the test's own stack.
__attribute__((noinline)) Kovan_CrashHandler_Stack* CrashStackTest_Inner(uint32_t skip) {
  Kovan_CrashHandler_Stack* stack = Kovan_CrashHandler_CaptureStack(skip);
  asm volatile("" ::: "memory");  // keeps the call from becoming a tail call
  return stack;
}
// Needs the same barrier as Inner: if its call became a jump, this frame would be missing from the
// capture.
__attribute__((noinline)) Kovan_CrashHandler_Stack* CrashStackTest_Outer(uint32_t skip) {
  Kovan_CrashHandler_Stack* stack = CrashStackTest_Inner(skip);
  asm volatile("" ::: "memory");
  return stack;
}

namespace {

// Formats into a buffer of exactly size characters, terminator included: size 10 leaves nine,
// "0x0000000".
std::string Format(const Kovan_CrashHandler_Stack* stack, int32_t size = 16384) {
  std::string text(static_cast<size_t>(size), '\0');
  Kovan_CrashHandler_FormatStack(stack, text.data(), size);
  // Going through c_str() ends the result at the terminator. Returning text itself would keep the
  // zero filling, and comparisons with short literals would fail.
  return text.c_str();
}

// Descriptions need source lines: builds without line tables skip these.
bool HaveLineTables() {
  Kovan_CrashHandler_InitSymbols();
  return Kovan_CrashLines_Load();
}

TEST(CrashStack, CallerFirstAndSkippedFramesLeftOut) {
  if (!HaveLineTables()) GTEST_SKIP() << "this build has no line tables";
  Kovan_CrashHandler_Stack* full = CrashStackTest_Outer(0);
  // Skipping one frame drops Inner. With skip 0 the capture function itself is already left out,
  // as checked below.
  Kovan_CrashHandler_Stack* skipped = CrashStackTest_Outer(1);
  ASSERT_NE(full, nullptr);
  ASSERT_NE(skipped, nullptr);
  ASSERT_GE(full->m_uCount, 2u);
  ASSERT_LE(full->m_uCount, kKovanCrashStackMaxFrames);
  const std::string text = Format(full);
  const size_t inner = text.find("CrashStackTest_Inner(unsigned int) (");
  const size_t outer = text.find("CrashStackTest_Outer(unsigned int) (");
  ASSERT_NE(inner, std::string::npos) << text;
  EXPECT_LT(inner, outer);
  EXPECT_EQ(text.find("Kovan_CrashHandler_CaptureStack"), std::string::npos) << text;
  // rfind with position 0 can match at the very start and nowhere else, so this is a prefix test.
  EXPECT_EQ(text.rfind("0x", 0), 0u);
  EXPECT_NE(text.find("Kovan_CrashStack_test.cpp @ "), std::string::npos) << text;
  EXPECT_EQ(Format(skipped).find("CrashStackTest_Inner"), std::string::npos);
  EXPECT_TRUE(Kovan_CrashHandler_FreeStack(full));
  EXPECT_TRUE(Kovan_CrashHandler_FreeStack(skipped));
  EXPECT_FALSE(Kovan_CrashHandler_FreeStack(nullptr));
}

TEST(CrashStack, TextIsCutToTheBufferAndEmptyStacksGiveEmptyText) {
  // Filled by hand with addresses that belong to no symbol, so the text is the same in any build
  // and needs no line tables.
  Kovan_CrashHandler_Stack unknown;
  unknown.m_uCount = 2;
  unknown.m_auAddresses[0] = 0x11;
  unknown.m_auAddresses[1] = 0x22;
  EXPECT_EQ(Format(&unknown), "0x0000000000000011: <unknown>\n0x0000000000000022: <unknown>\n");
  EXPECT_EQ(Format(&unknown, 10), "0x0000000");
  Kovan_CrashHandler_Stack empty;
  EXPECT_EQ(Format(&empty), "");
  EXPECT_EQ(Format(nullptr), "");
}

TEST(CrashStack, DescribesOnlyAddressesOfThisProcess) {
  if (!HaveLineTables()) GTEST_SKIP() << "this build has no line tables";
  const uint64_t address = reinterpret_cast<uint64_t>(&CrashStackTest_Inner);
  const char* description =
      Kovan_CrashHandler_DescribeAddress(Kovan_CrashHandler_GetSymbolProcess(), address);
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(std::string(description).rfind("CrashStackTest_Inner(unsigned int) (", 0), 0u) << description;
  // One more than the valid handle must be refused even though the address is good. The next line
  // has the right handle and an address that can't be named.
  EXPECT_EQ(Kovan_CrashHandler_DescribeAddress(Kovan_CrashHandler_GetSymbolProcess() + 1, address), nullptr);
  EXPECT_EQ(Kovan_CrashHandler_DescribeAddress(Kovan_CrashHandler_GetSymbolProcess(), 0x10), nullptr);
}

}  // namespace
