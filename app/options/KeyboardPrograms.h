// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The on-screen keyboards installed, so that one can be picked without typing its path.

#include <QStringList>

// Full paths of the known keyboard programs found in these folders (PATH when empty), in
// the order of preference.
QStringList installedKeyboards(const QStringList& folders = {});
