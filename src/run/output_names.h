// Names that Windows can never write a file under. A device name (CON, NUL,
// COM1, ...) opens the device instead of a file, with or without an
// extension: "nul.csv" would take every line and leave nothing behind, and
// "COM1" would send them to a serial port. A character that no Windows name
// can hold (< > : " | ? * or a control character) fails at the first file
// the run creates, after others were written. Such names are refused before
// anything is written.
#pragma once

#include <string>
#include <string_view>

#include "platform/path_text.h"
#include "platform/platform.h"
#include "run/run_paths.h"

namespace tornquil {

// Whether `name` (one component of a path) names a device: CON, PRN, AUX,
// NUL, COM1 to COM9, LPT1 to LPT9 (and COM¹, COM², COM³, LPT¹, LPT², LPT³,
// their superscript digits written in code page 1252), CONIN$ or CONOUT$, in any letter case,
// alone or before a "." and whatever follows it, blanks before that "."
// ignored, as Windows reads it.
bool IsWindowsDeviceName(std::string_view name);

// Whether `name` (one component of a path) holds a character that no
// Windows name can hold. The second byte of a two-byte character is none of
// them, whatever its value.
bool HoldsCharacterWindowsNamesCannot(std::string_view name, const LeadBytes& lead);

// Whether Windows can write files under `directory` (empty, or ending in a
// delimiter) with the name `file_name`: no component after the root (a drive
// "c:", a share "\\server\share\", and a leading "\\?\") is a device or holds
// a character no name can hold.
bool IsWritableOnWindows(std::string_view directory, std::string_view file_name,
                         const LeadBytes& lead);

// `directory` (empty, or ending in a delimiter) with the blanks and dots at
// the end of each folder name after the root removed, and a folder name of
// blanks and dots alone left out; "." and ".." stay. Windows drops them from
// the last name of a path but not from a folder before it: "converted \"
// would be made as a second folder beside "converted", which a test for an
// existing folder finds under the name typed. The second byte of a
// character is never a blank or a dot.
std::string WithoutTrailingBlanksAndDots(std::string_view directory, const LeadBytes& lead);

// Whether the run can write its files under its output directory, the
// output CSV under its name: always where names have no such rules (POSIX).
// The other files a run writes have fixed names that every system can hold.
bool OutputNamesCanBeWritten(const RunPaths& paths, const PathStyle& style);

}  // namespace tornquil
