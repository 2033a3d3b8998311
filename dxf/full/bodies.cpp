/*
 * Keeps the groups of block bodies in memory, found again by the file offset of the body. A
 * recording runs from Start through any number of Add calls to Finish, which either enters the
 * body in the offset index or drops it. A later Find marks the body as in use, and its reader
 * hands it back with Release. The index holds plain pointers into the owned bodies, so an entry
 * must leave it before its body is destroyed.
 */
#include "dxf/full/bodies.h"

#include <algorithm>

void BodyCache::Clear() {
  complete_.clear();
  bodies_.clear();
  groups_ = 0;
  clock_ = 0;
}

KeptBody* BodyCache::Find(std::uint64_t offset) {
  const auto found = complete_.find(offset);
  if (found == complete_.end()) return nullptr;
  ++found->second->Users;
  found->second->LastUse = ++clock_;
  return found->second;
}

KeptBody* BodyCache::Start(std::uint64_t offset) {
  if (mostGroups_ == 0) return nullptr;
  if (bodies_.size() >= MostBodies) MakeRoom(0);
  if (bodies_.size() >= MostBodies) return nullptr;
  bodies_.push_back(std::make_unique<KeptBody>());
  KeptBody* body = bodies_.back().get();
  body->Offset = offset;
  body->Users = 1;
  body->LastUse = ++clock_;
  return body;
}

void BodyCache::Add(KeptBody& body, int code, std::string_view text, bool typed, double value, std::int64_t integer) {
  // Once a limit is passed the rest of the body is ignored, and Finish then drops it whole, so no
  // truncated body is ever found.
  if (body.Overflowed) return;
  if (body.Groups.size() >= MostGroupsPerBody || body.Text.size() + text.size() + 1 > MostTextPerBody) {
    body.Overflowed = true;
    return;
  }
  KeptGroup group;
  group.Code = code;
  // A position, not a pointer, because Text may move in memory as it grows.
  group.Text = static_cast<std::uint32_t>(body.Text.size());
  group.Length = static_cast<std::uint32_t>(text.size());
  group.Typed = typed;
  group.Value = value;
  group.Integer = integer;
  body.Text.append(text);
  body.Text.push_back('\n');  // ends the value, as its line end does in the file
  body.Groups.push_back(group);
}

void BodyCache::Finish(KeptBody* body, bool complete) {
  if (!body) return;
  body->Users = 0;
  const auto at = std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& b) { return b.get() == body; });
  if (!complete || body->Overflowed) {
    if (at != bodies_.end()) bodies_.erase(at);
    return;
  }
  // The body being finished is not Complete yet, so MakeRoom cannot evict it.
  MakeRoom(body->Groups.size());
  if (groups_ + body->Groups.size() > mostGroups_) {
    if (at != bodies_.end()) bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& b) { return b.get() == body; }));
    return;
  }
  body->Groups.shrink_to_fit();
  // The number readers take digits a word at a time past a value's end.
  body->Text.append(TextPadding, '\n');
  body->Text.shrink_to_fit();
  body->Complete = true;
  groups_ += body->Groups.size();
  complete_[body->Offset] = body;
}

void BodyCache::Release(KeptBody* body) {
  if (body && body->Users > 0) --body->Users;
}

// Drops the least recently used bodies not in use until Groups more fit.
void BodyCache::MakeRoom(std::size_t groups) {
  while (groups_ + groups > mostGroups_ || bodies_.size() >= MostBodies) {
    auto oldest = bodies_.end();
    for (auto it = bodies_.begin(); it != bodies_.end(); ++it)
      if ((*it)->Complete && (*it)->Users == 0 && (oldest == bodies_.end() || (*it)->LastUse < (*oldest)->LastUse))
        oldest = it;
    // What is left is in use or still being recorded; callers therefore test the limits again.
    if (oldest == bodies_.end()) return;
    groups_ -= (*oldest)->Groups.size();
    complete_.erase((*oldest)->Offset);
    bodies_.erase(oldest);
  }
}
