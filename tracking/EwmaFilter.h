// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Exponentially weighted moving average; the first sample starts it.
struct EwmaFilter {
    double value = 0.0;
    double alpha = 0.3;
    bool started = false;

    double update(double sample)
    {
        if (started) {
            value = (sample - value) * alpha + value;
        } else {
            started = true;
            value = sample;
        }
        return value;
    }
    void reset() { started = false; }
};
