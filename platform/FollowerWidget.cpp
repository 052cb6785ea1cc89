#include "FollowerWidget.h"

#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QVBoxLayout>
#include <cmath>

FollowerWidget::FollowerWidget()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
      label(new QLabel(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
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
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour);
    const QRectF disc(0, 0, look.diameter, look.diameter);
    if (look.fullDisc) {
        painter.drawEllipse(disc);
        return;
    }
    // The sector runs counterclockwise from 3 o'clock to the arc's end point, so the
    // missing part grows clockwise as progress grows.
    const double centre = look.diameter / 2.0;
    double endDegrees = std::atan2(centre - look.pieEndY, look.pieEndX - centre) * 180.0 / M_PI;
    if (endDegrees <= 0)
        endDegrees += 360.0;
    painter.drawPie(disc, 0, static_cast<int>(std::lround(endDegrees * 16)));
}

void FollowerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, look);
}
