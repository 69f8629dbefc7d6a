/*
 * Words the notices about a run's files and keeps some of them from repeating. FileNotes carries
 * the memory between calls: its two lists hold paths as plain text, so a file is recognised only
 * when it is passed under the same spelling each time. A write has to be noted before the read
 * that follows it, or the run's own file is reported as left over.
 */
#include "stage/file_notes.h"

#include <algorithm>
#include <cstdint>

#include "base/shown_name.h"
#include "stage/stage_tools.h"

namespace tornquil {
namespace {

// Adds `path` to `paths`; false when it was there already.
bool AddOnce(std::vector<std::string>& paths, std::string_view path) {
  if (std::find(paths.begin(), paths.end(), path) != paths.end()) return false;
  paths.emplace_back(path);
  return true;
}

}  // namespace

void NoteIntermediateWritten(FileNotes& notes, const std::string& path) {
  AddOnce(notes.settled_intermediates, path);
}

void NoteIntermediateRead(FileNotes& notes, ConsoleSink& console, const std::string& path) {
  if (!AddOnce(notes.settled_intermediates, path)) return;
  console.Warn(ShownName(path) +
               " is left from an earlier run and takes part in this one: this run "
               "found no input for it");
}

void NoteForeignEntry(Platform& platform, ConsoleSink& console, std::string_view path,
                      const EntryFacts& entry) {
  const bool link = entry.kind == EntryKind::kLink;
  console.Warn(ShownName(path) + (link ? " is a link of " : " belongs to ") +
               platform.UserName(entry.owner) + ": Tornquil " +
               (link ? "follows no link" : "uses no file") +
               " that another user may have put in its folder; remove it or use a fresh folder");
}

Failure OpenIntermediate(const StageTools& tools, const std::string& path,
                         std::unique_ptr<File>* file, int* error) {
  EntryFacts entry;
  *error = tools.platform.OpenInFolder(tools.folder, path, file, &entry);
  // Judged whatever `*error` holds: an entry the run may not read is refused even when the open
  // succeeded, and the caller is then left without a file.
  if (entry.kind != EntryKind::kMissing && !MayRead(tools.folder, entry)) {
    file->reset();
    NoteForeignEntry(tools.platform, tools.console, path, entry);
    return Failure(Operation::kRefuse, path);
  }
  // Also reached when the open failed or the entry is missing, so the caller must test `*error`
  // before using the file.
  return {};
}

void NoteCannotOpen(Platform& platform, ConsoleSink& console, std::string_view path, int error,
                    std::string_view consequence) {
  if (platform.IsNotFound(error)) return;
  console.Warn(ShownName(path) + " cannot be opened (" + platform.DescribeError(error) +
               "): " + std::string(consequence));
}

Failure NoteBytesAfterEndMark(FileNotes& notes, ConsoleSink& console, LineReader& reader) {
  if (!reader.met_end_mark()) return {};
  std::int64_t bytes = 0;
  TORNQUIL_RETURN_IF_FAILED(reader.CountBytesAfterEndMark(&bytes));
  const std::string& path = reader.path();
  // The count is tested first, so a mark with nothing after it does not use up the path's one
  // notice.
  if (bytes > 0 && AddOnce(notes.end_marks_noted, path)) {
    console.Warn(ShownName(path) + " line " + std::to_string(reader.end_mark_line()) +
                 ": end-of-file mark (Ctrl-Z); the " + std::to_string(bytes) +
                 " bytes after it were not read");
  }
  return {};
}

}  // namespace tornquil
