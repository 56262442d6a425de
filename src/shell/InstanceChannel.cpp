#include "shell/InstanceChannel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kMaxLine = 64 * 1024;  // a path and its command; anything longer is refused

// Whether the peer of a connected local socket runs as this user.
bool PeerIsThisUser(qintptr descriptor) {
    ucred cred {};
    socklen_t size = sizeof cred;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
    return cred.uid == ::getuid();
}

}  // namespace

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent) {
    connect(&server_, &QLocalServer::newConnection, this, [this] { Accept(); });
}

InstanceChannel::~InstanceChannel() { Close(); }

QString InstanceChannel::SocketPath() {
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("kelm32.socket"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("kelm32-%1.socket").arg(::getuid()));
}

bool InstanceChannel::Send(const std::string& message, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(timeoutMs)) return false;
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
    // Two starts at once: one of them checks and listens at a time.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000)) return false;
    {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(500)) return false;  // another instance answers
    }
    // Nobody answers: what is left is a dead instance's socket.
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
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > kMaxLine && !socket->canReadLine()) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine()) return;
            const QByteArray line = socket->readLine(kMaxLine);
            QByteArray text = line;
            if (text.endsWith('\n')) text.chop(1);
            QPointer<QLocalSocket> guard(socket);
            const bool ok = handler_ && handler_(text.toStdString());
            if (!guard) return;
            socket->write(ok ? "OK\n" : "NO\n");
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}
