#include "PreviewBox.h"

#include <QPainter>

#include <opencv2/core.hpp>

PreviewView::PreviewView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewView::showFrame(const cv::Mat& bgr)
{
    if (bgr.empty() || bgr.type() != CV_8UC3)
        return;
    // Copy: the engine reuses its frame buffer for the next camera read.
    image = QImage(bgr.data, bgr.cols, bgr.rows, static_cast<qsizetype>(bgr.step), QImage::Format_BGR888).copy();
    update();
}

void PreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (image.isNull())
        painter.fillRect(rect(), Qt::black);
    else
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
