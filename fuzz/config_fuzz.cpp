// Arbitrary bytes as the configuration file, asked every query the system
// makes: the strings and integers of the start-up, the 29 colour roles and
// the layer list.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dxf/layers.h"
#include "fuzz/fuzz_support.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {

struct Query {
  const char* Block;
  const char* Key;
};

constexpr Query Strings[] = {{"PATHS", "DXFDir"},    {"PATHS", "SwapDir"},   {"paths", "VDIDir"},
                             {"hardware", "video"},   {"hardware", "keyboard"}, {"Paths", "FontDir"},
                             {"Hardware", "Font"}};
constexpr Query Integers[] = {{"memory", "HeapMin"}, {"memory", "DiskMin"}, {"memory", "EMSPagesMin"}};

// A found value must hold 1 to MaxLine characters. A miss must have emptied the string and left
// ErrorCode at 1, 5 or 6; a string still holding "stale" aborts.
void Check(bool found, const std::string& value) {
  if (found ? value.empty() || value.size() > MaxLine : !value.empty()) std::abort();
  if (!found && ErrorCode != 1 && ErrorCode != 5 && ErrorCode != 6) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The static's initializer runs fuzz::Start once per process, at the first input.
  static const bool started = (fuzz::Start(), true);
  (void)started;
  fuzz::WriteFile("ORBANEX.INI", data, size);
  for (const Query& q : Strings) {
    std::string value = "stale";
    // Zeroed before each query, so that a code left by an earlier one cannot satisfy Check.
    ErrorCode = 0;
    Check(IniReadString(q.Block, q.Key, value), value);
  }
  for (const Query& q : Integers) {
    // Starts nonzero so that a miss which doesn't reset the value shows: a 7 left in place aborts.
    std::int32_t value = 7;
    ErrorCode = 0;
    if (!IniReadInteger(q.Block, q.Key, value) && value != 0) std::abort();
  }
  // Results go unchecked here; the calls only have to return.
  for (const char* role : ColourRoleName) {
    std::int32_t value = 0;
    IniReadInteger("colors", role, value);
  }
  LoadLayerDefaults();
  for (const LayerEntry& entry : LayerTable())
    if (entry.Name.size() > 15) std::abort();
  return 0;
}
