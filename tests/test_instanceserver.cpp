/*
 * Tests a per-user single-instance channel: a server that accepts short texts on a named local
 * socket and hands each one to the main thread as messageReceived, plus a guard that decides
 * whether this copy starts or only shows a notice. Most tests build a server with Start::Later and
 * attach a recorder before start() so that no notification is missed. They then wait until a
 * connection succeeds and drive clients through sendMessage, connectTo or raw sockets. Raw AF_UNIX
 * sockets reproduce holders the server code never makes: the machine-wide name and, only when run
 * as root, a process of another user. Timers bound how long probing, refusing and stopping may
 * take.
 */
#include "InstanceGuard.h"
#include "InstanceMessage.h"
#include "InstanceServer.h"
#include "InstanceSocket.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <vector>

#include <csignal>
#include <cstddef>
#include <cstring>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One notification as seen from inside the slot: the emitted text, the raw bytes the server held
// at that moment, and two checks made while the slot ran.
struct Received
{
    QString text;
    QByteArray bytes;
    // True when the slot ran on the application's thread; receives() requires this of every
    // notification.
    bool onMainThread = false;
    bool sameAsLastMessage = false; // the signal's text is what lastMessage() gives meanwhile
};

// Every test serves a name of its own, so that no test reaches a running program or another test.
QString uniqueName()
{
    // The counter is shared by all tests and never reset, so pid 4242's third call gives
    // "mkb10-test-4242-3".
    static int serial = 0;
    return QStringLiteral("mkb10-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++serial);
}

// Connects and hangs up at once: the server sees a client that wrote nothing.
bool waitUntilServing(const QString& name)
{
    // True on the first connectTo that yields a valid descriptor; that descriptor is dropped at
    // once. qWaitFor processes events while it polls.
    return QTest::qWaitFor([&] { return bool(InstanceSocket::connectTo(name, 0)); });
}

// Logs every notification the server makes.
void record(InstanceServer& server, std::vector<Received>& log)
{
    // The server is the context object, so the connection ends with it. The lambda holds log by
    // reference, so log must outlive the server.
    QObject::connect(&server, &InstanceServer::messageReceived, &server, [&server, &log](const QString& text) {
        // lastMessageBytes and lastMessage are read during emission, so they show what the server
        // stores while the slot is still running.
        log.push_back({text, server.lastMessageBytes(),
                       QThread::currentThread() == QCoreApplication::instance()->thread(),
                       text == server.lastMessage()});
    });
}

// A server on a name of its own, recorded and started.
struct RecordingServer
{
    // Member order matters: name is set before server uses it, and log is destroyed after server
    // because members are destroyed in reverse order.
    QString name = uniqueName();
    std::vector<Received> log;
    InstanceServer server{name, InstanceServer::Start::Later};

    RecordingServer()
    {
        // Connecting before start() means a message that arrives right after start still has a
        // receiver.
        record(server, log);
        server.start();
    }
};

// Clients that connect and wait, until the listener's queue refuses one (at most 100).
std::vector<InstanceSocket::Fd> fillQueue(const QString& name)
{
    std::vector<InstanceSocket::Fd> queued;
    // The cap keeps the loop finite when the backlog never fills; busyServerIsWaitedForOnce treats
    // reaching 100 as a failure.
    while (queued.size() < 100) {
        InstanceSocket::Fd socket = InstanceSocket::connectTo(name, 0);
        if (!socket)
            break;
        queued.push_back(std::move(socket));
    }
    return queued;
}

qsizetype openDescriptors()
{
    // Linux-only count of this process's descriptors, used only as a before/after comparison.
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

// The address of a channel as it is on the wire: the abstract name with the user's id, or without it as releases
// that kept one channel for the whole machine named it.
struct RawAddress
{
    sockaddr_un addr{};
    socklen_t length = 0;
};

// With withUserId and an effective uid of 1000, name "a" gives the fixed prefix followed by
// "a-1000". sun_path[0] stays zero from value-initialization, which makes the address abstract.
RawAddress rawAddress(const QString& name, bool withUserId)
{
    const QString suffix = withUserId ? QStringLiteral("-%1").arg(::geteuid()) : QString();
    const QByteArray path = (QStringLiteral("\\\\.\\PIPE\\") + name + suffix).toUtf8();
    RawAddress raw;
    raw.addr.sun_family = AF_UNIX;
    std::memcpy(raw.addr.sun_path + 1, path.constData(), size_t(path.size()));
    // The length counts the family field, the leading zero and the path bytes, with no terminator:
    // a 20-byte path on Linux gives 2 + 1 + 20 = 23.
    raw.length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(path.size()));
    return raw;
}

int rawSocket()
{
    // SEQPACKET keeps each send as one record, so one send is one message.
    return ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
}

// A child process running as "nobody" that does `act` with the address, tells the parent it is done through a pipe,
// then waits to be killed. Returns its id, or -1 when the test cannot run a process as another user (not root, or
// root of a container that has no such user). Only system calls after the fork.
pid_t startAsNobody(const RawAddress& raw, bool (*act)(const RawAddress&))
{
    // Switching to another user needs root; -1 makes the caller skip the test.
    if (::geteuid() != 0)
        return -1;
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    // The child only makes system calls because the test process has other threads, such as the
    // server's, when it forks.
    if (child == 0) {
        ::close(ready[0]);
        // The group is changed first, because once the uid is dropped the process may no longer
        // change its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            // 'u' means the switch failed; the parent reaps the child and returns -1, so the test
            // skips.
            [[maybe_unused]] const ssize_t written = ::write(ready[1], "u", 1);
            ::_exit(1);
        }
        // If act fails the child exits without writing, and the parent reads end of file.
        if (!act(raw))
            ::_exit(1);
        // 'x' is written only after act succeeded; the pause that follows keeps the child's socket
        // open until endChild.
        [[maybe_unused]] const ssize_t written = ::write(ready[1], "x", 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char done = 0;
    // The parent closed its own write end first, so read returns 0 when the child exits without
    // writing instead of blocking. If fork failed, child is -1 and the read is skipped.
    const bool acted = child > 0 && ::read(ready[0], &done, 1) == 1 && done == 'x';
    ::close(ready[0]);
    // done is 'u' only when the user switch failed.
    if (done == 'u') {
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    // Any other failure returns 0, not -1, so the caller's pid > 0 check fails instead of
    // skipping. A failed fork falls through and returns -1.
    if (!acted && child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return 0;
    }
    return child;
}

void endChild(pid_t child)
{
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

bool bindRaw(const RawAddress& raw)
{
    const int fd = rawSocket();
    // The descriptor is not closed, so the name stays bound while the child pauses.
    return fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&raw.addr), raw.length) == 0 && ::listen(fd, 8) == 0;
}

// Connected is enough: the server may hang up on the stranger before the text
// is sent, and a send that fails then is the server doing its job.
bool sendIntruder(const RawAddress& raw)
{
    // The descriptor stays open until the child is killed.
    const int fd = rawSocket();
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&raw.addr), raw.length) != 0)
        return false;
    // MSG_NOSIGNAL makes a hung-up server give an error instead of raising SIGPIPE in the child.
    [[maybe_unused]] const ssize_t sent = ::send(fd, "intruder", 8, MSG_NOSIGNAL);
    return true;
}

// The stop never waits for a client; this leaves room for a loaded machine.
constexpr qint64 StopLimitMs = 3000;

// Order matters: stopReturns tests >= Idle and >= NotificationPending, so from Idle on each value
// adds to the setup of the one before.
enum Situation { NotStarted, JustStarted, NameHeldElsewhere, Idle, SilentClient, NotificationPending, FullQueue };
enum Holder { Nobody, RunningCopy, SilentCopy, SilentCopyWithFullQueue, OldSharedName, OtherUser };
// Rows store these as int and the tests cast them back.
enum Client { EmptyText, Oversized, FarOversized, ConnectAndClose, ConnectAndStaySilent, TwoMessagesOnOneConnection };

} // namespace

// Each private slot is a test; a slot ending in _data supplies the rows of the slot with the same
// name.
class TestInstanceServer : public QObject
{
    Q_OBJECT
private slots:
    void wireFormat_data();
    void wireFormat();
    void probeWithoutServer();
    void receives_data();
    void receives();
    void notificationHoldsTheServer();
    void dropped_data();
    void dropped();
    void busyServerIsWaitedForOnce();
    void stopReturns_data();
    void stopReturns();
    void floodLeavesNothingBehind();
    void twoServersStartedTogether();
    void channelThatCannotBeCreated();
    void guard_data();
    void guard();
    void otherUsersMessageDropped();
};

void TestInstanceServer::wireFormat_data()
{
    // hex holds the expected bytes of encodeInstanceMessage as hex. "тест" takes two bytes per
    // character, 8 bytes in all, and QChar(0) stays as a 00 byte between the others.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("probe") << QStringLiteral("test") << QByteArray("74657374");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("zero byte kept") << (QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << QByteArray("610062");
    QTest::newRow("every byte of a wider character") << QStringLiteral("тест") << QByteArray("d182d0b5d181d182");
}

void TestInstanceServer::wireFormat()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, hex);
    // Comparing hex strings gives a readable message on mismatch.
    QCOMPARE(encodeInstanceMessage(text).toHex(), hex);
}

void TestInstanceServer::probeWithoutServer()
{
    QElapsedTimer timer;
    timer.start();
    // No listener exists on a fresh name, so the probe must fail, and within 1500 ms.
    QVERIFY(!InstanceServer::isServerRunning(uniqueName()));
    QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
}

void TestInstanceServer::receives_data()
{
    // messages are sent in order. text, length and bytes describe what the last notification
    // carried: with a zero byte, length counts all 5 bytes but text stops at the zero.
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("length");
    QTest::addColumn<QByteArray>("bytesHex");
    QTest::newRow("probe") << QStringList{QStringLiteral("test")} << QStringLiteral("test") << 4u
                           << QByteArray("74657374");
    QTest::newRow("shorter after longer: none of the old bytes")
        << QStringList{QStringLiteral("0123456789"), QStringLiteral("abcd")} << QStringLiteral("abcd") << 4u
        << QByteArray("61626364");
    QTest::newRow("zero byte cuts the text") << QStringList{QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")}
                                             << QStringLiteral("ab") << 5u << QByteArray("6162006364");
    QTest::newRow("more bytes than characters, after a longer message")
        << QStringList{QStringLiteral("0123456789"), QStringLiteral("тест")} << QStringLiteral("тест") << 8u
        << QByteArray("d182d0b5d181d182");
    QTest::newRow("longest message") << QStringList{QString(1024, u'x')} << QString(1024, u'x') << 1024u
                                     << QByteArray(1024, 'x').toHex();
}

void TestInstanceServer::receives()
{
    QFETCH(QStringList, messages);
    QFETCH(QString, text);
    QFETCH(quint32, length);
    QFETCH(QByteArray, bytesHex);

    RecordingServer recording;
    auto& [name, log, server] = recording;
    QVERIFY(waitUntilServing(name));

    for (qsizetype i = 0; i < messages.size(); ++i) {
        // sendMessage returns the number of bytes sent, compared here with the local 8-bit size;
        // "тест" expects 8, which needs a UTF-8 locale.
        QCOMPARE(InstanceServer::sendMessage(name, messages[i]), int(messages[i].toLocal8Bit().size()));
        // Waiting for each notification before the next send makes log[i] belong to messages[i].
        QTRY_COMPARE(log.size(), size_t(i + 1));
    }
    const Received& last = log.back();
    QCOMPARE(last.text, text);
    QCOMPARE(quint32(last.bytes.size()), length);
    QCOMPARE(last.bytes.toHex(), bytesHex);
    // The thread and consistency checks hold for every notification, not only the last.
    for (const Received& each : log) {
        QVERIFY(each.onMainThread);
        QVERIFY(each.sameAsLastMessage);
    }
}

// The slot sends a second message while the first is being handled. The send succeeds with 6
// bytes, yet lastMessage stays "first" until the slot returns, and only then is "second"
// delivered.
void TestInstanceServer::notificationHoldsTheServer()
{
    const QString name = uniqueName();
    InstanceServer server(name, InstanceServer::Start::Later);
    QStringList seen;
    int sentMeanwhile = 0;
    QString afterwards;
    QObject::connect(&server, &InstanceServer::messageReceived, &server, [&] {
        seen << server.lastMessage();
        if (seen.size() == 1) {
            sentMeanwhile = InstanceServer::sendMessage(name, QStringLiteral("second"));
            // The pause gives the server thread time to read "second", so an early overwrite would
            // show in afterwards.
            QThread::msleep(200);
            afterwards = server.lastMessage();
        }
    });
    server.start();
    QVERIFY(waitUntilServing(name));

    QCOMPARE(InstanceServer::sendMessage(name, QStringLiteral("first")), 5);
    QTRY_COMPARE(seen.size(), 2);
    QCOMPARE(sentMeanwhile, 6);
    QCOMPARE(afterwards, QStringLiteral("first"));
    QCOMPARE(seen.last(), QStringLiteral("second"));
}

void TestInstanceServer::dropped_data()
{
    QTest::addColumn<int>("client");
    QTest::addColumn<QStringList>("notified");
    // Each bad client must cause no notification, while the probe "test" sent afterwards still
    // arrives. Two messages on one connection yield only the first.
    const QStringList probe{QStringLiteral("test")};
    QTest::newRow("empty text") << int(EmptyText) << probe;
    QTest::newRow("1025 bytes") << int(Oversized) << probe;
    QTest::newRow("5000 bytes") << int(FarOversized) << probe;
    QTest::newRow("connect and close") << int(ConnectAndClose) << probe;
    QTest::newRow("connect and stay silent") << int(ConnectAndStaySilent) << probe;
    QTest::newRow("second message on a connection")
        << int(TwoMessagesOnOneConnection) << QStringList{QStringLiteral("one"), QStringLiteral("test")};
}

void TestInstanceServer::dropped()
{
    QFETCH(int, client);
    QFETCH(QStringList, notified);

    RecordingServer recording;
    auto& [name, log, server] = recording;
    QVERIFY(waitUntilServing(name));

    // Declared outside the switch so the silent connection stays open while the probe is sent; it
    // closes at the end of the test.
    InstanceSocket::Fd silent;
    switch (Client(client)) {
    case EmptyText:
        QCOMPARE(InstanceServer::sendMessage(name, QString()), 0);
        break;
    case Oversized:
        // 1025 is one byte over the 1024 that receives() accepts; the client still sends
        // everything, and the server drops it.
        QCOMPARE(InstanceServer::sendMessage(name, QString(1025, u'y')), 1025);
        break;
    case FarOversized:
        QCOMPARE(InstanceServer::sendMessage(name, QString(5000, u'y')), 5000);
        break;
    case ConnectAndClose:
        // The temporary descriptor closes at the end of this statement, which gives
        // connect-and-close.
        QVERIFY(InstanceSocket::connectTo(name, 2000));
        break;
    case ConnectAndStaySilent:
        silent = InstanceSocket::connectTo(name, 2000);
        QVERIFY(silent);
        break;
    case TwoMessagesOnOneConnection: {
        const InstanceSocket::Fd socket = InstanceSocket::connectTo(name, 2000);
        QVERIFY(socket);
        QCOMPARE(::send(socket.get(), "one", 3, MSG_NOSIGNAL), ssize_t(3));
        // The server may already have hung up after the first; then this send fails.
        [[maybe_unused]] const ssize_t second = ::send(socket.get(), "two", 3, MSG_NOSIGNAL);
        break;
    }
    }
    // Messages are handled in order, so whatever the client caused is in the log before the probe.
    QCOMPARE(InstanceServer::sendMessage(name, QStringLiteral("test")), 4);
    // A size equal to the expected list means the bad client added nothing before the probe.
    QTRY_COMPARE(log.size(), size_t(notified.size()));
    for (qsizetype i = 0; i < notified.size(); ++i)
        QCOMPARE(log[size_t(i)].text, notified[i]);
}

void TestInstanceServer::busyServerIsWaitedForOnce()
{
    RecordingServer recording;
    auto& [name, log, server] = recording;
    QVERIFY(waitUntilServing(name));

    // No events are processed until the end: the server reads "first" and waits for its notification to run.
    // Its bytes leave the client's send queue only when the server has read them, so that is waited for
    // (without processing events) rather than guessed with a pause.
    const InstanceSocket::Fd first = InstanceSocket::connectTo(name, 2000);
    QVERIFY(first);
    QCOMPARE(::send(first.get(), "first", 5, MSG_NOSIGNAL), ssize_t(5));
    QElapsedTimer reading;
    reading.start();
    int unread = 5;
    // Bounded at 30 s, so a server that never reads fails the comparison below instead of hanging
    // the test.
    while (ioctl(first.get(), SIOCOUTQ, &unread) == 0 && unread > 0 && reading.elapsed() < 30000)
        QThread::msleep(5);
    QCOMPARE(unread, 0);
    // The server waits on its notification and accepts no one, so these clients fill the listen
    // backlog.
    std::vector<InstanceSocket::Fd> queued = fillQueue(name);
    QVERIFY2(queued.size() < 100, "the queue of waiting clients is not bounded");

    QElapsedTimer timer;
    timer.start();
    // With the backlog full, sendMessage gives up and returns 0; 1900 to 15000 ms means one wait
    // of about two seconds rather than retries.
    QCOMPARE(InstanceServer::sendMessage(name, QStringLiteral("late")), 0);
    const qint64 waited = timer.elapsed();
    QVERIFY2(waited >= 1900 && waited < 15000, qPrintable(QString::number(waited)));

    // Closing the queued clients, then processing events in QTRY, lets the pending notification
    // run.
    queued.clear();
    QTRY_COMPARE(log.size(), size_t(1));
    QCOMPARE(log[0].text, QStringLiteral("first"));
    // The server still serves after the flood.
    QVERIFY(InstanceServer::isServerRunning(name));
}

void TestInstanceServer::stopReturns_data()
{
    QTest::addColumn<int>("situation");
    QTest::newRow("never started") << int(NotStarted);
    QTest::newRow("just started") << int(JustStarted);
    QTest::newRow("channel not yet created") << int(NameHeldElsewhere);
    QTest::newRow("idle") << int(Idle);
    QTest::newRow("client connected and silent") << int(SilentClient);
    QTest::newRow("notification waiting for the main thread") << int(NotificationPending);
    QTest::newRow("clients queued behind a pending notification") << int(FullQueue);
}

void TestInstanceServer::stopReturns()
{
    QFETCH(int, situation);

    // Each situation builds up its state, and then destroying the server must take less than
    // StopLimitMs.
    const QString name = uniqueName();
    std::vector<Received> log;
    InstanceSocket::Fd heldName;
    std::vector<InstanceSocket::Fd> clients;
    auto server = std::make_unique<InstanceServer>(name, InstanceServer::Start::Later);
    record(*server, log);

    if (situation == NameHeldElsewhere) {
        // listenOn takes the name first, so the server started later cannot create its channel.
        heldName = InstanceSocket::Fd(InstanceServer::listenOn(name));
        QVERIFY(heldName);
    }
    if (situation != NotStarted)
        server->start();
    if (situation >= Idle)
        QVERIFY(waitUntilServing(name));
    if (situation == SilentClient) {
        clients.push_back(InstanceSocket::connectTo(name, 2000));
        QVERIFY(clients.back());
    }
    if (situation >= NotificationPending)
        QCOMPARE(InstanceServer::sendMessage(name, QStringLiteral("test")), 4);
    if (situation == FullQueue) {
        // The pause gives the server time to read "test" and block on its notification before the
        // queue is filled.
        QThread::msleep(100);
        clients = fillQueue(name);
    }
    if (situation != JustStarted)
        QThread::msleep(100);

    QElapsedTimer timer;
    timer.start();
    // Destroying the server stops it; the timer measures only this.
    server.reset();
    QVERIFY2(timer.elapsed() < StopLimitMs, qPrintable(QString::number(timer.elapsed())));

    // A notification that never ran is gone with the server.
    QCoreApplication::processEvents();
    QVERIFY(log.empty());
    // With NameHeldElsewhere, heldName still listens, so a probe would succeed.
    if (situation != NameHeldElsewhere)
        QVERIFY(!InstanceServer::isServerRunning(name));
}

void TestInstanceServer::floodLeavesNothingBehind()
{
    RecordingServer recording;
    auto& [name, log, server] = recording;
    QVERIFY(waitUntilServing(name));
    const qsizetype before = openDescriptors();

    std::vector<InstanceSocket::Fd> held;
    // Fifty connections are opened and then closed together, followed by 3000 connect-and-close
    // clients and 50 oversized messages.
    for (int i = 0; i < 50; ++i)
        if (InstanceSocket::Fd socket = InstanceSocket::connectTo(name, 0))
            held.push_back(std::move(socket));
    held.clear();
    for (int i = 0; i < 3000; ++i)
        QVERIFY(InstanceSocket::connectTo(name, 2000));
    for (int i = 0; i < 50; ++i)
        QCOMPARE(InstanceServer::sendMessage(name, QString(4096, u'z')), 4096);

    QCOMPARE(InstanceServer::sendMessage(name, QStringLiteral("test")), 4);
    QTRY_COMPARE(log.size(), size_t(1));
    QCOMPARE(log[0].text, QStringLiteral("test"));
    // The server thread may close descriptors after the notification; QTRY waits until the count
    // is back to at most the starting one.
    QTRY_VERIFY(openDescriptors() <= before);
}

// Two servers share one name. Only one serves, and the other keeps running until it can take the
// name.
void TestInstanceServer::twoServersStartedTogether()
{
    const QString name = uniqueName();
    std::vector<Received> firstLog;
    std::vector<Received> secondLog;
    auto first = std::make_unique<InstanceServer>(name, InstanceServer::Start::Later);
    auto second = std::make_unique<InstanceServer>(name, InstanceServer::Start::Later);
    record(*first, firstLog);
    record(*second, secondLog);
    first->start();
    second->start();
    QVERIFY(waitUntilServing(name));

    for (int i = 0; i < 5; ++i)
        QCOMPARE(InstanceServer::sendMessage(name, QStringLiteral("test")), 4);
    QTRY_COMPARE(firstLog.size() + secondLog.size(), size_t(5));
    QVERIFY(first->isRunning());
    QVERIFY(second->isRunning());
    // All five messages went to the same server.
    QVERIFY(firstLog.empty() || secondLog.empty());

    // When the serving one stops, the other takes its clients.
    const bool firstServed = !firstLog.empty();
    (firstServed ? first : second).reset();
    std::vector<Received>& remainingLog = firstServed ? secondLog : firstLog;
    QTRY_VERIFY(InstanceServer::isServerRunning(name));
    QCOMPARE(InstanceServer::sendMessage(name, QStringLiteral("test")), 4);
    QTRY_VERIFY(!remainingLog.empty());
    QCOMPARE(remainingLog.back().text, QStringLiteral("test"));
}

void TestInstanceServer::channelThatCannotBeCreated()
{
    // 200 characters, plus the prefix, do not fit in the 108-byte sun_path, so the channel cannot
    // be created and the server thread finishes with a fatal error.
    const QString name(200, u'n');
    InstanceServer server(name, InstanceServer::Start::Now);
    QTRY_VERIFY(server.isFinished());
    QVERIFY(!server.fatalError().isEmpty());
    QVERIFY(!InstanceServer::isServerRunning(name));
}

void TestInstanceServer::guard_data()
{
    QTest::addColumn<int>("holder");
    QTest::addColumn<bool>("notice");
    QTest::newRow("first copy") << int(Nobody) << false;
    QTest::newRow("second copy") << int(RunningCopy) << true;
    QTest::newRow("copy that does not answer") << int(SilentCopy) << true;
    QTest::newRow("copy whose queue is full") << int(SilentCopyWithFullQueue) << true;
    QTest::newRow("machine-wide name of older releases held") << int(OldSharedName) << false;
    QTest::newRow("this user's name held by another user") << int(OtherUser) << false;
}

// runInstanceGuard returns a server when this copy should run. When another copy holds the name,
// it returns null and shows exactly one notice through showDialog.
void TestInstanceServer::guard()
{
    QFETCH(int, holder);
    QFETCH(bool, notice);

    const QString name = uniqueName();
    std::unique_ptr<InstanceServer> running;
    InstanceSocket::Fd held;
    std::vector<InstanceSocket::Fd> queued;
    pid_t otherUser = -1;
    switch (Holder(holder)) {
    case Nobody:
        break;
    case RunningCopy:
        running = std::make_unique<InstanceServer>(name, InstanceServer::Start::Now);
        QVERIFY(waitUntilServing(name));
        break;
    case SilentCopyWithFullQueue:
    case SilentCopy:
        // Bound and listening, never accepting: a copy stopped with SIGSTOP looks the same.
        held = InstanceSocket::Fd(InstanceServer::listenOn(name));
        QVERIFY(held);
        if (holder == SilentCopyWithFullQueue)
            queued = fillQueue(name);
        break;
    case OldSharedName: {
        // The name without the user id; holding it must not stop this copy from starting.
        const RawAddress raw = rawAddress(name, false);
        held = InstanceSocket::Fd(rawSocket());
        QVERIFY(::bind(held.get(), reinterpret_cast<const sockaddr*>(&raw.addr), raw.length) == 0);
        QVERIFY(::listen(held.get(), 8) == 0);
        break;
    }
    case OtherUser:
        // The child binds this user's own address, yet the guard must still return a server and
        // show no notice.
        otherUser = startAsNobody(rawAddress(name, true), bindRaw);
        if (otherUser < 0)
            QSKIP("needs root to run a process as another user");
        QVERIFY(otherUser > 0);
        break;
    }
    QList<std::pair<QString, int>> shown;
    // Each index becomes a distinct label, so the test can check which string the notice used.
    const auto stringOf = [](int index) { return QStringLiteral("string %1").arg(index); };
    const auto showDialog = [&](const QString& text, int flags) { shown.append({text, flags}); };

    std::unique_ptr<InstanceServer> server = runInstanceGuard(stringOf, showDialog, name);
    if (notice) {
        QVERIFY(!server);
        QCOMPARE(shown, (QList<std::pair<QString, int>>{{QStringLiteral("string 944"), 64}}));
    } else {
        QVERIFY(server);
        QVERIFY(shown.isEmpty());
        if (otherUser > 0) {
            // The squatter goes: the program's server takes its own name.
            endChild(otherUser);
            // Once the child is gone, the name is free for this user's server.
            QTRY_VERIFY(!InstanceSocket::heldByAnotherUser(name));
        }
        QTRY_VERIFY(InstanceServer::isServerRunning(name));
        QVERIFY(server->fatalError().isEmpty());
    }
}

// A process of another user connects to this user's address and sends "intruder"; only "test" may
// be logged.
void TestInstanceServer::otherUsersMessageDropped()
{
    RecordingServer recording;
    auto& [name, log, server] = recording;
    QVERIFY(waitUntilServing(name));

    const pid_t intruder = startAsNobody(rawAddress(name, true), sendIntruder);
    if (intruder < 0)
        QSKIP("needs root to run a process as another user");
    QVERIFY(intruder > 0);
    QCOMPARE(InstanceServer::sendMessage(name, QStringLiteral("test")), 4);
    // Waiting for the probe before killing the intruder gives its message time to arrive if it
    // were accepted.
    QTRY_COMPARE(log.size(), size_t(1));
    endChild(intruder);
    QCOMPARE(log[0].text, QStringLiteral("test"));
}

// Runs the tests under QCoreApplication with no GUI; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TestInstanceServer)
#include "test_instanceserver.moc"
