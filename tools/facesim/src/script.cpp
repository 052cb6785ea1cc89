// SPDX-License-Identifier: GPL-3.0-or-later
#include "facesim/facesim.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace facesim {

// Gives the pose of a face at any moment by blending between timed keyframes, and makes such
// scripts from text or from a built-in name. The keyframes must be present and in time order,
// because the lookup is a binary search that falls back on the first or last of them. The parser
// checks both conditions, while the built-in scripts meet them by starting from a keyframe at time
// 0 and adding durations to it.
Pose Script::at(double seconds) const
{
    // Finds the first keyframe strictly after the asked time. A time that equals a keyframe's
    // therefore lands on that keyframe with weight 0, and the two times divided by below always
    // differ.
    const auto later = std::upper_bound(keyframes.begin(), keyframes.end(), seconds,
                                        [](double t, const Keyframe& k) { return t < k.time; });
    if (later == keyframes.begin())
        return keyframes.front().pose;
    if (later == keyframes.end())
        return keyframes.back().pose;
    const Keyframe& a = *(later - 1);
    const Keyframe& b = *later;
    // Between keyframes at 1 s and 3 s, the time 1.5 s gives 0.25, so a shift going from 0 to 80
    // stands at 20.
    const double w = (seconds - a.time) / (b.time - a.time);
    auto mix = [w](double x, double y) { return x + (y - x) * w; };
    Pose p;
    p.shift = {mix(a.pose.shift.x, b.pose.shift.x), mix(a.pose.shift.y, b.pose.shift.y)};
    p.scale = mix(a.pose.scale, b.pose.scale);
    p.rollDeg = mix(a.pose.rollDeg, b.pose.rollDeg);
    p.yawDeg = mix(a.pose.yawDeg, b.pose.yawDeg);
    p.pitchDeg = mix(a.pose.pitchDeg, b.pose.pitchDeg);
    p.smile = mix(a.pose.smile, b.pose.smile);
    // Visibility is not blended: the earlier keyframe's value holds until the next one is reached.
    p.visible = a.pose.visible;
    return p;
}

// Counted from time 0, even when the first keyframe comes later; needs at least one keyframe.
double Script::duration() const { return keyframes.back().time; }

Script parseScript(std::istream& text)
{
    Script script;
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        // Without a '#', find() returns npos and substr() keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string first;
        if (!(fields >> first))
            continue;
        // Blank and comment lines count too, so the number matches what a text editor shows.
        auto fail = [&](const std::string& why) {
            throw std::invalid_argument("script line " + std::to_string(number) + ": " + why);
        };
        bool ok = true;
        if (first == "width") {
            ok = static_cast<bool>(fields >> script.faceWidth) && script.faceWidth > 0;
        } else if (first == "second") {
            SecondFace second;
            ok = static_cast<bool>(fields >> second.shift.x >> second.shift.y >> second.scale) && second.scale > 0;
            // A repeated item replaces the earlier one.
            script.second = second;
        } else {
            Keyframe k;
            int visible = 1;
            try {
                k.time = std::stod(first);
            } catch (const std::exception&) {
                fail("unknown item '" + first + "'");
            }
            ok = static_cast<bool>(fields >> k.pose.shift.x >> k.pose.shift.y >> k.pose.scale >> k.pose.rollDeg
                                   >> k.pose.smile >> visible);
            // Yaw and pitch are optional but come as a pair: at the end of the line both keep
            // their defaults, while a single eighth number makes the line fail.
            if (ok && !(fields >> std::ws).eof())
                ok = static_cast<bool>(fields >> k.pose.yawDeg >> k.pose.pitchDeg);
            if (ok && !(k.pose.scale > 0 && k.pose.smile >= 0 && k.pose.smile <= 1 && (visible == 0 || visible == 1)))
                fail("scale must be > 0, smile within 0..1, visible 0 or 1");
            if (ok && !script.keyframes.empty() && k.time <= script.keyframes.back().time)
                fail("time must increase");
            k.pose.visible = visible == 1;
            script.keyframes.push_back(k);
        }
        std::string extra;
        // Leftover text is an error as well, so "width 200 px" is rejected.
        if (!ok || fields >> extra)
            fail("expected "
                 + std::string(first == "width"    ? "width PIXELS"
                               : first == "second" ? "second DX DY SCALE"
                                                   : "TIME DX DY SCALE ROLL SMILE VISIBLE [YAW PITCH]"));
    }
    if (script.keyframes.empty())
        throw std::invalid_argument("script has no keyframe");
    return script;
}

Script loadScript(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read script " + path);
    return parseScript(in);
}

namespace {

struct Builder {
    Script script;
    double t = 0;
    Pose pose;

    // The default pose at time 0 makes a built script non-empty from the start.
    Builder() { script.keyframes.push_back({0, pose}); }
    // Moves to `next` over `seconds` (a still hold when `next` equals the current pose).
    Builder& to(const Pose& next, double seconds)
    {
        // Times add up, so each call describes one leg that begins where the previous one ended.
        t += seconds;
        pose = next;
        script.keyframes.push_back({t, pose});
        return *this;
    }
    Builder& shiftTo(cv::Point2d shift, double speed)
    {
        Pose next = pose;
        next.shift = shift;
        // The leg's length follows from the distance: 160 pixels at speed 100 take 1.6 s.
        return to(next, cv::norm(shift - pose.shift) / speed);
    }
    Builder& hold(double seconds) { return to(pose, seconds); }
};

Script sweep(double speed)
{
    Builder b;
    b.hold(0.5);
    // At speed 100 the legs add up to 1080 pixels, or 10.8 s, and the two holds bring the script
    // to 11.8 s.
    for (const cv::Point2d target : {cv::Point2d(-160, 0), cv::Point2d(160, 0), cv::Point2d(0, 0), cv::Point2d(0, -110),
                                     cv::Point2d(0, 110), cv::Point2d(0, 0)})
        b.shiftTo(target, speed);
    return b.hold(0.5).script;
}

Script circle(double seconds)
{
    constexpr int steps = 36;
    constexpr double radius = 80;
    Builder b;
    b.shiftTo({radius, 0}, 100);
    // Straight legs of 10 degrees each approximate the circle; the last one, at k = 36, closes it
    // where the lead-in ended.
    for (int k = 1; k <= steps; ++k) {
        const double a = 2 * std::numbers::pi * k / steps;
        Pose next = b.pose;
        next.shift = {radius * std::cos(a), radius * std::sin(a)};
        b.to(next, seconds / steps);
    }
    return b.script;
}

Script smile(double seconds)
{
    Builder b;
    b.hold(1.0);
    Pose smiling = b.pose;
    smiling.smile = 1.0;
    // With the default of 1 s the whole script lasts 3.6 s: 1.0 + 0.3 + 1.0 + 0.3 + 1.0.
    b.to(smiling, 0.3).hold(seconds);
    Pose neutral = b.pose;
    neutral.smile = 0.0;
    return b.to(neutral, 0.3).hold(1.0).script;
}

Script smileRamp(double seconds)
{
    Builder b;
    Pose smiling = b.pose;
    smiling.smile = 1.0;
    // The smile grows linearly from the first frame, so halfway through it is 0.5.
    return b.to(smiling, seconds).script;
}

Script leave()
{
    Builder b;
    b.hold(0.5).shiftTo({520, 0}, 250);
    Pose hidden = b.pose;
    hidden.visible = false;
    // Because visibility switches only at a keyframe, the face gets a very short leg without
    // movement to disappear in, and another one below to come back before it moves.
    b.to(hidden, 0.01).hold(2.0);
    Pose back = b.pose;
    back.visible = true;
    return b.to(back, 0.01).shiftTo({0, 0}, 250).hold(1.0).script;
}

Script twoFaces()
{
    Builder b;
    Pose left = b.pose;
    left.shift = {-120, 0};
    // The keyframe at time 0 already exists with a centred face; without changing it too, the hold
    // would become a slide from the centre to the left.
    b.script.keyframes.front().pose = left;
    b.pose = left;
    b.hold(5.0);
    b.script.second = SecondFace{{150, 10}, 0.8};
    return b.script;
}

}  // namespace

std::vector<std::string> builtInScriptNames()
{
    return {"still", "sweep-slow", "sweep-fast", "circle", "hold", "smile", "smile-ramp", "leave", "two-faces"};
}

Script builtInScript(const std::string& name)
{
    const size_t colon = name.find(':');
    const std::string base = name.substr(0, colon);
    // Stays negative when the name has no ":seconds" part. Scripts of fixed length test for that,
    // so "leave:3" ends up as an unknown script.
    double seconds = -1;
    if (colon != std::string::npos) {
        try {
            seconds = std::stod(name.substr(colon + 1));
        } catch (const std::exception&) {}
        // Covers zero, negative and NaN values, and also a failed parse, which leaves the -1 in
        // place.
        if (!(seconds > 0))
            throw std::invalid_argument("bad seconds in script name " + name);
    }
    auto secondsOr = [seconds](double fallback) { return seconds > 0 ? seconds : fallback; };
    if (base == "still")
        return Builder().hold(secondsOr(5)).script;
    if (base == "sweep-slow" && seconds < 0)
        return sweep(100);
    if (base == "sweep-fast" && seconds < 0)
        return sweep(400);
    if (base == "circle")
        return circle(secondsOr(4));
    if (base == "hold") {
        Pose aside;
        aside.shift = {60, 20};
        // One second of movement to the side, then the hold that the seconds refer to.
        return Builder().to(aside, 1.0).hold(secondsOr(3)).script;
    }
    if (base == "smile")
        return smile(secondsOr(1));
    if (base == "smile-ramp")
        return smileRamp(secondsOr(3));
    if (base == "leave" && seconds < 0)
        return leave();
    if (base == "two-faces" && seconds < 0)
        return twoFaces();
    throw std::invalid_argument("unknown script " + name);
}

}  // namespace facesim
