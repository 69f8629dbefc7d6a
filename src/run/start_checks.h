// What a run makes sure of before it writes anything: an input directory it
// can search, an output CSV that is none of the files the run reads or writes,
// and an output directory that no other run is writing into.
//
// Each check returns the Failure that ends the run, and the run hands it to
// EndRun like a stage's: kSearchDirectory ("Cannot open directory ...", 2),
// kRefuse or kCreate ("Cannot write file ...", 5). The notices that give a
// reason are the checks' own.
#pragma once

#include <string_view>

#include "run/run_context.h"

namespace tornquil {

// The file in the output directory that a run holds locked from its start to
// its end. It is never deleted: a run deleting it on its way out could do so
// while the next run already holds it, and a third run would then lock a new
// file of that name beside it.
inline constexpr std::string_view kLockFileName = "tornquil.lock";

// Fails with kSearchDirectory on the input directory when it does not exist,
// is no directory or cannot be searched, or when its argument could not be
// held in the code page: a run that searched it anyway would find no export
// file and look like one over an empty export.
Failure CheckInputDirectory(RunContext& context, bool argument_exact);

// An output argument without a closing delimiter that names an existing
// directory (or is "." or "..") names the output directory, not a file in its
// parent that could never be written.
void TakeDirectoryArgumentAsDirectory(RunContext& context);

// After TakeDirectoryArgumentAsDirectory: an output argument that still names
// a file, and one without an extension, was most likely meant as a new folder
// ("2023-06-out" for "2023-06-out\"). It stays the combined CSV's name, and a
// notice says so, where the other files go, and how to make it a folder.
void WarnIfOutputNameLooksLikeAFolder(RunContext& context);

// The checks of the output CSV's name that need no disk, made before the
// output directory is: fails with kRefuse on the output CSV when the name,
// letter case ignored, is that of an intermediate file or the lock file, when
// its argument could not be held in the code page, or on Windows when it or a
// folder of the output directory is a name no file can have (a device, a
// character no name can hold).
Failure CheckOutputName(RunContext& context, bool argument_exact);

// Makes the output directory with its missing parents; one that cannot be made
// fails with kCreate on it, after a notice with the system's reason.
Failure MakeOutputDirectory(RunContext& context);

// Fails with kRefuse on the output CSV when it would overwrite a file that the
// run reads or writes: an intermediate file or the lock file (by name, letter
// case ignored, or by a link to it), an export file (by a link, or a path
// through ".."), or a name in the input directory that the next run would
// collect as an export file. Asked once the output directory exists, so that
// the directories are compared as files on disk, whatever spelling led to
// them.
Failure CheckOutputCsv(RunContext& context);

// Refuses (kRefuse, after a notice with the reason) every final name of the
// run that holds what a commit must not replace: a directory, a FIFO, socket
// or device (or a link to one), a file this user may not write, or on Windows
// one another program holds.
Failure CheckFinalNames(RunContext& context);
// The same for one path, such as the WSWin file once its name is known.
Failure CheckReplaceable(RunContext& context, const std::string& path);

// With -monthly, asked of each month's WSWin file when its month first
// appears, before the file is made: refuses (kRefuse, after a notice with
// the reason) a name that is the output CSV's, one that is or leads to a
// file the run reads or writes (as for the output CSV), and one that
// CheckReplaceable refuses.
Failure CheckMonthFile(RunContext& context, const std::string& path);

// Asked again just before the output CSV takes its final name: a short name or
// a link may have come to lead to a file of the run since the start.
Failure CheckOutputCsvBeforeCommit(RunContext& context);

// Locks the output directory's lock file for the rest of the run. A lock held
// by another run, or a lock file that is a link or no regular file, fails with
// kRefuse on the lock file before anything is written; one that can be neither
// opened nor created with kCreate, after a notice giving the reason. Where the
// file is open but cannot be locked (a file system without locks), a warning
// goes to standard error and the run goes on.
Failure LockOutputDirectory(RunContext& context);

// Removes the temporary files that a killed run left in the output directory;
// only while this run holds the lock.
void RemoveLeftoverTemporaryFiles(RunContext& context);

}  // namespace tornquil
