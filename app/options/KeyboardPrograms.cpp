// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options/KeyboardPrograms.h"

#include <QStandardPaths>

// Searches for each name in a fixed order and keeps the full paths found, giving an empty list
// when there are none.
QStringList installedKeyboards(const QStringList& folders)
{
    // Debian's on-screen keyboards.
    QStringList found;
    for (const char* name : {"onboard", "florence", "matchbox-keyboard"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name), folders);
        if (!path.isEmpty())
            found << path;
    }
    return found;
}
