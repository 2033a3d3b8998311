// Writes R12 ASCII drawings in the group orders the viewer reads, with CR LF
// line ends and code page 437 texts:
//   dxfgen samples DIR          the sample drawings of the program directory
//   dxfgen large FILE MB [SEED] a drawing of about MB megabytes of random entities
//   dxfgen dense FILE MB [SEED] a drawing of about MB megabytes mixed like a dense real sheet
//   dxfgen small FILE           a drawing of about one kilobyte
// The output depends only on the arguments.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/full/colours.h"
#include "platform/text.h"

namespace {

// A small deterministic generator (SplitMix64), the same on every machine.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform(double low, double high) { return low + (high - low) * (Next() >> 11) * 0x1.0p-53; }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

struct Layer {
  const char* Name;
  int Colour;
  const char* Linetype;
};

class DxfWriter {
 public:
  void Group(int code, std::string_view value) {
    out_ += std::to_string(code).insert(0, code < 10 ? 2 : code < 100 ? 1 : 0, ' ');
    out_ += "\r\n";
    out_ += value;
    out_ += "\r\n";
  }
  void Group(int code, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    Group(code, std::string_view(text));
  }
  void Integer(int code, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%6d", value);
    Group(code, std::string_view(text));
  }

  void Header(double minX, double minY, double maxX, double maxY, int pdMode = 0, double pdSize = 0) {
    Group(999, "ORBANEX sample drawing");
    Group(0, "SECTION");
    Group(2, "HEADER");
    Group(9, "$ACADVER");
    Group(1, "AC1009");
    Group(9, "$INSBASE");
    Point(10, 0, 0);
    Group(30, 0.0);
    Group(9, "$EXTMIN");
    Point(10, minX, minY);
    Group(9, "$EXTMAX");
    Point(10, maxX, maxY);
    Group(9, "$LIMMIN");
    Point(10, minX, minY);
    Group(9, "$LIMMAX");
    Point(10, maxX, maxY);
    Group(9, "$VIEWCTR");
    Point(10, (minX + maxX) / 2, (minY + maxY) / 2);
    Group(9, "$TDCREATE");
    Group(40, 2449353.5);
    Group(9, "$PDMODE");
    Integer(70, pdMode);
    Group(9, "$PDSIZE");
    Group(40, pdSize);
    Group(0, "ENDSEC");
  }

  // Layer colours are screen colours, as the strict reading takes them. With
  // TrueColours each layer also carries its screen colour as a true colour
  // (420), which the full reading prefers to the colour number (there a
  // standard colour number) and the strict reading passes over: the sample
  // drawings' layers have the same colours in both readings.
  void Tables(const std::vector<Layer>& layers, bool trueColours = false) {
    Group(0, "SECTION");
    Group(2, "TABLES");
    Group(0, "TABLE");
    Group(2, "LTYPE");
    Integer(70, 2);
    Linetype("CONTINUOUS", "Solid line", {});
    Linetype("DASHED", "__ __ __ __", {0.5, -0.25});
    Group(0, "ENDTAB");
    Group(0, "TABLE");
    Group(2, "LAYER");
    Integer(70, static_cast<int>(layers.size()));
    for (const Layer& layer : layers) {
      Group(0, "LAYER");
      Group(2, layer.Name);
      Integer(70, 0);
      Integer(62, layer.Colour);
      Group(6, layer.Linetype);
      if (trueColours) Integer(420, static_cast<int>(RgbOfScreenColour(layer.Colour)));
    }
    Group(0, "ENDTAB");
    Group(0, "TABLE");
    Group(2, "STYLE");
    Integer(70, 1);
    Group(0, "STYLE");
    Group(2, "STANDARD");
    Integer(70, 0);
    Group(40, 0.0);
    Group(41, 1.0);
    Group(50, 0.0);
    Integer(71, 0);
    Group(42, 0.2);
    Group(3, "txt");
    Group(4, "");
    Group(0, "ENDTAB");
    Group(0, "ENDSEC");
  }

  // A block of two lines, defined but never drawn by the viewer.
  void Blocks() {
    Group(0, "SECTION");
    Group(2, "BLOCKS");
    Group(0, "BLOCK");
    Group(8, "0");
    Group(2, "MARK");
    Integer(70, 0);
    Point(10, 0, 0);
    Line("0", -1, -1, 1, 1);
    Line("0", -1, 1, 1, -1);
    Group(0, "ENDBLK");
    Group(8, "0");
    Group(0, "ENDSEC");
  }

  void BeginEntities() {
    Group(0, "SECTION");
    Group(2, "ENTITIES");
  }

  void End() {
    Group(0, "ENDSEC");
    Group(0, "EOF");
  }

  void Line(const char* layer, double x1, double y1, double x2, double y2, int colour = -1) {
    Group(0, "LINE");
    Group(8, layer);
    if (colour >= 0) Integer(62, colour);
    Point(10, x1, y1);
    Point(11, x2, y2);
  }
  void Arc(const char* layer, double x, double y, double r, double start, double end) {
    Group(0, "ARC");
    Group(8, layer);
    Point(10, x, y);
    Group(40, r);
    Group(50, start);
    Group(51, end);
  }
  // CIRCLE and TEXT carry their colour group: it stands where the reader expects one group.
  void Circle(const char* layer, double x, double y, double r, int colour = 256) {
    Group(0, "CIRCLE");
    Group(8, layer);
    Integer(62, colour);
    Point(10, x, y);
    Group(40, r);
  }
  void Text(const char* layer, double x, double y, double height, std::string_view utf8, double angle = 0) {
    Group(0, "TEXT");
    Group(8, layer);
    Integer(62, 256);
    Point(10, x, y);
    Group(40, height);
    Group(1, Cp437Text(utf8));
    if (angle != 0) Group(50, angle);
  }
  void PointEntity(const char* layer, double x, double y) {
    Group(0, "POINT");
    Group(8, layer);
    Point(10, x, y);
  }
  void Polyline(const char* layer, const std::vector<std::pair<double, double>>& points, bool closed = false) {
    Group(0, "POLYLINE");
    Group(8, layer);
    Integer(66, 1);
    Integer(70, closed ? 1 : 0);
    Point(10, 0, 0);
    for (const auto& [x, y] : points) {
      Group(0, "VERTEX");
      Group(8, layer);
      Point(10, x, y);
    }
    Group(0, "SEQEND");
    Group(8, layer);
  }
  void Solid(const char* layer, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
             double y4) {
    Group(0, "SOLID");
    Group(8, layer);
    Point(10, x1, y1);
    Point(11, x2, y2);
    Point(12, x3, y3);
    Point(13, x4, y4);
  }
  void Insert(const char* layer, const char* block, double x, double y) {
    Group(0, "INSERT");
    Group(8, layer);
    Group(2, block);
    Point(10, x, y);
  }

  const std::string& Text() const { return out_; }
  std::size_t Size() const { return out_.size(); }

 private:
  void Point(int code, double x, double y) {
    Group(code, x);
    Group(code + 10, y);
  }
  void Linetype(const char* name, const char* description, const std::vector<double>& dashes) {
    Group(0, "LTYPE");
    Group(2, name);
    Integer(70, 0);
    Group(3, description);
    Integer(72, 65);
    Integer(73, static_cast<int>(dashes.size()));
    double total = 0;
    for (double d : dashes) total += std::abs(d);
    Group(40, total);
    for (double d : dashes) Group(49, d);
  }

  std::string out_;
};

bool Save(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (!file) std::fprintf(stderr, "dxfgen: cannot write %s\n", path.c_str());
  return static_cast<bool>(file);
}

// A ground floor of 12 x 8 metres: walls, doors with their swing, windows, stairs, room names.
std::string FloorPlan() {
  DxfWriter w;
  w.Header(-1, -1, 13, 9.5);
  w.Tables({{"0", 7, "CONTINUOUS"}, {"WALLS", 15, "CONTINUOUS"}, {"DOORS", 14, "CONTINUOUS"},
            {"WINDOWS", 11, "CONTINUOUS"}, {"STAIRS", 10, "CONTINUOUS"}, {"NAMES", 12, "CONTINUOUS"},
            {"AXES", 8, "DASHED"}}, true);
  w.BeginEntities();
  const double t = 0.3;  // wall thickness
  w.Polyline("WALLS", {{0, 0}, {12, 0}, {12, 8}, {0, 8}, {0, 0}});
  w.Polyline("WALLS", {{t, t}, {12 - t, t}, {12 - t, 8 - t}, {t, 8 - t}, {t, t}});
  // Inner walls with gaps for the doors.
  w.Line("WALLS", 5, t, 5, 3.2);
  w.Line("WALLS", 5, 4.2, 5, 8 - t);
  w.Line("WALLS", 5 + 0.15, t, 5 + 0.15, 3.2);
  w.Line("WALLS", t, 4.5, 2, 4.5);
  w.Line("WALLS", 3, 4.5, 5, 4.5);
  w.Line("WALLS", 5, 5, 9, 5);
  w.Line("WALLS", 10, 5, 12 - t, 5);
  // Doors: leaf and swing.
  w.Line("DOORS", 5, 3.2, 5 + 1.0, 3.2);
  w.Arc("DOORS", 5, 3.2, 1.0, 0, 90);
  w.Line("DOORS", 2, 4.5, 2, 5.5);
  w.Arc("DOORS", 2, 4.5, 1.0, 0, 90);
  w.Line("DOORS", 9, 5, 9, 4);
  w.Arc("DOORS", 9, 5, 1.0, 270, 360);
  w.Line("DOORS", 5.5, 0, 5.5, -0.9);
  w.Arc("DOORS", 5.5, 0, 0.9, 270, 0);
  // Windows: three parallel lines in the outer wall.
  for (double x : {1.5, 7.0, 10.0}) {
    for (double y : {0.0, t / 2, t}) w.Line("WINDOWS", x, y, x + 1.2, y);
    for (double y : {8.0 - t, 8.0 - t / 2, 8.0}) w.Line("WINDOWS", x, y, x + 1.2, y);
  }
  // Stairs.
  for (int i = 0; i <= 10; ++i) w.Line("STAIRS", 9.5 + i * 0.22, 5.3, 9.5 + i * 0.22, 7.5);
  w.Line("STAIRS", 9.5, 6.4, 11.7, 6.4);
  w.Solid("STAIRS", 11.4, 6.25, 11.7, 6.4, 11.4, 6.55, 11.4, 6.55);
  // Axes.
  w.Line("AXES", -0.8, 4, 12.8, 4, 8);
  w.Line("AXES", 6, -0.8, 6, 8.8, 8);
  w.Text("NAMES", 1.2, 2.0, 0.4, "Wohnen");
  w.Text("NAMES", 6.5, 2.0, 0.4, "Küche");
  w.Text("NAMES", 1.0, 6.0, 0.4, "Bad");
  w.Text("NAMES", 6.0, 6.5, 0.4, "Flur");
  w.Text("NAMES", 0.0, 8.6, 0.5, "Erdgeschoß  M 1:100");
  w.End();
  return w.Text();
}

// A flange: outline, bore, bolt circle with six holes, centre lines, a keyway.
std::string Flange() {
  DxfWriter w;
  w.Header(-80, -60, 80, 60);
  w.Tables({{"0", 7, "CONTINUOUS"}, {"OUTLINE", 15, "CONTINUOUS"}, {"HOLES", 9, "CONTINUOUS"},
            {"CENTRE", 4, "DASHED"}, {"HATCH", 6, "CONTINUOUS"}, {"TITLE", 14, "CONTINUOUS"}}, true);
  w.BeginEntities();
  w.Circle("OUTLINE", 0, 0, 50);
  w.Circle("OUTLINE", 0, 0, 20);
  w.Circle("CENTRE", 0, 0, 37, 4);
  for (int i = 0; i < 6; ++i) {
    const double a = i * std::numbers::pi / 3;
    const double x = 37 * std::cos(a), y = 37 * std::sin(a);
    w.Circle("HOLES", x, y, 5);
    w.Line("CENTRE", x - 7, y, x + 7, y);
    w.Line("CENTRE", x, y - 7, x, y + 7);
  }
  // Keyway in the bore: two flanks and an arc closing the back.
  w.Line("OUTLINE", -4, 19.6, -4, 24);
  w.Line("OUTLINE", 4, 19.6, 4, 24);
  w.Line("OUTLINE", -4, 24, 4, 24);
  // Lugs: arcs joined by tangent lines.
  w.Arc("OUTLINE", 0, 55, 8, 0, 180);
  w.Arc("OUTLINE", 0, -55, 8, 180, 360);
  w.Line("OUTLINE", -8, 55, -8, 49.3);
  w.Line("OUTLINE", 8, 55, 8, 49.3);
  w.Line("OUTLINE", -8, -55, -8, -49.3);
  w.Line("OUTLINE", 8, -55, 8, -49.3);
  w.Circle("HOLES", 0, 55, 3);
  w.Circle("HOLES", 0, -55, 3);
  w.Line("CENTRE", -60, 0, 60, 0, 4);
  w.Line("CENTRE", 0, -70, 0, 70, 4);
  // Section hatch of the ring at the lower right, as short strokes.
  for (int i = 0; i < 8; ++i) {
    const double a = -std::numbers::pi / 2 + i * 0.15;
    w.Line("HATCH", 22 * std::cos(a), 22 * std::sin(a), 48 * std::cos(a + 0.08), 48 * std::sin(a + 0.08));
  }
  w.Text("TITLE", -75, -55, 5, "Flansch DN 40");
  w.Text("TITLE", 20, -55, 3, "6 Bohrungen 10, Lochkreis 74");
  w.End();
  return w.Text();
}

// A sheet of text in several heights with the German letters.
std::string TextSheet() {
  DxfWriter w;
  w.Header(0, 0, 210, 148);
  w.Tables({{"0", 7, "CONTINUOUS"}, {"FRAME", 7, "CONTINUOUS"}, {"TITLE", 14, "CONTINUOUS"},
            {"BODY", 15, "CONTINUOUS"}, {"NOTE", 11, "CONTINUOUS"}}, true);
  w.BeginEntities();
  w.Polyline("FRAME", {{5, 5}, {205, 5}, {205, 143}, {5, 143}, {5, 5}});
  w.Line("FRAME", 5, 120, 205, 120);
  w.Text("TITLE", 12, 127, 10, "Schriftfeld Übersicht");
  const char* lines[] = {
      "Größe und Maße: Öffnungen ändern",
      "Äpfel, Birnen, Nüsse und Süßes",
      "Grüße aus München und Köln",
      "Zulässige Abweichung ±0,1 mm bei 20°C",
      "Prüfung: bestanden",
  };
  double y = 105;
  double height = 7;
  for (const char* line : lines) {
    w.Text("BODY", 12, y, height, line);
    y -= height * 2.2;
    height -= 1;
  }
  w.Text("NOTE", 12, 12, 3.5, "Maßstab 1:1   Blatt 1 von 1   gezeichnet: Schäfer");
  w.End();
  return w.Text();
}

// Every entity kind the viewer knows and some it passes over, on layers of many colours.
std::string AllKinds() {
  DxfWriter w;
  w.Header(0, 0, 40, 30, 3, 0.8);
  w.Tables({{"0", 7, "CONTINUOUS"}, {"LINES", 9, "CONTINUOUS"}, {"ARCS", 10, "CONTINUOUS"},
            {"CIRCLES", 11, "CONTINUOUS"}, {"POINTS", 12, "CONTINUOUS"}, {"TEXTS", 13, "CONTINUOUS"},
            {"POLYLINES", 14, "CONTINUOUS"}, {"SOLIDS", 2, "CONTINUOUS"}, {"OTHERS", 5, "DASHED"}}, true);
  w.Blocks();
  w.BeginEntities();
  for (int i = 0; i < 8; ++i) w.Line("LINES", 2, 2 + i, 12, 2 + i * 1.6, i == 3 ? 1 : -1);
  for (int i = 1; i <= 5; ++i) w.Arc("ARCS", 20, 6, i * 0.9, 20.0 * i, 180.0 + 30 * i);
  w.Arc("ARCS", 20, 6, 5.5, 350, 10);
  for (int i = 1; i <= 4; ++i) w.Circle("CIRCLES", 32, 7, i * 1.2);
  w.Circle("CIRCLES", 36, 3, 0.6);
  for (int i = 0; i < 6; ++i) w.PointEntity("POINTS", 4 + i * 1.5, 14);
  w.Text("TEXTS", 2, 18.5, 1.5, "LINE ARC CIRCLE POINT");
  w.Text("TEXTS", 2, 20.4, 1.0, "TEXT POLYLINE SOLID (INSERT übergangen)");
  std::vector<std::pair<double, double>> wave;
  for (int i = 0; i <= 24; ++i) wave.emplace_back(13 + i * 0.5, 15 + 1.5 * std::sin(i * 0.5));
  w.Polyline("POLYLINES", wave);
  w.Polyline("POLYLINES", {{27, 13}, {38, 13}, {38, 17}, {27, 17}}, true);
  w.Solid("SOLIDS", 3, 22, 9, 22, 3, 27, 9, 27);
  w.Solid("SOLIDS", 11, 22, 17, 22, 14, 27, 14, 27);
  w.Insert("OTHERS", "MARK", 25, 25);
  w.Line("0", 0, 0, 40, 0);
  w.Line("0", 40, 0, 40, 30);
  w.Line("0", 40, 30, 0, 30);
  w.Line("0", 0, 30, 0, 0);
  w.Text("OTHERS", 20, 27, 1.2, "Alle Elemente");
  w.End();
  return w.Text();
}

// Random entities over limits of 1000 x 700 until the text reaches Bytes.
std::string Large(std::size_t bytes, std::uint64_t seed) {
  Random random(seed);
  DxfWriter w;
  w.Header(0, 0, 1000, 700);
  const char* names[] = {"0", "WALLS", "DOORS", "PIPES", "TEXT", "GRID", "PARTS", "HATCH"};
  w.Tables({{"0", 7, "CONTINUOUS"}, {"WALLS", 15, "CONTINUOUS"}, {"DOORS", 14, "CONTINUOUS"},
            {"PIPES", 9, "DASHED"}, {"TEXT", 12, "CONTINUOUS"}, {"GRID", 8, "CONTINUOUS"},
            {"PARTS", 10, "CONTINUOUS"}, {"HATCH", 6, "CONTINUOUS"}});
  w.BeginEntities();
  const char* words[] = {"Achse", "Träger", "Stütze", "Öffnung", "Fenster", "Tür", "Maß", "Höhe"};
  while (w.Size() < bytes) {
    const char* layer = names[random.Below(8)];
    const double x = random.Uniform(0, 1000), y = random.Uniform(0, 700);
    const int kind = random.Below(100);
    if (kind < 60) {
      w.Line(layer, x, y, x + random.Uniform(-40, 40), y + random.Uniform(-40, 40));
    } else if (kind < 72) {
      w.Circle(layer, x, y, random.Uniform(0.5, 20));
    } else if (kind < 82) {
      w.Arc(layer, x, y, random.Uniform(0.5, 25), random.Uniform(0, 360), random.Uniform(0, 360));
    } else if (kind < 88) {
      w.Text(layer, x, y, random.Uniform(1, 8), words[random.Below(8)]);
    } else if (kind < 94) {
      std::vector<std::pair<double, double>> points;
      double px = x, py = y;
      for (int i = 2 + random.Below(6); i > 0; --i) {
        points.emplace_back(px, py);
        px += random.Uniform(-20, 20), py += random.Uniform(-20, 20);
      }
      w.Polyline(layer, points);
    } else if (kind < 97) {
      w.Solid(layer, x, y, x + 4, y, x, y + 4, x + 4, y + 4);
    } else {
      w.PointEntity(layer, x, y);
    }
  }
  w.End();
  return w.Text();
}

// The mix of a dense real sheet over limits of 1000 x 700 until the text
// reaches Bytes: most vertices in long polylines that wander over the
// sheet, lines spanning a large part of it, circles and arcs of all sizes,
// many texts, solids and points.
std::string Dense(std::size_t bytes, std::uint64_t seed) {
  Random random(seed);
  DxfWriter w;
  w.Header(0, 0, 1000, 700, 0, 0);
  const char* names[] = {"0", "CONTOURS", "ROADS", "PIPES", "TEXT", "GRID", "PARTS", "HATCH", "DIMS"};
  w.Tables({{"0", 7, "CONTINUOUS"}, {"CONTOURS", 6, "CONTINUOUS"}, {"ROADS", 15, "CONTINUOUS"},
            {"PIPES", 9, "DASHED"}, {"TEXT", 12, "CONTINUOUS"}, {"GRID", 8, "CONTINUOUS"},
            {"PARTS", 10, "CONTINUOUS"}, {"HATCH", 5, "CONTINUOUS"}, {"DIMS", 11, "CONTINUOUS"}});
  w.BeginEntities();
  const char* words[] = {"Achse", "Träger", "Stütze", "Öffnung", "Fenster", "Tür", "Maß", "Höhe",
                         "Schacht 4", "Ø 120", "±0,00", "Flurstück 217/3", "Gefälle 2 %", "45°"};
  // Log-uniform sizes from tiny to a large part of the sheet.
  auto size = [&](double low, double high) { return low * std::exp(random.Uniform(0, std::log(high / low))); };
  while (w.Size() < bytes) {
    const char* layer = names[random.Below(9)];
    const double x = random.Uniform(0, 1000), y = random.Uniform(0, 700);
    const int kind = random.Below(100);
    if (kind < 25) {
      // A long polyline: a smooth walk of many short steps, sometimes off the sheet.
      std::vector<std::pair<double, double>> points;
      double px = x, py = y, heading = random.Uniform(0, 2 * std::numbers::pi);
      const double step = size(0.5, 20);
      for (int i = 20 + random.Below(180); i > 0; --i) {
        points.emplace_back(px, py);
        heading += random.Uniform(-0.3, 0.3);
        px += step * std::cos(heading), py += step * std::sin(heading);
      }
      w.Polyline(layer, points, random.Below(4) == 0);
    } else if (kind < 52) {
      // A line from anywhere to anywhere, a few of them reaching past the sheet.
      w.Line(layer, x, y, random.Uniform(-100, 1100), random.Uniform(-70, 770), random.Below(3) == 0 ? 3 : -1);
    } else if (kind < 64) {
      w.Circle(layer, x, y, size(0.05, 400));
    } else if (kind < 74) {
      w.Arc(layer, x, y, size(0.05, 400), random.Uniform(0, 360), random.Uniform(0, 360));
    } else if (kind < 90) {
      w.Text(layer, x, y, size(0.5, 20), words[random.Below(14)]);
    } else if (kind < 96) {
      const double s = size(0.5, 30);
      w.Solid(layer, x, y, x + s, y, x, y + s, x + s, y + s);
    } else {
      w.PointEntity(layer, x, y);
    }
  }
  w.End();
  return w.Text();
}

std::string Small() {
  DxfWriter w;
  w.Group(0, "SECTION");
  w.Group(2, "ENTITIES");
  for (int i = 0; i < 12; ++i) w.Line("0", i, 0, 15 - i, 11.25);
  w.End();
  return w.Text();
}

int Usage() {
  std::fprintf(stderr,
               "usage: dxfgen samples DIR | dxfgen large|dense FILE MEGABYTES [SEED] | dxfgen small FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  if (command == "samples" && argc == 3) {
    const std::string dir = std::string(argv[2]) + "/";
    const bool ok = Save(dir + "FLOORPLN.DXF", FloorPlan()) && Save(dir + "FLANGE.DXF", Flange()) &&
                    Save(dir + "TEXTE.DXF", TextSheet()) && Save(dir + "ALLKINDS.DXF", AllKinds());
    return ok ? 0 : 1;
  }
  if ((command == "large" || command == "dense") && (argc == 4 || argc == 5)) {
    const double megabytes = std::atof(argv[3]);
    const std::uint64_t seed = argc == 5 ? std::strtoull(argv[4], nullptr, 10) : 1993;
    if (!(megabytes > 0)) return Usage();
    const auto bytes = static_cast<std::size_t>(megabytes * 1024 * 1024);
    return Save(argv[2], command == "large" ? Large(bytes, seed) : Dense(bytes, seed)) ? 0 : 1;
  }
  if (command == "small" && argc == 3) return Save(argv[2], Small()) ? 0 : 1;
  return Usage();
}
