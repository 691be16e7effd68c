#pragma once
// A WebSocket client (ws://, text frames) on the network thread. Every callback runs on the
// main thread when the MainThreadQueue is drained at the start of a frame.
//
// A connection reports exactly one of: opened (then messages, then one close), or a close
// with the reason it could not open. Closing the client or connecting it again drops every
// callback of the earlier connection that has not run yet, so a handler never sees a
// connection it has given up on, and none runs after the client is destroyed.
#include "engine/core/MainThreadQueue.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class NetworkThread;

struct WebSocketHandlers {
    std::function<void()> onOpen;
    std::function<void(std::string text)> onMessage;
    // Why it closed or could not open; "closed" after our own Close().
    std::function<void(std::string reason)> onClose;
};

struct WebSocketOptions {
    std::chrono::milliseconds connectTimeout{30000}; // resolve, connect and upgrade
    size_t maxMessageBytes = 1024 * 1024;            // a larger message closes the socket
    std::vector<std::pair<std::string, std::string>> headers;
};

class WebSocketClient {
public:
    WebSocketClient(NetworkThread& network, MainThreadQueue& mainThread);
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    // "ws://host[:port]/path?query"; an earlier connection is closed first.
    void Connect(std::string url, WebSocketHandlers handlers, WebSocketOptions options = {});
    // Queued in order; dropped when the socket is not open.
    void Send(std::string text);
    // Starts a clean close; onClose("closed") follows.
    void Close();
    // Open as the main thread last heard: between onOpen and onClose.
    bool IsOpen() const { return _open; }

    struct Connection;

private:
    NetworkThread& _network;
    MainThreadQueue& _mainThread;
    std::shared_ptr<Connection> _connection;
    bool _open = false;
};

} // namespace engine
