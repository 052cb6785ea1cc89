// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/UserGuide.h"

#include <QString>
#include <QUrl>

// Builds the guide's address by joining folder and file name directly, so dataFolder must end with
// a slash.
std::string UserGuide::address(const std::string& dataFolder, const std::string& section)
{
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(dataFolder + fileName));
    // Set apart from the path, so a # in the folder's name stays part of the path.
    if (!section.empty())
        url.setFragment(QString::fromStdString(section));
    return url.toString(QUrl::FullyEncoded).toStdString();
}
