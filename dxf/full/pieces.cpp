#include "dxf/full/pieces.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "dxf/reading.h"

namespace {

// Primitives one piece of the drawing pass may record; a piece that takes
// more is walked again on the drawing's own thread.
constexpr long MostPiecePrimitives = 65536;
// Pieces of the drawing pass the workers may be ahead of the drawing's
// thread, per worker: what bounds the recorded calls held at once.
constexpr std::size_t PiecesAheadPerWorker = 2;
// A piece's start is looked for this far past its place at most, through a
// window of LookBytes.
constexpr std::uint64_t LongestLook = 1 << 20;
constexpr std::size_t LookBytes = 2048;

PieceWalk settings = DefaultPieceWalk();
PieceCounts counts;

enum class Ending : std::uint8_t { AtNext, AtSectionEnd, AtStreamEnd, Astray, Capped };

struct Piece {
  std::uint64_t Start = 0, End = UINT64_MAX;  // End: where the next piece starts
  bool Done = false;
  Ending How = Ending::Capped;
  std::uint64_t Stop = 0;  // the group its walk stopped at
  long Count = 0;          // primitives
  Box Extents;
  std::size_t Boxed = 0;  // blocks whose extents it gathered
  PenRecord Record;
};

// The start of the first line at or after From that is a code line "0"
// followed by the name of a kind that starts afresh; none when the section
// ends first (SectionEnds), at the file's end, or LongestLook further on.
std::optional<std::uint64_t> FindPieceStart(const DxfFileHandle& file, std::uint64_t from, std::vector<char>& window,
                                            bool& sectionEnds) {
  window.resize(LookBytes);
  std::uint64_t base = from;
  bool lineStart = false;  // whether base starts a line
  while (base < from + LongestLook) {
    const std::size_t got = file.ReadAt(base, window.data(), window.size());
    const bool last = got < window.size();
    const char* bytes = window.data();
    std::size_t p = 0;
    // A line end at P: its length (CR LF counts as one end), 0 when none,
    // -1 when the window ends before it can be told.
    const auto endAt = [&](std::size_t at) -> int {
      if (bytes[at] == '\n') return 1;
      if (bytes[at] != '\r') return 0;
      if (at + 1 < got) return bytes[at + 1] == '\n' ? 2 : 1;
      return last ? 1 : -1;
    };
    // The line from P: its end and the next line's start; false when the
    // window does not hold it whole.
    const auto line = [&](std::size_t start, std::size_t& end, std::size_t& next) {
      for (std::size_t at = start; at < got; ++at) {
        const int ending = endAt(at);
        if (ending < 0) return false;
        if (ending > 0) {
          end = at, next = at + static_cast<std::size_t>(ending);
          return true;
        }
      }
      return false;
    };
    if (!lineStart) {
      std::size_t end = 0, next = 0;
      if (!line(0, end, next)) {
        if (last) return std::nullopt;
        base += got;
        continue;
      }
      p = next;
    }
    std::size_t codeEnd = 0, valueStart = 0, valueEnd = 0, after = 0;
    while (line(p, codeEnd, valueStart) && line(valueStart, valueEnd, after)) {
      if (Trimmed({bytes + p, codeEnd - p}) == "0") {
        const std::string_view name(bytes + valueStart, valueEnd - valueStart);
        if (StartsAfresh(name)) return base + p;
        if (name == "ENDSEC" || name == "EOF") {
          sectionEnds = true;
          return std::nullopt;
        }
      }
      p = valueStart;
    }
    if (last) return std::nullopt;
    if (p == 0) {
      // A line longer than the window: on from its end.
      base += got;
      lineStart = false;
      continue;
    }
    base += p;
    lineStart = true;
  }
  return std::nullopt;
}

// The run from Start cut into pieces of about PieceBytes.
void CutIntoPieces(const DxfFileHandle& file, std::uint64_t start, std::vector<Piece>& pieces) {
  pieces.assign(1, Piece{});
  pieces.back().Start = start;
  std::vector<char> window;
  std::uint64_t at = start + settings.PieceBytes;
  while (at < file.Size()) {
    bool sectionEnds = false;
    const std::optional<std::uint64_t> next = FindPieceStart(file, at, window, sectionEnds);
    if (sectionEnds) return;
    if (!next) {
      at += LongestLook;
      continue;
    }
    pieces.back().End = *next;
    pieces.emplace_back().Start = *next;
    at = *next + settings.PieceBytes;
  }
}

// A piece walked by a worker.
void WalkPiece(FullDrawing& w, Piece& piece, long cap, GroupStream::Skip skip) {
  GroupStream& s = w.Main;
  Pen& pen = w.Ink;
  s.Start(w.Input(), piece.Start);
  s.SkipGroups(skip);
  pen.StartPiece(cap);
  if (pen.PassMode() == Pen::Mode::Draw) pen.RecordInto(&piece.Record);
  w.PieceEnd = piece.End;
  const std::size_t boxed = w.BlocksBoxed;
  if (s.Next()) WalkEntities(w, s, Scope{});
  pen.RecordInto(nullptr);
  piece.Count = pen.Count();
  piece.Extents = pen.Extents();
  piece.Boxed = w.BlocksBoxed - boxed;
  piece.Stop = s.Offset();
  if (pen.Stopped()) piece.How = Ending::Capped;
  else if (s.Ended()) piece.How = Ending::AtStreamEnd;
  else if (s.Offset() == piece.End) piece.How = Ending::AtNext;
  else if (s.Offset() > piece.End) piece.How = Ending::Astray;
  else piece.How = Ending::AtSectionEnd;
}

// The workers of one pass over the pieces of one run. They take the pieces
// in their order, no further than Ahead pieces past the last one released,
// and none after a piece that ends the run.
class Crew {
 public:
  Crew(const FullDrawing& owner, std::vector<Piece>& pieces, std::size_t ahead, long cap)
      : pieces_(pieces), ahead_(ahead), cap_(cap), skip_(owner.Main.Skipping()), last_(pieces.size()) {
    const auto workers = static_cast<std::size_t>(settings.Workers);
    // The break keys' signals stay with the drawing's thread, whose handler
    // they are meant for: the workers start with them blocked.
    sigset_t breaks, before;
    sigemptyset(&breaks);
    sigaddset(&breaks, SIGINT);
    sigaddset(&breaks, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &breaks, &before);
    for (std::size_t i = 0; i < workers; ++i) {
      auto walker = std::make_unique<FullDrawing>();
      walker->ShareFrom(owner);
      // A walker reads the blocks it inserts from the file each time: a
      // cache of bodies per walker would cost more to keep than it saves.
      walker->Bodies.Limit(0);
      try {
        threads_.emplace_back(&Crew::Work, this, std::ref(*walker));
      } catch (const std::system_error&) {
        break;  // the workers there are do the work
      }
      walkers_.push_back(std::move(walker));
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;
  ~Crew() { Stop(); }

  bool Working() const { return !threads_.empty(); }
  const std::vector<std::unique_ptr<FullDrawing>>& Walkers() const { return walkers_; }

  Piece& Wait(std::size_t k) {
    std::unique_lock lock(mutex_);
    awaited_ = k;
    done_.wait(lock, [&] { return pieces_[k].Done; });
    awaited_ = SIZE_MAX;
    return pieces_[k];
  }
  // The drawing's thread is through with piece K.
  void Release(std::size_t k) {
    {
      std::lock_guard lock(mutex_);
      pieces_[k].Record = PenRecord{};
      released_ = k + 1;
    }
    room_.notify_one();  // room for one more piece
  }
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    room_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

 private:
  void Work(FullDrawing& walker) {
    for (;;) {
      std::size_t k = 0;
      {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return stop_ || next_ >= last_ || next_ < released_ + ahead_; });
        if (stop_ || next_ >= last_) return;
        k = next_++;
      }
      WalkPiece(walker, pieces_[k], cap_, skip_);
      bool awaited = false, ends = false;
      {
        std::lock_guard lock(mutex_);
        pieces_[k].Done = true;
        awaited = awaited_ == k;
        // The run ends there; a piece cut short (by the cap or astray) is
        // walked again on the drawing's thread, which may go on after it.
        ends = pieces_[k].How == Ending::AtSectionEnd || pieces_[k].How == Ending::AtStreamEnd;
        if (ends) last_ = std::min(last_, k + 1);
      }
      if (awaited) done_.notify_one();
      if (ends) room_.notify_all();
    }
  }

  std::vector<Piece>& pieces_;
  const std::size_t ahead_;
  const long cap_;
  const GroupStream::Skip skip_;
  std::vector<std::unique_ptr<FullDrawing>> walkers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable done_, room_;
  std::size_t next_ = 0, released_ = 0, last_;
  std::size_t awaited_ = SIZE_MAX;  // the piece the drawing's thread waits for
  bool stop_ = false;
};

// Starts S again at Offset, passing over the groups it passed over so far.
void Restart(FullDrawing& d, GroupStream& s, std::uint64_t offset) {
  const GroupStream::Skip skip = s.Skipping();
  s.Start(d.Input(), offset);
  s.SkipGroups(skip);
}

// Leaves S at the group a piece's walk stopped at, as the walk left its own.
void StopAt(FullDrawing& d, GroupStream& s, const Piece& piece) {
  Restart(d, s, piece.Stop);
  s.Next();
}

// The extents pass: every piece walked, then their boxes and counts taken.
bool GatherInPieces(FullDrawing& d, GroupStream& s, std::vector<Piece>& pieces) {
  Pen& pen = d.Ink;
  const long room = pen.Cap() - pen.Count();
  Crew crew(d, pieces, pieces.size(), room);
  if (!crew.Working()) return false;
  std::size_t k = 0;
  while (crew.Wait(k).How == Ending::AtNext) ++k;
  crew.Stop();
  const Piece& last = pieces[k];
  if (last.How == Ending::Capped || last.How == Ending::Astray) return false;
  // Pieces past the run's end must have left the walkers' blocks as they were.
  for (std::size_t j = k + 1; j < pieces.size(); ++j)
    if (pieces[j].Done && pieces[j].Boxed > 0) return false;
  long spent = 0;
  for (std::size_t j = 0; j <= k; ++j) spent += pieces[j].Count;
  if (spent >= room) return false;  // one walk might have been cut
  // Each walker gathered the extents of the blocks it met itself; one walk
  // gathers each once.
  for (const auto& walker : crew.Walkers()) spent -= walker->BoxCosts;
  for (std::size_t b = 0; b < d.Tables.BlockCount(); ++b) {
    BlockEntry& block = d.Tables.BlockAt(b);
    if (block.Boxed) continue;
    for (const auto& walker : crew.Walkers()) {
      const BlockEntry& theirs = walker->Tables.BlockAt(b);
      if (!theirs.Boxed) continue;
      block.Boxed = true;
      block.Extents = theirs.Extents;
      block.BoxCost = theirs.BoxCost;
      ++d.BlocksBoxed;
      d.BoxCosts += theirs.BoxCost;
      spent += theirs.BoxCost;
      break;
    }
  }
  for (std::size_t j = 0; j <= k; ++j) pen.AddExtents(pieces[j].Extents);
  pen.Spend(spent);
  StopAt(d, s, last);
  counts.Extents += k + 1;
  return true;
}

// The drawing pass: each piece's calls made in turn as it comes; from a
// piece that cannot be taken so on, the walk goes on here.
bool DrawInPieces(FullDrawing& d, GroupStream& s, std::vector<Piece>& pieces) {
  Pen& pen = d.Ink;
  const long cap = pen.Cap();
  Crew crew(d, pieces, PiecesAheadPerWorker * static_cast<std::size_t>(settings.Workers), std::min(cap, MostPiecePrimitives));
  if (!crew.Working()) return false;
  for (std::size_t k = 0;; ++k) {
    Piece& piece = crew.Wait(k);
    if (piece.How == Ending::Capped || piece.How == Ending::Astray || pen.Count() + piece.Count >= cap) {
      Restart(d, s, piece.Start);
      d.PieceEnd = piece.End;
      if (s.Next()) WalkEntities(d, s, Scope{});
      const bool onward = d.PieceEnd != UINT64_MAX && !pen.Stopped() && !s.Ended() && s.Offset() == piece.End;
      d.PieceEnd = UINT64_MAX;
      if (!onward) break;
      crew.Release(k);
      continue;
    }
    piece.Record.Replay(pen);
    pen.Spend(piece.Count);
    ++counts.Drawing;
    const bool end = piece.How != Ending::AtNext;
    if (end) StopAt(d, s, piece);
    crew.Release(k);
    if (end) break;
  }
  return true;
}

}  // namespace

PieceWalk DefaultPieceWalk() {
  PieceWalk walk;
#ifndef __EMSCRIPTEN__
  const unsigned cores = std::thread::hardware_concurrency();
  walk.Workers = cores > 1 ? static_cast<int>(std::min(4u, cores - 1)) : 0;
#endif
  return walk;
}

void SetPieceWalk(const PieceWalk& walk) { settings = walk; }

PieceCounts LastPieceCounts() { return counts; }
void ResetPieceCounts() { counts = PieceCounts{}; }

bool WalkInPieces(FullDrawing& d, GroupStream& s) {
  const DxfFileHandle& file = d.Input();
  if (settings.Workers < 1 || file.Binary() || CountingDxfKinds()) return false;
  const bool extents = d.Ink.PassMode() == Pen::Mode::Extents;
  // Blocks inserted in blocks: their extents would depend on where they were met first.
  if (extents && d.NestedBlocks) return false;
  const std::uint64_t start = s.Offset();
  if (start >= file.Size() || file.Size() - start < settings.LeastBytes) return false;
  std::vector<Piece> pieces;
  CutIntoPieces(file, start, pieces);
  if (pieces.size() < 2) return false;
  return extents ? GatherInPieces(d, s, pieces) : DrawInPieces(d, s, pieces);
}
