// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pointer of GNOME, KDE Plasma and other desktops that offer the XDG RemoteDesktop portal
// (org.freedesktop.portal.RemoteDesktop over the session bus). The desktop asks the user once
// in its own dialog; portals of version 2 or later can keep that permission (a restore token
// we keep beside the settings), older ones ask at every start.

#include "platform/PointerOutput.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QEventLoop;

class PortalPointer : public QObject, public LastSetPointer {
    Q_OBJECT

public:
    // start: where the pointer is taken to be until the first move. restoreTokenFile: where
    // the permission the user gave is kept between runs.
    PortalPointer(ScreenPoint start, std::filesystem::path restoreTokenFile);
    ~PortalPointer() override;

    // Asks the desktop for its pointer: the user's consent in the desktop's dialog. Runs the
    // user-interface events while it waits, up to the limit. Nothing when granted, else the
    // sentence that tells the user why there is no pointer.
    std::optional<std::string> start(std::chrono::milliseconds limit);

    // Runs on the user-interface thread, once, when the desktop takes the permission back or
    // the portal stops taking our moves and clicks (an error, or no portal on the bus).
    std::function<void()> onClosed;

    // Why the session's desktop has no RemoteDesktop portal with a pointer; nothing when it has.
    static std::optional<std::string> unavailableProblem();

protected:
    void sendMove(ScreenPoint to) override;
    void sendButton(MouseButtonEvent change) override;
    void sendFrame() override {}  // each notification stands alone

private slots:
    void takeResponse(const QDBusMessage& message);
    void takeClosed(const QDBusMessage& message);
    void takeSent() {}  // what counts is only a refusal
    void takeRefusal(const QDBusError& error);

private:
    struct Answer {
        unsigned code = 2;  // 0 granted, 1 cancelled by the user, 2 failed
        QVariantMap results;
    };
    std::optional<Answer> request(const QString& method, QVariantList arguments, QVariantMap options,
                                  std::chrono::steady_clock::time_point deadline);
    void notify(const QString& method, const QVariantList& arguments);
    void endSession();
    void keepRestoreToken(const QString& token) const;
    std::optional<QString> storedRestoreToken() const;

    QDBusConnection bus;
    std::filesystem::path restoreTokenFile;
    QString portalOwner;  // the unique name that answers for the portal; only its replies count
    QString pendingRequest;
    std::optional<Answer> answer;
    QEventLoop* waiting = nullptr;  // the start-up wait for an answer
    QString session;                // set once, before the first move
    std::atomic<bool> sessionOpen = false;
    ScreenPoint sentTo;  // where our relative moves have taken the pointer
    int requestCount = 0;
};
