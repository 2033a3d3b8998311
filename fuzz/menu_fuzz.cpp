// Arbitrary bytes as the menu resource file, loaded and walked title by
// title and item by item. The input is cut to whole 32-byte records: a last
// short record, and a header shorter than a record, end the program by
// design, with an input/output error.
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "kernel/menu_resource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = (fuzz::Start(), true);
  (void)started;
  size -= size % 32;
  if (size == 0) return 0;
  fuzz::WriteFile("ORBANEX.rsc", data, size);
  ResetMenuResource();
  const std::size_t records = size / 32;
  std::size_t seen = 0;
  for (const MenuRecord* title = LoadMenuResource("ORBANEX"); title; title = title->NextTitle()) {
    if (!title->IsTitle() || title->Text().size() > 19 || ++seen >= records) std::abort();
    for (const MenuRecord* item = title->FirstItem(); item; item = item->NextItem())
      if (item->IsTitle() || item->Text().size() > 23 || ++seen >= records) std::abort();
  }
  return 0;
}
