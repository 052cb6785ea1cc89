// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PortalPointer.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>

#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString remoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

constexpr unsigned pointerDevice = 2;     // the portal's device types: 1 keyboard, 2 pointer, 4 touchscreen
constexpr unsigned keptUntilRevoked = 2;  // persist_mode: until the user revokes it
constexpr int probeTimeoutMs = 10'000;    // the bus may start the portal first

constexpr const char* deniedText =
    "Tevrona may not move the pointer: the desktop's request was cancelled or denied, so head tracking does not "
    "start. Start Tevrona again and allow it in the desktop's dialog (\"Allow remote interaction\", then "
    "\"Share\").";
constexpr const char* unansweredText =
    "Tevrona may not move the pointer: nobody answered the desktop's dialog that asks for it, so head tracking "
    "does not start. Start Tevrona again and allow it in that dialog.";
constexpr const char* noPointerText =
    "Tevrona may not move the pointer: the desktop allowed it other devices but not the pointer, so head tracking "
    "does not start. Start Tevrona again and allow remote interaction in the desktop's dialog.";

// The detail lands inside parentheses in mid-sentence, so callers pass a short phrase without a
// capital or a full stop.
std::string failedText(const QString& detail)
{
    return "Tevrona cannot move the pointer through the desktop's remote desktop portal (" + detail.toStdString()
           + "), so head tracking does not start. Check that xdg-desktop-portal and your desktop's portal "
             "(xdg-desktop-portal-gnome or xdg-desktop-portal-kde) are installed, or log in to an X11 session.";
}

QDBusMessage portalCall(const QString& interface, const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, interface, method);
    call.setArguments(arguments);
    return call;
}

// A portal property, read with a deadline.
QVariant portalProperty(QDBusConnection& bus, const QString& name)
{
    // Blocks the caller for up to ten seconds. An error or a timeout gives an invalid QVariant,
    // which toUInt() turns into 0: start() then treats a version it could not read as older than
    // 2.
    const QDBusReply<QDBusVariant> reply = bus.call(
        portalCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {remoteDesktop, name}),
        QDBus::Block, probeTimeoutMs);
    return reply.isValid() ? reply.value().variant() : QVariant();
}

// Request objects live at a path made of our unique name and the token we chose, so the
// answer can be listened for before the request is made.
QString requestPath(const QDBusConnection& bus, const QString& token)
{
    // The unique name ":1.42" loses its colon and becomes "1_42", so the first request's path ends
    // in "request/1_42/tevrona1".
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}
}  // namespace

// Only reads a property: no session is created and the user is asked nothing. An empty result
// means that the portal can be tried, not that permission has been given.
std::optional<std::string> PortalPointer::unavailableProblem()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return "there is no session bus to reach the desktop's portal on";
    const QVariant types = portalProperty(bus, QStringLiteral("AvailableDeviceTypes"));
    if (!types.isValid())
        return "the desktop offers no remote desktop portal (install xdg-desktop-portal and your desktop's portal, "
               "xdg-desktop-portal-gnome or xdg-desktop-portal-kde)";
    // The property is a bit mask: 3 (keyboard and pointer) passes, 5 (keyboard and touchscreen)
    // does not.
    if ((types.toUInt() & pointerDevice) == 0)
        return "the desktop's remote desktop portal offers no pointer";
    return std::nullopt;
}

// sentTo begins at the same point as the base class's last position, because the first motion is
// sent as the distance from it. The portal is not contacted until start().
PortalPointer::PortalPointer(ScreenPoint start, std::filesystem::path restoreTokenFile)
    : LastSetPointer(start), bus(QDBusConnection::sessionBus()), restoreTokenFile(std::move(restoreTokenFile)),
      sentTo(start)
{}

// The close request is sent without waiting for a reply, and only while the session counts as
// open.
PortalPointer::~PortalPointer()
{
    if (sessionOpen)
        bus.call(QDBusMessage::createMethodCall(portalService, session, sessionInterface, QStringLiteral("Close")),
                 QDBus::NoBlock);
}

// Runs CreateSession, SelectDevices and Start in that order under one common deadline, so time
// spent on one is lost to the next. Returns nothing on success, else the text for the user. It
// blocks in request(), which runs a local event loop, so other events of this thread can be
// handled meanwhile.
std::optional<std::string> PortalPointer::start(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    if (!bus.isConnected())
        return failedText(QStringLiteral("no session bus"));
    // Signals carry the sender's unique name, not the well-known one, so the owner is looked up
    // before the first request: takeResponse() and takeClosed() compare against it.
    const QDBusReply<QString> owner = bus.interface()->serviceOwner(portalService);
    if (!owner.isValid())
        return failedText(QStringLiteral("no portal answers"));
    portalOwner = owner.value();
    const unsigned version = portalProperty(bus, QStringLiteral("version")).toUInt();

    const auto created = request(QStringLiteral("CreateSession"), {},
                                 {{QStringLiteral("session_handle_token"), QStringLiteral("tevrona")}}, deadline);
    // No value means that the deadline passed, a non-zero code that the portal answered with a
    // failure. The two get different texts, here and after SelectDevices.
    if (!created || created->code != 0)
        return created ? failedText(QStringLiteral("no session")) : unansweredText;
    session = created->results.value(QStringLiteral("session_handle")).toString();
    const QDBusObjectPath sessionPath(session);
    bus.connect(portalService, session, sessionInterface, QStringLiteral("Closed"), this,
                SLOT(takeClosed(QDBusMessage)));

    QVariantMap devices{{QStringLiteral("types"), pointerDevice}};
    // Portals before version 2 know neither; some refuse a request that names them.
    if (version >= 2) {
        devices.insert(QStringLiteral("persist_mode"), keptUntilRevoked);
        // A token kept from an earlier run lets the portal restore that permission without asking
        // again.
        if (const auto token = storedRestoreToken())
            devices.insert(QStringLiteral("restore_token"), *token);
    }
    const auto selected =
        request(QStringLiteral("SelectDevices"), {QVariant::fromValue(sessionPath)}, devices, deadline);
    if (!selected || selected->code != 0)
        return selected ? failedText(QStringLiteral("the pointer was not offered")) : unansweredText;

    const auto started = request(QStringLiteral("Start"), {QVariant::fromValue(sessionPath), QString()}, {}, deadline);
    if (!started)
        return unansweredText;
    // Code 1 is the user's own cancel, so it gets the text about allowing the request. Other
    // non-zero codes are reported as a failure of the portal.
    if (started->code == 1)
        return deniedText;
    if (started->code != 0)
        return failedText(QStringLiteral("the desktop refused the request"));
    // A successful Start does not prove that the pointer was granted: the answer lists the allowed
    // devices as the same kind of bit mask.
    if ((started->results.value(QStringLiteral("devices")).toUInt() & pointerDevice) == 0)
        return noPointerText;
    // A restore token serves once, so the one from each successful start replaces the stored one.
    const QString token = started->results.value(QStringLiteral("restore_token")).toString();
    if (version >= 2 && !token.isEmpty())
        keepRestoreToken(token);
    // Set last: until now notify() drops events and endSession() does not call onClosed, so a
    // failed start is reported through the return value alone.
    sessionOpen = true;
    return std::nullopt;
}

// Makes one portal call and waits for its Response signal. An empty result means that no answer
// came before the deadline. The options are a copy, which gains the handle token and goes in as
// the last argument.
std::optional<PortalPointer::Answer> PortalPointer::request(const QString& method, QVariantList arguments,
                                                            QVariantMap options,
                                                            std::chrono::steady_clock::time_point deadline)
{
    // A new number each time (tevrona1, tevrona2) gives each request its own path, so a late
    // answer to an earlier one is not taken for this one's.
    const QString token = QStringLiteral("tevrona%1").arg(++requestCount);
    pendingRequest = requestPath(bus, token);
    answer.reset();
    // Listening before asking: the answer may come before the call returns.
    bus.connect(portalService, pendingRequest, requestInterface, QStringLiteral("Response"), this,
                SLOT(takeResponse(QDBusMessage)));
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);

    // Turns negative once the deadline has passed. The call below therefore gets at least 1 ms,
    // since Qt reads a timeout of -1 as its default one, which could outlast the deadline.
    const auto remaining = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    };
    QEventLoop wait;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &wait, &QEventLoop::quit);
    const QDBusMessage reply = bus.call(portalCall(remoteDesktop, method, arguments), QDBus::Block,
                                        static_cast<int>(std::max<std::int64_t>(remaining().count(), 1)));
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        // Portals older than 0.9 chose the request's path themselves.
        const QString handle = reply.arguments().constFirst().value<QDBusObjectPath>().path();
        // Moves the subscription to the path the portal returned, unless the answer is already
        // here.
        if (handle != pendingRequest && !answer) {
            bus.disconnect(portalService, pendingRequest, requestInterface, QStringLiteral("Response"), this,
                           SLOT(takeResponse(QDBusMessage)));
            pendingRequest = handle;
            bus.connect(portalService, pendingRequest, requestInterface, QStringLiteral("Response"), this,
                        SLOT(takeResponse(QDBusMessage)));
        }
        // With no time left the wait is skipped and answer stays empty, just as when the timer
        // ends the loop.
        if (!answer && remaining().count() > 0) {
            timeout.start(remaining());
            waiting = &wait;
            wait.exec();
            // The loop is a local object, so takeResponse() must not find a pointer to it after
            // this function returns.
            waiting = nullptr;
        }
    } else {
        answer = Answer{};  // refused outright: a failure, not a wait
    }
    // Unsubscribing and clearing the path make a Response that arrives after the deadline match
    // nothing.
    bus.disconnect(portalService, pendingRequest, requestInterface, QStringLiteral("Response"), this,
                   SLOT(takeResponse(QDBusMessage)));
    pendingRequest.clear();
    return answer;
}

void PortalPointer::takeResponse(const QDBusMessage& message)
{
    // Anyone on the bus can send a signal with this path and name: only the portal's count.
    if (message.service() != portalOwner || message.path() != pendingRequest || answer)
        return;
    const QVariantList arguments = message.arguments();
    // A Response carries a code and a map of results. A signal of another shape is ignored and the
    // wait goes on.
    if (arguments.size() != 2)
        return;
    Answer received;
    received.code = arguments.at(0).toUInt();
    // The nested map arrives still in D-Bus form inside the variant, so it needs qdbus_cast to
    // unpack it.
    received.results = qdbus_cast<QVariantMap>(arguments.at(1));
    answer = received;
    if (waiting)
        waiting->quit();
}

void PortalPointer::takeClosed(const QDBusMessage& message)
{
    if (message.service() == portalOwner && message.path() == session)
        endSession();
}

// A refused move or click means the pointer no longer follows the head: the user must hear of
// it, as of a permission taken back, rather than watch a pointer that silently stays put.
void PortalPointer::takeRefusal(const QDBusError& error)
{
    std::fprintf(stderr, "tevrona: the portal refused a pointer event: %s: %s\n", qPrintable(error.name()),
                 qPrintable(error.message()));
    endSession();
}

// The exchange lets onClosed run once per session, although several refusals and a Closed signal
// may follow each other: if three motions in flight are refused, the first call turns the flag
// from true to false and the other two find it false.
void PortalPointer::endSession()
{
    if (sessionOpen.exchange(false) && onClosed)
        onClosed();
}

// The portal is told distances, not places: from (100, 100) to (130, 90) it gets (30, -10). The
// move that inject() puts before each button usually has no distance and sends nothing. The base
// class calls this with its lock held, which also guards sentTo.
void PortalPointer::sendMove(ScreenPoint to)
{
    const double dx = to.x - sentTo.x;
    const double dy = to.y - sentTo.y;
    sentTo = to;
    if (dx != 0 || dy != 0)
        notify(QStringLiteral("NotifyPointerMotion"), {dx, dy});
}

void PortalPointer::sendButton(MouseButtonEvent change)
{
    // D-Bus arguments are typed by the C++ type in the variant: the button code must stay a signed
    // int and the state unsigned, or the call would not match the portal's signature.
    notify(QStringLiteral("NotifyPointerButton"),
           {isLeft(change) ? BTN_LEFT : BTN_RIGHT, static_cast<unsigned>(isPress(change) ? 1 : 0)});
}

// Sent without waiting for the reply: the frame step never waits on the bus. A refusal comes
// back later, on the user-interface thread.
void PortalPointer::notify(const QString& method, const QVariantList& arguments)
{
    // Events before a successful start() or after the session's end are dropped without a message.
    if (!sessionOpen)
        return;
    // Each Notify method takes the session and an options map first, then its own values.
    QVariantList all{QVariant::fromValue(QDBusObjectPath(session)), QVariantMap()};
    all.append(arguments);
    bus.callWithCallback(portalCall(remoteDesktop, method, all), this, SLOT(takeSent()), SLOT(takeRefusal(QDBusError)));
}

// Reads the first line only. A missing, unreadable or empty file gives no token, and start() then
// makes its request without one.
std::optional<QString> PortalPointer::storedRestoreToken() const
{
    std::ifstream in(restoreTokenFile);
    std::string token;
    if (!std::getline(in, token) || token.empty())
        return std::nullopt;
    return QString::fromStdString(token);
}

// Whoever holds the token may drive the pointer without asking: readable by the user alone.
void PortalPointer::keepRestoreToken(const QString& token) const
{
    // Keeping the token is best effort: errors are not reported and start() still succeeds. A
    // folder that could not be created shows up as the failed open below.
    std::error_code error;
    std::filesystem::create_directories(restoreTokenFile.parent_path(), error);
    // The token is written to a second file and then renamed over the old one, so a write that
    // breaks off leaves the previous token whole.
    const std::filesystem::path partial = restoreTokenFile.string() + ".new";
    const int file = open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    const std::string line = token.toStdString() + "\n";
    // The mode given to open() counts only for a newly created file. A leftover ".new" keeps its
    // old mode, so fchmod() narrows it first, and the && keeps the token from being written if
    // that fails.
    const bool written =
        fchmod(file, 0600) == 0 && write(file, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    close(file);
    if (!written || std::rename(partial.c_str(), restoreTokenFile.c_str()) != 0)
        std::filesystem::remove(partial, error);
}
