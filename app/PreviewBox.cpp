// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PreviewBox.h"

#include <QPainter>

#include <opencv2/imgproc.hpp>

PreviewView::PreviewView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void PreviewView::showFrame(const cv::Mat& bgr)
{
    if (bgr.empty() || bgr.type() != CV_8UC3)
        return;
    // Converted to the screen's pixel format here, by OpenCV; the paint scales it straight into
    // the window (bilinear, as cv::resize did), which costs less than scaling a copy first.
    // The image owns its pixels: the engine reuses its frame buffer for the next camera read.
    if (image.width() != bgr.cols || image.height() != bgr.rows)
        image = QImage(bgr.cols, bgr.rows, QImage::Format_RGB32);
    cv::Mat pixels(image.height(), image.width(), CV_8UC4, image.bits(), static_cast<size_t>(image.bytesPerLine()));
    cv::cvtColor(bgr, pixels, cv::COLOR_BGR2BGRA);
    update();
}

void PreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (image.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image);
}

PreviewBox::PreviewBox(QWidget* parent) : QWidget(parent) {}

void PreviewBox::setLogo(const QPixmap& logo)
{
    logoPixmap = logo;
    update();
}

void PreviewBox::createView()
{
    if (!cameraView)
        cameraView = new PreviewView(this);
    cameraView->show();
}

void PreviewBox::resizeView(int width, int height)
{
    if (cameraView)
        cameraView->setGeometry(0, 0, width, height);
}

void PreviewBox::destroyView()
{
    delete cameraView;
    cameraView = nullptr;
}

void PreviewBox::paintEvent(QPaintEvent*)
{
    if (logoPixmap.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = logoPixmap.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawPixmap(target, logoPixmap);
}
