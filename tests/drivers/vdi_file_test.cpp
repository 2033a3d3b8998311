// The driver files the build puts into the program directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector, which the size check in the test then
// reports.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Low byte first: 0x66 0x19 gives 0x1966, which is 6502. There is no bounds check, so the caller
// must make sure at+1 is in the data.
int Word(const std::vector<std::uint8_t>& data, std::size_t at) { return data[at] | data[at + 1] << 8; }

TEST(VdiFileTest, MemoryDriverFileHasTheDriverHeaderAndFitsItsRecords) {
  const std::vector<std::uint8_t> file = ReadFile(std::string(PROGRAM_DIR) + "/MEMORY.VDI");
  ASSERT_GE(file.size(), 512u) << "MEMORY.VDI missing or empty";
  EXPECT_EQ(file.size() % 256, 0u);
  EXPECT_LE(file.size(), 255u * 256u);
  EXPECT_EQ(Word(file, 0xE0), 6502);
  EXPECT_EQ(Word(file, 0xE2), 260);
  EXPECT_EQ(Word(file, 0xE4), 0x12);
  // Stops at 0xE0 when there is no Ctrl-Z, which the assertion below then catches.
  std::size_t end = 0;
  while (end < 0xE0 && file[end] != 0x1A) ++end;
  ASSERT_LT(end, 0xE0u) << "the description does not end with Ctrl-Z";
  for (std::size_t i = 0; i < end; ++i) EXPECT_TRUE(file[i] >= 32 || file[i] == '\r' || file[i] == '\n') << i;
  for (std::size_t i = 0xE6; i < 0x100; ++i) EXPECT_EQ(file[i], 0) << i;
  // The literal is split because "\x7FE" would take the E as another hex digit.
  EXPECT_EQ(std::string(file.begin() + 256, file.begin() + 260), "\x7F" "ELF");
}

}  // namespace
