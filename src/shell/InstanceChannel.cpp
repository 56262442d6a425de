#include "shell/InstanceChannel.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Whether the peer of a connected local socket runs as this user.
bool PeerIsThisUser(qintptr descriptor) {
    ucred cred {};
    socklen_t size = sizeof cred;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
    return cred.uid == ::geteuid();
}

// A folder of this user's that nobody else may enter or change. In a shared folder the name
// itself is checked, not what a link of another user's points to.
bool IsPrivateFolder(const QString& path, bool followLink) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    const int result = followLink ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st);
    return result == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

void Reply(QLocalSocket* socket, bool ok) {
    socket->write(ok ? "OK\n" : "NO\n");
    socket->flush();
    socket->disconnectFromServer();
}

}  // namespace

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent) {
    connect(&server_, &QLocalServer::newConnection, this, [this] { Accept(); });
}

InstanceChannel::~InstanceChannel() { Close(); }

QString InstanceChannel::SocketPath() {
    const QString socketName = QStringLiteral("kelm32.socket");
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime, true))
        return QDir(runtime).filePath(socketName);
    // In the shared temporary folder another user may have taken the name first.
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("kelm32-%1").arg(::geteuid()));
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) return {};
    if (!IsPrivateFolder(folder, false)) return {};
    return QDir(folder).filePath(socketName);
}

bool InstanceChannel::Send(const std::string& message, int timeoutMs) {
    const QString path = SocketPath();
    if (path.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) return false;
    // Whoever listens there gets the paths handed over: only this user's own instance may.
    if (!PeerIsThisUser(socket.socketDescriptor())) return false;
    QByteArray line = QByteArray::fromStdString(message);
    line.replace('\n', ' ');
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    }
    return socket.readLine().trimmed() == "OK";
}

bool InstanceChannel::Listen() {
    if (server_.isListening()) return true;
    const QString path = SocketPath();
    if (path.isEmpty()) {
        qWarning("KELM: the temporary folder has no folder of this user's alone for the instance channel; "
                 "this start runs on its own.");
        return true;
    }
    // Two starts at once: one of them checks and listens at a time.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000)) return false;
    {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(500) && PeerIsThisUser(probe.socketDescriptor()))
            return false;  // another instance answers
    }
    // Nobody of this user answers: what is left is a dead instance's socket.
    QLocalServer::removeServer(path);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    return server_.listen(path);
}

void InstanceChannel::Close() {
    if (!server_.isListening()) return;
    const QString path = server_.fullServerName();
    server_.close();
    QFile::remove(path);
}

void InstanceChannel::Accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // No more than one line is held, and a peer that does not finish it in time is let go.
        socket->setReadBufferSize(kMaxLine + 1);
        QTimer::singleShot(idleMs_, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->state() != QLocalSocket::ConnectedState) return;  // answered
            if (!socket->canReadLine()) {
                // The buffer is full and holds no line end: the line is too long.
                if (socket->bytesAvailable() > kMaxLine) Reply(socket, false);
                return;
            }
            QByteArray text = socket->readLine();
            if (text.endsWith('\n')) text.chop(1);
            if (text.size() > kMaxLine) {
                Reply(socket, false);
                return;
            }
            QPointer<QLocalSocket> guard(socket);
            const bool ok = handler_ && handler_(text.toStdString());
            if (!guard) return;
            Reply(socket, ok);
        });
    }
}
