/*
 * Guides an owner through a run by console questions and advice. AskForFolder gets the input
 * folder, and MakeResultsFolder derives a results folder from it, beside it or under Documents;
 * both hand over their Argument only when they return Continue. TellWhatToImport and TellWhatToDo
 * belong after the run, since they read the paths and the ending that it left in the context, and
 * they ignore a console that fails.
 */
#include "run/guided_run.h"

#include <string>
#include <vector>

#include "base/shown_name.h"
#include "collect/export_file_types.h"
#include "collect/file_list.h"
#include "collect/intermediate_files.h"
#include "platform/wildcard.h"
#include "run/end_run.h"
#include "run/guided_start.h"
#include "run/run_paths.h"
#include "run/start_checks.h"

namespace tornquil {
namespace {

// Enough for every earlier run a folder can have seen; past it something
// else is wrong, and the run says so rather than try for ever.
constexpr int kMostAttempts = 999;

void WarnCannotMake(RunContext& context, const std::string& path, int error) {
  context.console.Warn("cannot make the folder " + ShownName(path) + ": " +
                       context.platform.DescribeError(error) + " (error " + std::to_string(error) +
                       ")");
}

// Makes the first free name of `name`'s series in `parent`. Returns 0 with
// `*made` set, or the error of the last attempt (in `*made` its path).
int MakeFirstFreeFolder(Platform& platform, const std::string& parent, const std::string& name,
                        std::string* made) {
  int error = 0;
  for (int attempt = 1; attempt <= kMostAttempts; ++attempt) {
    *made = parent + ResultsFolderName(name, attempt);
    error = platform.CreateNewDirectory(*made);
    // Only a name already taken leads to the next attempt; any other error is returned at once, so
    // the caller can report it or choose another place.
    if (error == 0 || !platform.IsAlreadyExists(error)) return error;
  }
  // All 999 names are taken: the error is the last "already exists", so it is not 0 and the caller
  // sees a failure.
  return error;
}

// Whether a file of the results folder is one of the run's own that no
// owner imports: an intermediate file, the lock, a temporary file, the
// combined CSV.
bool IsWorkingFile(const RunContext& context, const std::string& name, const LeadBytes& lead) {
  if (CompareFileNames(name, kLockFileName, lead) == 0 ||
      CompareFileNames(name, context.paths.output_file_name, lead) == 0 ||
      MatchesWildcard(name, kTemporaryFilePattern, lead)) {
    return true;
  }
  // The targets come from the table, so a type added there stays out of the import list without a
  // change here.
  for (const ExportFileType& type : kExportFileTypes) {
    if (CompareFileNames(name, type.target, lead) == 0) return true;
  }
  return false;
}

// Said in the owner's words, after the failure line: what to do about it.
std::string_view AdviceFor(const Failure& failure, Platform& platform) {
  switch (failure.operation) {
    case Operation::kSearchDirectory:
      return "Check that the folder is there and can be read (the card still in its reader), "
             "or rename it if its name shows a \"?\", then try again.";
    case Operation::kOpen:
      // One operation has two likely causes, told apart by the file: if the main records file
      // cannot be opened, the advice is that the folder held no main export; any other file is
      // taken to be in use or badly copied.
      if (CompareFileNames(platform.NameOnDisk(failure.path), kMainRecordsFile) == 0) {
        return "No monthly main export file (such as 202405A.CSV) is in that folder: drag the "
               "folder that holds the station's files themselves, not one above it.";
      }
      return "Close the program that has that file open, or copy the file again, then try again.";
    case Operation::kNoLine:
      return "The station's main export files hold no line: copy them from the card again, then "
             "try again.";
    case Operation::kCreate:
    case Operation::kRefuse:
      return "The results are not complete, so do not import them: close the file if another "
             "program has it open, or copy the station's folder to your Documents folder and "
             "drag it from there.";
    case Operation::kRead:
    case Operation::kWrite:
    case Operation::kClose:
    case Operation::kCommit:
      return "The results are not complete, so do not import them: check that the card or disk "
             "is still in place and has room, then try again.";
    // With no default label, a compiler that warns about unhandled enumerators points here when an
    // Operation is added. The empty advice returned for these two keeps TellWhatToDo silent.
    case Operation::kNone:
    case Operation::kConsole:
      break;
  }
  return {};
}

}  // namespace

// `*closed` starts as true and is cleared only where a folder is handed over, so each Exit below
// leaves it true.
Status AskForFolder(RunContext& context, ConsoleLines& lines, Argument* folder, bool* closed) {
  Platform& platform = context.platform;
  const PathStyle style = platform.Paths();
  *closed = true;
  for (;;) {
    for (std::string_view line : kAskForFolderLines) {
      // A question nobody can see would leave the window waiting for nothing.
      if (context.console.Tell(line) != 0) return Status::Exit(1);
    }
    Argument typed;
    bool ended = false;
    if (int error = lines.ReadLine(&typed, &ended)) return Status::Exit(error);
    // A Windows console puts quotes around a dragged path that has spaces.
    const std::string path = WithoutQuotes(typed.text);
    // The end of the input counts as no answer, even if some text came with it.
    if (ended || path.empty()) return Status::Exit(1);
    // Text that is not exact is accepted without asking the disk, and the mark travels on with it.
    // The closing delimiter is dropped for the directory question only; the path handed over keeps
    // it.
    if (!typed.exact || platform.IsDirectory(WithoutClosingDelimiter(path, style))) {
      *folder = Argument{path, typed.exact};
      *closed = false;
      return Status::Continue();
    }
    // A file dragged in place of its folder stands for that folder. The result can be marked exact
    // because text that is not exact was already accepted above.
    if (platform.FileExists(path)) {
      *folder = Argument{FolderOfFile(path, style), true};
      *closed = false;
      return Status::Continue();
    }
    if (context.console.Tell("There is no folder or file " + ShownName(path) + ".") != 0) {
      return Status::Exit(1);
    }
  }
}

Status MakeResultsFolder(RunContext& context, const Argument& input_folder, Argument* results) {
  Platform& platform = context.platform;
  const PathStyle style = platform.Paths();
  const std::string delimiter(1, style.appended_delimiter);
  const ResultsPlace place = PlaceOfResults(input_folder.text, style);
  std::string made;
  int error = 0;
  if (place.beside_input) {
    // Whatever the error, the Documents folder is tried next; `error` and `made` are kept for the
    // notice in case there is none.
    error = MakeFirstFreeFolder(platform, place.parent, place.name, &made);
    if (error == 0) {
      *results = Argument{made + delimiter, true};
      return Status::Continue();
    }
  }
  // Not beside the input (a drive's root, a folder this user may not write,
  // a card with its lock switch on): under the Documents folder.
  Argument documents;
  if (!platform.DocumentsFolder(&documents)) {
    // Nothing was tried beside the input, so `made` is still empty and `error` is 0: the first
    // name of the series is built just to give the failure line a path, and no notice precedes it.
    if (!place.beside_input) made = place.parent + ResultsFolderName(place.name, 1);
    if (error != 0) WarnCannotMake(context, made, error);
    // The failure is passed without an error number because the reason, if there is one, has just
    // been told; with a number, EndRun would add a second notice.
    return EndRun(context, Failure(Operation::kCreate, made + delimiter));
  }
  const std::string parent = WithTrailingDelimiter(documents.text, style) + "Tornquil";
  // Nothing is created under a Documents path that is not exact. The first name of the series is
  // handed on with that mark, without a check that it is free.
  if (!documents.exact) {
    *results = Argument{parent + delimiter + ResultsFolderName(place.name, 1) + delimiter, false};
    return Status::Continue();
  }
  // The parent has to exist before a new folder can be made in it. From here on `error` no longer
  // holds the failure beside the input.
  if ((error = platform.CreateDirectories(parent)) != 0) {
    WarnCannotMake(context, parent, error);
    return EndRun(context, Failure(Operation::kCreate, parent + delimiter));
  }
  if ((error = MakeFirstFreeFolder(platform, parent + delimiter, place.name, &made)) != 0) {
    WarnCannotMake(context, made, error);
    return EndRun(context, Failure(Operation::kCreate, made + delimiter));
  }
  *results = Argument{made + delimiter, true};
  return Status::Continue();
}

void TellWhatToImport(RunContext& context) {
  Platform& platform = context.platform;
  const std::string& folder = context.paths.output_directory;
  const LeadBytes lead = platform.Paths().lead_bytes;
  FoundEntries found;
  std::vector<std::string> wswin_files;
  // If the search fails, the list stays empty and only the spreadsheet line is told.
  if (platform.FindFiles(folder, "*", &found) == 0) {
    for (const std::string& name : found.files) {
      // Whatever is not a working file is taken for a WSWin file. This suits a folder newly made
      // for the run; in one with other contents, those would be listed too.
      if (!IsWorkingFile(context, name, lead)) wswin_files.push_back(name);
    }
  }
  RunConsole& console = context.console;
  (void)console.Tell("");
  if (!wswin_files.empty()) {
    (void)console.Tell(wswin_files.size() == 1
                           ? "To see the records in WSWin, import this file there with "
                             "File / Import / CSV:"
                           : "To see the records in WSWin, import these files there with "
                             "File / Import / CSV:");
    for (const std::string& name : InImportOrder(wswin_files)) {
      (void)console.Tell("  " + ShownName(folder + name));
    }
  }
  (void)console.Tell("For a spreadsheet, all the records are in " +
                     ShownName(folder + context.paths.output_file_name));
}

void TellWhatToDo(RunContext& context) {
  const std::string_view advice = AdviceFor(context.ending, context.platform);
  if (!advice.empty()) (void)context.console.Tell(advice);
}

}  // namespace tornquil
