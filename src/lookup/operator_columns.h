// The two computed columns of the operator lookup.
#pragma once

#include <functional>
#include <string>

#include "jet/value.h"

namespace lookup {

// "0000005 - 0000999", appended to `out`: each end as seven digits, zero-padded on the left
// (12345 -> "0012345"); a null (or any non-integer) reads as 0. An end whose decimal text is
// longer than seven characters is shown in full, unpadded, rather than cut.
void AppendNumberRange(std::string& out, const jet::Value& first, const jet::Value& last);

// The date part of a date-time through `format_date`; " --- " for a null or zero date.
std::string FormatEntryDate(
    const jet::Value& date,
    const std::function<std::string(int year, int month, int day)>& format_date);

// YYYY-MM-DD.
std::string IsoDate(int year, int month, int day);

}  // namespace lookup
