// A platform whose file system lives in memory: directories, regular files,
// links and FIFOs, each with an owner, answering the calls a run makes as the
// POSIX platform answers them on a local disk. A whole run on it makes no
// system call for its files, so the whole-run fuzz target spends its time
// on the run rather than on laying out and removing directories. A differential test
// runs the same runs on both and requires the same bytes, so that this stays
// the platform it stands for. It needs no test framework, so that the fuzz
// targets build with it.
//
// Where the real answer depends on the file system, this one gives:
// - a directory's names in byte order (a real one delivers them in an order
//   of its own; the run sorts them itself);
// - the errors of a local Linux file system (ENOENT, ENOTDIR, EISDIR, ELOOP,
//   EEXIST, ENXIO for a FIFO opened to write without a reader);
// - every directory 0755, every file 0644 and of the running user
//   (kRunningUser, named "owner"; any other "uid " and its number), who is
//   in the group of every directory, unless the caller plants otherwise;
// - the current directory is the root, "/", whose ".." is itself;
// - an output folder held open by its node, so that its names are reached
//   through it as the POSIX platform reaches them through the descriptor;
// - no system files anywhere (LeadsIntoSystemFiles is always false);
// - temporary files named as the POSIX platform names them, with the
//   process number fixed at kProcessNumber.
// Not modelled: permission bits beyond the owner and a read-only flag, the
// rights of root, devices and sockets (a FIFO stands for all of them), hard
// links, names too long, a full disk, and anything changing while the run
// goes on but through the run itself.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/wildcard.h"

namespace tornquil::testing {

class MemoryPlatform : public Platform {
 public:
  enum class Kind { kFile, kDirectory, kLink, kFifo };
  static constexpr UserId kRunningUser = 1000;
  static constexpr int kProcessNumber = 4242;

  MemoryPlatform() : root_(std::make_shared<Node>(Kind::kDirectory, kRunningUser)) {}

  // Planting, for the fuzz input and the tests. Each makes any missing
  // parent directory and replaces an entry of the same name.
  void MakeDirectories(const std::string& path) { (void)CreateDirectories(path); }
  void PlantFile(const std::string& path, std::string bytes, UserId owner = kRunningUser) {
    auto node = Plant(path, Kind::kFile, owner);
    node->bytes = std::move(bytes);
  }
  void PlantLink(const std::string& path, std::string target, UserId owner = kRunningUser) {
    Plant(path, Kind::kLink, owner)->target = std::move(target);
  }
  void PlantFifo(const std::string& path, UserId owner = kRunningUser) {
    Plant(path, Kind::kFifo, owner);
  }
  void PlantDirectory(const std::string& path, UserId owner = kRunningUser) {
    Plant(path, Kind::kDirectory, owner);
  }
  // Makes a file one the running user may not write.
  void MakeReadOnly(const std::string& path) {
    if (auto node = Find(path, true)) node->read_only = true;
  }

  // The entries of the directory `path`, by name: a file its bytes, a link
  // where it leads, a directory "<directory>" and a FIFO "<no file>", as
  // TempDir::Snapshot shows a real directory.
  std::map<std::string, std::string> Snapshot(const std::string& path) {
    std::map<std::string, std::string> entries;
    auto directory = Find(path, true);
    if (directory == nullptr || directory->kind != Kind::kDirectory) return entries;
    for (const auto& [name, node] : directory->entries) entries[name] = Shown(*node);
    return entries;
  }

  int FindFiles(const std::string& directory, const std::string& name_pattern,
                FoundEntries* found) override {
    Walk walk = Resolve(directory.empty() ? "." : directory, true);
    if (walk.error != 0) return walk.error;
    if (walk.node->kind != Kind::kDirectory) return ENOTDIR;
    List(walk.node, name_pattern, found);
    return 0;
  }
  int FindFilesInFolder(const OutputFolder& folder, const std::string& name_pattern,
                        FoundEntries* found) override {
    Node* directory = HeldFolder(folder);
    if (directory == nullptr) return FindFiles(folder.path, name_pattern, found);
    List(directory, name_pattern, found);
    return 0;
  }
  bool FileExists(const std::string& path) override {
    Walk walk = Resolve(path, true);
    return walk.error == 0 && walk.node->kind != Kind::kDirectory;
  }
  bool CanSearchDirectory(const std::string& directory) override {
    return IsDirectory(directory.empty() ? "." : directory);
  }
  bool IsDirectory(const std::string& path) override {
    Walk walk = Resolve(path.empty() ? "." : path, true);
    return walk.error == 0 && walk.node->kind == Kind::kDirectory;
  }
  bool SameFile(const std::string& a, const std::string& b) override {
    Walk first = Resolve(a.empty() ? "." : a, true);
    Walk second = Resolve(b.empty() ? "." : b, true);
    if (first.error == 0 || second.error == 0) return first.node == second.node;
    return a == b;
  }
  std::string NameOnDisk(const std::string& path) override {
    return path.substr(path.find_last_of('/') + 1);
  }
  int CreateNewDirectory(const std::string& path) override {
    Walk walk = Resolve(path, false);
    if (walk.error == 0) return EEXIST;
    if (walk.parent == nullptr) return walk.error;
    walk.parent->entries[std::string(walk.name)] =
        NewNode(Kind::kDirectory, kRunningUser, walk.parent);
    return 0;
  }
  bool IsAlreadyExists(int error) override { return error == EEXIST; }
  int CreateDirectories(const std::string& path) override {
    int error = 0;
    for (std::size_t i = 1; i <= path.size(); ++i) {
      if (i == path.size() || path[i] == '/') {
        int made = CreateNewDirectory(path.substr(0, i));
        if (made != 0 && made != EEXIST) error = made;
      }
    }
    Walk walk = Resolve(path.empty() ? "." : path, true);
    if (walk.error != 0) return error != 0 ? error : walk.error;
    return walk.node->kind == Kind::kDirectory ? 0 : ENOTDIR;
  }
  int OpenForReading(const std::string& path, std::unique_ptr<File>* file) override {
    Walk walk = Resolve(path, true);
    if (walk.error != 0) return walk.error;
    if (int error = NotARegularFile(*walk.node)) return error;
    *file = std::make_unique<OpenFile>(walk.node->shared_from_this(), false);
    return 0;
  }
  bool IsNotFound(int error) override { return error == ENOENT || error == ENOTDIR; }

  int OpenOutputFolder(const std::string& path, OutputFolder* folder,
                       EntryFacts* reached_by) override {
    folder->running_user = kRunningUser;
    *reached_by = EntryFacts{};
    std::string last = path.empty() ? "." : path;
    while (last.size() > 1 && last.back() == '/') last.pop_back();
    Walk entry = Resolve(last, false);
    if (entry.error != 0) return entry.error;
    *reached_by = Facts(*entry.node);
    Walk walk = entry.node->kind == Kind::kLink ? Resolve(last, true) : entry;
    if (walk.error != 0) return walk.error;
    if (walk.node->kind != Kind::kDirectory) return ENOTDIR;
    folder->path = path;
    // The folder is held by its node: the handle is never looked into but
    // by HeldFolder, and the node stays alive as long as the handle.
    folder->handle = std::shared_ptr<FolderHandle>(walk.node->shared_from_this(),
                                                   reinterpret_cast<FolderHandle*>(walk.node));
    folder->owner = walk.node->owner;
    folder->running_user_in_group = true;
    folder->group_may_write = false;
    folder->others_may_write = false;
    folder->sticky = false;
    return 0;
  }
  EntryFacts LookAt(const OutputFolder& folder, const std::string& path) override {
    Walk walk = InFolder(folder, path, false);
    return walk.error == 0 ? Facts(*walk.node) : EntryFacts{};
  }
  int OpenInFolder(const OutputFolder& folder, const std::string& path, std::unique_ptr<File>* file,
                   EntryFacts* entry) override {
    Walk walk = InFolder(folder, path, false);
    *entry = walk.error == 0 ? Facts(*walk.node) : EntryFacts{};
    if (walk.error != 0) return walk.error;
    if (walk.node->kind == Kind::kLink) {
      if (!MayFollow(folder, walk.node->owner)) return ELOOP;
      walk = InFolder(folder, path, true);
      if (walk.error != 0) return walk.error;
    }
    if (int error = NotARegularFile(*walk.node)) return error;
    *file = std::make_unique<OpenFile>(walk.node->shared_from_this(), false);
    return 0;
  }
  int CreateTemporaryFile(const OutputFolder& folder, const std::string& final_path,
                          std::unique_ptr<File>* file, std::string* temporary_path) override {
    const std::string directory = final_path.substr(0, final_path.find_last_of('/') + 1);
    const std::string stem = directory + ".tornquil-" + std::to_string(kProcessNumber) + "-";
    for (unsigned number = 1;; ++number) {
      std::string path = stem + std::to_string(number) + ".tmp";
      Walk walk = InFolder(folder, path, false);
      if (walk.error == 0) continue;
      if (walk.parent == nullptr) return walk.error;
      auto node = NewNode(Kind::kFile, kRunningUser, nullptr);
      walk.parent->entries[std::string(walk.name)] = node;
      *file = std::make_unique<OpenFile>(node, true);
      *temporary_path = std::move(path);
      return 0;
    }
  }
  int OpenForAppend(const OutputFolder& folder, const std::string& temporary_path,
                    std::unique_ptr<File>* file) override {
    Walk walk = InFolder(folder, temporary_path, false);
    if (walk.error != 0) return walk.error;
    if (walk.node->kind == Kind::kLink) return ELOOP;
    if (walk.node->kind == Kind::kFifo) return ENXIO;  // no reader
    if (walk.node->kind == Kind::kDirectory) return EISDIR;
    *file = std::make_unique<OpenFile>(walk.node->shared_from_this(), true);
    return 0;
  }
  int RenameOver(const OutputFolder& folder, const std::string& from,
                 const std::string& to) override {
    Walk source = InFolder(folder, from, false);
    if (source.error != 0) return source.error;
    Walk target = InFolder(folder, to, false);
    if (target.parent == nullptr) return target.error;
    if (target.error == 0) {
      if (target.node == source.node) return 0;
      const bool source_directory = source.node->kind == Kind::kDirectory;
      const bool target_directory = target.node->kind == Kind::kDirectory;
      if (target_directory && !source_directory) return EISDIR;
      if (!target_directory && source_directory) return ENOTDIR;
      if (target_directory && !target.node->entries.empty()) return ENOTEMPTY;
    }
    std::shared_ptr<Node> node = source.node->shared_from_this();
    source.parent->entries.erase(source.parent->entries.find(source.name));
    target.parent->entries[std::string(target.name)] = node;
    if (node->kind == Kind::kDirectory) node->up = target.parent;
    return 0;
  }
  int RemoveFile(const OutputFolder& folder, const std::string& path) override {
    Walk walk = InFolder(folder, path, false);
    if (walk.error != 0) return walk.error;
    if (walk.node->kind == Kind::kDirectory) return EISDIR;
    walk.parent->entries.erase(walk.parent->entries.find(walk.name));
    return 0;
  }
  int CheckReplaceable(const OutputFolder& folder, const std::string& path) override {
    Walk entry = InFolder(folder, path, false);
    if (entry.error != 0) return entry.error == ENOENT ? 0 : entry.error;
    Walk target = entry;
    if (entry.node->kind == Kind::kLink) {
      target = InFolder(folder, path, true);
      if (target.error != 0) return 0;  // leads nowhere
    }
    if (int error = NotARegularFile(*target.node)) return error;
    return target.node->read_only ? EACCES : 0;
  }
  LockResult LockFile(const OutputFolder& folder, const std::string& path,
                      std::unique_ptr<File>* holder, int* error, EntryFacts* lock_file) override {
    Walk walk = InFolder(folder, path, false);
    if (walk.error != 0) {
      if (walk.parent == nullptr) {
        *error = walk.error;
        return LockResult::kCannotOpen;
      }
      auto made = NewNode(Kind::kFile, kRunningUser, nullptr);
      walk.parent->entries[std::string(walk.name)] = made;
      walk.node = made.get();
    }
    // A link is not followed, a FIFO opens without waiting and is let go,
    // and a directory opens for reading but is no file either.
    if (walk.node->kind != Kind::kFile) return LockResult::kNotAFile;
    *lock_file = Facts(*walk.node);
    if (walk.node->locked) return LockResult::kHeldElsewhere;
    *holder = std::make_unique<LockHolder>(walk.node->shared_from_this());
    return LockResult::kLocked;
  }
  std::string UserName(UserId user) override {
    return user == kRunningUser ? "owner" : "uid " + std::to_string(user);
  }
  std::string DescribeError(int error) override { return std::strerror(error); }
  RegionalSettings ReadRegionalSettings() override { return RegionalSettings{}; }
  DateTime LocalNow() override { return DateTime{2024, 6, 15, 17, 50, 3, 0}; }
  int TimeZoneBiasMinutes() override { return 0; }
  PathStyle Paths() override { return kPosixPaths; }

 private:
  struct Node : std::enable_shared_from_this<Node> {
    Node(Kind kind, UserId owner) : kind(kind), owner(owner) {}
    Kind kind;
    UserId owner;
    bool read_only = false;
    bool locked = false;
    std::string bytes;   // a file's
    std::string target;  // a link's
    // A directory's, in byte order, found by any text of the name.
    std::map<std::string, std::shared_ptr<Node>, std::less<>> entries;
    Node* up = nullptr;  // a directory's parent, which holds it
  };

  // Where a path led: the node it names (null when there is none) and the
  // directory it is in with its name there (null when that is missing too).
  // The name is a part of the path that was followed, valid as long as it.
  struct Walk {
    int error = 0;
    Node* node = nullptr;
    Node* parent = nullptr;
    std::string_view name;
  };

  static EntryFacts Facts(const Node& node) {
    switch (node.kind) {
      case Kind::kFile:
        return EntryFacts{EntryKind::kFile, node.owner};
      case Kind::kDirectory:
        return EntryFacts{EntryKind::kDirectory, node.owner};
      case Kind::kLink:
        return EntryFacts{EntryKind::kLink, node.owner};
      case Kind::kFifo:
        return EntryFacts{EntryKind::kOther, node.owner};
    }
    return EntryFacts{};
  }

  static int NotARegularFile(const Node& node) {
    if (node.kind == Kind::kFile) return 0;
    return node.kind == Kind::kDirectory ? EISDIR : EOPNOTSUPP;
  }

  static std::string Shown(const Node& node) {
    switch (node.kind) {
      case Kind::kFile:
        return node.bytes;
      case Kind::kDirectory:
        return "<directory>";
      case Kind::kLink:
        return "-> " + node.target;
      case Kind::kFifo:
        return "<no file>";
    }
    return "";
  }

  std::shared_ptr<Node> NewNode(Kind kind, UserId owner, Node* up) {
    auto node = std::make_shared<Node>(kind, owner);
    node->up = up;
    return node;
  }

  std::shared_ptr<Node> Plant(const std::string& path, Kind kind, UserId owner) {
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) MakeDirectories(path.substr(0, slash));
    Walk walk = Resolve(path, false);
    auto node = NewNode(kind, owner, walk.parent);
    if (walk.parent != nullptr) walk.parent->entries[std::string(walk.name)] = node;
    return node;
  }

  Node* Find(const std::string& path, bool follow) {
    Walk walk = Resolve(path, follow);
    return walk.error == 0 ? walk.node : nullptr;
  }

  // Follows `path` name by name from the root (every path not starting with
  // "/" is taken from the root, the current directory of these runs): links
  // on the way are followed, the last one only when `follow` says so. At
  // most 40 links are followed, as Linux does, then ELOOP.
  Walk Resolve(const std::string& path, bool follow) {
    int hops = 0;
    return Resolve(root_.get(), path, follow, &hops);
  }

  // The same from `directory`. ".." leads to the parent a directory has, so
  // that after a link to a directory it leads where the system's does.
  Walk Resolve(Node* directory, std::string_view path, bool follow, int* hops) {
    if (!path.empty() && path.front() == '/') directory = root_.get();
    // A closing "/" asks for a directory: the last name is then followed.
    const bool closing = !path.empty() && path.back() == '/';
    Walk walk;
    walk.node = directory;
    std::size_t begin = path.find_first_not_of('/');
    while (begin != std::string_view::npos) {
      const std::size_t end = std::min(path.find('/', begin), path.size());
      const std::string_view name = path.substr(begin, end - begin);
      begin = path.find_first_not_of('/', end);
      const bool last = begin == std::string_view::npos;
      walk = Walk{0, nullptr, directory, name};
      if (name == ".") {
        walk.node = directory;
      } else if (name == "..") {
        walk.node = directory->up != nullptr ? directory->up : directory;
      } else {
        auto found = directory->entries.find(name);
        if (found == directory->entries.end()) {
          walk.error = ENOENT;
          if (!last) walk.parent = nullptr;
          return walk;
        }
        walk.node = found->second.get();
      }
      if (walk.node->kind == Kind::kLink && (!last || follow || closing)) {
        if (++*hops > 40) return Walk{ELOOP, nullptr, nullptr, ""};
        Walk led = Resolve(directory, walk.node->target, true, hops);
        if (led.error != 0) {
          led.parent = last ? walk.parent : nullptr;
          led.name = walk.name;
          return led;
        }
        walk.node = led.node;
      }
      if (last) break;
      if (walk.node->kind != Kind::kDirectory) return Walk{ENOTDIR, nullptr, nullptr, ""};
      directory = walk.node;
    }
    if (closing && walk.node->kind != Kind::kDirectory) return Walk{ENOTDIR, nullptr, nullptr, ""};
    return walk;
  }

  // The directory that an opened output folder holds, or null when `folder`
  // was not opened here.
  static Node* HeldFolder(const OutputFolder& folder) {
    return reinterpret_cast<Node*>(folder.handle.get());
  }

  // One name of the output folder, reached through the held folder as the
  // POSIX platform does; any other path by itself.
  Walk InFolder(const OutputFolder& folder, const std::string& path, bool follow) {
    Node* directory = HeldFolder(folder);
    if (directory != nullptr && path.size() > folder.path.size() &&
        path.compare(0, folder.path.size(), folder.path) == 0 &&
        path.find('/', folder.path.size()) == std::string::npos) {
      int hops = 0;
      return Resolve(directory, std::string_view(path).substr(folder.path.size()), follow, &hops);
    }
    return Resolve(path, follow);
  }

  // Adds the entries of `directory` that match to `found`, as the POSIX
  // listing sorts them: a link is followed to tell a file from anything else.
  void List(Node* directory, const std::string& name_pattern, FoundEntries* found) {
    for (const auto& [name, node] : directory->entries) {
      if (!MatchesWildcard(name, name_pattern, LeadBytes())) continue;
      Node* target = node.get();
      if (node->kind == Kind::kLink) {
        int hops = 1;
        Walk led = Resolve(directory, node->target, true, &hops);
        if (led.error != 0) {
          found->not_files.push_back(name);
          continue;
        }
        target = led.node;
      }
      if (target->kind == Kind::kFile) {
        found->files.push_back(name);
      } else if (target->kind != Kind::kDirectory) {
        found->not_files.push_back(name);
      } else {
        (node->kind == Kind::kLink ? found->directory_links : found->directories).push_back(name);
      }
    }
  }

  // A file open for reading (from its start) or for writing (at its end).
  // Written bytes go straight into the node, so a file renamed while open
  // goes on being written under its new name.
  class OpenFile : public File {
   public:
    OpenFile(std::shared_ptr<Node> node, bool writing)
        : node_(std::move(node)), writing_(writing) {}
    int Read(char* buffer, std::size_t capacity, std::size_t* got) override {
      if (writing_) {
        *got = 0;
        return EBADF;
      }
      const std::size_t n =
          std::min(capacity, node_->bytes.size() - std::min(position_, node_->bytes.size()));
      node_->bytes.copy(buffer, n, position_);
      position_ += n;
      *got = n;
      return 0;
    }
    int Write(std::string_view data) override {
      if (!writing_) return EBADF;
      node_->bytes.append(data);
      return 0;
    }
    std::size_t WriteBufferBytes() const override { return kFileWriteBufferBytes; }
    int Close() override { return 0; }

   private:
    std::shared_ptr<Node> node_;
    bool writing_;
    std::size_t position_ = 0;
  };

  // Holds the lock on a file until it is closed or destroyed.
  class LockHolder : public File {
   public:
    explicit LockHolder(std::shared_ptr<Node> node) : node_(std::move(node)) {
      node_->locked = true;
    }
    ~LockHolder() override { Close(); }
    int Read(char*, std::size_t, std::size_t* got) override {
      *got = 0;
      return 0;
    }
    int Write(std::string_view) override { return EBADF; }
    int Close() override {
      if (node_ != nullptr) node_->locked = false;
      node_ = nullptr;
      return 0;
    }

   private:
    std::shared_ptr<Node> node_;
  };

  std::shared_ptr<Node> root_;
};

}  // namespace tornquil::testing
