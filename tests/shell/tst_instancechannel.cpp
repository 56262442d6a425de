// The channel between starts: where its socket may live, whom it talks to, and the lines and
// connections it refuses.
#include <QtTest>

#include <QLocalSocket>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/InstanceChannel.h"

namespace {

constexpr uid_t kOtherUser = 65534;

// Sets an environment variable (or unsets it, for null) and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray* value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
        if (value) qputenv(name, *value);
        else qunsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) qputenv(name_, *old_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

// A listener of another user at the path, as another user's program would be: it answers every
// line "OK". Root only (the listener's credentials are those it had when it began to listen).
class ForeignListener {
public:
    explicit ForeignListener(const QString& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        qstrncpy(address.sun_path, native.constData(), sizeof address.sun_path);
        ::unlink(native.constData());
        bool ok = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::chmod(native.constData(), 0777);
        ok = ok && ::seteuid(kOtherUser) == 0;
        ok = ::listen(fd_, 8) == 0 && ok;
        if (::geteuid() != 0 && ::seteuid(0) != 0) ok = false;
        if (!ok) return;
        listening_ = true;
        thread_ = std::thread([fd = fd_] {
            for (int peer; (peer = ::accept(fd, nullptr, nullptr)) >= 0; ::close(peer)) {
                char c = 0;
                while (::read(peer, &c, 1) == 1 && c != '\n') {
                }
                ::send(peer, "OK\n", 3, MSG_NOSIGNAL);
            }
        });
    }
    ~ForeignListener() {
        ::shutdown(fd_, SHUT_RDWR);  // wakes the accept
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    bool Listening() const { return listening_; }

private:
    int fd_ = -1;
    bool listening_ = false;
    std::thread thread_;
};

QString ReadAnswer(QLocalSocket& client) {
    if (!QTest::qWaitFor([&] { return client.canReadLine(); }, 5000)) return QStringLiteral("(none)");
    return QString::fromLatin1(client.readLine().trimmed());
}

// One line to the channel of this process, its answer read while the event loop runs.
QString Ask(const QByteArray& line) {
    QLocalSocket client;
    client.connectToServer(InstanceChannel::SocketPath());
    if (!client.waitForConnected(2000)) return QStringLiteral("(not connected)");
    client.write(line + '\n');
    return ReadAnswer(client);
}

}  // namespace

class TestInstanceChannel : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    QByteArray runtime_;
    QByteArray shared_;

private slots:
    void initTestCase() {
        runtime_ = QFile::encodeName(home_.filePath(QStringLiteral("runtime")));
        QDir().mkpath(QFile::decodeName(runtime_));
        QVERIFY(::chmod(runtime_.constData(), 0700) == 0);
        qputenv("XDG_RUNTIME_DIR", runtime_);
    }

    // A shared temporary folder (mode 1777) for each test, as /tmp is.
    void init() {
        shared_ = QFile::encodeName(home_.filePath(QStringLiteral("tmp-%1").arg(QTest::currentTestFunction())));
        QDir().mkpath(QFile::decodeName(shared_));
        QVERIFY(::chmod(shared_.constData(), 01777) == 0);
    }

    // Without a runtime folder of this user's alone, the socket lives in a folder of its own.
    void theFallbackIsAPrivateFolder() {
        ScopedEnv tmp("TMPDIR", &shared_);
        const QString expected = QFile::decodeName(shared_) + QStringLiteral("/kelm32-%1/kelm32.socket").arg(::geteuid());
        const QByteArray open = QFile::encodeName(home_.filePath(QStringLiteral("open-runtime")));
        QDir().mkpath(QFile::decodeName(open));
        QVERIFY(::chmod(open.constData(), 0755) == 0);
        for (const QByteArray* runtime : {static_cast<const QByteArray*>(nullptr), &open}) {
            ScopedEnv xdg("XDG_RUNTIME_DIR", runtime);
            QCOMPARE(InstanceChannel::SocketPath(), expected);
            struct stat st {};
            QVERIFY(::lstat(QFile::encodeName(QFileInfo(expected).path()).constData(), &st) == 0);
            QVERIFY(S_ISDIR(st.st_mode));
            QCOMPARE(st.st_mode & 07777, 0700u);
            QCOMPARE(st.st_uid, ::geteuid());
        }
        // And the channel works there.
        ScopedEnv xdg("XDG_RUNTIME_DIR", nullptr);
        InstanceChannel channel;
        channel.SetHandler([](const std::string& m) { return m == "PING"; });
        QVERIFY(channel.Listen());
        QVERIFY(channel.IsListening());
        QCOMPARE(Ask("PING"), QStringLiteral("OK"));
    }

    // A folder of that name that others may enter, a link, or one of another user is not used:
    // there is no channel, and the start runs on its own.
    void aFallbackFolderNotOursAloneIsRefused() {
        ScopedEnv tmp("TMPDIR", &shared_);
        ScopedEnv xdg("XDG_RUNTIME_DIR", nullptr);
        const QString folder = QFile::decodeName(shared_) + QStringLiteral("/kelm32-%1").arg(::geteuid());
        const QByteArray native = QFile::encodeName(folder);
        const QByteArray elsewhere = QFile::encodeName(home_.filePath(QStringLiteral("elsewhere")));
        QDir().mkpath(QFile::decodeName(elsewhere));
        QVERIFY(::chmod(elsewhere.constData(), 0700) == 0);
        struct Case {
            const char* name;
            std::function<bool()> make;
        } cases[] = {
            {"open to others", [&] { return ::mkdir(native.constData(), 0700) == 0 && ::chmod(native.constData(), 0755) == 0; }},
            {"a link", [&] { return ::symlink(elsewhere.constData(), native.constData()) == 0; }},
            {"of another user", [&] {
                 return ::geteuid() == 0 && ::mkdir(native.constData(), 0700) == 0 &&
                        ::chown(native.constData(), kOtherUser, kOtherUser) == 0;
             }},
        };
        for (const Case& c : cases) {
            ::unlink(native.constData());
            ::rmdir(native.constData());
            if (!c.make()) {
                QVERIFY2(::geteuid() != 0, c.name);
                continue;  // only root can give a folder away
            }
            QVERIFY2(InstanceChannel::SocketPath().isEmpty(), c.name);
            InstanceChannel channel;
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("this start runs on its own")));
            QVERIFY2(channel.Listen(), c.name);
            QVERIFY2(!channel.IsListening(), c.name);
            QVERIFY2(!InstanceChannel::Send("PING", 500), c.name);
            QVERIFY2(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).isEmpty(), c.name);
        }
    }

    // A listener of another user at the socket's path neither receives what a start hands over
    // nor keeps this user's instance from listening.
    void anotherUsersListenerIsNotTrusted() {
        if (::geteuid() != 0) QSKIP("needs root to listen as another user");
        const QString path = InstanceChannel::SocketPath();
        QVERIFY(!path.isEmpty());
        ForeignListener foreign(path);
        QVERIFY(foreign.Listening());
        {
            QLocalSocket direct;  // it does answer
            direct.connectToServer(path);
            QVERIFY(direct.waitForConnected(2000));
            direct.write("PING\n");
            QCOMPARE(ReadAnswer(direct), QStringLiteral("OK"));
        }
        QVERIFY(!InstanceChannel::Send("DDE [open(\"/secret/path.cfg\")]", 2000));
        InstanceChannel channel;
        QVERIFY(channel.Listen());
        QVERIFY(channel.IsListening());
    }

    // A line longer than the limit is refused, whether or not it ends; one at the limit is handled.
    void anOverlongLineIsRefused() {
        InstanceChannel channel;
        std::vector<std::size_t> handled;
        channel.SetHandler([&](const std::string& m) {
            handled.push_back(m.size());
            return true;
        });
        QVERIFY(channel.Listen());
        const QByteArray atLimit(InstanceChannel::kMaxLine, 'a');
        const QByteArray over(InstanceChannel::kMaxLine + 1, 'b');
        struct Case {
            QByteArray bytes;
            const char* answer;
        } cases[] = {{over + '\n', "NO"}, {over + over, "NO"}, {atLimit + '\n', "OK"}};
        for (const Case& c : cases) {
            QLocalSocket client;
            client.connectToServer(InstanceChannel::SocketPath());
            QVERIFY(client.waitForConnected(2000));
            client.write(c.bytes);
            QCOMPARE(ReadAnswer(client), QString::fromLatin1(c.answer));
        }
        QCOMPARE(handled, std::vector<std::size_t>{std::size_t(InstanceChannel::kMaxLine)});
    }

    // A connection that does not finish its line is closed after the idle time.
    void anIdleConnectionIsClosed() {
        InstanceChannel channel;
        bool called = false;
        channel.SetHandler([&](const std::string&) { return called = true; });
        channel.SetIdleTimeout(200);
        QVERIFY(channel.Listen());
        std::vector<std::unique_ptr<QLocalSocket>> clients;
        for (int i = 0; i < 20; ++i) {
            clients.push_back(std::make_unique<QLocalSocket>());
            clients.back()->connectToServer(InstanceChannel::SocketPath());
            QVERIFY(clients.back()->waitForConnected(2000));
            if (i % 2) clients.back()->write("PIN");
        }
        for (auto& client : clients)
            QTRY_COMPARE_WITH_TIMEOUT(client->state(), QLocalSocket::UnconnectedState, 5000);
        QVERIFY(!called);
        // The channel still answers.
        QVERIFY(channel.IsListening());
        QCOMPARE(Ask("PING"), QStringLiteral("OK"));
    }
};

QTEST_GUILESS_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"
