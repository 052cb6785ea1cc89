// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three long-lived objects on a virtual desktop, with a program folder of their own
// holding the model files and, when a test writes one, a config.xml.

#include "app/CTevronaMFCDlg.h"
#include "settings/ConfigFile.h"
#include "app/PreviewBox.h"
#include "tests/support/TinyLandmarkModel.h"
#include "actuation/TrackingEngine.h"
#include "platform/VirtualPlatform.h"

#include <facesim/facesim.hpp>
#include <opencv2/imgcodecs.hpp>

#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path()
                 / ("tevrona-app-" + std::to_string(::getpid()) + "-"
                    + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const char* cascade : {"haarcascade_frontalface_alt2.xml", "haarcascade_smile.xml"})
            std::filesystem::copy_file(std::string(HAAR_FOLDER) + cascade, folder / cascade);
        // A small complete model serves at start-up; it loads in a blink.
        std::ofstream(folder / "lbfmodel.yaml") << tinyLandmarkModel();
        platform.folder = folder.string() + "/";
    }

    void TearDown() override
    {
        // End as the program does: the window shuts down before the engine objects go.
        if (window && !window->files.configFolder.empty())
            window->OnExit();
        if (window)
            window->joinWorkers();
        engine.reset();
        window.reset();
        std::filesystem::remove_all(folder);
    }

    // Writes config.xml from the settings a test chooses, through the real settings writer.
    void writeConfig(const std::function<void(FaceTracker&, MouseDialog&, MainWindowSettings&)>& choose)
    {
        VirtualPlatform quiet;
        FaceTracker t(quiet);
        MouseDialog m(quiet);
        MainWindowSettings w;
        choose(t, m, w);
        SaveConfig(t, m, w, platform.folder, quiet);
    }

    void writeDefaultConfig()
    {
        writeConfig([](FaceTracker&, MouseDialog&, MainWindowSettings&) {});
    }

    // For a whole tracking run: the real landmark model, a default config.xml and the
    // frames of a simulated face (the first `limit`, or all) as an image sequence.
    // Returns the number of frames; simulatedCamera() names them as a --camera source.
    int writeSimulatedRun(const facesim::Script& script, int limit = 0)
    {
        std::filesystem::copy_file(LANDMARK_MODEL, folder / "lbfmodel.yaml",
                                   std::filesystem::copy_options::overwrite_existing);
        writeDefaultConfig();
        std::filesystem::create_directories(folder / "frames");
        facesim::Simulator simulator(0, script, {640, 480}, 30.0);
        const int frames = limit > 0 ? limit : simulator.frameCount();
        for (int i = 0; i < frames; ++i)
            cv::imwrite((folder / "frames" / cv::format("%04d.png", i)).string(), simulator.frame(i).image);
        return frames;
    }
    std::string simulatedCamera() const { return (folder / "frames" / "%04d.png").string(); }

    // Constructs and links the objects in the start routine's order.
    void create()
    {
        window = std::make_unique<CTevronaMFCDlg>(platform);
        engine = std::make_unique<TrackingEngine>(platform);
        mouse = &engine->follower;
        tracker = &engine->tracker;
        window->useEngine(*engine);
    }

    // Start-up as the program does it, with the window shown on the virtual screen.
    void start()
    {
        create();
        window->OnInitDialog();
        window->finishLandmarkModelLoad();  // what the window's first dispatched events do
        window->show();
    }

    void click(ToolbarButton id) { QTest::mouseClick(window->button(id), Qt::LeftButton); }
    std::optional<ButtonImage> image(ToolbarButton id) const { return window->shownImage(id); }

    std::filesystem::path folder;
    VirtualPlatform platform;
    std::unique_ptr<CTevronaMFCDlg> window;
    std::unique_ptr<TrackingEngine> engine;
    MouseDialog* mouse = nullptr;  // the engine's parts
    FaceTracker* tracker = nullptr;
};
