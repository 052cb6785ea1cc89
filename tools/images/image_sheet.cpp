// SPDX-License-Identifier: GPL-3.0-or-later
// Usage: image_sheet OUT.png [SCALE]
// Draws every image under :/images at its toolbar size (the logo shrunk to one wide cell)
// on a button-grey ground with its name underneath.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Lays the images found in the compiled-in resources out in a grid, each scaled to fit its cell
// and labelled, and saves the sheet. Positions are worked out in unscaled units; the painter's
// scale enlarges drawings and text together, so SCALE gives real detail, not stretched pixels. The
// application object must exist before text can be drawn.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: image_sheet OUT.png [SCALE]\n");
        return 2;
    }
    const int scale = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    const QStringList names = QDir(QStringLiteral(":/images")).entryList(QDir::Files);

    const int cell = 110, rowHeight = 76, columns = 7;
    // Rounds up so a partly filled last row gets its space: 8 names give (8 + 6) / 7 = 2 rows.
    const int rows = int((names.size() + columns - 1) / columns);
    QImage sheet(columns * cell * scale, rows * rowHeight * scale, QImage::Format_ARGB32);
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&sheet);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("sans-serif"));
    font.setPixelSize(10);
    painter.setFont(font);

    for (int i = 0; i < names.size(); ++i) {
        QSvgRenderer renderer(QStringLiteral(":/images/") + names[i]);
        QSizeF size = renderer.defaultSize();
        // Wide images are fitted into a 100 by 50 box: 200 by 50 becomes 100 by 25.
        if (size.width() > 50)
            size.scale(cell - 10, 50, Qt::KeepAspectRatio);
        const QPointF cellOrigin((i % columns) * cell, (i / columns) * rowHeight);
        // Centred across the cell and within the 50-unit band that starts 6 down: a 24 by 24 image
        // sits at (43, 19) in its cell.
        const QRectF target(cellOrigin + QPointF((cell - size.width()) / 2, 6 + (50 - size.height()) / 2), size);
        renderer.render(&painter, target);
        painter.setPen(QColor(0x33, 0x33, 0x33));
        // The label drops the last four characters, the length of ".svg".
        painter.drawText(QRectF(cellOrigin + QPointF(0, 58), QSizeF(cell, 16)), Qt::AlignCenter,
                         QString(names[i]).chopped(4));
    }
    painter.end();
    return sheet.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
