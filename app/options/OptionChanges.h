// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the options window tells the main window, which implements it: a control changed a
// setting, or Apply or Cancel was pressed. A synchronous call on the user-interface thread.

#include <cstdint>

class OptionChanges {
public:
    // The control with this id (settings/OptionIds.h) changed. (WM_APP_OPTION_CHANGED)
    virtual void optionChanged(std::uintptr_t controlId) = 0;

protected:
    ~OptionChanges() = default;
};
