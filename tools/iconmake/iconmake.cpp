// iconmake DIR SIZE...
//
// Draws the program's logo as the desktop's icons: DIR/SIZExSIZE/apps/
// orbanex.png for each SIZE and DIR/scalable/apps/orbanex.svg. The design is
// the start-up notice's: the logo's bitmap in the dialog items' ink on the
// face of a button, here a rounded square with a dark edge. The PNGs are the
// SVG's shapes sampled 8 x 8 times a pixel.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "viewer/about.h"

namespace {

// The design on a field of Field x Field units.
constexpr double Field = 48;
constexpr double Inset = 1, Corner = 6, Edge = 1.5;
constexpr double LogoAt = (Field - LogoSize) / 2;

struct Rgba {
  std::uint8_t R, G, B, A;
};
constexpr Rgba Face{0xAA, 0xAA, 0xAA, 0xFF}, Dark{0x55, 0x55, 0x55, 0xFF}, Ink{0x00, 0x00, 0x00, 0xFF};

bool LogoBit(int x, int y) {
  if (x < 0 || y < 0 || x >= LogoSize || y >= LogoSize) return false;
  return (Logo()[y * LogoRowBytes + x / 8] & (0x80 >> (x % 8))) != 0;
}

// Inside the rounded square whose corners are Radius round, Margin units in
// from the field's edge.
bool InRoundedSquare(double x, double y, double margin, double radius) {
  const double low = margin, high = Field - margin;
  if (x < low || y < low || x > high || y > high) return false;
  const double cx = x < low + radius ? low + radius : x > high - radius ? high - radius : x;
  const double cy = y < low + radius ? low + radius : y > high - radius ? high - radius : y;
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// The colour at a point of the field, or none (transparent).
const Rgba* At(double x, double y) {
  if (!InRoundedSquare(x, y, Inset, Corner)) return nullptr;
  if (LogoBit(static_cast<int>(x - LogoAt + 64) - 64, static_cast<int>(y - LogoAt + 64) - 64)) return &Ink;
  if (!InRoundedSquare(x, y, Inset + Edge, Corner - Edge)) return &Dark;
  return &Face;
}

bool WritePng(const std::string& path, int size) {
  constexpr int Samples = 8;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < Samples; ++sy)
        for (int sx = 0; sx < Samples; ++sx) {
          const double x = (px + (sx + 0.5) / Samples) * Field / size;
          const double y = (py + (sy + 0.5) / Samples) * Field / size;
          if (const Rgba* colour = At(x, y)) {
            r += colour->R, g += colour->G, b += colour->B, a += 255;
          }
        }
      std::uint8_t* out = &pixels[(static_cast<std::size_t>(py) * size + px) * 4];
      const double covered = a / 255;
      out[0] = static_cast<std::uint8_t>(covered > 0 ? r / covered : 0);
      out[1] = static_cast<std::uint8_t>(covered > 0 ? g / covered : 0);
      out[2] = static_cast<std::uint8_t>(covered > 0 ? b / covered : 0);
      out[3] = static_cast<std::uint8_t>(a / (Samples * Samples));
    }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) png_write_row(png, &pixels[static_cast<std::size_t>(y) * size * 4]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

std::string Hex(const Rgba& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.R, c.G, c.B);
  return text;
}

// The same shapes: the square with its edge, then the logo's runs of set
// bits, row by row.
std::string Svg() {
  const auto number = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return std::string(text);
  };
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(Field) + "\" height=\"" +
                    number(Field) + "\" viewBox=\"0 0 " + number(Field) + " " + number(Field) + "\">\n";
  svg += "  <rect x=\"" + number(Inset) + "\" y=\"" + number(Inset) + "\" width=\"" + number(Field - 2 * Inset) +
         "\" height=\"" + number(Field - 2 * Inset) + "\" rx=\"" + number(Corner) + "\" fill=\"" + Hex(Dark) + "\"/>\n";
  const double inner = Inset + Edge;
  svg += "  <rect x=\"" + number(inner) + "\" y=\"" + number(inner) + "\" width=\"" + number(Field - 2 * inner) +
         "\" height=\"" + number(Field - 2 * inner) + "\" rx=\"" + number(Corner - Edge) + "\" fill=\"" + Hex(Face) +
         "\"/>\n";
  svg += "  <path fill=\"" + Hex(Ink) + "\" d=\"";
  for (int y = 0; y < LogoSize; ++y)
    for (int x = 0; x < LogoSize;) {
      if (!LogoBit(x, y)) {
        ++x;
        continue;
      }
      const int start = x;
      while (LogoBit(x, y)) ++x;
      svg += "M" + number(LogoAt + start) + " " + number(LogoAt + y) + "h" + std::to_string(x - start) + "v1h-" +
             std::to_string(x - start) + "z";
    }
  svg += "\"/>\n</svg>\n";
  return svg;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: iconmake DIR SIZE...\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir / "scalable/apps");
  std::ofstream(dir / "scalable/apps/orbanex.svg", std::ios::binary) << Svg();
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) return 2;
    const std::filesystem::path apps = dir / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::filesystem::create_directories(apps);
    if (!WritePng((apps / "orbanex.png").string(), size)) {
      std::fprintf(stderr, "iconmake: cannot write %s\n", (apps / "orbanex.png").c_str());
      return 1;
    }
  }
  return 0;
}
