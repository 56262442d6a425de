// The channel between starts of KELM: a local socket of this user in $XDG_RUNTIME_DIR, or without
// it in a private folder of the temporary folder. The first start listens; a later one connects
// and hands over one line ("ACTIVATE", "PING" or "DDE <command>"), which the first answers "OK" or
// "NO". Both ends talk only to a peer of the same user; a socket left by a program that died is
// taken over; a line longer than the limit is refused and a connection that does not finish its
// line in a few seconds is closed.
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
    static constexpr int kMaxLine = 64 * 1024;  // a path and its command
    static constexpr int kIdleMs = 5000;

    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The socket's path: $XDG_RUNTIME_DIR/kelm32.socket when that folder is this user's alone,
    // else kelm32.socket in the folder kelm32-<uid> of the temporary folder, made with mode 0700
    // when missing. "" when that folder is not a folder of this user's alone (mode 0700): then
    // there is no channel.
    static QString SocketPath();
    // Hands the message to the instance listening, waiting at most timeoutMs for its answer; true
    // when an instance of this user answered "OK".
    static bool Send(const std::string& message, int timeoutMs = 3000);

    // Starts listening; false when another instance of this user answers on the socket. Without a
    // socket path the program runs without the channel: true, and not listening.
    bool Listen();
    void Close();
    bool IsListening() const { return server_.isListening(); }
    void SetHandler(Handler handler) { handler_ = std::move(handler); }
    // How long a connection may take to finish its line (tests shorten it).
    void SetIdleTimeout(int ms) { idleMs_ = ms; }

private:
    void Accept();

    QLocalServer server_;
    Handler handler_;
    int idleMs_ = kIdleMs;
};
