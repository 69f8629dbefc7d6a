// The output folder of a run, opened once before anything is written in it,
// and the rule of whose entries in it a run may use. In a folder that others
// may write, another user can leave a file or a link under a name the run
// reads, or put a folder of their own in place of the one that was checked;
// so every name in the output folder is reached through this object (on
// POSIX relative to the open folder, never again by its path), and an entry
// is used only when the rule below trusts whoever made it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tornquil {

// The platform's own hold on an open folder (on POSIX its descriptor); it
// is let go when the last OutputFolder that shares it goes.
struct FolderHandle;

// A user as the system numbers them. On Windows every entry counts as the
// running user's: folder permissions there are the system's own affair.
using UserId = std::uint32_t;
inline constexpr UserId kRootUser = 0;

struct OutputFolder {
  // As the run writes it: empty (the current folder) or ending in a path
  // delimiter. Names in the folder are shown as `path` + name.
  std::string path;
  // Null until opened, and on Windows, which keeps paths: every name is
  // then reached by its whole path (as the stages are driven in tests).
  std::shared_ptr<FolderHandle> handle;
  UserId running_user = kRootUser;
  UserId owner = kRootUser;            // the folder's
  bool running_user_in_group = false;  // a member of the folder's group
  bool group_may_write = false;
  bool others_may_write = false;
  // Only an entry's owner may rename or remove it (the sticky bit).
  bool sticky = false;
};

// What an entry of the output folder is, a link not followed.
enum class EntryKind { kMissing, kFile, kLink, kDirectory, kOther };

struct EntryFacts {
  EntryKind kind = EntryKind::kMissing;
  UserId owner = kRootUser;  // of the entry itself (of a link: the link's)
};

// An entry made by the running user, or by the folder's owner in a folder
// that nobody else may write (a user's own folder, run into as root).
inline bool IsTrusted(const OutputFolder& folder, UserId owner) {
  const bool private_folder = !folder.group_may_write && !folder.others_may_write;
  return owner == folder.running_user || (owner == folder.owner && private_folder);
}

// Whether a run may write into the folder at all: one of the running user or
// root, one shared with the running user's group and no one else, or for a
// run as root a user's private folder (as with sudo). Another user who may
// write into it could replace what the run wrote once it is done.
inline bool MayWriteInto(const OutputFolder& folder) {
  if (folder.owner == folder.running_user || folder.owner == kRootUser) return true;
  if (folder.others_may_write) return false;
  if (folder.running_user_in_group) return true;
  return folder.running_user == kRootUser && !folder.group_may_write;
}

// A link is followed only when someone the run trusts, or root, made it.
inline bool MayFollow(const OutputFolder& folder, UserId link_owner) {
  return link_owner == kRootUser || IsTrusted(folder, link_owner);
}

// Whether the system lets the run rename over, or remove, an entry of
// `owner`: in a sticky folder only the entry's owner, the folder's owner and
// root may.
inline bool MayReplace(const OutputFolder& folder, UserId owner) {
  return !folder.sticky || owner == folder.running_user || folder.running_user == kRootUser ||
         folder.running_user == folder.owner;
}

// Whether an entry that the run reads (a regular file, or a link to one)
// may be read: a file of someone the run trusts, or a link that it follows.
inline bool MayRead(const OutputFolder& folder, const EntryFacts& entry) {
  if (entry.kind == EntryKind::kLink) return MayFollow(folder, entry.owner);
  return IsTrusted(folder, entry.owner);
}

}  // namespace tornquil
