/*
 * Chooses which of the two DXF readers draws a file and keeps the tally of entities drawn and
 * skipped. DrawDxfFile asks ReadingInForce on each call, so a changed override takes effect at the
 * next drawing. The override and the tally share one file-wide state object.
 */
#include "dxf/reading.h"

#include <algorithm>

#include "dxf/full/file.h"
#include "dxf/reader.h"
#include "platform/config.h"
#include "platform/errors.h"

namespace {

struct ReadingState {
  std::optional<DxfReading> Override;
  bool Counting = false;
  std::map<std::string, DxfKindCount> Counts;
} reading;

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

bool ParseDxfReading(const std::string& text, DxfReading& value) {
  const std::string word = Upper(text);
  if (word == "STRICT") value = DxfReading::Strict;
  else if (word == "FULL") value = DxfReading::Full;
  else return false;
  return true;
}

DxfReading ReadingInForce() {
  if (reading.Override) return *reading.Override;
  const std::int16_t savedError = ErrorCode;
  std::string value;
  DxfReading result = DxfReading::Strict;
  // A value that names no reading leaves result at Strict, because ParseDxfReading writes only on
  // a match.
  if (IniReadString("AutoCad", "Reading", value)) ParseDxfReading(value, result);
  ErrorCode = savedError;
  return result;
}

void SetDxfReading(std::optional<DxfReading> value) { reading.Override = value; }

std::uint8_t DrawDxfFile(const std::string& fileName) {
  if (ReadingInForce() == DxfReading::Full) return DrawFullDxfFile(fileName);
  return DrawStrictDxfFile(fileName);
}

void CountDxfKinds(bool on) {
  reading.Counting = on;
  // Switching off clears too, so the counts must be read before that call.
  reading.Counts.clear();
}

bool CountingDxfKinds() { return reading.Counting; }

void CountDxfKind(const std::string& kind, bool drawn) {
  if (!reading.Counting) return;
  // "Line" and "LINE" share one entry, created at first use with both counts zero.
  DxfKindCount& count = reading.Counts[Upper(kind)];
  ++(drawn ? count.Drawn : count.Skipped);
}

const std::map<std::string, DxfKindCount>& DxfKindCounts() { return reading.Counts; }
