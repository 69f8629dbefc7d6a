/*
 * Holds the fixed text shown when the program is started without arguments. The entries carry no
 * line ends, so whoever prints them adds those, and an empty entry stands for a blank line. The
 * switches listed are the ones ParseSwitches matches; a switch added there needs its line here
 * too.
 */
#pragma once

#include <string_view>

namespace tornquil {

// Kept apart from the usage lines, which follow it. Being inline, it is one object however many
// files include this header.
inline constexpr std::string_view kBanner = "Talvoren Tornquil v0.7Beta1";

// Printed after the banner when Tornquil is started without arguments.
inline constexpr std::string_view kUsageLines[] = {
    "combine/convert CSV files coming from Ecowitt weather station to CSV/WSWin",
    "",
    "Usage: Tornquil.exe indir [outdir] [-wswin -csv -empty -debug -ansi -ascii]",
    "",
    "[-wswin]         = create a optional WSWin-CSV import file EXPmm_yy.csv",
    "[-csv]           = output to Excel/CSV with separator \";\" and , as point",
    "[-empty]         = use \"\" instead of \"--\" (empty value)",
    "[-debug]         = show extended debug information",
    "[-ansi]          = convert header line to ANSI",
    "[-ascii]         = convert header line to ASCII",
    "",
    "If outdir is not specified, the output is saved in the start directory.",
    "If outdir does not exist, it will be created.",
    "You may specify a file name with outdir to define the output file name.",
    "The name of the WSWin import file is always EXPmm_yy.csv where mm is",
    "the month and yy the year of the first data entry in the input file.",
    "This ensures an automatic import via File/Import/CSV in WSWin.",
    "",
    "example: Tornquil.exe c:\\indata\\ d:\\ -wswin -csv",
    "generates a Excel/CSV and a WSWin-compatible CSV in d:\\ from all the files",
    "in c:\\indata\\",
    "",
};

}  // namespace tornquil
