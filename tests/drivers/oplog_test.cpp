/*
 * Checks the text form of the operation log, first the formatting functions alone and then a real
 * file. FormatOp and QuoteText build the pieces of a line; OpLog writes such lines between Open
 * and Close. Texts go in as length-prefixed bytes, which Counted makes from ordinary strings.
 */
#include "drivers/memory/oplog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Counted(const std::string& bytes) {
  // Fills every place with the length and then overwrites all but the first: "Datei" becomes 5, D,
  // a, t, e, i. The length must fit in one byte, so 255 characters are the limit.
  std::vector<std::uint8_t> out(bytes.size() + 1, static_cast<std::uint8_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), out.begin() + 1);
  return out;
}

TEST(OpLogTest, OperationsAreNameAndDecimalArguments) {
  EXPECT_EQ(vdi::FormatOp("SetViewport", {1, 26, 316, 248}), "SetViewport 1 26 316 248");
  EXPECT_EQ(vdi::FormatOp("Line", {0, 0, 315, 222, 15}), "Line 0 0 315 222 15");
  EXPECT_EQ(vdi::FormatOp("PutPixel", {-5, -32768, 255}), "PutPixel -5 -32768 255");
  EXPECT_EQ(vdi::FormatOp("NoSound", {}), "NoSound");
}

TEST(OpLogTest, TextsAreQuotedWithHexEscapes) {
  struct QuoteCase {
    std::string bytes, quoted;
  };
  // Bytes from 0x20 to 0x7E stand for themselves, except the quote and the backslash. The literal
  // with 0x99 is split because the f after it would be read as another hex digit, and the one with
  // a zero byte needs its explicit length.
  const QuoteCase cases[] = {
      {"Datei", "\"Datei\""},
      {"", "\"\""},
      {"a b~", "\"a b~\""},
      {"\"", "\"\\x22\""},
      {"\\", "\"\\x5C\""},
      {"\x1F\x20", "\"\\x1F \""},
      {"\x7F", "\"\\x7F\""},
      {"\x99" "ffnen", "\"\\x99ffnen\""},
      {std::string("\0\xFF", 2), "\"\\x00\\xFF\""},
  };
  for (const QuoteCase& c : cases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(vdi::QuoteText(Counted(c.bytes).data()), c.quoted);
  }
  // A null text is written like an empty one.
  EXPECT_EQ(vdi::QuoteText(nullptr), "\"\"");
}

TEST(OpLogTest, LogFileHasOneLinePerOperation) {
  const std::string path = testing::TempDir() + "oplog_test.log";
  vdi::OpLog log;
  std::string error;
  ASSERT_TRUE(log.Open(path, error)) << error;
  log.Write("DrvInit", {});
  log.WriteText(8, 4, Counted("Datei").data(), 1, 0);
  log.Write("Sound", {220});
  log.Close();
  log.Write("Lost", {1});  // after Close nothing is written
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), "DrvInit\nOutText 8 4 \"Datei\" 1 0\nSound 220\n");
  std::remove(path.c_str());
  EXPECT_FALSE(log.Open("/nonexistent-directory/log", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
