// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What sysfs shows of the test camera nodes, for programs that look for webcams there: a
// folder of the process's own, under the temporary folder, mirrors
//   /sys/class/video4linux/videoN/{name,index,dev,uevent}
//   /sys/dev/char/81:N/uevent
// for the nodes present, and paths under those two are served from it.

#include <string>

bool isSysfsPath(const char* path);
// The mirror's path for a sysfs path, with the mirror brought up to date first.
std::string sysfsPath(const char* path);
