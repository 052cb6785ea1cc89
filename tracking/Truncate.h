// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Float to int by truncation toward zero, for values computed from settings files, which are
// not validated: beyond int's range the result stops at its end and NaN gives 0, where a
// plain cast would be undefined.

#include <cmath>
#include <limits>

inline int truncatedToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
