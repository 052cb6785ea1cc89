// SPDX-License-Identifier: GPL-3.0-or-later
#include "face_data.hpp"
#include "head_turn.hpp"
#include "facesim/facesim.hpp"
#include "scene.hpp"
#include "smile_warp.hpp"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <stdexcept>

namespace facesim {

namespace {

// A face ready to be drawn: its photo data, its warp and the measures that place it.
struct Actor {
    // Must stay declared before the other members: they are initialised from it, in order of
    // declaration.
    detail::FaceData face;
    detail::SmileWarp warp;
    // The point that a pose puts at the frame's centre plus its shift, and about which roll turns
    // the face.
    cv::Point2f centre;  // mean of the landmarks, crop pixels
    double jawWidth;

    explicit Actor(detail::FaceData data)
        : face(std::move(data)), warp(face.landmarks, face.image.size()),
          centre(cv::mean(face.landmarks)[0], cv::mean(face.landmarks)[1]),
          jawWidth(cv::norm(face.landmarks[16] - face.landmarks[0]))
    {}

    // Crop pixels to frame pixels for `pose`.
    cv::Matx23d placement(const Pose& pose, double faceWidth, cv::Size frame) const
    {
        // Scales the crop so that its jaw becomes faceWidth * scale pixels wide: a jaw of 200 with
        // face width 150 and scale 0.8 gives 0.6.
        const double k = faceWidth * pose.scale / jawWidth;
        const double a = pose.rollDeg * CV_PI / 180.0;
        const double c = std::cos(a) * k, s = std::sin(a) * k;
        const cv::Point2d to = cv::Point2d(frame.width / 2.0, frame.height / 2.0) + pose.shift;
        // The translation subtracts the rotated and scaled centre, so the centre itself lands
        // exactly on `to`. With y pointing down, a positive roll looks clockwise.
        return {c, -s, to.x - (c * centre.x - s * centre.y), s, c, to.y - (s * centre.x + c * centre.y)};
    }

    // Draws the face onto `image` (when visible) and returns its landmarks in frame pixels.
    std::vector<cv::Point2f> draw(cv::Mat3b& image, const Pose& pose, double faceWidth) const
    {
        const bool smiling = pose.smile > 0, turned = pose.yawDeg != 0 || pose.pitchDeg != 0;
        const std::vector<cv::Point2f> mouthMoved =
            smiling ? warp.smiled(static_cast<float>(pose.smile)) : face.landmarks;
        // The smile comes before the turn because its offsets lie in the plane of the photo, while
        // turnHead() gives the moved points their depth by index. Without a turn the nearness
        // stays empty, which bend() treats as equal depth.
        const detail::TurnedFace face3d =
            turned ? detail::turnHead(mouthMoved, pose.yawDeg, pose.pitchDeg) : detail::TurnedFace{mouthMoved, {}};
        const std::vector<cv::Point2f>& points = face3d.landmarks;
        const cv::Matx23d m = placement(pose, faceWidth, image.size());
        std::vector<cv::Point2f> placed;
        cv::transform(points, placed, m);
        // A hidden face still reports where its landmarks would be.
        if (!pose.visible)
            return placed;

        const cv::Size crop = face.image.size();
        std::vector<cv::Point2f> corners{
            {0, 0}, {float(crop.width), 0}, {float(crop.width), float(crop.height)}, {0, float(crop.height)}};
        cv::transform(corners, corners, m);
        // Only the part of the frame that the placed crop can touch is warped and blended; a crop
        // wholly outside leaves nothing to draw.
        const cv::Rect roi = cv::boundingRect(corners) & cv::Rect({0, 0}, image.size());
        if (roi.empty())
            return placed;
        cv::Matx23d local = m;
        // Moves the origin to the corner of `roi`: with roi.x = 100, a point meant for frame
        // column 130 goes to patch column 30.
        local(0, 2) -= roi.x;
        local(1, 2) -= roi.y;
        cv::Mat source = face.image, mask = face.alpha;
        if (smiling || turned) {
            // bend() returns a new image, so the teeth are painted into that copy and the actor's
            // own photo stays as loaded.
            source = warp.bend(face.image, points, face3d.nearness);
            if (smiling)
                detail::SmileWarp::paintTeeth(source, points);
        }
        // A smile alone moves only mouth landmarks, so the mask changes only with a turn.
        if (turned)
            mask = warp.bend(face.alpha, points, face3d.nearness);
        cv::Mat patch, alpha;
        cv::warpAffine(source, patch, local, roi.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
        // Outside the crop the mask becomes 0, which leaves the background there unchanged.
        cv::warpAffine(mask, alpha, local, roi.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
        cv::Mat region = image(roi);
        // `region` is a view into the frame, so the blend writes straight into it.
        cv::blendLinear(patch, region, alpha, 1.0 - alpha, region);
        return placed;
    }
};

}  // namespace

struct Simulator::Impl {
    RenderOptions options;
    Script script;
    Actor primary;
    std::optional<Actor> second;
    cv::Mat3b background;
    detail::CameraLook look;
};

namespace {

// The index counts the sorted list of face files; an index outside it throws.
detail::FaceData faceAt(int index)
{
    const std::vector<std::string> files = detail::faceFiles();
    if (index < 0 || index >= static_cast<int>(files.size()))
        throw std::out_of_range("face index " + std::to_string(index) + " outside 0.."
                                + std::to_string(files.size() - 1));
    return detail::loadFace(files[index], true);
}

}  // namespace

Simulator::Simulator(int face, Script script, cv::Size size, double fps)
    : Simulator(face, std::move(script), RenderOptions{.size = size, .fps = fps})
{}

Simulator::Simulator(int face, Script script, const RenderOptions& options)
{
    if (script.keyframes.empty())
        throw std::invalid_argument("script has no keyframe");
    if (!(options.fps > 0) || options.size.area() <= 0)
        throw std::invalid_argument("bad frame size or rate");
    std::optional<Actor> second;
    // The second face is the next file, wrapping at the end: with five files, face 4 is joined by
    // face 0. This has to be read before the script is moved below.
    if (script.second)
        second.emplace(faceAt((face + 1) % static_cast<int>(detail::faceFiles().size())));
    impl_ = std::make_unique<Impl>(Impl{
        options, std::move(script), Actor(faceAt(face)), std::move(second),
        options.plainWall ? detail::makePlainWall(options.size) : detail::makeBackground(options.size, options.seed),
        detail::CameraLook(options.size, options.seed, options.noise, options.brightnessDrift)});
}

// Defined here, where Impl is a complete type, as destroying it through the pointer requires.
Simulator::~Simulator() = default;
Simulator::Simulator(Simulator&&) noexcept = default;
Simulator& Simulator::operator=(Simulator&&) noexcept = default;

const RenderOptions& Simulator::options() const { return impl_->options; }

int Simulator::frameCount() const
{
    // Counts the frames at both ends: 5 s at 30 fps gives 151. The small term keeps a product that
    // rounding left just under a whole number from losing a frame.
    return static_cast<int>(std::floor(impl_->script.duration() * impl_->options.fps + 1e-9)) + 1;
}

Frame Simulator::frame(int index) const { return frame(index, impl_->script.at(index / impl_->options.fps)); }

Frame Simulator::frame(int index, const Pose& pose) const
{
    const Impl& s = *impl_;
    Frame f;
    f.time = index / s.options.fps;
    cv::Mat3b image = s.background.clone();
    if (s.script.second) {
        // The second face never moves, smiles or turns. It is drawn first, so the primary face
        // covers it where they overlap, and it does not enter the truth data.
        Pose still;
        still.shift = s.script.second->shift;
        still.scale = s.script.second->scale;
        s.second->draw(image, still, s.script.faceWidth);
    }
    f.truth.pose = pose;
    f.truth.landmarks = s.primary.draw(image, f.truth.pose, s.script.faceWidth);
    // Measured on the placed landmarks, so scale and head turn both affect it.
    f.truth.faceWidth = static_cast<float>(cv::norm(f.truth.landmarks[16] - f.truth.landmarks[0]));
    const cv::Rect2f inside(0, 0, static_cast<float>(image.cols), static_cast<float>(image.rows));
    // One landmark outside the frame is enough to make this false; the right and bottom borders
    // count as outside.
    f.truth.visible = f.truth.pose.visible
                      && std::all_of(f.truth.landmarks.begin(), f.truth.landmarks.end(),
                                     [&](const cv::Point2f& p) { return inside.contains(p); });
    // Comes last so that faces and backdrop get the same blur, gain and grain.
    s.look.apply(image, index, f.time);
    f.image = image;
    return f;
}

}  // namespace facesim
