// The channel between starts of KELM: a local socket of this user in $XDG_RUNTIME_DIR. The first
// start listens; a later one connects and hands over one line ("ACTIVATE", "PING" or
// "DDE <command>"), which the first answers "OK" or "NO". Peers of another user are turned away,
// and a socket left by a program that died is taken over.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>
#include <string>

class InstanceChannel : public QObject {
public:
    // Answers a message: true for "OK".
    using Handler = std::function<bool(const std::string& message)>;

    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The socket's path: $XDG_RUNTIME_DIR/kelm32.socket, else one in the temporary folder named
    // after the user.
    static QString SocketPath();
    // Hands the message to the instance listening, waiting at most timeoutMs for its answer; true
    // when it answered "OK".
    static bool Send(const std::string& message, int timeoutMs = 3000);

    // Starts listening; false when another instance answers on the socket.
    bool Listen();
    void Close();
    bool IsListening() const { return server_.isListening(); }
    void SetHandler(Handler handler) { handler_ = std::move(handler); }

private:
    void Accept();

    QLocalServer server_;
    Handler handler_;
};
