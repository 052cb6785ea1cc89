// SPDX-License-Identifier: GPL-3.0-or-later
// Head sweeps move the pointer the same way (or mirrored with flipCameraFlag); a still head
// leaves it still.
#include "Scenario.h"

#include <algorithm>
#include <climits>

namespace {

// Index of the sample after from where value(sample) is largest.
template <class F> size_t argmax(const std::vector<PointerSample>& s, size_t from, F value)
{
    size_t best = from;
    for (size_t i = from; i < s.size(); ++i)
        if (value(s[i]) > value(s[best]))
            best = i;
    return best;
}

}  // namespace

class HeadSweep : public Scenario, public ::testing::WithParamInterface<bool> {};

TEST_P(HeadSweep, PointerFollowsTheHeadAndRestsWithIt)
{
    const bool flip = GetParam();
    tevrona.writeConfig({{"flipCameraFlag", flip ? "1" : "0"}});
    launch(video("sweep.avi"));
    ASSERT_TRUE(waitForTracking());
    // Until the video has ended (it then plays again), or long enough for it to end.
    const auto samples = samplePointer(45s, [&] { return tevrona.printed(cameraLostText) > 0; });
    ASSERT_GT(samples.size(), 100u);

    // The head goes right and back, then down and back: in the picture, not mirrored.
    const Point start = samples.front().at;
    const int sign = flip ? -1 : 1;
    const auto dx = [&](const PointerSample& s) { return sign * (s.at.x - start.x); };
    const auto dy = [&](const PointerSample& s) { return s.at.y - start.y; };

    const size_t right = argmax(samples, 0, dx);
    ASSERT_GE(dx(samples[right]), 100) << "the pointer did not follow the head sideways";
    for (size_t i = 0; i <= right; ++i)
        ASSERT_LE(std::abs(dy(samples[i])), dx(samples[right]) * 0.4) << "sideways head motion moved it up or down";
    const auto back = std::find_if(samples.begin() + right, samples.end(),
                                   [&](const PointerSample& s) { return dx(s) <= dx(samples[right]) * 0.3; });
    ASSERT_NE(back, samples.end()) << "the pointer did not come back with the head";

    const size_t backIndex = back - samples.begin();
    const size_t down = argmax(samples, backIndex, dy);
    // 12 px down on a 250-px face: about 6 screen px per camera px at rest gain on this
    // 800-px-high screen, less the steps' truncation.
    const int drop = dy(samples[down]) - dy(samples[backIndex]);
    ASSERT_GE(drop, 25) << "the pointer did not follow the head down";
    const auto up = std::find_if(samples.begin() + down, samples.end(),
                                 [&](const PointerSample& s) { return dy(samples[down]) - dy(s) >= drop * 0.7; });
    ASSERT_NE(up, samples.end()) << "the pointer did not come back up with the head";

    // The last seconds of the video hold the head still: the pointer rests.
    const double end = samples.back().seconds;
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    for (const PointerSample& s : samples)
        if (s.seconds >= end - 2.0 && s.seconds >= up->seconds + 1.0) {
            minX = std::min(minX, s.at.x), maxX = std::max(maxX, s.at.x);
            minY = std::min(minY, s.at.y), maxY = std::max(maxY, s.at.y);
        }
    ASSERT_NE(minX, INT_MAX) << "no still part after the sweeps";
    EXPECT_LE(maxX - minX, 3);
    EXPECT_LE(maxY - minY, 3);
}

INSTANTIATE_TEST_SUITE_P(Mirror, HeadSweep, ::testing::Values(false, true),
                         [](const auto& testCase) { return testCase.param ? "Flipped" : "Plain"; });

// The head goes right and comes back: so does the pointer, to within 15 % of how far it went,
// without being stopped by the screen's edge on the way. Faces of 250 px and, as a user
// farther from the webcam shows, 160 and 110 px.
class RoundTrip : public Scenario, public ::testing::WithParamInterface<const char*> {};

TEST_P(RoundTrip, PointerComesBackWithTheHead)
{
    tevrona.writeConfig({{"detectSmileGeoFlag", "0"}});  // no clicks, only the pointer
    launch(liveCamera(video(GetParam())));
    ASSERT_TRUE(waitForTracking());
    const auto samples = samplePointer(20s, [&] { return tevrona.printed(cameraLostText) > 0; });
    ASSERT_GT(samples.size(), 100u);

    const Rect screen = desktop.screen();
    ASSERT_EQ(screen.width, 1280);
    const Point start = samples.front().at;
    int excursion = 0;
    for (const PointerSample& s : samples) {
        excursion = std::max(excursion, s.at.x - start.x);
        ASSERT_TRUE(s.at.x > 0 && s.at.x < screen.width - 1 && s.at.y > 0 && s.at.y < screen.height - 1)
            << "the pointer reached the screen's edge at " << s.at.x << "," << s.at.y << " after " << s.seconds << " s";
    }
    ASSERT_GE(excursion, 100) << "the pointer did not follow the head";
    const Point end = samples.back().at;
    EXPECT_LE(distance(end, start), 0.15 * excursion)
        << "from " << start.x << "," << start.y << " out by " << excursion << " px, back at " << end.x << "," << end.y;
}

INSTANTIATE_TEST_SUITE_P(FaceWidth, RoundTrip,
                         ::testing::Values("roundtrip.avi", "roundtrip-160.avi", "roundtrip-110.avi"),
                         [](const auto& testCase) {
                             const std::string name = testCase.param;
                             const auto dash = name.find('-');
                             return dash == std::string::npos ? std::string("Px250")
                                                              : "Px" + name.substr(dash + 1, name.find('.') - dash - 1);
                         });
