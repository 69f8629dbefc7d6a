// The text settings of a run started in June 2025, with the defaults of a
// platform without regional settings: the year that two-digit years and dates
// without a year are read against in the date tests.
#pragma once

#include "text/text_settings.h"

namespace tornquil::testing {

inline TextSettings Settings2025() {
  TextSettings settings;
  settings.current_year = 2025;
  settings.current_month = 6;
  return settings;
}

}  // namespace tornquil::testing
