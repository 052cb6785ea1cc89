// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FollowerWidget.h"

#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

FollowerWidget::FollowerWidget()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput
                           | Qt::WindowDoesNotAcceptFocus),
      label(new QLabel(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    // Colour emoji first; the circled digits exist only in the UI font.
    QFont font = label->font();
    font.setFamilies({"Noto Color Emoji", font.family()});
    font.setPointSize(16);
    label->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    show(look);
}

void FollowerWidget::show(const FollowerLook& newLook)
{
    // The click timing hands its look over at every frame: the same picture is not painted
    // again (the emoji label costs a text layout and a PNG decoding each time).
    if (painted && newLook == look)
        return;
    painted = true;
    look = newLook;
    const int size = static_cast<int>(look.diameter);
    if (width() != size || height() != size) {
        setFixedSize(size, size);
        setMask(QRegion(0, 0, size, size, QRegion::Ellipse));
    }
    label->setText(QString::fromStdString(look.label));
    update();
}

void FollowerWidget::paint(QPainter& painter, const FollowerLook& look)
{
    const QColor colour((look.rgb >> 16) & 0xFF, (look.rgb >> 8) & 0xFF, look.rgb & 0xFF);
    painter.setBrush(colour);
    painter.setPen(QPen(colour, 1));
    // Whole pixels, as the disc's box and the pie's radial points are given.
    const int d = static_cast<int>(look.diameter);
    const QRect disc(0, 0, d - 1, d - 1);
    if (look.fullDisc) {
        painter.drawEllipse(disc);
        return;
    }
    // The sector runs counterclockwise on screen from 3 o'clock to the pie's end point, so
    // the missing part grows clockwise as progress grows.
    const double centre = d / 2.0;
    const double endX = static_cast<int>(look.pieEndX) - centre;
    const double endY = centre - static_cast<int>(look.pieEndY);  // upwards positive
    double span = std::atan2(endY, endX) * 180.0 / std::numbers::pi;
    if (span <= 0)
        span += 360.0;
    painter.drawPie(disc, 0, static_cast<int>(std::lround(span * 16)));
}

void FollowerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, look);
}
