// SPDX-License-Identifier: GPL-3.0-or-later
// The RemoteDesktop portal conversation, against a portal of the test's own on a private
// session bus: what is asked of each portal version, where the permission is kept, what moves
// and clicks become, and whose answers count.
#include "platform/PortalPointer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QThread>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString remoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");

// A RemoteDesktop portal: answers every request at once, as a user who has decided would.
class FakePortal : public QDBusVirtualObject {
public:
    // Sent as the `version` property. A test that needs another version sets it before start(),
    // since the options passed to SelectDevices depend on it.
    unsigned version = 1;
    unsigned startCode = 0;     // the user's answer: 0 allowed, 1 cancelled
    bool answersStart = true;   // false: the dialog is never answered
    QString restoreTokenGiven;  // what Start gives back, if anything
    QString notifyError;        // the error each move and click is answered with, if any
    // Sends a Response with code 0 on each request's path, from another connection, just
    // before the portal's own.
    std::optional<QDBusConnection> impostor;

    // Nothing is described to introspection. Calls still arrive at handleMessage, which goes by
    // the member name alone.
    QString introspect(const QString&) const override { return {}; }

    // Tells three kinds of message apart. A property Get is answered with a variant. A call
    // without a handle_token gets an empty reply or an error. A request is answered twice: by a
    // reply naming its path, then by a Response signal on that path. Returning true tells Qt that
    // the message is dealt with, so it sends no error of its own.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        {
            // The portal's thread writes the list while the test's thread reads it through
            // calls(). The lock ends with this block, before any reply goes out, so whoever holds
            // a reply finds its call already recorded.
            std::lock_guard guard(recording);
            received.push_back(message);
        }
        // respond() takes a non-const reference, hence the copy; it is a handle to the same
        // connection.
        QDBusConnection bus = connection;
        if (message.member() == QStringLiteral("Get")) {
            const QString name = message.arguments().value(1).toString();
            // Any property other than `version` reads as 7. The value is wrapped in a QDBusVariant
            // because Properties.Get is declared to return a variant.
            const QVariant value = name == QStringLiteral("version") ? QVariant(version) : QVariant(7u);
            bus.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        // In a motion or button call the last argument is a number, not a map. The cast then gives
        // an empty map, so no token is found and the call is taken for a notification.
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(
            message.member() == QStringLiteral("Start") ? 2 : message.arguments().size() - 1));
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        if (token.isEmpty()) {  // a notification or Close
            // Only the Notify calls can be refused; Close succeeds even while notifyError is set.
            const bool refused = message.member().startsWith(QStringLiteral("Notify")) && !notifyError.isEmpty();
            bus.send(refused ? message.createErrorReply(notifyError, QStringLiteral("Invalid session"))
                             : message.createReply());
            return true;
        }
        // A caller with the unique name ":1.42" becomes "1_42", so token "t" gives a path ending
        // in "/request/1_42/t". The caller can work out the same path beforehand and subscribe to
        // it, which matters here because the Response follows at once.
        QString caller = message.service().mid(1);
        caller.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString request = portalPath + QStringLiteral("/request/") + caller + QLatin1Char('/') + token;
        bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));

        QVariantMap results;
        unsigned code = 0;
        if (message.member() == QStringLiteral("CreateSession")) {
            // Kept in a member because closeSession() later has to signal from this same path.
            session = portalPath + QStringLiteral("/session/") + caller + QStringLiteral("/tevrona");
            results.insert(QStringLiteral("session_handle"), session);
        } else if (message.member() == QStringLiteral("Start")) {
            code = startCode;
            // Devices and restore token come only with code 0; a cancelled Start has empty
            // results.
            if (code == 0)
                results.insert(QStringLiteral("devices"), 2u);
            if (code == 0 && !restoreTokenGiven.isEmpty())
                results.insert(QStringLiteral("restore_token"), restoreTokenGiven);
        }
        // The reply with the request's path has already gone out. Only the Response is withheld,
        // so the caller is left waiting for the signal, as with a dialog nobody touches.
        if (message.member() == QStringLiteral("Start") && !answersStart)
            return true;
        if (impostor) {
            // Every answered request gets this forged consent, whatever startCode says.
            respond(*impostor, request, 0, {{QStringLiteral("devices"), 2u}});
            impostor->interface()->isServiceRegistered(portalService);  // a round trip: its signal went first
        }
        respond(bus, request, code, results);
        return true;
    }

    // Needs a session handle from an earlier CreateSession, so call it only after a pointer's
    // start(). The connection passed in decides who the signal comes from.
    void closeSession(QDBusConnection bus) const
    {
        bus.send(QDBusMessage::createSignal(session, QStringLiteral("org.freedesktop.portal.Session"),
                                            QStringLiteral("Closed")));
    }

    // The calls received of this method.
    std::vector<QDBusMessage> calls(const QString& member) const
    {
        // The matches are copied under the lock, so the caller can go through them while the
        // portal records more.
        std::lock_guard guard(recording);
        std::vector<QDBusMessage> found;
        for (const QDBusMessage& message : received)
            if (message.member() == member)
                found.push_back(message);
        return found;
    }

private:
    // The bus passed in is what sets the portal's Response apart from the impostor's: path,
    // interface and member are the same, and only the sender differs.
    static void respond(QDBusConnection& bus, const QString& request, unsigned code, const QVariantMap& results)
    {
        QDBusMessage response = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                           QStringLiteral("Response"));
        response << code << results;
        bus.send(response);
    }

    // Guards `received`; mutable because the const calls() has to lock it too.
    mutable std::mutex recording;
    std::vector<QDBusMessage> received;
    QString session;
};

// Puts the fake on the bus under the portal's name, on a connection and a thread apart from the
// test's. The members are initialised in the order they are declared, so the connection, the
// thread and the fake all exist before the constructor's body ties them together.
class PortalPointerTest : public ::testing::Test {
protected:
    PortalPointerTest()
    {
        portalBus.registerService(portalService);
        // SubPath also hands the fake the calls made to paths below the portal's, such as a
        // session's.
        portalBus.registerVirtualObject(portalPath, &portal, QDBusConnection::SubPath);
        // Answers from its own thread: our side waits for some answers without running events.
        portal.moveToThread(&portalThread);
        portalThread.start();
    }
    ~PortalPointerTest() override
    {
        // Object, name and connections go first, so no new calls come in while the thread stops.
        // wait() has to return before the members are destroyed: a handler might still be using
        // the fake, and a QThread must not be destroyed while it runs.
        portalBus.unregisterObject(portalPath);
        portalBus.unregisterService(portalService);
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        // Does nothing in the tests that never made this connection.
        QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
        portalThread.quit();
        portalThread.wait();
        fs::remove_all(folder);
    }

    // Runs the events until the portal has received this many calls of the method.
    bool waitForCalls(const QString& member, size_t count)
    {
        // The count is a minimum. Events have to run here because the pointer may need an answer
        // delivered before it sends its next call; the 5 s limit turns a missing call into a
        // failure instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (portal.calls(member).size() < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // Returns once the portal has handled everything we sent it before.
    static void roundTripToPortal()
    {
        // The blocking Get works as a barrier: the bus keeps messages between two connections in
        // order, and the fake handles them one at a time. Once the reply is in, calls sent earlier
        // on this connection have been recorded.
        QDBusMessage get = QDBusMessage::createMethodCall(
            portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << remoteDesktop << QStringLiteral("version");
        QDBusConnection::sessionBus().call(get);
    }

    // Reads the first SelectDevices call only; its options follow the session. at() throws if
    // there was no such call, which fails the test.
    QVariantMap selectOptions() const
    {
        return qdbus_cast<QVariantMap>(portal.calls("SelectDevices").at(0).arguments().at(1));
    }

    // The process id keeps test runs at the same time apart. Neither this folder nor `config` is
    // created here, so the pointer has to make them before it can keep a token.
    const fs::path folder = fs::temp_directory_path() / ("tevrona-portal-test-" + std::to_string(getpid()));
    const fs::path tokenFile = folder / "config" / "remote-desktop-token";
    QDBusConnection portalBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
    QThread portalThread;
    FakePortal portal;
};

TEST_F(PortalPointerTest, Version1IsAskedForThePointerOnlyAndMovesAreStepsFromTheLastOne)
{
    // The fake hands out a token even as version 1, so the checks below show that it is neither
    // requested nor stored.
    portal.restoreTokenGiven = QStringLiteral("ignored");
    PortalPointer pointer({640, 400}, tokenFile);
    ASSERT_EQ(pointer.start(5s), std::nullopt);

    const QVariantMap options = selectOptions();
    EXPECT_EQ(options.value(QStringLiteral("types")).toUInt(), 2u);
    EXPECT_FALSE(options.contains(QStringLiteral("persist_mode")));
    EXPECT_FALSE(options.contains(QStringLiteral("restore_token")));
    EXPECT_FALSE(fs::exists(tokenFile));

    // From the start at (640, 400) this is a step of (10, -10), and the move to (655, 395) adds
    // (5, 5). The release has no move of its own, so two motions are expected for three calls.
    pointer.moveTo(650, 390);
    pointer.inject({ScreenPoint{655, 395}, MouseButtonEvent::LeftPress});
    pointer.inject({std::nullopt, MouseButtonEvent::LeftRelease});
    ASSERT_TRUE(waitForCalls("NotifyPointerMotion", 2));
    ASSERT_TRUE(waitForCalls("NotifyPointerButton", 2));
    const auto moves = portal.calls("NotifyPointerMotion");
    // mid(2) skips the session and the options, leaving the two steps.
    EXPECT_EQ(moves[0].arguments().mid(2), (QVariantList{10.0, -10.0}));
    EXPECT_EQ(moves[1].arguments().mid(2), (QVariantList{5.0, 5.0}));
    const auto buttons = portal.calls("NotifyPointerButton");
    EXPECT_EQ(buttons[0].arguments().mid(2), (QVariantList{272, 1u}));  // BTN_LEFT, pressed
    EXPECT_EQ(buttons[1].arguments().mid(2), (QVariantList{272, 0u}));
    EXPECT_EQ(pointer.position(), (ScreenPoint{655, 395}));
}

TEST_F(PortalPointerTest, Version2KeepsThePermissionForTheUserAloneAndOffersItNextTime)
{
    portal.version = 2;
    portal.restoreTokenGiven = QStringLiteral("first-consent");
    {
        // The first pointer is gone before the second starts, so the token can reach the second
        // only through the file.
        PortalPointer pointer({0, 0}, tokenFile);
        ASSERT_EQ(pointer.start(5s), std::nullopt);
    }
    // These options are from the first start, when there was no token to offer yet.
    EXPECT_EQ(selectOptions().value(QStringLiteral("persist_mode")).toUInt(), 2u);
    EXPECT_FALSE(selectOptions().contains(QStringLiteral("restore_token")));
    std::ifstream in(tokenFile);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "first-consent");
    struct stat status {};
    ASSERT_EQ(stat(tokenFile.c_str(), &status), 0);
    // The mask drops the file type bits; 0600 is read and write for the owner and nothing for
    // anyone else.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    PortalPointer again({0, 0}, tokenFile);
    ASSERT_EQ(again.start(5s), std::nullopt);
    const QVariantMap second = qdbus_cast<QVariantMap>(portal.calls("SelectDevices").at(1).arguments().at(1));
    EXPECT_EQ(second.value(QStringLiteral("restore_token")).toString(), QStringLiteral("first-consent"));
}

TEST_F(PortalPointerTest, CancelledTheUserIsToldAndNothingIsSent)
{
    portal.startCode = 1;
    PortalPointer pointer({0, 0}, tokenFile);
    const auto problem = pointer.start(5s);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("cancelled or denied"), std::string::npos) << *problem;
    pointer.moveTo(10, 10);
    pointer.inject({std::nullopt, MouseButtonEvent::LeftPress});
    // Without this the two checks could pass merely because the calls were still on their way.
    roundTripToPortal();
    EXPECT_TRUE(portal.calls("NotifyPointerMotion").empty());
    EXPECT_TRUE(portal.calls("NotifyPointerButton").empty());
}

TEST_F(PortalPointerTest, AnAnswerFromAnyoneButThePortalDoesNotCount)
{
    // The portal refuses while the impostor, answering first, consents. A start that succeeds
    // would mean the wrong answer was taken.
    portal.startCode = 1;
    portal.impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
    PortalPointer pointer({0, 0}, tokenFile);
    const auto problem = pointer.start(5s);
    ASSERT_TRUE(problem) << "an impostor's consent was taken";
    // The wording shows that the portal's refusal ended the start, not some other failure such as
    // a timeout.
    EXPECT_NE(problem->find("cancelled or denied"), std::string::npos) << *problem;
}

TEST_F(PortalPointerTest, NoAnswerInTimeIsAProblemNotAWaitForever)
{
    portal.answersStart = false;
    PortalPointer pointer({0, 0}, tokenFile);
    const auto started = std::chrono::steady_clock::now();
    const auto problem = pointer.start(1s);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("nobody answered"), std::string::npos) << *problem;
    // Well above the 1 s asked for, to leave room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST_F(PortalPointerTest, ThePortalClosingTheSessionIsReportedAndEndsTheMoves)
{
    PortalPointer pointer({0, 0}, tokenFile);
    ASSERT_EQ(pointer.start(5s), std::nullopt);
    bool closed = false;
    pointer.onClosed = [&] { closed = true; };
    // Sent on the connection that owns the portal's name. The signal is delivered only while
    // events run, hence the loop below.
    portal.closeSession(portalBus);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!closed && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(closed);
    pointer.moveTo(5, 5);
    pointer.moveTo(6, 6);
    roundTripToPortal();
    EXPECT_TRUE(portal.calls("NotifyPointerMotion").empty());
}

// How a portal stops taking moves without closing the session first: it answers with an error
// (a portal started again does not know the session; one that refuses the pointer), or there is
// no portal on the bus any more.
enum class Refusal { ErrorReply, PortalGone };

// Runs the same test once for each Refusal, on the fixture above.
class PortalRefusalTest : public PortalPointerTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PortalRefusalTest, ARefusedMoveIsReportedAndEndsTheMoves)
{
    PortalPointer pointer({0, 0}, tokenFile);
    ASSERT_EQ(pointer.start(5s), std::nullopt);
    bool closed = false;
    pointer.onClosed = [&] { closed = true; };
    const bool gone = GetParam() == Refusal::PortalGone;
    // Only the name is given up; the fake and its thread stay, so the name can be taken back
    // further down.
    if (gone)
        portalBus.unregisterService(portalService);
    else
        portal.notifyError = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");

    // The refusal comes back as an answer to this call, so it is noticed only once events run.
    pointer.moveTo(5, 5);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!closed && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(closed) << "the refused move went unnoticed";

    // Back on the bus, the portal gets none either.
    if (gone)
        portalBus.registerService(portalService);
    // With ErrorReply the refused move is itself on record, since the fake notes a call before
    // answering it. The later count is therefore compared with this one, not with zero.
    const size_t sent = portal.calls("NotifyPointerMotion").size();
    pointer.moveTo(6, 6);
    pointer.inject({std::nullopt, MouseButtonEvent::LeftPress});
    roundTripToPortal();
    EXPECT_EQ(portal.calls("NotifyPointerMotion").size(), sent);
    EXPECT_TRUE(portal.calls("NotifyPointerButton").empty());
}

INSTANTIATE_TEST_SUITE_P(Refusals, PortalRefusalTest, ::testing::Values(Refusal::ErrorReply, Refusal::PortalGone),
                         [](const auto& testCase) {
                             return std::string(testCase.param == Refusal::ErrorReply ? "ErrorReply" : "PortalGone");
                         });
}  // namespace

// A session bus of the tests' own, before anything reaches for one. It starts no services: a
// name nobody owns stays unowned, rather than the machine's own portal being started for it.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const fs::path config = fs::temp_directory_path() / ("tevrona-portal-bus-" + std::to_string(getpid()) + ".conf");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // daemon reads it.
    std::ofstream(config) << "<busconfig><type>session</type><listen>unix:tmpdir=" << fs::temp_directory_path().string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                             "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--config-file=") + QString::fromStdString(config.string()), QStringLiteral("--nofork"),
               QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
    // The printed address doubles as the sign that the daemon is listening and has read its
    // configuration, so the file can go.
    const bool started = bus.waitForReadyRead(10'000);
    fs::remove(config);
    if (!started) {
        std::fprintf(stderr, "dbus-daemon did not start: tools/setup-debian.sh installs it\n");
        return 1;
    }
    // Has to be set before the first use of sessionBus(), which connects once and keeps that
    // connection for the process. trimmed() drops the newline after the address.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.readLine().trimmed());
    QCoreApplication application(argc, argv);
    const int result = RUN_ALL_TESTS();
    bus.terminate();
    bus.waitForFinished();
    return result;
}
