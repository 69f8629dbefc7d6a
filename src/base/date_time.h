// A calendar date and time of day, as read from a station's time field or
// from the local clock.
#pragma once

namespace tornquil {

struct DateTime {
  int year = 1899;  // a time read without a date falls on 30 December 1899
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

}  // namespace tornquil
