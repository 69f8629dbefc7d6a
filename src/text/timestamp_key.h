// The whole-second key by which records of the same moment are joined.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/text_settings.h"

namespace tornquil {

// Seconds since 1970 of a time field read as local time, shifted to UTC by
// `bias_minutes` (the platform's bias at the moment of the call); 0 for a text
// that is no date-time. A trailing `field_separator` is ignored.
std::int64_t TimestampKey(std::string_view text, char field_separator, const TextSettings& settings,
                          int bias_minutes);

}  // namespace tornquil
