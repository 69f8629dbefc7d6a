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
#include "run/run_file_names.h"

namespace tornquil {

// Fails with kSearchDirectory on the input directory when it does not exist,
// is no directory or cannot be searched, or when its argument could not be
// held in the code page: a run that searched it anyway would find no export
// file and look like one over an empty export.
Failure CheckInputDirectory(RunContext& context, bool argument_exact);

// An output argument without a closing delimiter that names an existing
// directory (or is "." or "..") names the output directory, not a file in its
// parent that could never be written.
void TakeDirectoryArgumentAsDirectory(RunContext& context);

// On Windows, the blanks and dots at the end of the output directory's
// folder names are removed (WithoutTrailingBlanksAndDots), so that the run
// writes into the folder the system shows under that name, and says so.
void TrimOutputFolderNames(RunContext& context);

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

// Opens the output directory once for the rest of the run (into
// context.output_folder), after making it with its missing parents
// (MakeOutputDirectory) unless its last name is a link: every name in it is reached through it from
// now on, and a folder the run made is checked like any other. Fails with kCreate when it cannot be
// opened, after a notice with the system's reason, and with kRefuse, after a notice with the owner,
// when it is a link of another user than the running one or root, or a folder that another user
// could change under the run (MayWriteInto).
Failure OpenOutputDirectory(RunContext& context);

// Fails with kRefuse on the output CSV when it would overwrite a file that the
// run reads or writes: an intermediate file or the lock file (by name, letter
// case ignored, or by a link to it), an export file (by a link, or a path
// through ".."), or a name in the input directory that the next run would
// collect as an export file. Asked once the output directory exists, so that
// the directories are compared as files on disk, whatever spelling led to
// them.
Failure CheckOutputCsv(RunContext& context);

// Refuses (kRefuse, after a notice with the reason) every final name this
// run will write that holds what a commit must not replace: a link of
// another user (MayFollow), a file of another user that the system will not
// let the run replace (MayReplace: a sticky folder), a directory, a FIFO,
// socket or device (or a link to one), a file this user may not write, or on
// Windows one another program holds so that it cannot be renamed over. The
// intermediate files are those of the export file types whose pattern lists
// a file, and those the rebuild of an older export writes. Refused first, on
// the output CSV: an output directory among the system's own files, and one
// too long for the names of the temporary files.
Failure CheckFinalNames(RunContext& context);
// The same for any one name in the output directory, such as the WSWin file
// once its name is known. A path in a folder among the system's own files
// (/dev, /proc, /sys), or a link that leads there, is refused too.
Failure CheckReplaceable(RunContext& context, const std::string& path);

// With -monthly, asked of each month's WSWin file when its month first
// appears, before the file is made: refuses (kRefuse, after a notice with
// the reason) a name that is the output CSV's, one that is or leads to a
// file the run reads or writes (as for the output CSV), and one that
// CheckReplaceable refuses.
Failure CheckMonthFile(RunContext& context, const std::string& path);

// Refuses (kRefuse, after a notice naming its owner) an intermediate file
// that another user left in a shared output directory and that this run
// would read as it is, since no export file of its type rewrites it.
Failure CheckLeftOverIntermediates(RunContext& context);

// Asked again just before the output CSV takes its final name: a short name or
// a link may have come to lead to a file of the run since the start.
Failure CheckOutputCsvBeforeCommit(RunContext& context);

// Locks the output directory's lock file for the rest of the run. A lock held
// by another run, or a lock file that is a link or no regular file, fails with
// kRefuse on the lock file before anything is written; one that can be neither
// opened nor created with kCreate, after a notice giving the reason. A lock
// file of any owner serves; held by another run, a notice names its owner. Where the
// file is open but cannot be locked (a file system without locks), a warning
// goes to standard error and the run goes on.
Failure LockOutputDirectory(RunContext& context);

// Removes the temporary files that a killed run left in the output directory;
// only while this run holds the lock, and only those of the running user.
void RemoveLeftoverTemporaryFiles(RunContext& context);

}  // namespace tornquil
