// Block bodies read before in a drawing pass, kept as their groups (codes
// and converted values) so that the next INSERT of the same block reads
// them again without parsing the file. Bounded: a body of more groups than
// a fixed number is not kept, and the least recently used ones make room.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct KeptGroup {
  int Code = 0;
  std::uint32_t Text = 0, Length = 0;  // in the body's text
  bool Typed = false;
  double Value = 0;
  std::int64_t Integer = 0;
};

struct KeptBody {
  std::uint64_t Offset = 0;
  std::vector<KeptGroup> Groups;
  std::string Text;  // the values, each ended by a line end, then TextPadding more
  bool Complete = false;  // read up to the group that ends it
  int Users = 0;          // walks reading it now
  std::uint64_t LastUse = 0;
  bool Overflowed = false;
};

class BodyCache {
 public:
  static constexpr std::size_t MostGroupsPerBody = 4096;
  static constexpr std::size_t MostTextPerBody = 16384;
  static constexpr std::size_t MostGroups = 32768;  // in all bodies kept
  static constexpr std::size_t MostBodies = 512;
  static constexpr std::size_t TextPadding = 16;

  void Clear();
  // At most Groups in all bodies kept (MostGroups unless set; 0: none kept,
  // none recorded).
  void Limit(std::size_t groups) { mostGroups_ = std::min(groups, MostGroups); }
  // The complete body at Offset, or nullptr; a body returned is in use until Release.
  KeptBody* Find(std::uint64_t offset);
  // A new body to record at Offset (nullptr when the cache cannot take one now).
  KeptBody* Start(std::uint64_t offset);
  // Ends a recording: kept when complete and within the bounds.
  void Finish(KeptBody* body, bool complete);
  void Release(KeptBody* body);
  // Adds a group to a body being recorded.
  void Add(KeptBody& body, int code, std::string_view text, bool typed, double value, std::int64_t integer);

 private:
  void MakeRoom(std::size_t groups);

  std::vector<std::unique_ptr<KeptBody>> bodies_;
  std::unordered_map<std::uint64_t, KeptBody*> complete_;  // by offset
  std::size_t groups_ = 0;
  std::size_t mostGroups_ = MostGroups;
  std::uint64_t clock_ = 0;
};
