// SPDX-License-Identifier: GPL-3.0-or-later
#include "facesim/facesim.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// Checks how script text becomes a timed path of poses, and what the built-in scripts contain.
// Text goes through parse into a Script, whose at() is then sampled on, between and beyond the
// keyframes. Bad text must raise std::invalid_argument with a message that points to the line. The
// built-in scripts are fetched by name, some with a number after a colon, and sampled the same
// way.
facesim::Script parse(const std::string& text)
{
    std::istringstream in(text);
    return facesim::parseScript(in);
}

TEST(Script, ParsesItemsAndInterpolatesBetweenKeyframes)
{
    const facesim::Script s = parse("# a test path\n"
                                    "width 200\n"
                                    "second 150 10 0.8\n"
                                    "0   0   0  1.0  0  0   1\n"
                                    "2  100 -40 1.5 10  1   0   # vanishes after here\n"
                                    "\n"
                                    "4  100 -40 1.5 10  0.5 1  30 -10  # turned in depth\n");
    EXPECT_EQ(s.faceWidth, 200);
    ASSERT_TRUE(s.second);
    EXPECT_EQ(s.second->shift, cv::Point2d(150, 10));
    EXPECT_EQ(s.second->scale, 0.8);
    EXPECT_EQ(s.duration(), 4);

    // A quarter of the way from 0 s to 2 s: shift x is 100 * 0.25 = 25, and scale is 1 + 0.5 *
    // 0.25 = 1.125.
    const facesim::Pose mid = s.at(0.5);
    EXPECT_DOUBLE_EQ(mid.shift.x, 25);
    EXPECT_DOUBLE_EQ(mid.shift.y, -10);
    EXPECT_DOUBLE_EQ(mid.scale, 1.125);
    EXPECT_DOUBLE_EQ(mid.rollDeg, 2.5);
    EXPECT_DOUBLE_EQ(mid.smile, 0.25);
    EXPECT_TRUE(mid.visible);
    // Visibility is not interpolated: the 0 set at 2 s lasts until the keyframe at 4 s.
    EXPECT_FALSE(s.at(3.9).visible) << "visibility holds until the next keyframe";
    EXPECT_DOUBLE_EQ(s.at(3).smile, 0.75);
    EXPECT_DOUBLE_EQ(mid.yawDeg, 0) << "no turn in depth without its fields";
    // Halfway from 2 s to 4 s. The keyframe at 2 s has no turn fields and counts as 0, so yaw is
    // 30 / 2 = 15.
    EXPECT_DOUBLE_EQ(s.at(3).yawDeg, 15);
    EXPECT_DOUBLE_EQ(s.at(3).pitchDeg, -5);
    EXPECT_TRUE(s.at(4).visible);
    // Times outside the path take the nearest end's pose.
    EXPECT_EQ(s.at(-1).shift, cv::Point2d(0, 0));
    EXPECT_DOUBLE_EQ(s.at(99).smile, 0.5);
}

TEST(Script, RejectsMalformedLinesNamingThem)
{
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"", "no keyframe"},
        {"0 0 0 1 0 0\n", "line 1"},                   // a field missing
        {"0 0 0 1 0 0 1 7\n", "line 1"},               // a yaw without its pitch
        {"0 0 0 1 0 0 1 7 3 2\n", "line 1"},           // one too many after the turn
        {"0 0 0 1 0 0 1 x 3\n", "line 1"},             // a turn that is not a number
        {"0 0 0 1 0 0 1\n0 5 0 1 0 0 1\n", "line 2"},  // time not increasing
        {"0 0 0 1 0 1.5 1\n", "line 1"},               // smile beyond 1
        {"0 0 0 0 0 0 1\n", "line 1"},                 // zero scale
        {"0 0 0 1 0 0 2\n", "line 1"},                 // visible neither 0 nor 1
        {"# c\nwidth -3\n0 0 0 1 0 0 1\n", "line 2"},
        {"second 1 2\n0 0 0 1 0 0 1\n", "line 1"},
        {"0 0 0 1 0 0 1\nturn 4\n", "line 2"},
    };
    for (const auto& c : cases) {
        try {
            parse(c.text);
            // Reached only when parse accepts the text. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.line), std::string::npos) << e.what();
        }
    }
}

// Fastest shift speed between keyframes, pixels per second.
double topSpeed(const facesim::Script& s)
{
    double top = 0;
    // Starts at the second keyframe, so a script with fewer than two gives 0. The division relies
    // on times that strictly increase, which the parser enforces.
    for (size_t k = 1; k < s.keyframes.size(); ++k)
        top = std::max(top, cv::norm(s.keyframes[k].pose.shift - s.keyframes[k - 1].pose.shift)
                                / (s.keyframes[k].time - s.keyframes[k - 1].time));
    return top;
}

TEST(Script, BuiltInScriptsDoWhatTheirNamesSay)
{
    for (const std::string& name : facesim::builtInScriptNames()) {
        const facesim::Script s = facesim::builtInScript(name);
        EXPECT_GT(s.duration(), 1) << name;
        EXPECT_EQ(s.second.has_value(), name == "two-faces") << name;
    }
    EXPECT_NEAR(topSpeed(facesim::builtInScript("sweep-slow")), 100, 1e-9);
    EXPECT_NEAR(topSpeed(facesim::builtInScript("sweep-fast")), 400, 1e-9);

    const facesim::Script hold = facesim::builtInScript("hold:5");
    // One second of moving, then the 5 s hold: 6 s in all.
    EXPECT_DOUBLE_EQ(hold.duration(), 6);
    EXPECT_EQ(hold.at(1.0).shift, hold.at(6.0).shift);
    EXPECT_NE(hold.at(0.0).shift, hold.at(1.0).shift);

    const facesim::Script smile = facesim::builtInScript("smile:2");
    // The full smile lasts at least the 2 s asked for, from 1.3 to 3.3, and the face is neutral
    // shortly before and after.
    EXPECT_DOUBLE_EQ(smile.at(0.9).smile, 0);
    EXPECT_DOUBLE_EQ(smile.at(1.3).smile, 1);
    EXPECT_DOUBLE_EQ(smile.at(3.3).smile, 1);
    EXPECT_DOUBLE_EQ(smile.at(3.7).smile, 0);

    const facesim::Script leave = facesim::builtInScript("leave");
    bool hidden = false;
    // Sampled every 0.1 s; one hidden sample is enough.
    for (double t = 0; t < leave.duration(); t += 0.1)
        hidden = hidden || !leave.at(t).visible;
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(leave.at(leave.duration()).visible);
    EXPECT_EQ(leave.at(leave.duration()).shift, cv::Point2d(0, 0));

    // In turn: an unknown name, an argument that is not a number, and an argument to a script that
    // takes none.
    EXPECT_THROW(facesim::builtInScript("wobble"), std::invalid_argument);
    EXPECT_THROW(facesim::builtInScript("still:soon"), std::invalid_argument);
    EXPECT_THROW(facesim::builtInScript("sweep-slow:3"), std::invalid_argument);
}

}  // namespace
