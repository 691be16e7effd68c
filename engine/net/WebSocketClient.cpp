/*
 * Runs each WebSocket connection as a chain of asynchronous steps on the I/O thread: resolve,
 * connect, handshake, then a read loop beside a queue of writes. The client's methods run on the
 * main thread and post their work to the io_context; events come back through Connection::Post and
 * the MainThreadQueue. The pending handlers hold shared pointers, so a connection outlives the
 * client's interest in it until its last operation ends. Each Connect makes a new Connection, and
 * `live` decides whether the old one may still report.
 */
#include "engine/net/WebSocketClient.h"

#include "engine/net/NetworkThread.h"
#include "engine/net/Url.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <mutex>

namespace engine {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// One connection's life on the I/O thread. Its events reach the main thread only while
// `live` holds: the client clears it when it closes, reconnects or goes away.
struct WebSocketClient::Connection : std::enable_shared_from_this<Connection> {
    Connection(asio::io_context& context, MainThreadQueue& queue, WebSocketHandlers handlers, WebSocketOptions options)
        : resolver(context), socket(context), queue(queue), handlers(std::move(handlers)), options(std::move(options)) {}

    tcp::resolver resolver;
    websocket::stream<beast::tcp_stream> socket;
    beast::flat_buffer buffer;
    // The front is the message being written. The write refers to its memory, and push_back on a
    // deque leaves existing elements where they are, so new messages can join meanwhile.
    std::deque<std::string> outgoing;
    UrlTarget target;
    MainThreadQueue& queue;
    WebSocketHandlers handlers; // touched on the main thread only
    WebSocketOptions options;
    std::mutex mutex;
    bool live = true;   // guarded by mutex
    bool opened = false; // I/O thread
    bool closing = false; // I/O thread: our close handshake is under way
    bool closed = false; // I/O thread: the close has been reported

    // Post holds the same mutex while it uses the queue, so once Stop returns no post is halfway
    // through and later ones turn back.
    void Stop() {
        std::lock_guard lock(mutex);
        live = false;
    }

    // Runs `event` on the main thread unless the client has let go of this connection; once
    // it has, the queue (which may be gone with its runtime) is not touched again.
    void Post(std::function<void(Connection&)> event) {
        std::lock_guard lock(mutex);
        if (!live) return;
        queue.Post([self = shared_from_this(), event = std::move(event)] {
            {
                // Checked again because Stop may have come after the event was queued. The lock
                // ends before the event runs: a handler may call Connect, whose Stop takes this
                // mutex and would deadlock.
                std::lock_guard lock(self->mutex);
                if (!self->live) return;
            }
            event(*self);
        });
    }

    void Start(const std::string& url) {
        std::string why;
        auto parsed = ParseUrl(url, "ws", why);
        if (!parsed) return Finish(why);
        target = *parsed;
        // Set once and not renewed, so connect and handshake share what the resolve has left of
        // the time.
        beast::get_lowest_layer(socket).expires_after(options.connectTimeout);
        resolver.async_resolve(target.host, target.port,
                               [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type results) {
                                   if (ec) return self->Finish("resolve: " + ec.message());
                                   self->Connect(results);
                               });
    }

    void Connect(const tcp::resolver::results_type& results) {
        beast::get_lowest_layer(socket).async_connect(
            results, [self = shared_from_this()](beast::error_code ec, const tcp::endpoint&) {
                if (ec) return self->Finish(ec == asio::error::connection_refused ? "connection refused"
                                                                                  : "connect: " + ec.message());
                self->Handshake();
            });
    }

    void Handshake() {
        socket.read_message_max(options.maxMessageBytes);
        socket.set_option(websocket::stream_base::decorator([headers = options.headers](websocket::request_type& req) {
            // set() replaces a field of the same name, so a caller's own User-Agent header wins
            // over this one.
            req.set(beast::http::field::user_agent, "dribblon");
            for (const auto& [name, value] : headers) req.set(name, value);
        }));
        socket.async_handshake(target.HostHeader("80"), target.path, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return self->Finish(ec == websocket::error::upgrade_declined ? "the server declined the upgrade"
                                                                                 : "handshake: " + ec.message());
            self->Opened();
        });
    }

    void Opened() {
        // From here the stream's own time-outs apply (pings while idle).
        beast::get_lowest_layer(socket).expires_never();
        socket.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        socket.text(true);
        opened = true;
        // Posted before the first read starts, so no message can be queued ahead of onOpen.
        Post([](Connection& c) {
            if (c.handlers.onOpen) c.handlers.onOpen();
        });
        Read();
        if (!outgoing.empty()) Write();
    }

    void Read() {
        socket.async_read(buffer, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                if (ec == websocket::error::closed) return self->Finish("closed by the server");
                if (ec == websocket::error::message_too_big) return self->Finish("message too large");
                return self->Finish(ec.message());
            }
            std::string text = beast::buffers_to_string(self->buffer.data());
            // async_read appends to the buffer; without this the next message would begin with the
            // text of this one.
            self->buffer.consume(self->buffer.size());
            self->Post([text = std::move(text)](Connection& c) mutable {
                if (c.handlers.onMessage) c.handlers.onMessage(std::move(text));
            });
            self->Read();
        });
    }

    void Enqueue(std::string text) {
        if (closed || closing) return;
        outgoing.push_back(std::move(text));
        // The stream takes one write at a time. Size 1 means none is running: "a" starts a write,
        // "b" arriving meanwhile makes the size 2 and waits until the handler has popped "a".
        if (opened && outgoing.size() == 1) Write();
    }

    void Write() {
        socket.async_write(asio::buffer(outgoing.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->Finish("send: " + ec.message());
            self->outgoing.pop_front();
            if (!self->outgoing.empty()) self->Write();
        });
    }

    // Close() and the destructor may both ask; the stream takes one close at a time.
    void CloseCleanly() {
        if (closed || closing) return;
        // Before the upgrade there is no WebSocket peer to take a close frame, so the pending
        // steps are cut off and the close is reported at once.
        if (!opened) {
            beast::error_code ignored;
            resolver.cancel();
            beast::get_lowest_layer(socket).socket().close(ignored);
            return Finish("closed");
        }
        closing = true;
        socket.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
            self->Finish("closed");
        });
    }

    // Errors and closes from every step end here, and the first reason wins. Closing the socket
    // makes pending operations complete with errors; their handlers call Finish again and return
    // at the first line.
    void Finish(std::string reason) {
        if (closed) return;
        closed = true;
        outgoing.clear();
        beast::error_code ignored;
        beast::get_lowest_layer(socket).socket().close(ignored);
        Post([reason = std::move(reason)](Connection& c) mutable {
            if (c.handlers.onClose) c.handlers.onClose(std::move(reason));
        });
    }
};

WebSocketClient::WebSocketClient(NetworkThread& network, MainThreadQueue& mainThread)
    : _network(network), _mainThread(mainThread) {}

WebSocketClient::~WebSocketClient() {
    if (!_connection) return;
    // Stop comes first because the wrapped handlers capture `this`. The close itself is posted, as
    // the stream belongs to the I/O thread, so the NetworkThread must still exist here.
    _connection->Stop();
    asio::post(_network.Context(), [c = _connection] { c->CloseCleanly(); });
}

void WebSocketClient::Connect(std::string url, WebSocketHandlers handlers, WebSocketOptions options) {
    if (_connection) {
        _connection->Stop();
        asio::post(_network.Context(), [c = _connection] { c->CloseCleanly(); });
    }
    // Reset by hand: the earlier connection has been stopped, so its onClose will not run to do
    // it.
    _open = false;
    // The client's own view of open/closed follows the events it lets through.
    auto onOpen = std::move(handlers.onOpen);
    auto onClose = std::move(handlers.onClose);
    handlers.onOpen = [this, onOpen = std::move(onOpen)] {
        // Set before the caller's handler, so a Send made inside onOpen is accepted.
        _open = true;
        if (onOpen) onOpen();
    };
    handlers.onClose = [this, onClose = std::move(onClose)](std::string reason) {
        _open = false;
        if (onClose) onClose(std::move(reason));
    };
    _connection = std::make_shared<Connection>(_network.Context(), _mainThread, std::move(handlers), std::move(options));
    asio::post(_network.Context(), [c = _connection, url = std::move(url)] { c->Start(url); });
}

void WebSocketClient::Send(std::string text) {
    if (!_connection || !_open) return;
    asio::post(_network.Context(), [c = _connection, text = std::move(text)]() mutable { c->Enqueue(std::move(text)); });
}

void WebSocketClient::Close() {
    if (!_connection) return;
    // Stop is not called here, so onClose still arrives. Until it does `_open` stays true, and
    // Enqueue drops what is sent in between.
    asio::post(_network.Context(), [c = _connection] { c->CloseCleanly(); });
}

} // namespace engine
