/*
 * Captures the lines and single pixels sent to the headless driver and writes them as an SVG
 * picture. BindRecording puts wrappers in front of the real driver; they note each call while
 * recording is on and pass it on, so the memory screen is drawn as well. StartSvg empties the
 * lists and turns recording on, the drawing then fills them, and FinishSvg turns it off and writes
 * the file. All of this shares one static recording, so one picture is taken at a time.
 */
#include "tools/dxfshot/svg.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "drivers/core/frame.h"
#include "drivers/memory/memory_driver.h"

namespace {

struct RecordedLine {
  std::int16_t X1, Y1, X2, Y2;
  std::uint8_t Colour;
  std::uint16_t Pattern;
};

struct RecordedPixel {
  std::int16_t X, Y;
  std::uint8_t Colour;
};

// Lines and Pixels hold viewport coordinates; FinishSvg adds Left and Top, so the corner set last
// applies to the whole picture. Pattern outlives StartSvg, as the driver is not told of a new
// picture.
struct Recording {
  bool On = false;
  int Width = 0, Height = 0;
  std::uint16_t Pattern = 0xFF;
  std::int16_t Left = 0, Top = 0;  // the viewport's corner on the screen
  std::vector<RecordedLine> Lines;
  std::vector<RecordedPixel> Pixels;
  const VdiOps* Driver = nullptr;
  VdiOps Ops{};
} recording;

void RecordViewport(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  recording.Left = x1, recording.Top = y1;
  recording.Driver->SetViewport(x1, y1, x2, y2);
}

void RecordPattern(std::uint16_t pattern) {
  recording.Pattern = pattern;
  recording.Driver->SetLinePattern(pattern);
}

void RecordLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
  // The pattern is copied into the line, since a later SetLinePattern must not change lines
  // already recorded.
  if (recording.On) recording.Lines.push_back({x1, y1, x2, y2, colour, recording.Pattern});
  recording.Driver->Line(x1, y1, x2, y2, colour);
}

void RecordPixel(std::int16_t x, std::int16_t y, std::uint8_t colour) {
  if (recording.On) recording.Pixels.push_back({x, y, colour});
  recording.Driver->PutPixel(x, y, colour);
}

std::string Hex(std::uint8_t colour, bool white) {
  int index = colour & 15;
  // With white, 0 becomes 15 and 15 becomes 0; the other colours stay.
  if (white && (index == 0 || index == 15)) index = 15 - index;
  const vdi::Rgb& rgb = vdi::VgaPalette[static_cast<std::size_t>(index)];
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb.Red, rgb.Green, rgb.Blue);
  return text;
}

// The driver repeats the pattern's low 8 bits, bit 7 first, one bit a step
// along the line's longer axis; as dashes, in lengths along the line.
std::string DashArray(const RecordedLine& line) {
  const std::uint8_t bits = line.Pattern & 0xFF;
  // A solid line needs no dash list; the empty string makes FinishSvg leave the attribute out.
  if (bits == 0xFF) return {};
  const double dx = line.X2 - line.X1, dy = line.Y2 - line.Y1;
  const double steps = std::max(std::abs(dx), std::abs(dy));
  const double step = steps > 0 ? std::sqrt(dx * dx + dy * dy) / steps : 1;
  std::string dashes;
  int run = 0;
  bool ink = true;
  int written = 0;
  // Runs of equal bits from bit 7, starting with a run of ink (empty when
  // the pattern starts with a gap).
  for (int bit = 7; bit >= -1; --bit) {
    const bool set = bit >= 0 && ((bits >> bit) & 1);
    if (bit >= 0 && set == ink) {
      ++run;
      continue;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%s%g", written++ ? " " : "", run * step);
    dashes += text;
    if (bit < 0) break;
    ink = !ink;
    run = 1;
  }
  // SVG repeats an odd list to make it even, which would swap ink and gaps on the second pass:
  // 0xE7 gives "3 2 3 0".
  if (written % 2) dashes += " 0";  // an even list keeps ink and gaps in turn
  return dashes;
}

}  // namespace

const VdiOps* BindRecording(const VdiHost* host) {
  recording.Driver = VdiBind(host);
  if (!recording.Driver) return nullptr;
  // Operations not replaced below go straight to the driver. The table returned is static, so it
  // stays valid after the call.
  recording.Ops = *recording.Driver;
  recording.Ops.SetViewport = RecordViewport;
  recording.Ops.SetLinePattern = RecordPattern;
  recording.Ops.Line = RecordLine;
  recording.Ops.PutPixel = RecordPixel;
  return &recording.Ops;
}

void StartSvg(int width, int height) {
  recording.On = true;
  recording.Width = width, recording.Height = height;
  // Starting again drops what was recorded so far; Shoot uses this to discard the lines of the
  // thumbnail's measuring pass.
  recording.Lines.clear();
  recording.Pixels.clear();
}

bool FinishSvg(const std::string& path, bool white, std::string& error) {
  recording.On = false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot create the file";
    return false;
  }
  const int w = recording.Width, h = recording.Height;
  std::fprintf(file,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
               "shape-rendering=\"crispEdges\">\n"
               "<rect width=\"%d\" height=\"%d\" fill=\"%s\"/>\n"
               "<g fill=\"none\" stroke-width=\"1\" stroke-linecap=\"square\">\n",
               w, h, w, h, w, h, Hex(0, white).c_str());
  // Pixel centres: a line's end pixels are drawn, as the driver draws them.
  const double left = recording.Left + 0.5, top = recording.Top + 0.5;
  for (const RecordedLine& line : recording.Lines) {
    const std::string dashes = DashArray(line);
    std::fprintf(file, "<line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" stroke=\"%s\"", line.X1 + left, line.Y1 + top,
                 line.X2 + left, line.Y2 + top, Hex(line.Colour, white).c_str());
    if (!dashes.empty()) std::fprintf(file, " stroke-dasharray=\"%s\"", dashes.c_str());
    std::fputs("/>\n", file);
  }
  // A rect starts at the pixel's corner, so the half added for lines is left out here.
  for (const RecordedPixel& pixel : recording.Pixels)
    std::fprintf(file, "<rect x=\"%d\" y=\"%d\" width=\"1\" height=\"1\" fill=\"%s\"/>\n", pixel.X + recording.Left,
                 pixel.Y + recording.Top, Hex(pixel.Colour, white).c_str());
  std::fputs("</g>\n</svg>\n", file);
  // ferror must be asked before fclose ends the stream; fclose can still fail when it flushes the
  // buffer, so both count.
  const bool written = !std::ferror(file);
  if (std::fclose(file) != 0 || !written) {
    error = "cannot write the file";
    return false;
  }
  return true;
}
