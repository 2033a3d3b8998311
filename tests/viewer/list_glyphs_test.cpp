#include <gtest/gtest.h>

#include <filesystem>

#include "tests/viewer/viewer_screen.h"

// Names in the load dialog's file list show whole glyphs, in the cursor bar
// and beside it: an underscore and the descenders stay above the last row of
// the text cell, which the bar and the frame cover.
namespace viewer_test {
namespace {

constexpr int Black = 0, White = 15;
// The file list's first text cell on the screen; rows 14 pixels apart.
constexpr int TextX = 122, TextY = 200;

TEST(LoadDialogList, UnderscoresAndDescendersStayInsideTheirRows) {
  const ViewerDir viewer;
  for (const char* name : {"A_X.DXF", "B_Y.DXF"})
    std::filesystem::copy_file(SOURCE_DIR "/resources/drawings/FLANGE.DXF", viewer.Path(std::string("DXF/") + name));
  // A_X.DXF chosen: the cursor bar (black, white text) on the first row.
  const ProgramResult run = viewer.Run("key Alt+D\nkey L\nclick " + At(FileListX, FirstFileY) +
                                       "\nmove 600 400\nshot @DIR@/list.png\nkey Esc\nkey Alt+D\nkey B\nkey Enter\n");
  ASSERT_EQ(run.Status, 0) << run.Errors;
  const Picture shot = viewer.Shot("list");
  // Pixels of the underscore (the second character, glyph row 12) in the
  // colour of the row's text.
  const auto underscore = [&](int row) {
    const std::uint32_t text = VgaColour(row == 0 ? White : Black);
    int ink = 0;
    for (int x = TextX + 8; x < TextX + 16; ++x) ink += shot.At(x, TextY + 14 * row + 12) == text;
    return ink;
  };
  EXPECT_EQ(shot.At(TextX + 40, TextY + 6), VgaColour(Black)) << "the first row is under the bar";
  EXPECT_EQ(underscore(0), 8) << "the underscore of A_X.DXF, white in the black bar";
  EXPECT_EQ(underscore(1), 8) << "the underscore of B_Y.DXF, black on white";
}

}  // namespace
}  // namespace viewer_test
