// The fixed date-time text form "YYYY-MM-DD hh:mm:ss" used in files and the registry.
#pragma once

#include "platform/rtl/rtlDateTime.h"

#include <string>

namespace fw {

// "YYYY-MM-DD hh:mm:ss"; milliseconds are dropped.
std::string DateTimeToText(TDateTime value);

// Reads the parts at their fixed positions (year 1-4, month 6-7, day 9-10, hour 12-13, minute 15-16,
// second 18-19); an unreadable year, hour, minute or second counts as 0, an unreadable month or day
// as 1. A text that is empty after trimming stands for "2000-01-01 00:00:01". An impossible date or
// time raises "Invalid argument to date encode" / "Invalid argument to time encode".
TDateTime TextToDateTime(const std::string& text);

} // namespace fw
