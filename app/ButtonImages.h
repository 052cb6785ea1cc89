// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 25 toolbar and preview images, rendered once from their SVG sources and kept for
// the whole run. Buttons show them as icons; a button's icon identifies its image.

#include <QIcon>
#include <QPixmap>

#include <array>
#include <optional>

enum class ButtonImage {
    SingleIdle,
    DoubleIdle,
    RightIdle,
    SingleActive,
    DoubleActive,
    RightActive,
    DragIdle,
    DragActive,
    GeometricIdle,
    GeometricActive,
    ClassifierIdle,
    ClassifierActive,
    DwellIdle,
    DwellActive,
    QuickClick,
    TimedClick,
    Exit,
    Options,
    Play,
    Pause,
    Keyboard,
    PreviewShown,
    PreviewHidden,
    WebPage,
    Logo,
};

class ButtonImages {
public:
    static constexpr int count = static_cast<int>(ButtonImage::Logo) + 1;

    // Renders every image; false when one of the sources is missing or unreadable.
    bool load();
    const QIcon& icon(ButtonImage image) const { return icons[index(image)]; }
    const QPixmap& pixmap(ButtonImage image) const { return pixmaps[index(image)]; }
    // Which image an icon shows, if it is one of ours.
    std::optional<ButtonImage> find(const QIcon& shown) const;

    static const char* name(ButtonImage image);
    static QSize size(ButtonImage image);

private:
    static int index(ButtonImage image) { return static_cast<int>(image); }
    std::array<QPixmap, count> pixmaps;
    std::array<QIcon, count> icons;
};
