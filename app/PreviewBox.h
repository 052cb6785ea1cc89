// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preview box under the toolbar: shows the logo until the camera preview, a child
// view created at the first Start, covers it with the latest camera frame.

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <opencv2/core/mat.hpp>

class PreviewView : public QWidget {
public:
    explicit PreviewView(QWidget* parent);
    void showFrame(const cv::Mat& bgr);
    const QImage& frame() const { return image; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage image;  // the latest frame at the camera's size
};

class PreviewBox : public QWidget {
public:
    explicit PreviewBox(QWidget* parent);

    void setLogo(const QPixmap& logo);
    const QPixmap& logo() const { return logoPixmap; }

    // The camera view inside the box; null until created and after it is destroyed.
    PreviewView* view() const { return cameraView; }
    void createView();
    void resizeView(int width, int height);
    void destroyView();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap logoPixmap;
    PreviewView* cameraView = nullptr;
};
