// SPDX-License-Identifier: GPL-3.0-or-later
#include "actuation/MouseDialog.h"

MouseDialog::MouseDialog(Platform& platform) : platform(platform) {}

void MouseDialog::OnInitDialog()
{
    // Before any state change: a full disc in colour 0 with an empty label.
    currentColour = 0;
    redraw();
    computeWindowEnds();
    loadClickSound();
}
