#pragma once
// The one I/O thread of the game: every socket of the HTTP and WebSocket clients runs
// its asynchronous operations on this thread's io_context. Clients hand their
// completions to the MainThreadQueue, so nothing outside engine/net runs here.
#include <memory>

namespace boost::asio {
class io_context;
}

namespace engine {

class NetworkThread {
public:
    NetworkThread();
    // Stops the thread; operations still in flight are abandoned without running.
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    boost::asio::io_context& Context();
    // Whether the caller runs on the I/O thread (for asserts in the clients).
    bool OnThisThread() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
