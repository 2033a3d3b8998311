// The full reading on the drawings of tests/dxf/corpus, as dxfshot draws
// them: each fixture's .expect file names its drawings and lists what their
// picture must hold (tools/dxfcorpus/make_fixtures.py writes both, and says
// what each check means). Places are in drawing units; the fixture's white
// frame, found in the operation log, fixes where they land on the screen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/dxf/dxf_test_util.h"
#include "tests/support/png_read.h"

namespace {

namespace fs = std::filesystem;

const fs::path CorpusDir = fs::path(SOURCE_DIR) / "tests" / "dxf" / "corpus";
constexpr int Width = 401, Height = 401;  // a square area: both axes at one scale

// A Status of -1 means that the command could not be started or did not end by a normal exit, so
// it cannot be mistaken for an exit code.
struct ShellRun {
  int Status = -1;
  std::string Output;
};

ShellRun Shell(const std::string& command) {
  ShellRun run;
  std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return run;
  // A line longer than the buffer arrives in several pieces, which are simply appended.
  char chunk[512];
  while (std::fgets(chunk, sizeof chunk, pipe)) run.Output += chunk;
  const int status = pclose(pipe);
  // pclose returns a wait status, not the exit code: an exit with 1 has to be unpacked by
  // WEXITSTATUS before it can be compared.
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Makes the shell take spaces and special characters in the path literally. The path must not
// contain a single quote itself, as that would end the quoting.
std::string Quoted(const fs::path& path) {
  std::string quoted = "'";
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

std::string Dxfshot() { return Quoted(fs::path(PROGRAM_DIR) / "dxfshot"); }

// A stroke in screen pixels, as the log gives it, not in drawing units. A Pattern of 255 is what
// the checks call solid.
struct Segment {
  double X1, Y1, X2, Y2;
  int Colour;
  int Pattern;  // the line pattern set when it was drawn
};

// The Line records of an operation log.
std::vector<Segment> LinesOf(const fs::path& log) {
  std::vector<Segment> lines;
  std::ifstream in(log);
  // Lines logged before the first SetLinePattern count as solid.
  int pattern = 255;
  for (std::string line; std::getline(in, line);) {
    // The pattern is a state that holds for the Line records after it until the next
    // SetLinePattern; 15 is the length of the prefix with its space.
    if (line.rfind("SetLinePattern ", 0) == 0) pattern = std::atoi(line.c_str() + 15);
    if (line.rfind("Line ", 0) != 0) continue;
    std::istringstream words(line.substr(5));
    Segment s{};
    s.Pattern = pattern;
    // A record with fewer than five readable numbers is dropped. A log that does not exist gives
    // no lines at all.
    if (words >> s.X1 >> s.Y1 >> s.X2 >> s.Y2 >> s.Colour) lines.push_back(s);
  }
  return lines;
}

std::string WholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// A picture as screen colours 0..15 (-1 for any other colour).
struct Screen {
  int W = 0, H = 0;
  std::vector<int> Colour;
  int Background = 0;
  // Places outside the picture give -2, which differs from the -1 of a colour outside the palette,
  // so callers can probe near the edges without a bounds check.
  int At(int x, int y) const { return x < 0 || y < 0 || x >= W || y >= H ? -2 : Colour[y * W + x]; }
};

Screen ScreenOf(const Picture& picture) {
  Screen screen;
  screen.W = picture.Width;
  screen.H = picture.Height;
  screen.Colour.resize(static_cast<std::size_t>(screen.W) * screen.H, -1);
  std::map<std::uint32_t, int> index;
  // Counts down so that, if two palette entries had the same RGB value, the lower number would be
  // written last and win.
  for (int i = 15; i >= 0; --i) index[VgaColour(i)] = i;
  for (int y = 0; y < screen.H; ++y)
    for (int x = 0; x < screen.W; ++x) {
      const auto found = index.find(picture.At(x, y));
      if (found != index.end()) screen.Colour[y * screen.W + x] = found->second;
    }
  // The top-left pixel is taken as the background, which the "blank" and "note" checks compare
  // against.
  screen.Background = screen.At(0, 0);
  return screen;
}

// Drawing units to pixels by the frame: (X0, Y0) lands at (Left, Bottom),
// (X1, Y1) at (Right, Top).
struct Mapping {
  // The defaults only avoid a division by zero; a real frame or view must replace them, with X1
  // different from X0 and Y1 from Y0.
  double X0 = 0, Y0 = 0, X1 = 1, Y1 = 1;
  double Left = 0, Top = 0, Right = 1, Bottom = 1;
  double Sx(double x) const { return Left + (x - X0) * (Right - Left) / (X1 - X0); }
  // Drawing y grows upwards and screen y downwards, so the distance from Y0 is taken off Bottom:
  // Y0 lands at Bottom and Y1 at Top.
  double Sy(double y) const { return Bottom - (y - Y0) * (Bottom - Top) / (Y1 - Y0); }
  // Pixels per drawing unit, from the x axis alone. It serves for y too because both axes share
  // one scale, which the "frame" check tests.
  double Scale() const { return (Right - Left) / (X1 - X0); }
};

// The lower left corner comes first. With swapped corners the pixel loops and the line filter
// would cover nothing.
struct Box {
  double X0, Y0, X1, Y1;  // drawing units
};

// What one drawing gave in its two runs. Map is not known after Draw: the test fills it from the
// "frame" or "view" line and sets Framed, and the checks need it to place anything.
struct Result {
  Screen Picture;
  std::vector<Segment> Lines;
  std::string Log;
  std::string Stats;
  int Status = -1;
  int StatsStatus = -1;
  Mapping Map;
  bool Framed = false;
};

// Pixels of Colour inside the box as a pixel rectangle; false when none.
bool InkBounds(const Result& r, int colour, const Box& box, double& left, double& top, double& right,
               double& bottom) {
  // Rounded outwards, so that pixels cut by the box's edge still count.
  const int x0 = static_cast<int>(std::floor(r.Map.Sx(box.X0))), x1 = static_cast<int>(std::ceil(r.Map.Sx(box.X1)));
  // The box's upper edge Y1 gives the smaller row because screen y runs downwards.
  const int y0 = static_cast<int>(std::floor(r.Map.Sy(box.Y1))), y1 = static_cast<int>(std::ceil(r.Map.Sy(box.Y0)));
  bool any = false;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      if (r.Picture.At(x, y) != colour) continue;
      // The first hit sets all four bounds, and later ones widen them. Without a hit the caller's
      // variables stay as they were.
      if (!any) left = right = x, top = bottom = y;
      left = std::min<double>(left, x), right = std::max<double>(right, x);
      top = std::min<double>(top, y), bottom = std::max<double>(bottom, y);
      any = true;
    }
  return any;
}

// Only strokes with both ends in the box are taken, so a line that crosses its edge is left out.
// One pixel of slack on each side keeps strokes that lie on the edge and were rounded outwards.
std::vector<Segment> LinesIn(const Result& r, int colour, const Box& box) {
  const double left = r.Map.Sx(box.X0) - 1, right = r.Map.Sx(box.X1) + 1;
  const double top = r.Map.Sy(box.Y1) - 1, bottom = r.Map.Sy(box.Y0) + 1;
  auto inside = [&](double x, double y) { return x >= left && x <= right && y >= top && y <= bottom; };
  std::vector<Segment> out;
  for (const Segment& s : r.Lines)
    if (s.Colour == colour && inside(s.X1, s.Y1) && inside(s.X2, s.Y2)) out.push_back(s);
  return out;
}

// The direction of a stroke does not matter: 0,0 to 10,5 is near 10,5 to 0,0. The tolerance holds
// for each coordinate separately, not for the distance between the ends.
bool Near(const Segment& a, const Segment& b, double tolerance) {
  auto close = [&](double p, double q) { return std::abs(p - q) <= tolerance; };
  return (close(a.X1, b.X1) && close(a.Y1, b.Y1) && close(a.X2, b.X2) && close(a.Y2, b.Y2)) ||
         (close(a.X1, b.X2) && close(a.Y1, b.Y2) && close(a.X2, b.X1) && close(a.Y2, b.Y1));
}

// Whether the Line records in box 1, moved by the boxes' offset, are those in box 2.
bool SameStrokes(const Result& r, int c1, const Box& b1, int c2, const Box& b2, std::string& why) {
  std::vector<Segment> one = LinesIn(r, c1, b1), two = LinesIn(r, c2, b2);
  // The offset comes from the lower left corners alone, so the second box must hold its strokes at
  // the same place relative to that corner.
  const double dx = r.Map.Sx(b2.X0) - r.Map.Sx(b1.X0), dy = r.Map.Sy(b2.Y0) - r.Map.Sy(b1.Y0);
  why = std::to_string(one.size()) + " against " + std::to_string(two.size()) + " strokes";
  // Two empty boxes are not the same, otherwise a drawing that shows nothing would pass.
  if (one.empty() || one.size() != two.size()) return false;
  // Each stroke of box 2 may be matched once only, so two equal strokes in box 1 need two partners
  // in box 2.
  std::vector<bool> used(two.size(), false);
  for (Segment s : one) {
    s.X1 += dx, s.X2 += dx, s.Y1 += dy, s.Y2 += dy;
    bool found = false;
    for (std::size_t i = 0; i < two.size() && !found; ++i)
      if (!used[i] && Near(s, two[i], 1.5)) used[i] = found = true;
    if (!found) {
      why += ", first unmatched stroke " + std::to_string(s.X1) + "," + std::to_string(s.Y1) + " " +
             std::to_string(s.X2) + "," + std::to_string(s.Y2);
      return false;
    }
  }
  return true;
}

// Runs dxfshot on one drawing: the picture with its log, then --stats.
Result Draw(const fs::path& drawing, const std::string& reading, bool withLog = true) {
  Result r;
  // The reading is part of the name, so runs of one drawing under different readings do not
  // overwrite each other's files.
  const fs::path png = dxftest::TempDir() / (drawing.stem().string() + "-" + reading + ".png");
  const fs::path log = dxftest::TempDir() / (drawing.stem().string() + "-" + reading + ".log");
  // Without this, a run that writes nothing would be judged by files left from an earlier one.
  fs::remove(png);
  fs::remove(log);
  // The variable assignment stands before the program's name, so it holds for this one command.
  // Without it no log is expected, and Lines and Log stay empty.
  r.Status = Shell((withLog ? "VDI_OPLOG=" + Quoted(log) + " " : std::string()) + Dxfshot() + " --reading=" + reading + " " + Quoted(drawing) +
                   " " + Quoted(png) + " " + std::to_string(Width) + " " + std::to_string(Height))
                 .Status;
  Picture picture;
  // When the picture cannot be read the Screen stays 0 x 0, which the test sees from its width.
  if (ReadPng(png.string(), picture)) r.Picture = ScreenOf(picture);
  r.Lines = LinesOf(log);
  r.Log = WholeFile(log);
  const ShellRun stats = Shell(Dxfshot() + " --reading=" + reading + " --stats " + Quoted(drawing));
  r.Stats = stats.Output;
  r.StatsStatus = stats.Status;
  return r;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Throws on a word that is not a number, so the "*" of an unchecked edge must be sorted out before
// the call.
double Number(const std::string& word) { return std::stod(word); }

// Checks one line of an .expect file against the drawn result.
void Check(const Result& r, const std::vector<std::string>& w, const std::string& line) {
  // Adds the .expect line to each failure below. A failed ASSERT leaves only this function, so the
  // caller goes on with the next check.
  SCOPED_TRACE(line);
  const std::string& kind = w[0];
  auto box = [&](std::size_t at) {
    return Box{Number(w[at]), Number(w[at + 1]), Number(w[at + 2]), Number(w[at + 3])};
  };
  const Mapping& m = r.Map;
  if (kind == "frame") {
    // Fitted and centred: the tighter axis nearly filled, equal margins.
    const double marginX = m.Left, marginRight = (Width - 1) - m.Right;
    const double marginY = m.Top, marginBottom = (Height - 1) - m.Bottom;
    EXPECT_NEAR(marginX, marginRight, 1.5);
    EXPECT_NEAR(marginY, marginBottom, 1.5);
    // The frame must span more than 340 and less than 400 pixels of the width.
    EXPECT_GT(m.Right - m.Left, 0.85 * (Width - 1));
    EXPECT_LT(m.Right - m.Left, Width - 1);
    EXPECT_NEAR(m.Right - m.Left, m.Bottom - m.Top, 1.5) << "the aspect ratio is kept";
  } else if (kind == "line" || kind == "pattern") {
    // The last field is a filler: Near compares only the ends, and the pattern is tested
    // separately on the stroke found.
    const Segment want{m.Sx(Number(w[1])), m.Sy(Number(w[2])), m.Sx(Number(w[3])), m.Sy(Number(w[4])),
                       std::stoi(w[5]), 255};
    const Segment* found = nullptr;
    for (const Segment& s : r.Lines)
      if (!found && s.Colour == want.Colour && Near(s, want, 1.5)) found = &s;
    EXPECT_TRUE(found) << "no Line " << want.X1 << " " << want.Y1 << " " << want.X2 << " " << want.Y2 << " in colour "
                       << want.Colour;
    if (found && kind == "pattern") {
      if (w[6] == "solid")
        EXPECT_EQ(found->Pattern, 255);
      else
        EXPECT_NE(found->Pattern, 255);
    }
  } else if (kind == "ink" || kind == "blank") {
    const double x = m.Sx(Number(w[1])), y = m.Sy(Number(w[2]));
    // Ink needs one pixel of its colour in a 5 x 5 square, which allows for rounding. Blank needs
    // all of a 3 x 3 square to be free of ink.
    const int radius = kind == "ink" ? 2 : 1;
    // -3 is a value that At does not return, so the colour search stays without effect for
    // "blank".
    const int colour = kind == "ink" ? std::stoi(w[3]) : -3;
    bool inked = false, found = false;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        const int at = r.Picture.At(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy);
        found = found || at == colour;
        // Any colour other than the background is ink, even one outside the palette, but places
        // beyond the picture are not.
        inked = inked || (at != r.Picture.Background && at != -2);
      }
    if (kind == "ink")
      EXPECT_TRUE(found) << "no pixel of colour " << colour << " near " << x << "," << y;
    else
      EXPECT_FALSE(inked) << "ink near " << x << "," << y;
  } else if (kind == "absent") {
    const int colour = std::stoi(w[1]);
    EXPECT_EQ(std::count(r.Picture.Colour.begin(), r.Picture.Colour.end(), colour), 0);
    // The log is searched too, since a stroke may have been drawn and then covered by another
    // colour.
    EXPECT_EQ(std::count_if(r.Lines.begin(), r.Lines.end(), [&](const Segment& s) { return s.Colour == colour; }), 0);
  } else if (kind == "inkbox") {
    double left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(InkBounds(r, std::stoi(w[1]), box(2), left, top, right, bottom)) << "no ink";
    // The tolerance is given in drawing units but is at least 2 pixels: 0.1 units at 3.8 pixels
    // per unit would be only 0.38.
    const double tolerance = std::max(2.0, Number(w[10]) * m.Scale());
    // In the order of words 6 to 9, so even edges are x values and odd ones y values.
    const double got[4] = {left, bottom, right, top};
    for (int edge = 0; edge < 4; ++edge) {
      if (w[6 + edge] == "*") continue;
      const double want = edge % 2 == 0 ? m.Sx(Number(w[6 + edge])) : m.Sy(Number(w[6 + edge]));
      EXPECT_NEAR(got[edge], want, tolerance) << "edge " << edge << " (left, bottom, right, top)";
    }
  } else if (kind == "extent") {
    double l1 = 0, t1 = 0, r1 = 0, b1 = 0, l2 = 0, t2 = 0, r2 = 0, b2 = 0;
    ASSERT_TRUE(InkBounds(r, std::stoi(w[1]), box(2), l1, t1, r1, b1)) << "no ink in box 1";
    ASSERT_TRUE(InkBounds(r, std::stoi(w[6]), box(7), l2, t2, r2, b2)) << "no ink in box 2";
    const bool alongX = w[11] == "x";
    const double one = (alongX ? r1 - l1 : b1 - t1) / m.Scale(), two = (alongX ? r2 - l2 : b2 - t2) / m.Scale();
    // The second extent must be factor times the first plus an offset, in drawing units. With
    // factor 2, offset 1 and a first extent of 10, the second must be 21 within the tolerance.
    EXPECT_NEAR(two, Number(w[12]) * one + Number(w[13]), Number(w[14])) << "extents " << one << " and " << two;
  } else if (kind == "same" || kind == "differ") {
    std::string why;
    const bool same = SameStrokes(r, std::stoi(w[1]), box(2), std::stoi(w[6]), box(7), why);
    if (kind == "same")
      EXPECT_TRUE(same) << why;
    else {
      EXPECT_FALSE(same) << why;
      // SameStrokes also returns false for empty boxes, so "differ" must make sure that both
      // really hold strokes.
      EXPECT_FALSE(LinesIn(r, std::stoi(w[1]), box(2)).empty());
      EXPECT_FALSE(LinesIn(r, std::stoi(w[6]), box(7)).empty());
    }
  } else if (kind == "stat") {
    // The line breaks put around both texts make it match a whole line: "skipped 1" is not found
    // in "skipped 12".
    const std::string want = w[1] + " drawn " + w[2] + " skipped " + w[3];
    EXPECT_NE(("\n" + r.Stats).find("\n" + want + "\n"), std::string::npos) << "no line \"" << want << "\" in\n"
                                                                            << r.Stats;
  } else if (kind == "note") {
    // The note's cell text stands in the top-left corner, above the frame.
    bool inked = false;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 120; ++x) inked = inked || r.Picture.At(x, y) != r.Picture.Background;
    EXPECT_TRUE(inked) << "no note in the top-left corner";
  } else if (kind == "logtext") {
    // Taken from the raw line rather than its words, so that the spaces inside the text are kept
    // as written.
    const std::string text = line.substr(line.find(' ') + 1);
    EXPECT_NE(r.Log.find(text), std::string::npos);
  } else {
    ADD_FAILURE() << "unknown check";  // "nolog" was taken before the drawing
  }
}

struct Fixture {
  std::string Drawing;    // file name in the corpus
  std::string Expect;     // its .expect file
};

std::vector<Fixture> Fixtures() {
  std::vector<Fixture> all;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(CorpusDir, error)) {
    if (entry.path().extension() != ".expect") continue;
    std::ifstream in(entry.path());
    std::string first;
    std::getline(in, first);
    const std::vector<std::string> words = Words(first);
    // Starts at 1 because the first word of the line is not a drawing. Each name after it becomes
    // a fixture of its own, so several drawings can share one .expect file.
    for (std::size_t i = 1; i < words.size(); ++i) all.push_back({words[i], entry.path().filename().string()});
  }
  // The order of a directory listing is unspecified; sorting keeps the order of the tests stable.
  std::sort(all.begin(), all.end(), [](const Fixture& a, const Fixture& b) { return a.Drawing < b.Drawing; });
  return all;
}

// Found by GoogleTest through its name, so that reports show the drawing instead of the struct's
// bytes.
void PrintTo(const Fixture& fixture, std::ostream* out) { *out << fixture.Drawing; }

class CorpusTest : public ::testing::TestWithParam<Fixture> {};

TEST_P(CorpusTest, FullReadingDrawsWhatTheDrawingHolds) {
  const Fixture& fixture = GetParam();
  std::ifstream in(CorpusDir / fixture.Expect);
  std::string line;
  std::getline(in, line);
  // The second line is read ahead because "nolog" must be known before the drawing is made. The
  // position is kept so that this line can be read again as a possible check.
  const std::streampos checksStart = in.tellg();
  std::getline(in, line);
  const bool withLog = line != "nolog";
  in.seekg(checksStart);
  Result r = Draw(CorpusDir / fixture.Drawing, "FULL", withLog);
  ASSERT_EQ(r.Status, 0);
  ASSERT_EQ(r.StatsStatus, 0);
  // Also catches a picture that could not be read, whose width is 0.
  ASSERT_EQ(r.Picture.W, Width);
  // The checks are collected first and run after the whole file is read, so the mapping is
  // complete whichever line gives it.
  std::vector<std::pair<std::string, std::vector<std::string>>> checks;
  while (std::getline(in, line)) {
    const std::vector<std::string> words = Words(line);
    if (words.empty() || words[0][0] == '#' || words[0] == "nolog") continue;
    if (words[0] == "frame") {
      // The frame's Line records (colour 15) give the mapping.
      double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
      for (const Segment& s : r.Lines) {
        // Every stroke in colour 15 widens the frame, so a drawing checked with "frame" must use
        // that colour for nothing lying outside it.
        if (s.Colour != 15) continue;
        left = std::min({left, s.X1, s.X2}), right = std::max({right, s.X1, s.X2});
        top = std::min({top, s.Y1, s.Y2}), bottom = std::max({bottom, s.Y1, s.Y2});
      }
      // With no such stroke the start values remain, and left is still greater than right.
      ASSERT_LT(left, right) << "no frame drawn";
      r.Map = Mapping{Number(words[1]), Number(words[2]), Number(words[3]), Number(words[4]), left, top, right, bottom};
      r.Framed = true;
    } else if (words[0] == "view") {
      // The box placed by the view's formula: fitted with a margin of 2.5 %
      // on each side of the tighter axis, centred.
      const double x0 = Number(words[1]), y0 = Number(words[2]), x1 = Number(words[3]), y1 = Number(words[4]);
      const double w = Width - 1, h = Height - 1;
      // For a box of 200 x 100 units the scale is min(400/200, 400/100) * 0.95 = 1.9. The halves
      // are 190 and 95, so the box lands at x 10 to 390 and y 105 to 295.
      const double scale = std::min(w / (x1 - x0), h / (y1 - y0)) * 0.95;
      const double halfX = (x1 - x0) / 2 * scale, halfY = (y1 - y0) / 2 * scale;
      r.Map = Mapping{x0, y0, x1, y1, w / 2 - halfX, h / 2 - halfY, w / 2 + halfX, h / 2 + halfY};
      r.Framed = true;
      // A "view" line only sets the mapping. A "frame" line goes on into the list and is checked
      // as well.
      continue;
    }
    checks.emplace_back(line, words);
  }
  ASSERT_TRUE(r.Framed);
  for (const auto& [text, words] : checks) Check(r, words, text);
}

// Test names may hold only letters, digits and underscores, and must be unique. Two drawings such
// as "a-b.dxf" and "a_b.dxf" would both become "a_b" and clash.
std::string NameOf(const ::testing::TestParamInfo<Fixture>& info) {
  std::string name = info.param.Drawing.substr(0, info.param.Drawing.rfind('.'));
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Drawings, CorpusTest, ::testing::ValuesIn(Fixtures()), NameOf);

using dxftest::PixelHash;

// The strict reading of the same drawings: the results and pixels it gave
// before the full reading was written (tests/dxf/corpus/strict.inc). A
// drawing new to the corpus fails here with the line to add to that file.
TEST(CorpusStrictTest, StrictReadingKeepsItsResults) {
  struct Case {
    const char* Drawing;
    int Status;
    // The PixelHash of the picture, or 0 for a drawing that gives no readable picture, so a
    // refusal can be recorded as well.
    std::uint64_t Hash;
  };
  const std::vector<Case> cases = {
#include "tests/dxf/corpus/strict.inc"
  };
  const fs::path png = dxftest::TempDir() / "strict.png";
  for (const Fixture& fixture : Fixtures()) {
    SCOPED_TRACE(fixture.Drawing);
    // All fixtures share one file name, so a drawing that fails must not be given the hash of the
    // one before it.
    fs::remove(png);
    const ShellRun run = Shell(Dxfshot() + " --reading=STRICT " + Quoted(CorpusDir / fixture.Drawing) + " " + Quoted(png) +
                               " " + std::to_string(Width) + " " + std::to_string(Height));
    const auto known = std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return fixture.Drawing == c.Drawing; });
    std::ostringstream entry;
    // Written as a row of the table, such as {"a.dxf", 0, 0x1f}, ready to be copied. The status is
    // put out before std::hex and so stays decimal.
    entry << "{\"" << fixture.Drawing << "\", " << run.Status << ", 0x" << std::hex << PixelHash(png) << "},";
    if (known == cases.end()) {
      ADD_FAILURE() << "no strict result known: " << entry.str();
      // Goes on to the next drawing, since known points at no entry; one run thus lists every
      // missing row.
      continue;
    }
    EXPECT_EQ(run.Status, known->Status) << entry.str();
    EXPECT_EQ(PixelHash(png), known->Hash) << entry.str();
  }
}

}  // namespace
