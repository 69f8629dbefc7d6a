// The operating system as Tornquil sees it. This header and the files that
// implement it (platform_posix*.cpp, platform_win32*.cpp) are the only code that
// knows which system it runs on; everything else talks to these interfaces, so
// a test can hand a whole run a temporary directory, a fixed clock and a file
// that fails on demand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "base/file.h"
#include "platform/output_folder.h"
#include "platform/path_text.h"

namespace tornquil {

// The regional settings that number and time texts depend on. The defaults are
// the ones used where the platform has no regional settings (all of POSIX).
struct RegionalSettings {
  bool has_group_separator = true;
  char group_separator = ',';
  char time_separator = ':';
  std::string morning_designator = "AM";
  std::string afternoon_designator = "PM";
};

// How paths are written. The run's path rules (what is appended to a
// directory, where argument 2 is split) differ between Windows and POSIX.
struct PathStyle {
  char appended_delimiter;          // added to a directory that lacks one
  std::string_view ends_directory;  // a directory already ending in one of these is left alone
  std::string_view splits_path;     // a path is split into directory and name at the last of these
  // The system's own way to ask a program for help, beside "--help" and "-h":
  // "/?" on Windows, where no path can hold a '?'; none on POSIX, where "/?"
  // names a directory like any other.
  std::string_view help_switch;
  // Windows: a file name can be no device (CON, NUL, COM1, ...) and cannot
  // hold < > : " | ? * or a control character.
  bool windows_names;
  // The lead bytes of the code page that names are written in (the ANSI code
  // page on Windows): a byte after one is never a delimiter, ":" or letter.
  // None on POSIX and in single-byte code pages.
  LeadBytes lead_bytes;
};

inline constexpr PathStyle kWindowsPaths{'\\', "\\:", "\\/:", "/?", true, LeadBytes()};
inline constexpr PathStyle kPosixPaths{'/', "/", "/", "", false, LeadBytes()};

// One command-line argument in the code page that the file functions take.
struct Argument {
  std::string text;
  // False when the argument as typed held a character that this code page
  // cannot hold: its text then names another file than the one meant.
  bool exact = true;
};

// The lines a person types, or pastes by dragging a folder into the window,
// into a console window.
class ConsoleLines {
 public:
  virtual ~ConsoleLines() = default;
  // Reads one line and hands it over without its line end, in the code page
  // that names are kept in and converted as arguments are (`exact` false
  // when a character could not be held). At the end of the console's input
  // `*ended` is true and the line empty. Returns 0 or the error number.
  virtual int ReadLine(Argument* line, bool* ended) = 0;
};

// Standard input and standard error of a console window that closes the
// moment the program ends, taking everything the run printed with it: the
// window Windows opens for a program started from Explorer.
struct ClosingConsole {
  std::unique_ptr<File> input;  // to wait on
  std::unique_ptr<File> error;  // to say so
};

// What became of an attempt to lock a file.
enum class LockResult {
  kLocked,         // the lock is held until its holder is closed or the process ends
  kHeldElsewhere,  // another process (or another open of the file) holds it
  kNotAFile,       // a link, or anything but a regular file: never opened for the lock
  kCannotOpen,     // the file can neither be opened nor created (a read-only folder)
  kCannotLock,     // the file is open, but its file system refuses locks
};

// The name pattern of the temporary files that outputs are written under
// until they are complete. No export file, intermediate file or output name
// the run makes can match it.
inline constexpr std::string_view kTemporaryFilePattern = ".tornquil-*.tmp";

// What a directory search found. Only regular files (or links to one) are
// files to read; an entry of a matching name that is anything else (a FIFO, a
// device, a socket, a link that leads nowhere) is named apart, so that the
// run can say it passed over it without ever opening it: opening a FIFO
// waits for a writer, and a device can deliver bytes without end.
// Directories of a matching name are listed apart too ("." and ".." never),
// for the hint where the export files may be instead, and links to
// directories apart again: the hint follows none, since a link can lead far
// away or round in a loop.
// Windows keeps names in UTF-16 and the program in the ANSI code page: an
// entry whose name that code page cannot write is named apart too, with each
// character it lacks shown as "?", and never opened, since no name the
// program can pass would open it (a look-alike would open another file).
struct FoundEntries {
  std::vector<std::string> files;
  std::vector<std::string> not_files;
  std::vector<std::string> directories;
  std::vector<std::string> unwritable_names;
  std::vector<std::string> directory_links;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Searches `directory` (empty: the current directory; otherwise ending in a
  // path delimiter) for the entries whose names match `name_pattern` ('?' one
  // character, '*' any run, letter case ignored) and adds their bare names to
  // `found`, in whatever order the system delivers them. Directories are
  // listed apart, hidden files are not. Returns 0, also when nothing matches,
  // or the error number of a search that failed (the directory is missing or
  // no directory, cannot be read, or its path is too long for the system): a
  // failed search must never pass for a directory without export files.
  virtual int FindFiles(const std::string& directory, const std::string& name_pattern,
                        FoundEntries* found) = 0;
  // The same in `folder` (its path as `directory`), read through the open
  // folder.
  virtual int FindFilesInFolder(const OutputFolder& folder, const std::string& name_pattern,
                                FoundEntries* found) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  // Whether `directory` (empty: the current directory; otherwise ending in a
  // path delimiter, or on Windows a drive such as "c:") exists, is a
  // directory and can be searched.
  virtual bool CanSearchDirectory(const std::string& directory) = 0;
  // Whether `path` (written without a closing delimiter) is a directory, or
  // a link to one.
  virtual bool IsDirectory(const std::string& path) = 0;
  // Whether two paths (files, or directories written as for
  // CanSearchDirectory) name the same entry: on disk when either exists
  // (device and inode; volume and file index on Windows), so that links and
  // paths through ".." are seen through; otherwise by the full paths as the
  // system resolves them.
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;
  // The bare name that the file `path` has, or would get, on disk. Windows
  // drops trailing dots and blanks and takes a short (8.3) alias of an
  // existing file for its long name; elsewhere it is the text after the last
  // delimiter.
  virtual std::string NameOnDisk(const std::string& path) = 0;
  // Creates the one directory `path` (its parent must exist), and fails when
  // any entry of that name exists already, a file, a directory or a link:
  // a directory made this way holds nothing that the caller did not put in.
  // Returns 0 or the error number; IsAlreadyExists tells the one failure
  // that another name may mend.
  virtual int CreateNewDirectory(const std::string& path) = 0;
  virtual bool IsAlreadyExists(int error) = 0;
  // Creates `path` and any missing parents. Returns 0 when `path` is a
  // directory afterwards (also when it was one before), otherwise the error
  // number of the step that failed.
  virtual int CreateDirectories(const std::string& path) = 0;
  // Opens a regular file (or a link to one) for reading; anything else fails
  // without being opened, so that no FIFO or device is ever read.
  virtual int OpenForReading(const std::string& path, std::unique_ptr<File>* file) = 0;
  // Whether an error of OpenForReading means that there is no file at that
  // path, as opposed to one that exists and cannot be opened.
  virtual bool IsNotFound(int error) = 0;
  // Opens the output folder `path` (empty: the current folder; otherwise
  // ending in a path delimiter) once for the rest of the run, with the facts
  // of its owner and mode taken from the open folder itself. `*reached_by`
  // tells what the last name of `path` is, a link not followed (kMissing:
  // nothing there), also when the open fails: a kLink (with its owner) is
  // the one way the open follows a link there. `folder->running_user` is set
  // in any case.
  // Windows keeps the path and counts the folder as the running user's.
  virtual int OpenOutputFolder(const std::string& path, OutputFolder* folder,
                               EntryFacts* reached_by) = 0;

  // The calls below act on one name in `folder`, given as the folder's path
  // followed by the name; with the folder open, the name is reached through
  // it and never again through the folder's path.

  // What the entry is, a link not followed; kMissing when there is none.
  virtual EntryFacts LookAt(const OutputFolder& folder, const std::string& path) = 0;
  // Opens the entry for reading as OpenForReading does, with `*entry` its
  // facts as LookAt gives them. A link is followed only when MayFollow
  // allows it; otherwise it is left unopened and ELOOP (Windows:
  // ERROR_CANT_ACCESS_FILE) returned.
  virtual int OpenInFolder(const OutputFolder& folder, const std::string& path,
                           std::unique_ptr<File>* file, EntryFacts* entry) = 0;
  // Creates a new, empty file of a name that matches kTemporaryFilePattern in
  // `folder`, for the final name `final_path`, and returns it open for
  // writing with its path in `*temporary_path`. The file is created
  // exclusively: nothing that exists is ever opened, followed or emptied.
  virtual int CreateTemporaryFile(const OutputFolder& folder, const std::string& final_path,
                                  std::unique_ptr<File>* file, std::string* temporary_path) = 0;
  // Opens again, for writing at its end, a temporary file that
  // CreateTemporaryFile made in `folder` and that was closed since: a file
  // written in turns keeps one file open, not one per turn. Nothing is
  // created, a link is never followed, and only a regular file is opened.
  virtual int OpenForAppend(const OutputFolder& folder, const std::string& temporary_path,
                            std::unique_ptr<File>* file) = 0;
  // Renames the closed file `from` over `to`. An entry at `to` (a file, a
  // link) is replaced itself: a link is never followed.
  virtual int RenameOver(const OutputFolder& folder, const std::string& from,
                         const std::string& to) = 0;
  virtual int RemoveFile(const OutputFolder& folder, const std::string& path) = 0;
  // 0 when a file may be committed over `path`: nothing is there, or a
  // regular file this user may write, a link to one or a link that leads
  // nowhere. Otherwise the error number that says why not: a directory, a
  // FIFO, socket or device (or a link to one), a read-only file, or on
  // Windows a file another program holds open.
  virtual int CheckReplaceable(const OutputFolder& folder, const std::string& path) = 0;
  // Whether writing `path` would write among the system's own files: its
  // directory lies on proc, sysfs or devpts, or on the file system of /dev
  // itself, or `path` is a link that leads into one of them. A commit there
  // would replace a device's name or a process's file with a regular file.
  // A tmpfs as such is no such place (/tmp and /run/user often are one).
  // Never on Windows.
  virtual bool LeadsIntoSystemFiles(const std::string& path) {
    (void)path;
    return false;
  }
  // 0 when the temporary files of `directory` (empty, or ending in a
  // delimiter) can be created under their names; otherwise the error number
  // that says why not: on Windows a path that those names make longer than
  // the system takes, though the final names would fit.
  virtual int CheckTemporaryNames(const std::string& directory) {
    (void)directory;
    return 0;
  }
  // Opens `path` (creating it when missing, never emptying it, never
  // following a link) and takes an exclusive lock on it without waiting. On
  // kLocked, `*holder` keeps the lock until it is closed or destroyed, and
  // the system releases it when the process ends in any way; on kCannotOpen
  // and kCannotLock, `*error` tells why. `*lock_file` gets the facts of the
  // file that was opened, for the notice that names whose it is.
  virtual LockResult LockFile(const OutputFolder& folder, const std::string& path,
                              std::unique_ptr<File>* holder, int* error, EntryFacts* lock_file) = 0;
  // The name of a user, for the notices ("uid " and the number where the
  // system knows none).
  virtual std::string UserName(UserId user) = 0;
  // A short description of an error number, for the console.
  virtual std::string DescribeError(int error) = 0;

  virtual RegionalSettings ReadRegionalSettings() = 0;
  virtual DateTime LocalNow() = 0;
  // Minutes that, added to local time, give UTC, in force at the moment of the
  // call (daylight saving included); 0 when the platform cannot tell.
  virtual int TimeZoneBiasMinutes() = 0;
  virtual PathStyle Paths() = 0;

  // The progress line of long runs. Standard error when it is a terminal,
  // null otherwise, so that a run whose standard error goes to a file or a
  // pipe shows no progress at all. Test doubles keep the null default.
  virtual std::unique_ptr<File> MakeProgressOutput() { return nullptr; }
  // The width in columns of the terminal that the progress output goes to,
  // asked at every redraw, since a window can be resized while the run goes
  // on; 0 when it cannot be told.
  virtual int ProgressColumns() { return 0; }
  // Milliseconds of a clock that never goes back (its start is arbitrary),
  // for pacing the progress line; 0 where there is none.
  virtual std::int64_t MonotonicMilliseconds() { return 0; }
  // Size of a file in bytes, -1 when it cannot be told; only the progress
  // line's percentage depends on it.
  virtual std::int64_t FileSizeBytes(const std::string& path) {
    (void)path;
    return -1;
  }

  // The console when the program is the only process on it and both standard
  // input and standard error are that console; both null otherwise: always on
  // POSIX, in a command prompt (which shares its console with what it starts),
  // and with either stream redirected, as test runners start the program.
  // Test doubles keep the null default.
  virtual ClosingConsole ConsoleThatClosesOnExit() { return {}; }
  // The input of that console read a line at a time as text, to ask the user
  // for a folder; null whenever ConsoleThatClosesOnExit reports none, and
  // where the console cannot be asked.
  virtual std::unique_ptr<ConsoleLines> LinesOfClosingConsole() { return nullptr; }
  // The user's Documents folder, without a closing delimiter, in the code
  // page of names (`exact` false when its path holds a character the code
  // page cannot); false where there is none. Only runs started from Explorer
  // ask for it, as the place of last resort for their results: never on
  // POSIX, and test doubles keep the default unless they want one.
  virtual bool DocumentsFolder(Argument* folder) {
    (void)folder;
    return false;
  }
};

// The error number of an allocation that failed: ENOMEM on POSIX,
// ERROR_NOT_ENOUGH_MEMORY on Windows.
int OutOfMemoryError();

// The platform Tornquil was built for, the process's arguments (without the
// program name), its standard output and its standard error. POSIX passes the
// arguments on as bytes; Windows converts its command line itself, so that a
// character the code page cannot hold is never replaced by a look-alike.
std::unique_ptr<Platform> MakeNativePlatform();
std::vector<Argument> ProcessArguments(int argc, char** argv);
std::unique_ptr<File> MakeStandardOutput();
std::unique_ptr<File> MakeStandardError();

}  // namespace tornquil
