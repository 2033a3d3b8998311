// The group stream of the full reading: line ends, blanks, byte order mark,
// binary files with 1- and 2-byte codes and typed values, junk after EOF,
// truncated files, and lines across and beyond the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dxf/full/stream.h"
#include "tests/dxf/dxf_test_util.h"

namespace {

// A group as the tests compare it: the code and the value as text, or as a
// number for the groups the test reads as numbers.
struct Seen {
  int Code;
  std::string Value;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) { return out << s.Code << ":" << s.Value; }

// Every group up to the end of the stream; numbers for codes 10..59 and 60..99.
std::vector<Seen> Groups(const std::string& bytes, std::size_t buffer = 4096) {
  const std::string path = dxftest::WriteFile("stream.dxf", bytes);
  DxfFileHandle file;
  EXPECT_TRUE(file.Open(path));
  GroupStream s(buffer);
  s.Start(file, file.Start());
  std::vector<Seen> seen;
  while (s.Next()) {
    std::string value(s.Text());
    if (s.Code() >= 10 && s.Code() <= 59) value = std::to_string(s.Real());
    if (s.Code() >= 60 && s.Code() <= 99) value = std::to_string(s.Integer());
    seen.push_back({s.Code(), value});
  }
  return seen;
}

std::string Binary(bool shortCodes, std::initializer_list<std::pair<int, std::string>> groups) {
  std::string out("AutoCAD Binary DXF\r\n\x1a\0", 22);
  for (const auto& [code, raw] : groups) {
    if (shortCodes) {
      out += static_cast<char>(code);
    } else {
      out += static_cast<char>(code & 0xFF);
      out += static_cast<char>((code >> 8) & 0xFF);
    }
    out += raw;
  }
  return out;
}

std::string Double(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
std::string Int16(std::int16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }
std::string Int32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string Str(const std::string& s) { return s + std::string(1, '\0'); }

TEST(FullStreamTest, TextFilesOfEveryLineEnd) {
  const std::vector<Seen> expected = {{0, "LINE"}, {8, "WALLS"}, {10, "1.500000"}, {70, "7"}, {1, " a b "}};
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  const std::vector<Case> cases = {
      {"CR LF", "0\r\nLINE\r\n8\r\nWALLS\r\n10\r\n1.5\r\n70\r\n7\r\n1\r\n a b \r\n"},
      {"LF", "0\nLINE\n8\nWALLS\n10\n1.5\n70\n7\n1\n a b \n"},
      {"CR", "0\rLINE\r8\rWALLS\r10\r1.5\r70\r7\r1\r a b \r"},
      {"mixed, blanks and tabs around codes", "  0 \r\nLINE\n\t8\rWALLS\r\n 10\t\n1.5\r\n70  \n    7\r\n1\n a b "},
      {"byte order mark", "\xEF\xBB\xBF" "0\nLINE\n8\nWALLS\n10\n+1.5\n70\n7\n1\n a b \n"},
      {"numbers with exponent and blanks", "0\nLINE\n8\nWALLS\n10\n  0.15E+1 \n70\n     7\n1\n a b \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Groups(c.Bytes), expected);
  }
}

TEST(FullStreamTest, EndsAtTheLastWholeGroup) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::vector<Seen> Expected;
  };
  const std::vector<Case> cases = {
      {"empty file", "", {}},
      {"blank lines only", "\n\n\n", {}},
      {"not a drawing", "Dies ist keine Zeichnung.\r\n", {}},
      {"truncated after a code", "0\nLINE\n8\n", {{0, "LINE"}}},
      {"truncated inside a value: the value stands", "0\nLINE\n8\nWAL", {{0, "LINE"}, {8, "WAL"}}},
      {"code line with letters ends the stream", "0\nLINE\n8x\n0\n", {{0, "LINE"}}},
      {"junk after EOF is read as far as it is groups", "0\nEOF\n\x01\x02junk", {{0, "EOF"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Groups(c.Bytes), c.Expected);
  }
}

TEST(FullStreamTest, LinesAcrossAndBeyondTheBuffer) {
  // A buffer of 32 bytes: groups straddle its refills, a CR as its last byte
  // meets its LF in the next fill, and a value longer than the buffer is cut
  // with its rest passed over.
  std::string bytes;
  std::vector<Seen> expected;
  for (int i = 0; i < 40; ++i) {
    bytes += " 10\r\n" + std::to_string(i) + ".25\r\n";
    expected.push_back({10, std::to_string(i) + ".250000"});
  }
  bytes += "1\r\n" + std::string(100, 'x') + "\r\n0\r\nEOF\r\n";
  expected.push_back({1, std::string(32, 'x')});
  expected.push_back({0, "EOF"});
  for (std::size_t size : {32u, 33u, 37u, 4096u}) {
    SCOPED_TRACE(size);
    std::vector<Seen> want = expected;
    if (size == 4096) want[40].Value = std::string(100, 'x');
    else want[40].Value = std::string(size, 'x');
    EXPECT_EQ(Groups(bytes, size), want);
  }
}

TEST(FullStreamTest, BinaryFilesGiveTheSameGroups) {
  const std::vector<Seen> expected = {{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, "0"},
                                      {10, "1.500000"}, {70, "7"}, {90, "70000"}, {0, "EOF"}};
  const std::string twoByte = Binary(false, {{0, Str("SECTION")}, {2, Str("ENTITIES")}, {0, Str("LINE")},
                                             {8, Str("0")}, {10, Double(1.5)}, {70, Int16(7)},
                                             {90, Int32(70000)}, {290, "\x01"}, {310, std::string("\x03" "abc", 4)},
                                             {1071, Int32(5)}, {0, Str("EOF")}});
  // Release 12: 1-byte codes, 255 and a 16-bit code for the larger ones.
  const std::string oneByte = Binary(true, {{0, Str("SECTION")}, {2, Str("ENTITIES")}, {0, Str("LINE")},
                                            {8, Str("0")}, {10, Double(1.5)}, {70, Int16(7)},
                                            {90, Int32(70000)}, {255, Int16(1071) + Int32(5)}, {0, Str("EOF")}});
  std::vector<Seen> shortExpected = expected;
  shortExpected.insert(shortExpected.end() - 1, Seen{1071, ""});
  std::vector<Seen> longExpected = expected;
  longExpected.insert(longExpected.end() - 1, {{290, ""}, {310, ""}, {1071, ""}});
  EXPECT_EQ(Groups(twoByte), longExpected);
  EXPECT_EQ(Groups(oneByte), shortExpected);
  // Cut inside a double: the groups before it.
  EXPECT_EQ(Groups(twoByte.substr(0, twoByte.find("LINE") + 5 + 4 + 2 + 3)).size(), 4u);
  EXPECT_EQ(Groups(twoByte, 24).size(), longExpected.size());
}

TEST(FullStreamTest, StartsAgainAtAGroupsOffset) {
  const std::string path = dxftest::WriteFile("offsets.dxf", "0\nLINE\n8\nA\n0\nCIRCLE\n8\nB\n");
  DxfFileHandle file;
  ASSERT_TRUE(file.Open(path));
  GroupStream s(4096);
  s.Start(file, file.Start());
  std::uint64_t circle = 0;
  while (s.Next())
    if (s.Is("CIRCLE")) circle = s.Offset();
  ASSERT_GT(circle, 0u);
  s.Start(file, circle);
  ASSERT_TRUE(s.Next());
  EXPECT_TRUE(s.Is("CIRCLE"));
  ASSERT_TRUE(s.Next());
  EXPECT_EQ(s.Text(), "B");
  EXPECT_FALSE(s.Next());
  EXPECT_TRUE(s.Ended());
}

}  // namespace
