// The group stream of the full reading: line ends, blanks, byte order mark,
// binary files with 1- and 2-byte codes and typed values, junk after EOF,
// truncated files, and lines across and beyond the buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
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

// Every group a stream gives, with all it says of it, for comparing two
// readings of the same bytes.
struct Full {
  int Code;
  std::string Text;
  std::uint64_t RealBits;
  std::int64_t Integer;
  std::uint64_t Offset;
  bool operator==(const Full&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Full& g) {
  return out << g.Code << ":[" << g.Text << "] real " << std::hex << g.RealBits << std::dec << " int " << g.Integer
             << " at " << g.Offset;
}

bool RealCode(int code) {
  return (code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
         (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059);
}

std::vector<Full> FullGroups(const std::string& path, std::size_t buffer, GroupStream::Skip skip) {
  DxfFileHandle file;
  EXPECT_TRUE(file.Open(path));
  GroupStream s(buffer);
  s.Start(file, file.Start());
  s.SkipGroups(skip);
  std::vector<Full> seen;
  while (s.Next()) {
    const double real = s.Real();
    std::uint64_t bits = 0;
    std::memcpy(&bits, &real, sizeof bits);
    // Reals keep no integer of their own.
    seen.push_back({s.Code(), std::string(s.Text()), bits, RealCode(s.Code()) ? 0 : s.Integer(), s.Offset()});
  }
  EXPECT_TRUE(s.Ended());
  return seen;
}

TEST(FullStreamTest, RealsOfEveryFormAsTheirText) {
  // A real's value straight from the buffer, with plenty of bytes after it,
  // against the value of the same text: runs of digits around sixteen,
  // signs, blanks, a point at either end, and lines that are no such number.
  struct Case {
    const char* Line;
    double Value;
  };
  const std::vector<Case> cases = {
      {"537.160179", 537.160179},
      {"-12.951929", -12.951929},
      {"+1.5", 1.5},
      {"  7.25", 7.25},
      {"5.", 5},
      {".5", 0.5},
      {"-.5", -0.5},
      {"0", 0},
      {"123456789012345", 123456789012345.0},
      {"1234567890123456", 1234567890123456.0},
      {"0.123456789012345", 0.123456789012345},
      {"0.1234567890123456", 0.1234567890123456},
      {"12345678.12345678", 12345678.12345678},
      {"2314.977677280323", 2314.977677280323},
      {"1.5E+2", 150},
      {"1.5 ", 1.5},
      {"1.5x", 1.5},  // the number at its start
      {"-", 0},
      {".", 0},
      {"", 0},
  };
  // 17..20 digits: the division of a rounded mantissa, the same however
  // the line is reached.
  const std::vector<std::string> long_ = {"12345678901234567", "1234567890.123456789", "0.1234567890123456789",
                                          "12345678901234567890", "1.0000000000000000001", "99999999999999999.99"};
  std::string bytes;
  for (const Case& c : cases) bytes += " 10\r\n" + std::string(c.Line) + "\r\n";
  for (const std::string& line : long_) bytes += " 20\n" + line + "\n";
  for (int i = 0; i < 8; ++i) bytes += "999\nnothing but padding behind the last real\n";
  const std::string path = dxftest::WriteFile("reals.dxf", bytes);
  const std::vector<Full> quick = FullGroups(path, 4096, GroupStream::Skip::Nothing);
  // A buffer too small for the quick paths: every real read from its text.
  const std::vector<Full> plain = FullGroups(path, 41, GroupStream::Skip::Nothing);
  ASSERT_EQ(quick.size(), cases.size() + long_.size() + 8);
  EXPECT_EQ(quick, plain);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Line);
    EXPECT_EQ(quick[i].Text, cases[i].Line);
    double value = 0;
    std::memcpy(&value, &quick[i].RealBits, sizeof value);
    EXPECT_EQ(value, cases[i].Value);
  }
}

// Random bytes shaped like a drawing: codes and values of many forms, every
// line end, blanks, numbers of every length; no line reaches 40 bytes.
std::string RandomDrawing(std::mt19937& random) {
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto digits = [&](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>('0' + pick(10));
    return out;
  };
  static const char* const Ends[] = {"\r\n", "\n", "\r"};
  static const int Codes[] = {0, 1, 2, 5, 6, 8, 10, 20, 30, 39, 40, 42, 48, 50, 62, 70, 90, 100, 210, 330, 420, 1071};
  const int fileEnd = pick(3);
  std::string out;
  const int groups = 20 + pick(200);
  for (int g = 0; g < groups; ++g) {
    const std::string end = pick(20) == 0 ? Ends[pick(3)] : Ends[fileEnd];
    const int code = pick(40) == 0 ? pick(1100) : Codes[pick(std::size(Codes))];
    std::string codeLine;
    switch (pick(12)) {
      case 0: codeLine = std::to_string(code); break;
      case 1: codeLine = " " + std::to_string(code) + " "; break;
      case 2: codeLine = "\t" + std::to_string(code); break;
      case 3: codeLine = "000" + std::to_string(code); break;
      default: {
        codeLine = std::to_string(code);
        if (codeLine.size() < 3) codeLine.insert(0, 3 - codeLine.size(), ' ');
      }
    }
    if (pick(400) == 0) codeLine = "x" + codeLine;  // the stream ends here
    std::string value;
    switch (pick(6)) {
      case 0: value = "LAYER" + digits(pick(4)); break;
      case 1: value = std::string(static_cast<std::size_t>(pick(3)), ' ') + "T e x t" + std::string(static_cast<std::size_t>(pick(3)), ' '); break;
      default: {
        // A number: sign, blanks, up to twenty digits around a point, an exponent.
        value = std::string(pick(8) == 0 ? 1 : 0, ' ');
        value += pick(3) == 0 ? "-" : (pick(10) == 0 ? "+" : "");
        value += digits(pick(5) == 0 ? pick(21) : pick(5));
        if (pick(6) != 0) value += "." + digits(pick(4) == 0 ? pick(21) : 6);
        if (pick(30) == 0) value += "E" + std::to_string(pick(20) - 10);
        if (pick(30) == 0) value += " ";
        if (pick(60) == 0) value += std::string(1, '\0');
      }
    }
    if (value.size() > 36) value.resize(36);
    out += codeLine + end + value + end;
  }
  if (pick(4) == 0) out.resize(out.size() - 1 - static_cast<std::size_t>(pick(4)));  // the last line without its end
  return out;
}

TEST(FullStreamTest, QuickPathsGiveWhatLineByLineReadingGives) {
  // The same bytes through a large buffer (the quick paths) and through one
  // of 41 bytes (too small for them: every line read by Line), at every skip
  // level: the same groups, texts, numbers, offsets and end.
  std::mt19937 random(1402);
  std::size_t groups = 0;
  for (int round = 0; round < 300; ++round) {
    const std::string bytes = RandomDrawing(random);
    const std::string path = dxftest::WriteFile("random.dxf", bytes);
    for (const GroupStream::Skip skip :
         {GroupStream::Skip::Nothing, GroupStream::Skip::Unused, GroupStream::Skip::Style}) {
      SCOPED_TRACE(::testing::Message() << "round " << round << " skip " << static_cast<int>(skip));
      const std::vector<Full> quick = FullGroups(path, 4096, skip);
      const std::vector<Full> plain = FullGroups(path, 41, skip);
      const auto [q, p] = std::mismatch(quick.begin(), quick.end(), plain.begin(), plain.end());
      ASSERT_TRUE(q == quick.end() && p == plain.end())
          << "group " << (q - quick.begin()) << ": " << (q == quick.end() ? std::string("none") : ::testing::PrintToString(*q))
          << " against " << (p == plain.end() ? std::string("none") : ::testing::PrintToString(*p));
      if (skip == GroupStream::Skip::Nothing) groups += quick.size();
    }
  }
  EXPECT_GT(groups, 10000u);  // the streams seldom end early
}

}  // namespace

namespace {

TEST(FullStreamTest, AKeptBodyGivesTheNumbersTheFileGives) {
  // A small buffer reads the reals as text; kept, each value still ends
  // where its line ended (0.4 is not read on into the 5 after it).
  const std::string bytes = "  0\nLINE\n 10\n0.4\n 20\n5.25\n 70\n7\n 40\n12\n 0\nENDBLK\n";
  const std::string path = dxftest::WriteFile("kept.dxf", bytes);
  DxfFileHandle file;
  ASSERT_TRUE(file.Open(path));
  BodyCache cache;
  GroupStream s(64);
  s.Start(file, 0);
  KeptBody* body = cache.Start(0);
  ASSERT_NE(body, nullptr);
  s.Record(&cache, body);
  std::vector<double> read;
  while (s.Next()) read.push_back(s.Code() == 70 ? static_cast<double>(s.Integer()) : s.Real());
  s.Record(nullptr, nullptr);
  cache.Finish(body, true);
  const KeptBody* kept = cache.Find(0);
  ASSERT_NE(kept, nullptr);
  s.Replay(kept);
  std::vector<double> replayed;
  while (s.Next()) replayed.push_back(s.Code() == 70 ? static_cast<double>(s.Integer()) : s.Real());
  EXPECT_EQ(read, (std::vector<double>{0, 0.4, 5.25, 7, 12, 0}));
  EXPECT_EQ(replayed, read);
}

}  // namespace
