// SPDX-License-Identifier: GPL-3.0-or-later
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include <ostream>

namespace {

// Renders each listed SVG from the program's resources and checks its natural size and that it
// draws on a see-through ground. The table feeds a parameterised suite, so each row runs as a test
// of its own, named after its image.
struct ImageCase {
    const char* name;
    int width;
    int height;
};

const ImageCase kImages[] = {
    {"single_idle", 40, 40},
    {"double_idle", 40, 40},
    {"right_idle", 40, 40},
    {"single_active", 40, 40},
    {"double_active", 40, 40},
    {"right_active", 40, 40},
    {"drag_idle", 40, 40},
    {"drag_active", 40, 40},
    {"geometric_idle", 40, 40},
    {"geometric_active", 40, 40},
    {"classifier_idle", 40, 40},
    {"classifier_active", 40, 40},
    {"dwell_idle", 40, 40},
    {"dwell_active", 40, 40},
    {"quick_click", 40, 40},
    {"timed_click", 40, 40},
    {"exit", 50, 50},
    {"options", 40, 40},
    {"play", 40, 40},
    {"pause", 40, 40},
    {"keyboard", 40, 40},
    {"preview_shown", 40, 40},
    {"preview_hidden", 40, 40},
    {"web_page", 40, 40},
    {"logo", 952, 503},
    {"app_icon", 40, 40},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in ImageCase's namespace.
// Without it a failing parameter is printed as raw bytes.
void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class ImageResource : public testing::TestWithParam<ImageCase> {};

// Counts pixels the drawing covered; the corners must stay see-through.
TEST_P(ImageResource, LoadsAndDrawsOnTransparentGround)
{
    const ImageCase& c = GetParam();
    QSvgRenderer renderer(QStringLiteral(":/images/%1.svg").arg(QLatin1String(c.name)));
    ASSERT_TRUE(renderer.isValid()) << c.name;
    EXPECT_EQ(renderer.defaultSize(), QSize(c.width, c.height));

    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without the fill, leftover alpha would count as
    // drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();

    int covered = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            covered += qAlpha(image.pixel(x, y)) > 0;
    // For a 40x40 icon the area is 1600, so more than 80 pixels and fewer than 1600 must be
    // covered.
    const int area = image.width() * image.height();
    EXPECT_GT(covered, area / 20) << c.name;
    EXPECT_LT(covered, area) << c.name;
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(AllImages, ImageResource, testing::ValuesIn(kImages),
                         [](const testing::TestParamInfo<ImageCase>& testCase) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(testCase.param.name);
                         });

}  // namespace
