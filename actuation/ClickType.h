// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The click kind, persisted as the integer setting mouseClick.
enum class ClickType : int { Single = 0, Double = 1, Right = 2, Drag = 3 };
