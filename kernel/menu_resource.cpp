/*
 * Turns a ".rsc" file into titles that each head a chain of items. Records sit in one growing list
 * and refer to each other by position in it, so the link accessors look a number up there. Loading
 * is a single pass in file order that extends the chains as records arrive; start-up then
 * publishes the tree and registers the menu client.
 */
#include "kernel/menu_resource.h"

#include <cstring>
#include <deque>

#include "kernel/menu.h"
#include "platform/config.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/text.h"

MenuRecord* MenuTree = nullptr;
std::int16_t MenuClient = -1;

namespace {

constexpr std::size_t RecordSize = 32;
constexpr std::uint8_t DiskReadError = 100;  // the run time's input/output error

// Every record ever loaded; they stay for the whole run, so links stay valid.
std::deque<MenuRecord>& Records() {
  // A deque leaves its elements in place when it grows at the end, so MenuRecord pointers already
  // handed out survive a later load.
  static std::deque<MenuRecord> records;
  return records;
}

MenuRecord* FromLink(const MenuRecord& record, int offset) {
  std::uint32_t link = 0;
  std::memcpy(&link, record.Bytes.data() + offset, 4);
  // Link 3 gives Records()[2]; a number beyond the list yields null, just as 0 does.
  if (link == 0 || link > Records().size()) return nullptr;
  return &Records()[link - 1];
}

void SetLink(MenuRecord& record, int offset, const MenuRecord* target) {
  std::uint32_t link = 0;
  if (target) {
    // Searching from the end finds the loader's targets at once, as it links the record just
    // added. A target not in the list is stored as 0.
    for (std::size_t i = Records().size(); i-- > 0;) {
      if (&Records()[i] == target) {
        link = static_cast<std::uint32_t>(i + 1);
        break;
      }
    }
  }
  std::memcpy(record.Bytes.data() + offset, &link, 4);
}

constexpr int NextTitleOffset = 24, FirstItemOffset = 28, NextItemOffset = 28;

}  // namespace

std::string MenuRecord::Text() const {
  // The stored length is capped because an item's link starts at 5 + 23 = 28; a title keeps 19
  // characters, since 5 + 19 = 24.
  const std::size_t length = std::min<std::size_t>(Bytes[4], 23);
  std::string text(reinterpret_cast<const char*>(Bytes.data() + 5), length);
  // A title's characters from offset 24 on hold its links.
  if (IsTitle() && text.size() > 19) text.resize(19);
  return text;
}

void MenuRecord::SetItemText(const std::string& text) {
  const std::string cut = CutTo(text, MaxMenuText);
  Bytes[4] = static_cast<std::uint8_t>(cut.size());
  std::memcpy(Bytes.data() + 5, cut.data(), cut.size());
}

MenuRecord* MenuRecord::NextTitle() const { return FromLink(*this, NextTitleOffset); }
MenuRecord* MenuRecord::FirstItem() const { return FromLink(*this, FirstItemOffset); }
MenuRecord* MenuRecord::NextItem() const { return FromLink(*this, NextItemOffset); }

MenuRecord* LoadMenuResource(const std::string& name) {
  DosFile file;
  if (!file.Open(ApplicationDir + name + ".rsc")) return nullptr;
  // The header is a record like the others: shorter than 32 bytes (an empty
  // file too) or unreadable, it is an input/output error.
  std::uint8_t header[RecordSize];
  if (file.Read(header, RecordSize) != static_cast<long>(RecordSize)) RunError(DiskReadError, 0, 0);
  if (std::memcmp(header + 28, MenuSignature, 4) != 0) return nullptr;
  MenuRecord* first = nullptr;
  MenuRecord* lastTitle = nullptr;
  MenuRecord* lastItem = nullptr;
  for (;;) {
    MenuRecord record;
    const long got = file.Read(record.Bytes.data(), RecordSize);
    if (got == 0) break;
    if (got != static_cast<long>(RecordSize)) RunError(DiskReadError, 0, 0);
    MenuRecord& kept = Records().emplace_back(record);
    if (kept.IsTitle()) {
      // Whatever the file holds in the link bytes would be taken for record numbers, so it is
      // zeroed first.
      SetLink(kept, NextTitleOffset, nullptr);
      SetLink(kept, FirstItemOffset, nullptr);
      if (!first) first = &kept;
      else SetLink(*lastTitle, NextTitleOffset, &kept);
      lastTitle = &kept;
      // The next item then becomes this title's FirstItem instead of continuing the previous
      // title's chain.
      lastItem = nullptr;
    } else {
      SetLink(kept, NextItemOffset, nullptr);
      if (!lastTitle) continue;  // items before the first title are skipped
      if (!lastItem) SetLink(*lastTitle, FirstItemOffset, &kept);
      else SetLink(*lastItem, NextItemOffset, &kept);
      lastItem = &kept;
    }
  }
  return first;
}

void ResetMenuResource() {
  MenuTree = nullptr;
  // No MenuRecord pointer obtained earlier may be used after this.
  Records().clear();
}

bool StartMenuManager(const std::string& name) {
  MenuTree = LoadMenuResource(name);
  bool ok = MenuTree != nullptr;
  // The client is registered even when no tree was loaded; either failure gives false.
  MenuClient = RegisterClient(MenuManager, RoleMenu, 0, "MenuMan", 0, 0, GetMaxX(),
                              static_cast<std::int16_t>(CharHeight + 7));
  if (MenuClient == -1) ok = false;
  return ok;
}
