// The group stream of the full reading: text DXF (lines ended by CR LF, LF
// or CR, codes with blanks around them, a byte order mark) and binary DXF
// (the 22-byte sentinel, 1- or 2-byte codes, typed values) give the same
// groups. Several streams read one file at their own offsets (the drawing
// and the blocks it inserts), each through a buffer of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dxf/full/bodies.h"

// A line without the blanks around it (and NULs at its end), as the stream
// reads a code line or a 0 group's text.
std::string_view Trimmed(std::string_view text);

// The file of one drawing, open for the streams that read it.
class DxfFileHandle {
 public:
  DxfFileHandle() = default;
  DxfFileHandle(const DxfFileHandle&) = delete;
  DxfFileHandle& operator=(const DxfFileHandle&) = delete;
  ~DxfFileHandle() { Close(); }
  // A regular file by its DOS path; false when it cannot be opened.
  bool Open(const std::string& dosPath);
  void Close();
  // Bytes read at Offset (fewer at the end); 0 at the end or on an error.
  std::size_t ReadAt(std::uint64_t offset, char* into, std::size_t count) const;
  // Binary DXF: the sentinel at the start. Set by Open.
  bool Binary() const { return binary_; }
  // Binary with 1-byte codes (files of release 12 and before).
  bool ShortCodes() const { return shortCodes_; }
  // Where the first group starts (after a byte order mark or the sentinel).
  std::uint64_t Start() const { return start_; }
  // The file's size when it was opened.
  std::uint64_t Size() const { return size_; }
  // Changes with every Open: a buffer holds bytes of one opening only.
  std::uint64_t Generation() const { return generation_; }

 private:
  int fd_ = -1;
  bool binary_ = false;
  bool shortCodes_ = false;
  std::uint64_t start_ = 0;
  std::uint64_t size_ = 0;
  std::uint64_t generation_ = 0;
};

class GroupStream {
 public:
  // BufferSize bytes of buffer, allocated once.
  explicit GroupStream(std::size_t bufferSize);
  GroupStream(const GroupStream&) = delete;
  GroupStream& operator=(const GroupStream&) = delete;

  // Reads File from Offset on. A buffer that already holds Offset is kept.
  void Start(const DxfFileHandle& file, std::uint64_t offset);
  // The next group; false at the end of the file, at a code line that is no
  // number, or at a value cut off by the end.
  bool Next() { return plain_ ? NextPlain() : NextAny(); }

  int Code() const { return code_; }
  // The value as text: string values as they stand (text DXF: the whole
  // line), numbers of binary files empty. Valid until the next Next.
  std::string_view Text() const { return text_; }
  // The value as a number: 0 when it is none.
  double Real() const { return typed_ ? value_ : TextReal(); }
  std::int64_t Integer() const;
  // Code 0 with this text.
  bool Is(std::string_view text) const { return code_ == 0 && text_ == text; }
  // The file offset where the current group starts, for Start.
  std::uint64_t Offset() const { return groupOffset_; }
  // Whether any group was read since Start.
  bool AnyGroup() const { return groups_ > 0; }
  // The last Next found no group.
  bool Ended() const { return ended_; }
  // Which groups Next passes over without converting their values: none;
  // those no drawing uses (handles, owners, subclass markers, thickness,
  // line weights, extended data, ...); those no extents depend on (also
  // colours and line types). The entity walks read only what they use.
  enum class Skip : std::uint8_t { Nothing = 0, Unused = 1, Style = 2 };
  void SkipGroups(Skip skip) { skipping_ = skip; }
  Skip Skipping() const { return skipping_; }
  // Reads the groups of a kept block body instead of the file, up to its
  // end (Start ends it); or keeps every group read into Body as well.
  void Replay(const KeptBody* body);
  void Record(BodyCache* cache, KeptBody* body) {
    cache_ = cache, recording_ = body;
    UpdatePlain();
  }

 private:
  // Next for a text file read without a replay or a recording, and for any.
  bool NextPlain();
  bool NextAny();
  void UpdatePlain() { plain_ = file_ && !file_->Binary() && !replay_ && !recording_; }
  [[gnu::always_inline]] inline bool NextText();
  [[gnu::always_inline]] inline bool QuickCode(int& code);
  [[gnu::always_inline]] inline bool QuickReal();
  bool NextBinary();
  double TextReal() const;
  // Makes Count more bytes from Pos on available; false at the end.
  bool Have(std::size_t count);
  // A text line from Pos on: its bytes (cut to the buffer), Pos past its end.
  bool Line(std::string_view& line);
  // Line's common case: the line's end (LF, CR LF, or a CR with the byte
  // after it) in the buffer already; false, with nothing consumed, otherwise.
  [[gnu::always_inline]] inline bool QuickLine(std::string_view& line);
  // Line for a group's value line, and the text it gives the group.
  bool ValueLine(int code);
  bool Fill();
  // Passes over the rest of a line that was cut at the buffer's size.
  void SkipRestOfLine();

  const DxfFileHandle* file_ = nullptr;
  std::uint64_t generation_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::uint64_t bufferOffset_ = 0;  // file offset of buffer_[0]
  std::size_t pos_ = 0, fill_ = 0;
  bool atEnd_ = true;  // the file has no bytes after fill_
  bool skipRest_ = false;  // the last line was cut: its rest comes next
  int code_ = 0;
  std::string_view text_;
  bool typed_ = false;  // binary number: value_ and integer_ hold it
  double value_ = 0;
  std::int64_t integer_ = 0;
  std::uint64_t groupOffset_ = 0;
  std::uint64_t groups_ = 0;
  bool ended_ = false;
  Skip skipping_ = Skip::Nothing;
  const KeptBody* replay_ = nullptr;
  std::size_t replayAt_ = 0;
  BodyCache* cache_ = nullptr;
  KeptBody* recording_ = nullptr;
  bool plain_ = false;
};
