#pragma once
// The options window's "Advanced" page: mirroring, equalisation, autostart,
// multithreading, sound, language, pause, smoothing, acceleration, face-detection and
// feature-point sliders, the on-screen keyboard path, Reset to default settings, About.

#include "AppMessages.h"
#include "OptionSlider.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class AboutDialog;
class Platform;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CAdvancedTab : public QWidget {
public:
    CAdvancedTab(const MessageSink& mainWindow, Platform& platform, QWidget* parent = nullptr);
    ~CAdvancedTab() override;

    OptionSlider& slider(int id);  // 1083, 1057, 1056, 1060, 1080, 1077, 1095

    // Stored values the main window reads when a control's id arrives (sliders hold theirs).
    std::u16string keyboardPath;
    bool flip = false;
    bool equalise = false;
    bool sound = false;
    bool autostart = false;
    int language = 0;
    bool multithreading = false;

    QCheckBox* flipBox;            // 1052
    QCheckBox* equaliseBox;        // 1054
    QCheckBox* autostartBox;       // 1017
    QCheckBox* multithreadingBox;  // 1093
    QCheckBox* soundBox;           // 1085
    QLabel* languageLabel;         // 1087
    QComboBox* languageList;       // 1086
    QLabel* faceHeading;           // 1090
    QLabel* keyboardLabel;         // 1091
    QPushButton* browseButton;     // 1096
    QLineEdit* keyboardEdit;       // 1073
    QPushButton* resetButton;      // 1068
    QPushButton* aboutButton;      // 1002
    std::unique_ptr<AboutDialog> aboutDialog;  // created at the first press of About

    std::vector<std::unique_ptr<OptionSlider>> sliders;  // in page order

    // Shows the stored keyboard path in the edit box (which then reports it as a change).
    void showKeyboardPath();

private:
    void onCheckBoxClicked(int id, bool& stored, QCheckBox* box);
    void OnAutostartClicked();
    void OnBrowse();
    void OnAbout();
    void send(int id);

    const MessageSink& mainWindow;
    Platform& platform;
};
