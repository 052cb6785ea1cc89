// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ButtonImages.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {
// Renders each SVG resource to a pixmap and an icon, and later traces a shown icon back to its
// image. The enum value indexes names, pixmaps and icons alike, so this list must keep the order
// of ButtonImage.
constexpr std::array<const char*, ButtonImages::count> names = {
    "single_idle",
    "double_idle",
    "right_idle",
    "single_active",
    "double_active",
    "right_active",
    "drag_idle",
    "drag_active",
    "geometric_idle",
    "geometric_active",
    "classifier_idle",
    "classifier_active",
    "dwell_idle",
    "dwell_active",
    "quick_click",
    "timed_click",
    "exit",
    "options",
    "play",
    "pause",
    "keyboard",
    "preview_shown",
    "preview_hidden",
    "web_page",
    "logo",
};
}

const char* ButtonImages::name(ButtonImage image) { return names[index(image)]; }

QSize ButtonImages::size(ButtonImage image)
{
    switch (image) {
    case ButtonImage::Exit: return {50, 50};
    case ButtonImage::Logo: return {952, 503};
    default: return {40, 40};
    }
}

bool ButtonImages::load()
{
    bool all = true;
    for (int i = 0; i < count; ++i) {
        const auto image = static_cast<ButtonImage>(i);
        QSvgRenderer renderer(QStringLiteral(":/images/%1.svg").arg(names[i]));
        QPixmap pixmap(size(image));
        // A new pixmap's contents are undefined; a source that fails to render leaves this
        // transparent blank.
        pixmap.fill(Qt::transparent);
        if (renderer.isValid()) {
            // The painter is destroyed at the end of this block, before the pixmap is copied.
            QPainter painter(&pixmap);
            renderer.render(&painter);
        } else {
            all = false;
        }
        pixmaps[i] = pixmap;
        icons[i] = QIcon(pixmap);
    }
    return all;
}

std::optional<ButtonImage> ButtonImages::find(const QIcon& shown) const
{
    // Copies of an icon share its cache key, whereas an icon built anew from the same pixmap would
    // not match.
    for (int i = 0; i < count; ++i)
        if (icons[i].cacheKey() == shown.cacheKey())
            return static_cast<ButtonImage>(i);
    return std::nullopt;
}
