/*
 * One thread accepts connections and gives each its own thread, which reads a single request,
 * calls the handler and either writes the answer or waits on a condition variable. Stopping sets a
 * flag under the mutex, wakes the waiting threads, unblocks the accept call and then joins
 * everything, so the destructor returns only when no thread uses the object.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for client tests: one thread per connection, a
// handler that answers each request or leaves it hanging until the server stops.
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace engine::test {

namespace http = boost::beast::http;

class LoopbackServer {
public:
    using Request = http::request<http::string_body>;
    using Response = http::response<http::string_body>;
    // nullopt: never answer (the connection stays open until the server stops).
    using Handler = std::function<std::optional<Response>(const Request&)>;

    // Port 0 asks the system for a free port, which is then read back for Url. The thread starts
    // in the body, when every member, including those declared after it, is already built.
    explicit LoopbackServer(Handler handler)
        : _handler(std::move(handler)),
          _acceptor(_context, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        _port = _acceptor.local_endpoint().port();
        _thread = std::thread([this] { AcceptLoop(); });
    }

    ~LoopbackServer() {
        {
            // Setting the flag under the mutex keeps a thread from missing the wake-up between
            // testing the flag and going to sleep.
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        // Wake the blocking accept with a connection of our own.
        boost::system::error_code ignored;
        boost::asio::ip::tcp::socket poke(_context);
        poke.connect({boost::asio::ip::make_address("127.0.0.1"), _port}, ignored);
        // The accept thread must end first, because it adds to the list of connection threads that
        // the next line walks.
        _thread.join();
        for (auto& t : _connections) t.join();
    }

    unsigned short Port() const { return _port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    int RequestsSeen() const { return _requests.load(); }

    // The 11 means HTTP/1.1. The payload is prepared after the body is set, since the
    // Content-Length is taken from the body.
    static Response Answer(http::status status, std::string body, std::string contentType = "text/plain") {
        Response response{status, 11};
        response.set(http::field::content_type, contentType);
        response.body() = std::move(body);
        response.prepare_payload();
        return response;
    }

private:
    void AcceptLoop() {
        for (;;) {
            boost::asio::ip::tcp::socket socket(_context);
            boost::system::error_code ec;
            _acceptor.accept(socket, ec);
            {
                std::lock_guard lock(_mutex);
                // Tested before the error code, so the destructor's own connection ends the loop
                // instead of being served.
                if (_stopping) return;
            }
            if (ec) continue;
            // The lambda is mutable so that the socket, which cannot be copied, can be moved on
            // into Serve.
            _connections.emplace_back([this, s = std::move(socket)]() mutable { Serve(std::move(s)); });
        }
    }

    void Serve(boost::asio::ip::tcp::socket socket) {
        boost::beast::flat_buffer buffer;
        Request request;
        boost::system::error_code ec;
        http::read(socket, buffer, request, ec);
        if (ec) return;
        ++_requests;
        // Several connection threads may be in the handler at once, so a handler that changes
        // shared state has to guard it.
        std::optional<Response> response = _handler(request);
        if (!response) {
            std::unique_lock lock(_mutex);
            // The predicate covers a stop that came before the wait as well as spurious wake-ups.
            // The socket is a local, so the connection stays open until this returns.
            _wake.wait(lock, [this] { return _stopping; });
            return;
        }
        http::write(socket, *response, ec);
        // Closing the sending side tells the client that no more data follows, which is the only
        // end mark for a response without a length.
        socket.shutdown(boost::asio::ip::tcp::socket::shutdown_send, ec);
    }

    Handler _handler;
    boost::asio::io_context _context;
    boost::asio::ip::tcp::acceptor _acceptor;
    unsigned short _port = 0;
    std::thread _thread;
    std::vector<std::thread> _connections; // touched only by the accept thread until it is joined
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::atomic<int> _requests{0};
};

} // namespace engine::test
