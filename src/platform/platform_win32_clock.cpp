// The Windows platform's regional settings (how the user writes numbers and
// times) and its clocks: the local time, the time zone's bias and the
// milliseconds for the progress line.
#include "platform/platform_win32.h"

#include <cstdint>
#include <string>

namespace tornquil {
namespace win32 {
namespace {

// Reads one regional setting of the user; false when the system cannot tell,
// in which case the caller keeps the default of a platform without settings.
bool ReadLocaleText(LCTYPE type, std::string* text) {
  char buffer[128];
  int length = ::GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer);
  if (length <= 0) return false;
  // The count includes the terminating NUL.
  text->assign(buffer, static_cast<std::size_t>(length - 1));
  return true;
}

}  // namespace

RegionalSettings Win32Platform::ReadRegionalSettings() {
  RegionalSettings settings;
  std::string text;
  if (ReadLocaleText(LOCALE_STHOUSAND, &text)) {
    // An empty thousands separator means numbers are written ungrouped.
    settings.has_group_separator = !text.empty();
    if (!text.empty()) settings.group_separator = text[0];
  }
  if (ReadLocaleText(LOCALE_STIME, &text) && !text.empty()) settings.time_separator = text[0];
  // Empty designators are real settings (24-hour locales), so they are kept.
  if (ReadLocaleText(LOCALE_S1159, &text)) settings.morning_designator = text;
  if (ReadLocaleText(LOCALE_S2359, &text)) settings.afternoon_designator = text;
  return settings;
}

DateTime Win32Platform::LocalNow() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return DateTime{now.wYear,   now.wMonth,  now.wDay,         now.wHour,
                  now.wMinute, now.wSecond, now.wMilliseconds};
}

int Win32Platform::TimeZoneBiasMinutes() {
  // Asked for every timestamp of a run, so the answer is kept for the rest of
  // the current second: the bias changes only on whole minutes.
  FILETIME utc;
  ::GetSystemTimeAsFileTime(&utc);
  ULARGE_INTEGER ticks;
  ticks.LowPart = utc.dwLowDateTime;
  ticks.HighPart = utc.dwHighDateTime;
  std::uint64_t second = ticks.QuadPart / 10000000u;
  if (second != cached_second_) {
    TIME_ZONE_INFORMATION zone;
    DWORD which = ::GetTimeZoneInformation(&zone);
    if (which == TIME_ZONE_ID_INVALID) return 0;
    int bias = static_cast<int>(zone.Bias);
    if (which == TIME_ZONE_ID_DAYLIGHT) bias += static_cast<int>(zone.DaylightBias);
    if (which == TIME_ZONE_ID_STANDARD) bias += static_cast<int>(zone.StandardBias);
    cached_bias_ = bias;
    cached_second_ = second;
  }
  return cached_bias_;
}

std::int64_t Win32Platform::MonotonicMilliseconds() {
  return static_cast<std::int64_t>(::GetTickCount64());
}

}  // namespace win32

}  // namespace tornquil
