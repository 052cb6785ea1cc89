// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An options window wired to a live option bridge over real owners on a virtual desktop,
// with a program folder holding the shipped languages.xml and default.xml.

#include "app/options/CAdvancedTab.h"
#include "app/options/CMainTab.h"
#include "app/options/OptionBridge.h"
#include "app/options/OptionsDlg.h"
#include "tests/support/SettingsFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

struct OptionsFixture : testing::Test {
    TempFolder programFolder;
    TempFolder configHome;
    Owners o;
    // The main window's side: records each change, in order, and hands it to the bridge.
    struct MainWindow : OptionChanges {
        OptionsFixture& fixture;
        explicit MainWindow(OptionsFixture& fixture) : fixture(fixture) {}
        void optionChanged(std::uintptr_t controlId) override
        {
            fixture.sent.push_back(controlId);
            fixture.bridge->onOptionChanged(controlId);
        }
    } mainWindow{*this};
    std::vector<std::uintptr_t> sent;  // the control ids the options window reported, in order
    std::unique_ptr<OptionsDlg> dialog;
    std::unique_ptr<OptionBridge> bridge;

    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", configHome.path.c_str(), 1);
        for (const char* name : {"languages.xml", "default.xml"})
            std::filesystem::copy_file(std::string(TEVRONA_RESOURCES_DIR "/") + name, programFolder.path + name);
        o.platform.folder = programFolder.path;
        create();
    }

    // What the main window does at the first press of Options.
    void create()
    {
        dialog = std::make_unique<OptionsDlg>(mainWindow, o.mouse, o.platform, nullptr);
        bridge = std::make_unique<OptionBridge>(o.tracker, o.mouse, o.window, *dialog, o.platform);
    }

    // A press of Options that shows the window.
    void open()
    {
        bridge->refreshOptionPages();
        dialog->show();
    }

    CMainTab& main() { return *dialog->mainTab; }
    CAdvancedTab& advanced() { return *dialog->advancedTab; }
    OptionSlider& slider(int id)
    {
        for (const auto& s : main().sliders)
            if (s->setting.controlId == id)
                return *s;
        return advanced().slider(id);
    }
};
