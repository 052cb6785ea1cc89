// SPDX-License-Identifier: GPL-3.0-or-later
// facesim: a synthetic camera that shows a real face photo moving and smiling along a script,
// with the ground truth of every frame. Tracking tests, benchmarks and end-to-end videos use it.
//
//   facesim::Simulator sim(0, facesim::builtInScript("sweep-slow"), {640, 480}, 30.0);
//   for (int i = 0; i < sim.frameCount(); ++i) {
//     facesim::Frame f = sim.frame(i);   // f.image: BGR 8-bit; f.truth: where the face really is
//   }
//
// Frames are pure functions of (face, script, options, index): the same call gives the same image.
#pragma once

#include <opencv2/core.hpp>

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace facesim {

// One usable face: a photo Debian ships with dlib's examples and its cached landmarks.
struct FaceInfo {
  std::string name;
  std::string photo;
};

// The usable faces, in the order `Simulator`'s face index counts them.
std::vector<FaceInfo> faceList();

// Head pose at one instant. The face's centre (mean of its 68 landmarks) sits at the frame
// centre plus `shift`; `scale` multiplies the script's face width; `rollDeg` turns the head
// clockwise on screen; `yawDeg` turns the face towards the picture's right and `pitchDeg`
// tilts the chin down, in depth, as a head turns on its neck; `smile` runs from 0 (neutral)
// to 1 (broad smile).
struct Pose {
  cv::Point2d shift{0, 0};
  double scale = 1.0;
  double rollDeg = 0.0;
  double yawDeg = 0.0;
  double pitchDeg = 0.0;
  double smile = 0.0;
  bool visible = true;
};

struct Keyframe {
  double time = 0.0;  // seconds
  Pose pose;
};

// A still second face beside the first one: the next usable face after the chosen one.
struct SecondFace {
  cv::Point2d shift{0, 0};
  double scale = 1.0;
};

// Motion script. Text form, one item per line, '#' starts a comment:
//   width PIXELS            face width (jaw to jaw) at scale 1; default 170
//   second DX DY SCALE      a still second face
//   TIME DX DY SCALE ROLL SMILE VISIBLE [YAW PITCH]   a keyframe (VISIBLE is 0 or 1; without
//                                                     YAW PITCH the head does not turn in depth)
// Between keyframes every number is interpolated linearly; `visible` keeps the earlier
// keyframe's value. Before the first keyframe and after the last the pose holds.
struct Script {
  std::vector<Keyframe> keyframes;  // ascending time, at least one
  double faceWidth = 170.0;
  std::optional<SecondFace> second;

  Pose at(double seconds) const;
  double duration() const;  // time of the last keyframe
};

Script parseScript(std::istream& text);        // throws std::invalid_argument naming the line
Script loadScript(const std::string& path);    // throws std::runtime_error if unreadable

// Built-in scripts, by name; a name may carry seconds after a colon ("hold:5", "smile:1.5").
//   still[:S]        no motion, S seconds (default 5)
//   sweep-slow       left, right, up, down and back, 100 px/s
//   sweep-fast       the same at 400 px/s
//   circle[:S]       one circle of radius 80 px in S seconds (default 4)
//   hold[:S]         a 1 s move aside, then S seconds still (default 3)
//   smile[:S]        1 s neutral, a smile held S seconds (default 1), 1 s neutral
//   smile-ramp[:S]   smile rising steadily from 0 to 1 over S seconds (default 3)
//   leave            out through the right edge, 2 s away, back to the centre
//   two-faces        a still face beside a second, smaller one
// Throws std::invalid_argument for an unknown name.
Script builtInScript(const std::string& name);
std::vector<std::string> builtInScriptNames();

struct RenderOptions {
  cv::Size size{640, 480};
  double fps = 30.0;
  bool noise = true;             // sensor noise and slight blur; off for pixel-exact checks
  bool brightnessDrift = false;  // slow ±6 % gain swing, as auto-exposure does
  unsigned seed = 1;             // background and noise
  bool plainWall = false;        // a flat grey wall behind the face instead of the room
};

// What was really in front of the camera in one frame.
struct Truth {
  Pose pose;                              // the scripted pose
  std::vector<cv::Point2f> landmarks;     // 68 points in frame pixels, dlib numbering
  float faceWidth = 0;                    // jaw to jaw (points 0 and 16), pixels
  bool visible = false;                   // drawn, and every landmark inside the frame
};

struct Frame {
  cv::Mat image;  // BGR, CV_8UC3, options.size
  Truth truth;
  double time = 0.0;
};

class Simulator {
 public:
  // Throws std::out_of_range for a bad face index, std::runtime_error if a photo is missing.
  Simulator(int face, Script script, cv::Size size = {640, 480}, double fps = 30.0);
  Simulator(int face, Script script, const RenderOptions& options);
  ~Simulator();
  Simulator(Simulator&&) noexcept;
  Simulator& operator=(Simulator&&) noexcept;

  Frame frame(int index) const;  // time = index / fps
  // Frame `index` with the head in `pose` instead of the script's: for a head steered live.
  Frame frame(int index, const Pose& pose) const;
  int frameCount() const;        // frames covering the script's duration, both ends included
  const RenderOptions& options() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace facesim
