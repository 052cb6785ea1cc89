// SPDX-License-Identifier: GPL-3.0-or-later
// The user at the keyboard of a headless mutter, for the end-to-end suite: waits until a
// window of this title has the keyboard's focus, as the user would look at the screen (here
// through the accessibility bus, where GTK shows its windows and which of their parts has the
// focus), then presses keys on the desktop's
// keyboard through mutter's own remote desktop interface (org.gnome.Mutter.RemoteDesktop).
// With --pointer X,Y it first puts the pointer there, as a user who left the mouse there:
// far to the top left (the screen's edge stops it), then this far back (mutter does not
// accelerate these moves).
// Prints "pressed" once they are sent and runs on until it is stopped: ending its session
// at once could take the keyboard away before the keys were delivered.
//
// usage: e2e_desktop_keys [--pointer X,Y] TITLE KEY...
//   KEY: key names joined by "+", pressed together: Tab, space, Return, Escape, Alt, or a
//   lower-case letter; e.g. Tab space Alt+s

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QPointF>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>

namespace {
const QString mutterService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString sessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
// In the first word of a state set.
constexpr unsigned activeState = 1u << 1;    // ATSPI_STATE_ACTIVE: the window has the keyboard
constexpr unsigned focusedState = 1u << 12;  // ATSPI_STATE_FOCUSED: the part that keys go to
constexpr unsigned shiftKey = 0xffe1;

// An object on the accessibility bus: the bus name of its application and its path.
struct AccessibleRef {
    QString service;
    QDBusObjectPath path;
};

const QDBusArgument& operator>>(const QDBusArgument& in, AccessibleRef& ref)
{
    in.beginStructure();
    in >> ref.service >> ref.path;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const AccessibleRef& ref)
{
    out.beginStructure();
    out << ref.service << ref.path;
    out.endStructure();
    return out;
}
}  // namespace

Q_DECLARE_METATYPE(AccessibleRef)

namespace {
std::optional<unsigned> keysym(const QString& name)
{
    static const std::map<QString, unsigned> named = {{QStringLiteral("Tab"), 0xff09},
                                                      {QStringLiteral("space"), 0x20},
                                                      {QStringLiteral("Return"), 0xff0d},
                                                      {QStringLiteral("Escape"), 0xff1b},
                                                      {QStringLiteral("Alt"), 0xffe9}};
    if (const auto found = named.find(name); found != named.end())
        return found->second;
    if (name.size() == 1 && name.at(0) >= QLatin1Char('a') && name.at(0) <= QLatin1Char('z'))
        return name.at(0).unicode();
    return std::nullopt;
}

QDBusMessage call(QDBusConnection bus, const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, 5000);
}

QList<AccessibleRef> children(QDBusConnection bus, const AccessibleRef& parent)
{
    const QDBusMessage reply = call(bus, parent.service, parent.path.path(), accessible, QStringLiteral("GetChildren"));
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    return qdbus_cast<QList<AccessibleRef>>(reply.arguments().value(0));
}

// The first word of an object's state set.
unsigned state(QDBusConnection a11y, const AccessibleRef& object)
{
    const QDBusMessage reply = call(a11y, object.service, object.path.path(), accessible, QStringLiteral("GetState"));
    return qdbus_cast<QList<unsigned>>(reply.arguments().value(0)).value(0);
}

// Whether a part of this object has the focus within its window.
bool holdsFocus(QDBusConnection a11y, const AccessibleRef& object)
{
    if ((state(a11y, object) & focusedState) != 0)
        return true;
    const QList<AccessibleRef> parts = children(a11y, object);
    return std::any_of(parts.begin(), parts.end(), [&](const AccessibleRef& part) { return holdsFocus(a11y, part); });
}

// The window of this title, if one is on screen.
std::optional<AccessibleRef> window(QDBusConnection a11y, const QString& title)
{
    const AccessibleRef root{QStringLiteral("org.a11y.atspi.Registry"),
                             QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    for (const AccessibleRef& application : children(a11y, root))
        for (const AccessibleRef& shown : children(a11y, application)) {
            const QDBusMessage name =
                call(a11y, shown.service, shown.path.path(), QStringLiteral("org.freedesktop.DBus.Properties"),
                     QStringLiteral("Get"), {accessible, QStringLiteral("Name")});
            if (name.arguments().value(0).value<QDBusVariant>().variant().toString() == title)
                return shown;
        }
    return std::nullopt;
}

// What the user sees of an object and its parts: their states, in order.
QString look(QDBusConnection a11y, const AccessibleRef& object)
{
    QString seen = QString::number(state(a11y, object));
    for (const AccessibleRef& part : children(a11y, object))
        seen += QLatin1Char(' ') + look(a11y, part);
    return seen;
}

QString lookAtWindow(QDBusConnection a11y, const QString& title)
{
    const auto shown = window(a11y, title);
    return shown ? look(a11y, *shown) : QString();
}

template <class Pred> bool waitFor(Pred pred, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QThread::msleep(50);
    }
    return true;
}

bool send(const QString& session, const QString& method, const QVariantList& arguments)
{
    const QDBusMessage reply =
        call(QDBusConnection::sessionBus(), mutterService, session, sessionInterface, method, arguments);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool press(const QString& session, unsigned key, bool down)
{
    return send(session, QStringLiteral("NotifyKeyboardKeysym"), {key, down});
}

bool movePointer(const QString& session, double dx, double dy)
{
    return send(session, QStringLiteral("NotifyPointerMotionRelative"), {dx, dy});
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    qDBusRegisterMetaType<AccessibleRef>();
    qDBusRegisterMetaType<QList<AccessibleRef>>();
    QStringList arguments = application.arguments().mid(1);
    std::optional<QPointF> pointerAt;
    if (arguments.value(0) == QStringLiteral("--pointer")) {
        const QStringList xy = arguments.value(1).split(QLatin1Char(','));
        pointerAt = QPointF(xy.value(0).toDouble(), xy.value(1).toDouble());
        arguments = arguments.mid(2);
    }
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: e2e_desktop_keys [--pointer X,Y] TITLE KEY...\n");
        return 2;
    }
    QList<QList<unsigned>> groups;
    for (const QString& group : arguments.mid(1)) {
        QList<unsigned> keys;
        for (const QString& name : group.split(QLatin1Char('+'))) {
            const auto key = keysym(name);
            if (!key) {
                std::fprintf(stderr, "unknown key %s\n", qPrintable(name));
                return 2;
            }
            keys.append(*key);
        }
        groups.append(keys);
    }

    const QDBusMessage address =
        call(QDBusConnection::sessionBus(), QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
             QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusConnection a11y =
        QDBusConnection::connectToBus(address.arguments().value(0).toString(), QStringLiteral("a11y"));
    if (!a11y.isConnected()) {
        std::fprintf(stderr, "no accessibility bus: %s\n", qPrintable(address.errorMessage()));
        return 1;
    }
    const QString title = arguments.at(0);
    if (!waitFor(
            [&] {
                const auto shown = window(a11y, title);
                return shown && holdsFocus(a11y, *shown);
            },
            std::chrono::minutes(2))) {
        std::fprintf(stderr, "no window \"%s\" took the focus\n", qPrintable(title));
        return 1;
    }

    // Mutter's keyboard, made now: keys of one made before the window opened did not reach it.
    const QDBusMessage created =
        call(QDBusConnection::sessionBus(), mutterService, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
             mutterService, QStringLiteral("CreateSession"));
    const QString session = created.arguments().value(0).value<QDBusObjectPath>().path();
    if (session.isEmpty()
        || call(QDBusConnection::sessionBus(), mutterService, session, sessionInterface, QStringLiteral("Start")).type()
               != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "mutter's remote desktop session did not start: %s\n", qPrintable(created.errorMessage()));
        return 1;
    }
    if (pointerAt
        && !(movePointer(session, -100'000, -100'000) && movePointer(session, pointerAt->x(), pointerAt->y())))
        return 1;
    // The window learns it has the new keyboard's focus only with the keyboard's first key,
    // which it then drops: a Shift, which does nothing, until the window shows it is active.
    if (!waitFor(
            [&] {
                const auto shown = window(a11y, title);
                if (shown && (state(a11y, *shown) & activeState) != 0)
                    return true;
                return press(session, shiftKey, true) && press(session, shiftKey, false) && false;
            },
            std::chrono::seconds(30))) {
        std::fprintf(stderr, "the window never took the keyboard\n");
        return 1;
    }
    // After each key, as a user would, it looks for what the key changed before the next.
    for (const QList<unsigned>& keys : groups) {
        const QString before = lookAtWindow(a11y, title);
        for (const unsigned key : keys)
            if (!press(session, key, true))
                return 1;
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            if (!press(session, *key, false))
                return 1;
        if (!waitFor([&] { return lookAtWindow(a11y, title) != before; }, std::chrono::seconds(10))) {
            std::fprintf(stderr, "a key changed nothing in the window\n");
            return 1;
        }
    }
    std::printf("pressed\n");
    std::fflush(stdout);
    return application.exec();
}
