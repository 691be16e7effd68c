/*
 * Performs asynchronous HTTP/1.1 requests, one connection per request. Send creates a Session and
 * posts it to the network context, where it goes through resolve, connect, write, read header and
 * read body, each handler starting the next step. Success and failure both end in Finish, which
 * hands the response to the Outbox. The Outbox posts the completion to the main-thread queue, or
 * drops it if the client has been destroyed by then.
 */
#include "engine/net/HttpClient.h"

#include "engine/net/NetworkThread.h"
#include "engine/net/Url.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>

namespace engine {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

// Shared by the client and its sessions, so a session that outlives the client still has something
// valid to ask. The mutex guards queue.
struct HttpClient::Outbox {
    std::mutex mutex;
    MainThreadQueue* queue; // null once the client is gone

    void Deliver(Completion done, HttpResponse response, const std::shared_ptr<Outbox>& self) {
        // Held across Post, so ~HttpClient waits here and cannot let go of the queue in the middle
        // of the call.
        std::lock_guard lock(mutex);
        if (!queue) return;
        queue->Post([self, done = std::move(done), response = std::move(response)]() mutable {
            {
                // Checked a second time because the client may be destroyed between the posting
                // and the running of this task.
                std::lock_guard lock(self->mutex);
                if (!self->queue) return;
            }
            // Runs after the lock is released: the completion may destroy the client, whose
            // destructor takes the same mutex.
            done(std::move(response));
        });
    }
};

namespace {

bool ValidHeader(const std::string& name, const std::string& value) {
    if (name.empty() || !Printable(name) || name.find(':') != std::string::npos) return false;
    // The explicit length of 3 keeps the NUL character in the set; built from the bare literal,
    // the view would stop before it.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

// One request from start to finish. Each pending handler holds a shared_ptr to the session, so it
// lives until the last handler has run. _timedOut and _finished have no lock, so the handlers must
// run one at a time.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(asio::io_context& context, std::shared_ptr<HttpClient::Outbox> outbox, HttpRequest request,
            HttpClient::Completion done)
        : _resolver(context), _socket(context), _timer(context), _outbox(std::move(outbox)),
          _request(std::move(request)), _done(std::move(done)) {}

    void Start() {
        std::string why;
        auto target = ParseUrl(_request.url, "http", why);
        // Even a request that is refused before any network use reports through the completion, so
        // callers have one path for errors.
        if (!target) return Fail(HttpError::InvalidRequest, why);
        http::verb verb = http::string_to_verb(_request.method);
        if (verb == http::verb::unknown) return Fail(HttpError::InvalidRequest, "unknown method");
        _message.method(verb);
        _message.target(target->path);
        _message.version(11);
        _message.set(http::field::host, target->HostHeader("80"));
        _message.set(http::field::user_agent, "dribblon");
        // The connection is closed after this one answer, as Finish does not keep the socket for
        // reuse.
        _message.keep_alive(false);
        for (const auto& [name, value] : _request.headers) {
            // A line break in a header would let the caller's data forge further headers.
            if (!ValidHeader(name, value)) return Fail(HttpError::InvalidRequest, "bad header '" + name + "'");
            // set replaces a field of the same name, ignoring case. Headers from the request
            // therefore override the host and user agent set above, and of two equal names the
            // later one wins.
            _message.set(name, value);
        }
        _message.body() = std::move(_request.body);
        // Adds the Content-Length that the server needs to find the end of the body. A GET without
        // a body needs none and is sent without it.
        if (verb != http::verb::get || !_message.body().empty()) _message.prepare_payload();
        _parser.body_limit(_request.maxBodyBytes);

        // Started before the resolve and not renewed later, so the timeout covers the whole
        // exchange and not each step.
        _timer.expires_after(_request.timeout);
        _timer.async_wait([self = shared_from_this()](boost::system::error_code ec) {
            // Finish cancels the timer, which completes this wait with an error; that is not a
            // timeout.
            if (!ec) self->OnTimeout();
        });
        _resolver.async_resolve(target->host, target->port,
                                [self = shared_from_this()](boost::system::error_code ec, tcp::resolver::results_type results) {
                                    self->OnResolve(ec, std::move(results));
                                });
    }

private:
    void OnTimeout() {
        // Set before cancelling, so that the handler of the aborted operation finds it in Stopped
        // and reports a timeout instead of a cancelled operation.
        _timedOut = true;
        boost::system::error_code ignored;
        _resolver.cancel();
        _socket.cancel(ignored);
        _socket.close(ignored);
    }

    // Each step calls this first and goes no further when it returns true; by then the result has
    // been delivered. The timeout is tested before ec, so a step that succeeds just after the
    // timer fired still counts as timed out. The kind passed in names the phase that failed.
    bool Stopped(boost::system::error_code ec, HttpError kind) {
        if (_finished) return true;
        if (_timedOut) {
            Fail(HttpError::Timeout, "timed out after " + std::to_string(_request.timeout.count()) + " ms");
            return true;
        }
        if (!ec) return false;
        std::string text = ec == asio::error::connection_refused ? "connection refused" : ec.message();
        // The parser's own limit catches a body that grows too large while it is read, such as a
        // chunked one that announces no length.
        if (ec == http::error::body_limit) kind = HttpError::TooLarge;
        Fail(kind, text);
        return true;
    }

    void OnResolve(boost::system::error_code ec, tcp::resolver::results_type results) {
        if (Stopped(ec, HttpError::Resolve)) return;
        asio::async_connect(_socket, results,
                            [self = shared_from_this()](boost::system::error_code ec, const tcp::endpoint&) {
                                self->OnConnect(ec);
                            });
    }

    void OnConnect(boost::system::error_code ec) {
        if (Stopped(ec, HttpError::Connect)) return;
        http::async_write(_socket, _message, [self = shared_from_this()](boost::system::error_code ec, size_t) {
            self->OnWrite(ec);
        });
    }

    void OnWrite(boost::system::error_code ec) {
        if (Stopped(ec, HttpError::Transfer)) return;
        http::async_read_header(_socket, _buffer, _parser,
                                [self = shared_from_this()](boost::system::error_code ec, size_t) {
                                    self->OnHeader(ec);
                                });
    }

    // Beast 1.74 loses its own body-limit error for a response whose Content-Length is
    // too large (the eager parse goes on and clears it), so the header is checked here.
    void OnHeader(boost::system::error_code ec) {
        if (Stopped(ec, HttpError::Transfer)) return;
        // An answer exactly at the limit is accepted: with a limit of 1000, a length of 1000
        // passes and 1001 fails.
        if (auto length = _parser.content_length(); length && *length > _request.maxBodyBytes)
            return Fail(HttpError::TooLarge, "answer of " + std::to_string(*length) + " bytes exceeds the limit of " +
                                                 std::to_string(_request.maxBodyBytes));
        // Must reuse _buffer and _parser, since reading the header may already have pulled in the
        // start of the body.
        http::async_read(_socket, _buffer, _parser, [self = shared_from_this()](boost::system::error_code ec, size_t) {
            self->OnRead(ec);
        });
    }

    void OnRead(boost::system::error_code ec) {
        if (Stopped(ec, HttpError::Transfer)) return;
        auto message = _parser.release();
        HttpResponse response;
        // An HTTP error status is not a failure here: a 404 is delivered as a response with status
        // 404 and its body, and error is set just by Fail.
        response.status = static_cast<int>(message.result_int());
        for (const auto& field : message.base())
            response.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        response.body = std::move(message.body());
        Finish(std::move(response));
    }

    void Fail(HttpError kind, const std::string& text) {
        HttpResponse response;
        response.error = kind;
        response.errorText = _request.method + " " + UrlForLog(_request.url) + ": " + text;
        Finish(std::move(response));
    }

    void Finish(HttpResponse response) {
        // Must run once per session because _done is moved away below; this flag makes Stopped
        // turn back any later handler.
        _finished = true;
        boost::system::error_code ignored;
        _timer.cancel();
        // Errors are ignored because the socket may not have been opened yet, or OnTimeout may
        // have closed it already.
        _socket.shutdown(tcp::socket::shutdown_both, ignored);
        _socket.close(ignored);
        _outbox->Deliver(std::move(_done), std::move(response), _outbox);
    }

    tcp::resolver _resolver;
    tcp::socket _socket;
    asio::steady_timer _timer;
    std::shared_ptr<HttpClient::Outbox> _outbox;
    HttpRequest _request;
    HttpClient::Completion _done;
    http::request<http::string_body> _message;
    boost::beast::flat_buffer _buffer;
    http::response_parser<http::string_body> _parser;
    bool _timedOut = false;
    bool _finished = false;
};

} // namespace

// Returns the first match, so a repeated header yields its first value. A missing header and an
// empty one both give an empty string.
std::string HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (EqualsIgnoringCase(key, name)) return value;
    return {};
}

HttpClient::HttpClient(NetworkThread& network, MainThreadQueue& mainThread)
    : _network(network), _outbox(std::make_shared<Outbox>()) {
    _outbox->queue = &mainThread;
}

HttpClient::~HttpClient() {
    // After this block no further completion begins; requests under way run on in the network
    // context and their results are dropped.
    std::lock_guard lock(_outbox->mutex);
    _outbox->queue = nullptr;
}

void HttpClient::Send(HttpRequest request, Completion done) {
    auto session = std::make_shared<Session>(_network.Context(), _outbox, std::move(request), std::move(done));
    // The session starts inside the context, so its socket and timer are first used where the
    // handlers run. The captured pointer keeps it alive until then.
    asio::post(_network.Context(), [session] { session->Start(); });
}

void HttpClient::Get(std::string url, Completion done, HttpHeaders headers, std::chrono::milliseconds timeout) {
    Send(HttpRequest{.method = "GET", .url = std::move(url), .headers = std::move(headers), .timeout = timeout},
         std::move(done));
}

void HttpClient::Post(std::string url, std::string body, std::string contentType, Completion done, HttpHeaders headers,
                      std::chrono::milliseconds timeout) {
    // Appended last, so it replaces a Content-Type that the caller also put in headers.
    headers.emplace_back("Content-Type", std::move(contentType));
    Send(HttpRequest{.method = "POST",
                     .url = std::move(url),
                     .headers = std::move(headers),
                     .body = std::move(body),
                     .timeout = timeout},
         std::move(done));
}

} // namespace engine
