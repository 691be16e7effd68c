#include "server/GameServer.h"

#include "engine/core/Log.h"
#include "server/HttpApi.h"
#include "server/LogLimiter.h"
#include "server/MatchRegistry.h"
#include "server/RealtimeHub.h"
#include "server/RpcHandlers.h"
#include "server/Shards.h"
#include "server/StorageService.h"
#include "server/TokenSigner.h"
#include "server/WebSocketFrames.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <sched.h>
#include <thread>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using error_code = beast::error_code;

namespace {
constexpr auto HTTP_TIMEOUT = std::chrono::seconds(30);
// A connection over the cap gets one short request: a health check or a 503.
// Short: a health check sends at once, and an idle socket must not hold a spare descriptor.
constexpr auto LIMITED_TIMEOUT = std::chrono::milliseconds(250);
constexpr auto SPARE_TIMEOUT = std::chrono::milliseconds(10);
constexpr size_t MAX_LIMITED = 64; // beyond this many at once, sockets over the cap are closed unread
// Descriptors kept free of connections by the default cap: storage, timers, the listener.
constexpr size_t RESERVED_DESCRIPTORS = 48;
// Held open on /dev/null and released one at a time when the descriptor table is full, so a
// health check can still be accepted and answered: a sixteenth of the table, 4 to 32.
constexpr size_t MIN_SPARES = 4;
constexpr size_t MAX_SPARES = 32;
constexpr auto ACCEPT_BACKOFF_MIN = std::chrono::milliseconds(5);
constexpr auto ACCEPT_BACKOFF_MAX = std::chrono::milliseconds(50);
constexpr size_t HEADER_LIMIT = 16 * 1024;
// A connection that sends nothing stays in the kernel this long instead of taking a descriptor
// and a place in the accept queue ahead of health checks (every client of ours speaks first).
constexpr int DEFER_ACCEPT_SECONDS = 30;
// Matches are updated this often; each sends its own ticks when they fall due.
constexpr double UPDATE_PERIOD = 0.01;
constexpr auto WS_HANDSHAKE_TIMEOUT = std::chrono::seconds(10);
// How long a closing socket waits for the peer's close frame.
constexpr double WS_CLOSE_SECONDS = 10;
constexpr size_t WS_READ_CHUNK = 64 * 1024;
// A send buffer grown past this by a burst is given back once it empties.
constexpr size_t WS_KEPT_OUT_BYTES = 16 * 1024;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

size_t DescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1000000;
    return size_t(limit.rlim_cur);
}

size_t SpareCount() {
    return std::clamp(DescriptorLimit() / 16, MIN_SPARES, MAX_SPARES);
}

size_t DefaultConnectionCap() {
    size_t files = DescriptorLimit();
    size_t kept = RESERVED_DESCRIPTORS + SpareCount();
    return files > kept + 1 ? files - kept : 1;
}

bool OutOfDescriptors(const error_code& ec) {
    return ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space ||
           ec == asio::error::no_memory || ec == error_code(ENFILE, asio::error::get_system_category());
}

std::string PeerOf(const tcp::socket& socket) {
    error_code ec;
    auto endpoint = socket.remote_endpoint(ec);
    return ec ? std::string("unknown")
              : endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}
} // namespace

class Connection {
  public:
    virtual ~Connection() = default;
    virtual void Shutdown() = 0;
    // Called once a second on the connection's shard.
    virtual void KeepAlive(double /*now*/) {}
};

// What a shard's thread owns besides its I/O context: sessions, matches and the APIs.
struct ShardLogic {
    struct Parts {
        size_t index;
        Shards& shards;
        LogLimiter& limiter;
        RealtimeHub::Scored scored;
        MatchConfig config;
        const ServerSettings& settings;
        std::atomic<size_t>& liveMatches;
        StorageService& storage;
        const TokenSigner& signer;
        RpcHandlers::Deliver deliver;
        StorageService::Post here;
    };
    explicit ShardLogic(const Parts& p)
        : hub(p.index, p.shards, p.limiter, SteadySeconds, p.scored),
          matches(p.config, p.settings.nodeName, hub, p.index, p.shards.Count(), p.liveMatches),
          rpcs(p.storage, p.shards, p.index, p.settings, SteadySeconds, p.deliver),
          api(p.settings, p.storage, p.signer, rpcs, p.limiter, p.here) {
        hub.Attach(matches, rpcs);
    }

    RealtimeHub hub;
    MatchRegistry matches;
    RpcHandlers rpcs;
    HttpApi api;
    std::unordered_map<Connection*, std::weak_ptr<Connection>> connections;
};

struct ShardIo {
    asio::io_context io{1};
    asio::steady_timer tickTimer{io};
    std::chrono::steady_clock::time_point nextTick;
    double nextSweep = 0;
    std::thread thread;
};

struct GameServer::Impl final : Shards {
    ServerSettings settings;
    LogLimiter limiter;
    TokenSigner signer;
    size_t shardCount;
    std::atomic<size_t> liveMatches{0};
    std::vector<std::unique_ptr<ShardLogic>> shards;
    std::vector<std::unique_ptr<ShardIo>> ios; // after `shards`: their handlers touch the logic
    // Accepting runs on the first shard's thread.
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> acceptTimer;
    std::optional<asio::steady_timer> stopTimer;
    std::optional<asio::signal_set> signals;
    size_t nextShard = 0;
    size_t connectionCap = 0;
    size_t spareCount = 0;
    std::atomic<size_t> openConnections{0};
    std::atomic<size_t> limitedConnections{0}; // those over the cap, answering one request
    std::vector<int> spareFds;
    bool acceptOnSpare = false; // the next accepted socket took a spare descriptor's place
    std::atomic<bool> acceptPaused{false};
    std::chrono::milliseconds acceptBackoff = ACCEPT_BACKOFF_MIN;
    double nextLogFlush = 0;
    double stopDeadline = 0;
    std::atomic<bool> stopping{false};
    std::atomic<bool> tearingDown{false}; // no more posts: the I/O contexts are going
    std::unique_ptr<StorageService> storage; // last: built first of what the shards use

    Impl(ServerSettings s, std::vector<std::unique_ptr<Storage>> store, size_t threads)
        : settings(std::move(s)), signer(settings.tokenSecret), shardCount(threads),
          storage(std::make_unique<StorageService>(std::move(store))) {
        for (size_t i = 0; i < threads; ++i)
            ios.push_back(std::make_unique<ShardIo>());
        for (size_t i = 0; i < threads; ++i)
            shards.push_back(MakeShard(i));
        acceptor.emplace(ios[0]->io);
        acceptTimer.emplace(ios[0]->io);
        stopTimer.emplace(ios[0]->io);
        signals.emplace(ios[0]->io);
        storage->Listen([this](const std::string& payload) { OnStoreEvent(payload); });
    }

    // Another server process on the same database logged a token out or notified a user.
    void OnStoreEvent(const std::string& payload) {
        auto event = ParseEvent(payload);
        if (!event)
            return limiter.Warning("storage: an event from another server could not be read");
        if (!event->revokedToken.empty())
            storage->MarkRevoked(event->revokedToken);
        if (event->notification)
            shards[0]->hub.DeliverEverywhere(*event->notification);
    }

    ~Impl() {
        // Connections torn down with the I/O contexts must not start new writes or posts.
        stopping = true;
        storage.reset();
        tearingDown = true;
        signals.reset();
        stopTimer.reset();
        acceptTimer.reset();
        acceptor.reset();
        ios.clear();
        for (int fd : spareFds)
            ::close(fd);
    }

    std::unique_ptr<ShardLogic> MakeShard(size_t i) {
        auto here = [this, i](std::function<void()> task) { Post(i, std::move(task)); };
        auto scored = [this](const std::string& userId, int32_t points) {
            if (points > 0)
                storage->Run([userId, points](Storage& s) { s.AddScore(userId, points); });
        };
        auto deliver = [this, i](const NotificationRecord& n) { shards[i]->hub.DeliverEverywhere(n); };
        return std::make_unique<ShardLogic>(ShardLogic::Parts{i, *this, limiter, scored, MatchConfigOf(settings),
                                                              settings, liveMatches, *storage, signer, deliver,
                                                              here});
    }

    size_t Count() const override { return shardCount; }
    void Post(size_t index, std::function<void()> task) override {
        if (!tearingDown)
            asio::post(ios[index]->io, std::move(task));
    }
    RealtimeHub& HubOf(size_t index) override { return shards[index]->hub; }
    MatchRegistry& MatchesOf(size_t index) override { return shards[index]->matches; }

    void Accept();
    void OnAccept(error_code ec, tcp::socket socket, size_t shard);
    void PauseAccept(const std::string& why);
    void ResumeAccept();
    void RefillSpares();
    void ScheduleTick(size_t shard);
    void Sweep(size_t shard, double now);
    void Stop();
    void StopWhenQuiet();
    void StopThreads();
    // On the connection's shard.
    void Track(size_t shard, const std::shared_ptr<Connection>& c) { shards[shard]->connections[c.get()] = c; }
    // On the connection's shard, once its descriptor is closed.
    void Untrack(size_t shard, Connection* c, bool counted, bool limited) {
        shards[shard]->connections.erase(c);
        if (counted)
            --(limited ? limitedConnections : openConnections);
        // A descriptor was just freed: accepting may go on.
        if (acceptPaused && !stopping)
            Post(0, [this] { ResumeAccept(); });
    }
};

// --- WebSocket session -------------------------------------------------------------------

// Beast answers the upgrade; after it the session reads and writes its own frames on the
// plain socket: a message is framed into one buffer and sent at once with no operation
// object, the reads take whatever has arrived into one buffer per thread, and the shard's
// once-a-second sweep pings quiet peers and drops silent ones, where each stream had a timer.
class WsSession : public Connection,
                  public RealtimeConnection,
                  public std::enable_shared_from_this<WsSession> {
  public:
    // Takes over the counted place of the HTTP connection it was upgraded from.
    WsSession(GameServer::Impl& server, size_t shard, tcp::socket socket, TokenClaims user)
        : _server(server), _shard(shard), _hub(&server.shards[shard]->hub), _socket(std::move(socket)),
          _user(std::move(user)), _reader(server.settings.maxMessageBytes) {}

    ~WsSession() override {
        NotifyClosed("connection dropped");
        error_code ignored;
        _socket.close(ignored);
        _server.Untrack(_shard, this, true, false);
    }

    void Start(http::request<http::string_body> request) {
        _peer = PeerOf(_socket);
        _handshake.emplace(std::move(_socket));
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = WS_HANDSHAKE_TIMEOUT;
        timeout.idle_timeout = websocket::stream_base::none();
        timeout.keep_alive_pings = false;
        _handshake->set_option(timeout);
        _handshake->async_accept(request, [self = shared_from_this()](error_code ec) { self->OnAccept(ec); });
    }

    void SendText(std::string_view text) override {
        if (_closing || !_open || _server.stopping)
            return;
        if (_queued >= _server.settings.maxOutgoingMessages) {
            _server.limiter.Warning("socket " + _sessionId + ": outgoing queue full; disconnecting a slow client");
            Disconnect("outgoing queue full");
            return;
        }
        AppendWsFrame(_out, WsOpcode::Text, text);
        ++_queued;
        Flush();
    }

    void Disconnect(std::string_view reason) override {
        if (_closing)
            return;
        BeginClose(std::string(reason));
        DropUnsent();
        AppendWsClose(_out, WsCloseCode::Normal, _closeReason);
        Flush();
    }

    void Shutdown() override {
        if (_open) {
            Disconnect("server shutting down");
        } else if (_handshake) {
            error_code ec;
            _handshake->next_layer().close(ec);
        }
    }

    bool MoveTo(size_t to, std::function<void(RealtimeConnection&)> arrived) override {
        if (to == _shard || _moving || _closing || _waitingWrite)
            return false;
        _moving = true;
        _moveTo = to;
        _arrived = std::move(arrived);
        return true;
    }

    void KeepAlive(double now) override {
        if (!_open || _finished)
            return;
        if (_closing) {
            if (now - _closingSince >= WS_CLOSE_SECONDS)
                Finish();
            return;
        }
        double quiet = now - _lastHeard;
        double idle = _server.settings.socketIdleSeconds;
        // Closed only once pinged: a peer that answered the last ping in time is never closed
        // for the sweep having missed the window for the next one.
        if (quiet >= idle && _pinged) {
            BeginClose("The socket was timed out");
            Finish();
        } else if (quiet >= idle / 2 && !_pinged) {
            _pinged = true;
            AppendWsFrame(_out, WsOpcode::Ping, {});
            Flush();
        }
    }

  private:
    void OnAccept(error_code ec) {
        if (ec) {
            _server.limiter.Warning("websocket handshake from " + _peer + " failed: " + ec.message());
            return;
        }
        _socket = std::move(_handshake->next_layer());
        _handshake.reset();
        _open = true;
        _lastHeard = SteadySeconds();
        _sessionId = _hub->Open(_user, *this, _peer);
        WaitRead();
    }

    void WaitRead() {
        _socket.async_wait(tcp::socket::wait_read, [self = shared_from_this()](error_code ec) { self->OnReadable(ec); });
    }

    void OnReadable(error_code ec) {
        if (ec || _finished)
            return Drop(ec ? ec.message() : _closeReason);
        // One buffer per thread: an idle socket holds no read buffer of its own.
        static thread_local std::string chunk(WS_READ_CHUNK, '\0');
        while (true) {
            ssize_t n = ::recv(_socket.native_handle(), chunk.data(), chunk.size(), MSG_DONTWAIT);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            if (n < 0)
                return Drop(std::strerror(errno));
            if (n == 0)
                return Drop(_closing ? _closeReason : asio::error::make_error_code(asio::error::eof).message());
            _lastHeard = SteadySeconds();
            _pinged = false;
            if (!Consume(std::string_view(chunk.data(), size_t(n))))
                return _moving ? Move() : void();
            if (size_t(n) < chunk.size())
                break; // drained: a stream socket returns less only when nothing more is there
        }
        WaitRead();
    }

    // False once the session stops reading.
    bool Consume(std::string_view bytes) {
        if (_discarding)
            return true;
        std::string_view input = bytes;
        if (!_partial.empty()) {
            _partial.append(bytes);
            input = _partial;
        }
        bool reading = true;
        for (bool more = true; more && reading;) {
            WsEvent e = _reader.Next(input);
            switch (e.kind) {
            case WsEvent::Kind::NeedMore:
                more = false;
                break;
            case WsEvent::Kind::Message:
                if (!_closing)
                    _hub->OnText(_sessionId, e.payload);
                reading = !_moving; // what follows is read on the new shard
                break;
            case WsEvent::Kind::Ping:
                if (!_closing) {
                    AppendWsFrame(_out, WsOpcode::Pong, e.payload);
                    Flush();
                }
                break;
            case WsEvent::Kind::Pong:
                break;
            case WsEvent::Kind::Close:
                if (!_closing) {
                    // The peer's close is answered with its code, then the socket closes.
                    BeginClose("closed by peer");
                    AppendWsClose(_out, e.code, {});
                }
                _finishWhenSent = true;
                Flush();
                reading = false;
                break;
            case WsEvent::Kind::Fail:
                if (e.code == WsCloseCode::TooBig)
                    _server.limiter.Warning("socket " + _sessionId + ": message over the size limit; closing");
                if (!_closing) {
                    BeginClose(e.what);
                    DropUnsent();
                    AppendWsClose(_out, e.code, {});
                }
                // The rest is unreadable: drop it until the peer ends the connection (told
                // by our end of it) or the close times out.
                _discarding = true;
                _shutdownWhenSent = true;
                Flush();
                more = false;
                break;
            }
        }
        if (_discarding || (!reading && !_moving)) {
            _partial.clear();
        } else if (input.empty()) {
            _partial.clear();
            if (_partial.capacity() > WS_READ_CHUNK)
                _partial.shrink_to_fit();
        } else if (_partial.empty()) {
            _partial.assign(input);
        } else {
            _partial.erase(0, _partial.size() - input.size());
        }
        return reading && !_finished;
    }

    // The descriptor leaves this shard's reactor for the new one's; nothing of the socket is
    // pending here (the read that asked for the move has just ended, and no write waits).
    // The session goes over even when the descriptor cannot: the new shard then closes it,
    // which also clears the old shard's forwarding entry.
    void Move() {
        error_code ec;
        auto protocol = _socket.local_endpoint(ec).protocol();
        int fd = ec ? -1 : _socket.release(ec);
        if (ec)
            fd = -1;
        _server.shards[_shard]->connections.erase(this);
        _server.Post(_moveTo, [self = shared_from_this(), fd, protocol] { self->Arrive(fd, protocol); });
    }

    void Arrive(int fd, tcp protocol) {
        _shard = _moveTo;
        _hub = &_server.shards[_shard]->hub;
        _socket = tcp::socket(_server.ios[_shard]->io);
        error_code ec = fd < 0 ? asio::error::bad_descriptor : error_code();
        if (!ec)
            _socket.assign(protocol, fd, ec);
        if (ec && fd >= 0)
            ::close(fd);
        _server.Track(_shard, shared_from_this());
        _moving = false;
        std::exchange(_arrived, nullptr)(*this);
        if (ec)
            return Drop("could not move the socket: " + ec.message());
        if (_server.stopping)
            return Shutdown();
        // Bytes that came in behind the join.
        if (Consume({}))
            WaitRead();
        else if (_moving)
            Move();
    }

    // Sends what the socket takes now; the rest waits until it is writable.
    void Flush() {
        if (_waitingWrite || _finished)
            return;
        while (_sent < _out.size()) {
            ssize_t n = ::send(_socket.native_handle(), _out.data() + _sent, _out.size() - _sent,
                               MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) {
                _sent += size_t(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                _waitingWrite = true;
                _socket.async_wait(tcp::socket::wait_write, [self = shared_from_this()](error_code ec) {
                    self->_waitingWrite = false;
                    if (ec)
                        return self->Drop(self->_closing ? self->_closeReason : "write failed: " + ec.message());
                    self->Flush();
                });
                return;
            } else {
                return Drop("write failed: " + std::string(std::strerror(errno)));
            }
        }
        _out.clear();
        _sent = 0;
        _queued = 0;
        if (_out.capacity() > WS_KEPT_OUT_BYTES)
            _out.shrink_to_fit();
        if (_finishWhenSent) {
            Finish();
        } else if (_shutdownWhenSent) {
            error_code ignored;
            _socket.shutdown(tcp::socket::shutdown_send, ignored);
        }
    }

    // Keeps only the frame under way; the rest would only delay the close.
    void DropUnsent() {
        _out.resize(_sent == 0 ? 0 : WsFrameEnd(_out, _sent - 1));
        _queued = 0;
    }

    void BeginClose(std::string reason) {
        _closing = true;
        _closingSince = SteadySeconds();
        _closeReason = std::move(reason);
    }

    // The socket is done: closed, and the hub told.
    void Finish() {
        if (_finished)
            return;
        _finished = true;
        _out.clear();
        error_code ignored;
        _socket.close(ignored);
        NotifyClosed(_closeReason);
    }

    void Drop(const std::string& reason) {
        if (!_closing)
            BeginClose(reason);
        Finish();
    }

    void NotifyClosed(const std::string& reason) {
        if (!_open || _notified || !_hub)
            return;
        _notified = true;
        _closing = true;
        _hub->Close(_sessionId, reason);
    }

    GameServer::Impl& _server;
    size_t _shard;
    RealtimeHub* _hub;
    tcp::socket _socket;
    std::optional<websocket::stream<tcp::socket>> _handshake; // only while Beast answers the upgrade
    TokenClaims _user;
    WsFrameReader _reader;
    std::string _partial; // the start of a frame still arriving
    std::string _out;     // frames not yet taken by the socket, from `_sent` on
    size_t _sent = 0;
    size_t _queued = 0; // messages in `_out`
    std::string _sessionId;
    std::string _peer;
    std::string _closeReason;
    double _lastHeard = 0;
    double _closingSince = 0;
    bool _open = false;
    bool _pinged = false;
    bool _waitingWrite = false;
    bool _closing = false;        // no more messages in or out
    bool _discarding = false;     // the peer's frames could not be read; the rest is dropped
    bool _finishWhenSent = false; // the close handshake is done once `_out` is sent
    bool _shutdownWhenSent = false;
    bool _finished = false;
    bool _notified = false;
    bool _moving = false; // to `_moveTo` once the current read ends
    size_t _moveTo = 0;
    std::function<void(RealtimeConnection&)> _arrived;
};

// --- HTTP session --------------------------------------------------------------------------

class HttpSession : public Connection, public std::enable_shared_from_this<HttpSession> {
  public:
    // A `limited` session (over the connection cap) answers one request: a health check, or 503.
    HttpSession(GameServer::Impl& server, size_t shard, tcp::socket socket, bool limited, bool onSpare)
        : _server(server), _shard(shard), _stream(std::move(socket)), _limited(limited), _onSpare(onSpare) {}
    // The descriptor is freed before the server hears of it, so it can accept again at once.
    ~HttpSession() override {
        error_code ignored;
        _stream.socket().close(ignored);
        if (_onSpare)
            _server.Post(0, [&server = _server] { server.RefillSpares(); });
        _server.Untrack(_shard, this, !_upgraded, _limited);
    }

    void Start() { Read(); }

    void Shutdown() override {
        error_code ec;
        _stream.socket().shutdown(tcp::socket::shutdown_both, ec);
        _stream.close();
    }

  private:
    void Read() {
        _parser.emplace();
        _parser->body_limit(_server.settings.maxBodyBytes);
        _parser->header_limit(HEADER_LIMIT);
        _stream.expires_after(_onSpare ? SPARE_TIMEOUT : _limited ? LIMITED_TIMEOUT : HTTP_TIMEOUT);
        http::async_read(_stream, _buffer, *_parser,
                         [self = shared_from_this()](error_code ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(error_code ec) {
        if (ec == http::error::end_of_stream || ec == asio::error::operation_aborted ||
            ec == beast::error::timeout || _server.stopping) {
            return Shutdown();
        }
        if (ec == http::error::body_limit) {
            _server.limiter.Warning("http: request body over the limit; rejected");
            return Reply(413, R"({"code":3,"message":"Request body too large"})", false);
        }
        if (ec == http::error::header_limit) {
            _server.limiter.Warning("http: request headers over the limit; rejected");
            return Reply(431, R"({"code":3,"message":"Request headers too large"})", false);
        }
        if (ec) {
            if (ec != asio::error::connection_reset && ec != asio::error::eof) {
                _server.limiter.Warning("http: bad request: " + ec.message());
                return Reply(400, R"({"code":3,"message":"Malformed request"})", false);
            }
            return Shutdown();
        }
        auto& request = _parser->get();
        std::string target(request.target());
        if (_limited) {
            if (request.method() == http::verb::get && target == "/healthcheck")
                return Reply(200, "{}", false);
            _server.limiter.Warning("connection limit reached; new requests get 503");
            return Reply(503, R"({"code":14,"message":"Server is at its connection limit"})", false);
        }
        if (websocket::is_upgrade(request))
            return Upgrade(target);

        HttpRequest r{std::string(request.method_string()), target,
                      std::string(request[http::field::authorization]), std::move(request.body())};
        _server.shards[_shard]->api.Handle(
            r, [self = shared_from_this(), method = r.method, path = target.substr(0, target.find('?')),
                keepAlive = request.keep_alive()](HttpResponse response) {
                if (response.status >= 400) {
                    // The path only: a query may carry credentials.
                    self->_server.limiter.Warning("http " + method + " " + path + " -> " +
                                                  std::to_string(response.status));
                }
                self->Reply(response.status, std::move(response.body), keepAlive);
            });
    }

    void Upgrade(const std::string& target) {
        auto parsed = ParseTarget(target);
        if (!parsed || parsed->path != "/ws") {
            return Reply(404, R"({"code":5,"message":"Not Found"})", false);
        }
        if (auto format = parsed->query.find("format");
            format != parsed->query.end() && format->second != "json") {
            return Reply(400, "Unsupported format", false, "text/plain");
        }
        auto token = parsed->query.find("token");
        std::optional<TokenClaims> user;
        if (token != parsed->query.end())
            user = _server.shards[_shard]->api.VerifySession(token->second);
        if (!user) {
            _server.limiter.Warning("websocket upgrade without a valid session token; rejected");
            return Reply(401, "Missing or invalid token", false, "text/plain");
        }
        _stream.expires_never();
        tcp::socket socket = _stream.release_socket();
        size_t home = ShardOfId(user->userId, _server.shardCount);
        if (home != _shard && !MoveToShard(socket, home))
            home = _shard;
        auto session = std::make_shared<WsSession>(_server, home, std::move(socket), std::move(*user));
        _upgraded = true;
        // Started on its own shard: a session lives and ends on one thread.
        _server.Post(home, [&server = _server, home, session, request = _parser->release()]() mutable {
            server.Track(home, session);
            session->Start(std::move(request));
        });
    }

    // A user's sockets live on the user's shard, as do the private matches the user makes, so
    // a match's ticks mostly go out from the thread that runs it. False when the descriptor
    // cannot be handed over: `socket` then stays on this shard (closed if it was lost).
    bool MoveToShard(tcp::socket& socket, size_t home) {
        error_code ec;
        auto protocol = socket.local_endpoint(ec).protocol();
        if (ec)
            return false;
        int fd = socket.release(ec);
        if (ec)
            return false;
        tcp::socket moved(_server.ios[home]->io);
        moved.assign(protocol, fd, ec);
        if (ec) {
            ::close(fd);
            return false;
        }
        socket = std::move(moved);
        return true;
    }

    void Reply(int status, std::string body, bool keepAlive, const char* contentType = "application/json") {
        auto response = std::make_shared<http::response<http::string_body>>(http::status(status), 11);
        response->set(http::field::server, "dribblon-server");
        response->set(http::field::content_type, contentType);
        response->keep_alive(keepAlive && !_server.stopping);
        response->body() = std::move(body);
        response->prepare_payload();
        http::async_write(_stream, *response, [self = shared_from_this(), response](error_code ec, size_t) {
            if (ec || !response->keep_alive())
                return self->Shutdown();
            self->Read();
        });
    }

    GameServer::Impl& _server;
    size_t _shard;
    beast::tcp_stream _stream;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    bool _limited;
    bool _onSpare;
    bool _upgraded = false; // the socket's place is counted by its WsSession now
};

// --- server --------------------------------------------------------------------------------

void GameServer::Impl::Accept() {
    size_t shard = nextShard++ % shardCount;
    acceptor->async_accept(ios[shard]->io, [this, shard](error_code ec, tcp::socket socket) {
        OnAccept(ec, std::move(socket), shard);
    });
}

void GameServer::Impl::OnAccept(error_code ec, tcp::socket socket, size_t shard) {
    if (stopping || ec == asio::error::operation_aborted)
        return;
    bool onSpare = std::exchange(acceptOnSpare, false);
    if (ec && OutOfDescriptors(ec) && !spareFds.empty()) {
        // Give one spare back to the table so the waiting connection can be accepted.
        ::close(spareFds.back());
        spareFds.pop_back();
        acceptOnSpare = true;
        return Accept();
    }
    if (ec == asio::error::connection_aborted)
        return Accept(); // that peer gave up; the next one may be waiting
    if (ec)
        return PauseAccept(OutOfDescriptors(ec) ? "accept paused, out of descriptors: " + ec.message()
                                                : "accept failed: " + ec.message());
    acceptBackoff = ACCEPT_BACKOFF_MIN;
    bool limited = onSpare || openConnections >= connectionCap;
    if (limited && limitedConnections >= MAX_LIMITED) {
        limiter.Warning("connection limit reached and busy; closing new sockets unanswered");
        error_code ignored;
        socket.close(ignored);
        if (onSpare)
            RefillSpares();
    } else {
        ++(limited ? limitedConnections : openConnections);
        socket.set_option(tcp::no_delay(true), ec);
        // Moved into the task: a session must end on its own shard, never here.
        auto session = std::make_shared<HttpSession>(*this, shard, std::move(socket), limited, onSpare);
        Post(shard, [this, shard, session = std::move(session)] {
            Track(shard, session);
            session->Start();
        });
    }
    Accept();
}

// Retrying at once would spin on the same error; wait a little longer each time instead,
// or until a connection closes.
void GameServer::Impl::PauseAccept(const std::string& why) {
    limiter.Warning(why);
    acceptPaused = true;
    acceptTimer->expires_after(acceptBackoff);
    acceptBackoff = std::min(acceptBackoff * 2, std::chrono::milliseconds(ACCEPT_BACKOFF_MAX));
    acceptTimer->async_wait([this](error_code ec) {
        if (!ec && !stopping)
            ResumeAccept();
    });
}

void GameServer::Impl::ResumeAccept() {
    if (!acceptPaused || stopping)
        return;
    acceptPaused = false;
    acceptTimer->cancel();
    RefillSpares();
    Accept();
}

void GameServer::Impl::RefillSpares() {
    while (spareFds.size() < spareCount) {
        int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        spareFds.push_back(fd);
    }
}

void GameServer::Impl::ScheduleTick(size_t shard) {
    ShardIo& io = *ios[shard];
    auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::min(1.0 / settings.tickRate, UPDATE_PERIOD)));
    io.nextTick += period;
    auto now = std::chrono::steady_clock::now();
    if (io.nextTick < now)
        io.nextTick = now; // after a stall, tick at once rather than in a burst
    io.tickTimer.expires_at(io.nextTick);
    io.tickTimer.async_wait([this, shard](error_code ec) {
        if (ec || stopping)
            return;
        double now = SteadySeconds();
        ShardLogic& logic = *shards[shard];
        logic.hub.HoldSends();
        logic.matches.Tick(now);
        logic.hub.FlushSends();
        if (now >= ios[shard]->nextSweep) {
            ios[shard]->nextSweep = now + 1;
            Sweep(shard, now);
        }
        if (shard == 0 && now >= nextLogFlush) {
            limiter.Flush();
            nextLogFlush = now + 1;
        }
        ScheduleTick(shard);
    });
}

void GameServer::Impl::Sweep(size_t shard, double now) {
    std::vector<std::shared_ptr<Connection>> live;
    live.reserve(shards[shard]->connections.size());
    for (auto& [ptr, weak] : shards[shard]->connections) {
        if (auto c = weak.lock())
            live.push_back(std::move(c));
    }
    for (auto& c : live)
        c->KeepAlive(now);
}

void GameServer::Impl::Stop() {
    if (stopping)
        return;
    stopping = true;
    engine::Log::Info("shutting down");
    error_code ec;
    acceptor->close(ec);
    acceptTimer->cancel();
    signals->cancel();
    for (size_t i = 0; i < shardCount; ++i) {
        asio::post(ios[i]->io, [this, i] {
            ios[i]->tickTimer.cancel();
            auto live = shards[i]->connections;
            for (auto& [ptr, weak] : live) {
                if (auto c = weak.lock())
                    c->Shutdown();
            }
        });
    }
    // Peers that never answer the close handshake must not hold the process.
    stopDeadline = SteadySeconds() + 2;
    StopWhenQuiet();
}

void GameServer::Impl::StopWhenQuiet() {
    if (openConnections + limitedConnections == 0 || SteadySeconds() >= stopDeadline)
        return StopThreads();
    stopTimer->expires_after(std::chrono::milliseconds(10));
    stopTimer->async_wait([this](error_code) { StopWhenQuiet(); });
}

void GameServer::Impl::StopThreads() {
    for (auto& io : ios)
        io->io.stop();
}

GameServer::GameServer(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
GameServer::~GameServer() = default;

namespace {
// CPUs this process may run on (a server pinned to two cores gets two threads).
size_t DefaultIoThreads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    size_t cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? size_t(CPU_COUNT(&set)) : 1;
    return std::clamp<size_t>(cpus, 1, 8);
}
} // namespace

std::unique_ptr<GameServer> GameServer::Create(ServerSettings settings, std::string& error) {
    if (!ResolveTokenSecret(settings, error))
        return nullptr;
    auto storage = OpenStorageConnections(settings.database, settings.dataDir, error);
    if (storage.empty())
        return nullptr;
    size_t threads = settings.ioThreads ? settings.ioThreads : DefaultIoThreads();
    auto impl = std::make_unique<Impl>(std::move(settings), std::move(storage), threads);
    impl->connectionCap = impl->settings.maxConnections ? impl->settings.maxConnections : DefaultConnectionCap();
    impl->spareCount = SpareCount();
    error_code ec;
    auto address = asio::ip::make_address(impl->settings.address, ec);
    if (ec) {
        error = "bad listen address " + impl->settings.address;
        return nullptr;
    }
    tcp::endpoint endpoint(address, impl->settings.port);
    tcp::acceptor& acceptor = *impl->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        acceptor.bind(endpoint, ec);
    if (!ec)
        acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (!ec) {
        int seconds = DEFER_ACCEPT_SECONDS;
        if (::setsockopt(acceptor.native_handle(), IPPROTO_TCP, TCP_DEFER_ACCEPT, &seconds, sizeof seconds) != 0)
            engine::Log::Warning("listener: connections that send nothing will take descriptors (no deferred accept)");
    }
    if (ec) {
        error = "cannot listen on " + impl->settings.address + ":" + std::to_string(impl->settings.port) +
                ": " + ec.message();
        return nullptr;
    }
    impl->RefillSpares();
    return std::unique_ptr<GameServer>(new GameServer(std::move(impl)));
}

uint16_t GameServer::Port() const {
    error_code ec;
    return _impl->acceptor->local_endpoint(ec).port();
}

void GameServer::HandleSignals() {
    _impl->signals->add(SIGINT);
    _impl->signals->add(SIGTERM);
    _impl->signals->async_wait([impl = _impl.get()](error_code ec, int signal) {
        if (ec)
            return;
        engine::Log::Info("signal " + std::to_string(signal) + " received");
        impl->Stop();
    });
}

void GameServer::Run() {
    Impl& impl = *_impl;
    impl.Accept();
    for (size_t i = 0; i < impl.shardCount; ++i) {
        impl.ios[i]->nextTick = std::chrono::steady_clock::now();
        impl.ScheduleTick(i);
    }
    for (size_t i = 1; i < impl.shardCount; ++i)
        impl.ios[i]->thread = std::thread([&impl, i] { impl.ios[i]->io.run(); });
    impl.ios[0]->io.run();
    impl.StopThreads();
    for (size_t i = 1; i < impl.shardCount; ++i)
        impl.ios[i]->thread.join();
}

void GameServer::Stop() {
    asio::post(_impl->ios[0]->io, [impl = _impl.get()] { impl->Stop(); });
}

size_t GameServer::IoThreads() const {
    return _impl->shardCount;
}

} // namespace server
