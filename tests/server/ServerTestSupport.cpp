/*
 * Runs a real game server, either inside the test process on its own thread or as a forked child,
 * and supplies the clients that tests use to talk to it. A typical test turns FastSettings into a
 * TestServer, gets a token from Authenticate, creates a match through Rpc and then plays over a
 * WsClient. WsClient works its socket on a background thread and shares an inbox with the test
 * thread under one mutex; its waits and queries search that inbox. RawWsClient instead does its
 * work on the calling thread and builds frames by hand. Several helpers record gtest failures
 * themselves, so call them from within a running test.
 */
#include "tests/server/ServerTestSupport.h"

#include "engine/core/Log.h"
#include "server/protocol/Base64.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace servertest {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

server::ServerSettings FastSettings(const std::filesystem::path& dataDir) {
    server::ServerSettings s;
    s.address = "127.0.0.1";
    // Port 0 lets the system pick a free port, so tests need no fixed one; the chosen number comes
    // back through Port().
    s.port = 0;
    s.dataDir = dataDir.string();
    s.tokenSecret = TEST_SECRET;
    s.tickRate = 20;
    s.startingSeconds = 0.2;
    s.matchSeconds = 1.0;
    s.resultSeconds = 5;
    // Tests that want a bot to join raise this, for example to 0.3.
    s.lobbyBotSeconds = 0;
    s.botMinInterval = 0.15;
    s.botMaxInterval = 0.3;
    s.ioThreads = 2; // so sessions and matches also talk across shards
    s.events = server::DefaultEvents();
    return s;
}

// Create reports failure through an empty result plus the error text, and the throw comes before
// the thread exists, so nothing is left to join. The port is read before Run() starts, so Port()
// is valid as soon as the constructor returns.
TestServer::TestServer(server::ServerSettings settings) {
    std::string error;
    _server = server::GameServer::Create(std::move(settings), error);
    if (!_server)
        throw std::runtime_error("server did not start: " + error);
    _port = _server->Port();
    _thread = std::thread([this] { _server->Run(); });
}

TestServer::~TestServer() {
    Stop();
}

// A joinable thread doubles as the "still running" flag: after one Stop() the thread is joined, so
// the destructor's second call returns at once.
void TestServer::Stop() {
    if (!_thread.joinable())
        return;
    // The order matters: the server is told to stop, its thread is joined, and the object is freed
    // last because the thread uses it until Run() returns.
    _server->Stop();
    _thread.join();
    _server.reset();
}

// Blocks until the child prints its first line or closes its stdout, then keeps the port it
// announced. Throws when the pipe cannot be made or that line is not the expected one.
ServerProcess::ServerProcess(const std::filesystem::path& dataDir, std::vector<std::string> flags,
                             std::vector<std::string> environment, int fileLimit)
    : _log(dataDir / "server.log") {
    std::filesystem::create_directories(dataDir);
    std::vector<std::string> args = {DRIBBLON_SERVER_EXE, "--address",  "127.0.0.1",
                                     "--port",            "0",          "--data-dir",
                                     dataDir.string(),    "--tick-rate", "20"};
    args.insert(args.end(), flags.begin(), flags.end());
    environment.push_back(std::string("DRIBBLON_TOKEN_SECRET=") + TEST_SECRET);
    // The inherited variables go after the test's own, so a lookup that takes the first match
    // finds the test's value when a name occurs twice.
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    // execve wants null-terminated arrays of pointers. These point into the strings of `args`,
    // which must not grow from here on, since a reallocation could leave them dangling. Both
    // arrays are built before the fork because allocating memory in the child is not
    // async-signal-safe.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    // O_CLOEXEC closes this descriptor at exec, while the copy that dup2 puts on 2 does not
    // inherit the flag and stays open for the server.
    int logFd = ::open(_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    _pid = fork();
    if (_pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        dup2(out[1], 1);
        dup2(logFd, 2);
        if (fileLimit > 0) {
            // Sets the soft and the hard limit alike, so an unprivileged server cannot raise its
            // own again.
            rlimit limit{rlim_t(fileLimit), rlim_t(fileLimit)};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        execve(argv[0], argv.data(), envp.data());
        // Reached when execve fails. _exit skips the exit handlers and buffered output copied from
        // the parent; the parent then sees the pipe end with no line and throws.
        _exit(127);
    }
    ::close(out[1]);
    ::close(logFd);
    // The first line on stdout is "listening on PORT".
    std::string line;
    // Reads single bytes up to the newline. The parent has closed its own write end, so a child
    // that dies early ends the loop instead of leaving it waiting.
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(out[0]);
    if (line.rfind("listening on ", 0) != 0) {
        // A constructor that throws gets no destructor call, so the child is ended and reaped
        // here. Doing that before Log() also means the message holds all the child wrote.
        Stop();
        throw std::runtime_error("server process did not start: " + Log());
    }
    // The prefix is 13 characters long, so "listening on 40123" gives 40123.
    _port = uint16_t(std::stoi(line.substr(13)));
}

ServerProcess::~ServerProcess() {
    Stop();
}

// Reads the whole file anew at each call, so a running server's log shows what has been written so
// far. A file that cannot be opened gives an empty string.
std::string ServerProcess::Log() const {
    std::ifstream in(_log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Polls 500 times with 10 ms pauses, so the child has about five seconds to end by itself before
// SIGKILL. Returns 0 when there is no child left to stop, and -1 also when a signal ended it.
int ServerProcess::Stop() {
    if (_pid <= 0)
        return 0;
    kill(_pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            // The child is reaped now and its number may be reused, so forgetting it keeps a later
            // Stop() from signalling another process.
            _pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(_pid, SIGKILL);
    waitpid(_pid, &status, 0);
    _pid = -1;
    return -1;
}

// The caller owns the returned descriptor and must close it. Gives -1 when either the socket or
// the connection could not be made.
int ConnectOnly(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Makes one request and then leaves the connection open until the destructor. HTTP/1.1 connections
// persist unless told otherwise, so the request needs no extra header for that. Any failure leaves
// the status at 0, which Answered() reports as false.
IdleConnection::IdleConnection(uint16_t port) : _fd(ConnectOnly(port)) {
    if (_fd < 0)
        return;
    timeval timeout{5, 0};
    setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    const std::string request = "GET /healthcheck HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (::write(_fd, request.data(), request.size()) != ssize_t(request.size()))
        return;
    char buffer[512];
    ssize_t n = ::read(_fd, buffer, sizeof buffer);
    // In "HTTP/1.1 200 OK" the code starts at offset 9 and atoi stops at the space after it. More
    // than 12 bytes guarantees that all three digits and that space have arrived.
    if (n > 12 && std::string(buffer, 5) == "HTTP/")
        _status = std::atoi(buffer + 9);
}

IdleConnection::~IdleConnection() {
    if (_fd >= 0)
        ::close(_fd);
}

TempDir::TempDir() {
    std::random_device rd;
    // Two random numbers in the name make it unlikely that tests running at the same time share a
    // folder.
    _path = std::filesystem::temp_directory_path() /
            ("dribblon-server-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(_path);
}

TempDir::~TempDir() {
    // The overload with an error code does not throw for a file system error, which matters in a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

// Blocks until the answer is complete or the exchange fails. A connection that cannot be made
// throws instead of returning a status.
HttpResult Http(uint16_t port, const std::string& method, const std::string& target, const std::string& body,
                const std::string& authorization) {
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    timeval timeout{5, 0}; // a hung server fails the test instead of hanging it
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json");
    if (!authorization.empty())
        request.set(http::field::authorization, authorization);
    request.body() = body;
    // Derives Content-Length from the body, so it has to come after the body is set.
    request.prepare_payload();
    beast::error_code ec;
    http::write(socket, request, ec); // a server refusing a large body may close early

    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    // Runs even when the write failed, because an early refusal may already be waiting to be read;
    // the read's outcome replaces the write's in `ec`.
    http::read(socket, buffer, response, ec);
    if (ec && response.result_int() == 0)
        return HttpResult{};
    return HttpResult{int(response.result_int()), response.body()};
}

namespace {
// Sends the upgrade to /ws and reads the answer's header; bytes past it stay in `buffer`.
int Upgrade(tcp::socket& socket, beast::flat_buffer& buffer, const std::string& token) {
    http::request<http::empty_body> request(http::verb::get, "/ws?lang=en&status=false&token=" + token, 11);
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::connection, "Upgrade");
    request.set(http::field::upgrade, "websocket");
    request.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
    request.set(http::field::sec_websocket_version, "13");
    beast::error_code ec;
    http::write(socket, request, ec);
    http::response_parser<http::empty_body> parser;
    parser.skip(true); // a 101 has no body to wait for
    // One read can bring in more than the header, such as a frame sent right behind the 101. A
    // caller that goes on reading must therefore use this same buffer, or it would lose those
    // bytes.
    http::read_header(socket, buffer, parser, ec);
    // 0 means that no complete header was received.
    return ec ? 0 : int(parser.get().result_int());
}
} // namespace

// The socket lives as long as this call, so an accepted connection is dropped on return without a
// close frame.
int UpgradeStatus(uint16_t port, const std::string& token) {
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    timeval timeout{5, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    beast::flat_buffer buffer;
    return Upgrade(socket, buffer, token);
}

// Blocking state with no thread of its own: `io` is never run and just backs the socket. Need()
// fills `buffer`, At() peeks into it, and Read() consumes a frame once it is complete.
struct RawWsClient::Impl {
    asio::io_context io;
    tcp::socket socket{io};
    beast::flat_buffer buffer;
    int status = 0;

    // Reads until at least `n` bytes are buffered. Extra bytes stay for the next frame, and after
    // a failure the partial ones stay too.
    bool Need(size_t n) {
        while (buffer.size() < n) {
            beast::error_code ec;
            size_t got = socket.read_some(buffer.prepare(4096), ec);
            if (ec)
                return false;
            buffer.commit(got);
        }
        return true;
    }
    // Requires `i` below buffer.size(), so call Need() first. The cast to unsigned keeps bytes
    // from 0x80 up from turning negative in the shifts and masks of Read().
    uint8_t At(size_t i) const { return uint8_t(static_cast<const char*>(buffer.data().data())[i]); }
};

RawWsClient::RawWsClient(uint16_t port, const std::string& token) : _impl(std::make_unique<Impl>()) {
    _impl->socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    _impl->status = Upgrade(_impl->socket, _impl->buffer, token);
}
// Defined here because unique_ptr needs the complete Impl to delete it.
RawWsClient::~RawWsClient() = default;
int RawWsClient::Status() const {
    return _impl->status;
}

// Builds a whole frame in one string: first byte, length, mask key, masked payload. Lengths are
// written in one or three bytes, so the payload must stay below 65536.
void RawWsClient::SendFrame(uint8_t first, std::string_view payload) {
    const uint8_t key[4] = {1, 2, 3, 4};
    std::string f(1, char(first));
    if (payload.size() < 126) {
        f += char(0x80 | payload.size());
    } else {
        // The marker 126 says that the length follows in two bytes, high byte first: 300 becomes 1
        // and 44.
        f += char(0x80 | 126);
        f += char(payload.size() >> 8);
        f += char(payload.size());
    }
    f.append(reinterpret_cast<const char*>(key), 4);
    // The key repeats every four bytes, and the server undoes the mask with the same XOR: 'A'
    // (0x41) in first place is sent as 0x40.
    for (size_t i = 0; i < payload.size(); ++i)
        f += char(uint8_t(payload[i]) ^ key[i % 4]);
    asio::write(_impl->socket, asio::buffer(f));
}

std::optional<RawWsClient::Frame> RawWsClient::Read(double seconds) {
    Impl& s = *_impl;
    // Splits the seconds into whole seconds and microseconds: 2.5 becomes 2 and 500000.
    timeval timeout{long(seconds), long((seconds - long(seconds)) * 1e6)};
    setsockopt(s.socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (!s.Need(2))
        return std::nullopt;
    size_t length = s.At(1) & 0x7F;
    size_t header = 2;
    if (length == 126) {
        if (!s.Need(4))
            return std::nullopt;
        length = size_t(s.At(2)) << 8 | s.At(3);
        header = 4;
    }
    EXPECT_LT(length, 65536u) << "frames in these tests are short";
    EXPECT_EQ(s.At(1) & 0x80, 0) << "server frames are never masked";
    EXPECT_EQ(s.At(0) & 0xF0, 0x80) << "server frames are final, with no reserved bits";
    if (!s.Need(header + length))
        return std::nullopt;
    // The payload is copied out before consume() gives its bytes up. The low four bits of the
    // first byte are the opcode.
    Frame f{uint8_t(s.At(0) & 0x0F), std::string(static_cast<const char*>(s.buffer.data().data()) + header, length)};
    s.buffer.consume(header + length);
    return f;
}

// Skips pings without answering them. If the stream ends or another kind of frame comes, the test
// is marked as failed; with no frame at all the result is a null value.
json RawWsClient::ReadJson() {
    auto f = Read();
    while (f && f->op == 0x9)
        f = Read();
    EXPECT_TRUE(f && f->op == 1);
    return f ? json::parse(f->payload, nullptr, false) : json();
}

// Drains the remaining frames first, a close frame included. Read() returning nothing does not say
// why, so one more read checks that the TCP connection itself ended, by a normal end or a reset.
bool RawWsClient::WaitEnd(double seconds) {
    while (Read(seconds)) {
    }
    char byte;
    beast::error_code ec;
    _impl->socket.read_some(asio::buffer(&byte, 1), ec);
    return ec == asio::error::eof || ec == asio::error::connection_reset;
}

// The key takes the place of the user name and the password is empty, hence the trailing colon.
std::string BasicAuth(const std::string& key) {
    return "Basic " + protocol::Base64Encode(key + ":");
}
std::string Bearer(const std::string& token) {
    return "Bearer " + token;
}

// `username` goes into the URL without escaping, so it must consist of characters that are valid
// there.
TestAccount Authenticate(uint16_t port, const std::string& deviceId, const std::string& username) {
    std::string target = "/v2/account/authenticate/device?create=true";
    if (!username.empty())
        target += "&username=" + username;
    HttpResult r = Http(port, "POST", target, json{{"id", deviceId}}.dump(), BasicAuth("defaultkey"));
    EXPECT_EQ(r.status, 200) << r.body;
    json j = r.Json();
    TestAccount account;
    account.token = j.value("token", "");
    account.refreshToken = j.value("refresh_token", "");
    // The claims, read as a client does: from the token itself.
    size_t a = account.token.find('.');
    size_t b = account.token.find('.', a + 1);
    auto claims = protocol::Base64Decode(account.token.substr(a + 1, b - a - 1));
    if (claims) {
        json c = json::parse(*claims, nullptr, false);
        account.userId = c.value("uid", "");
        account.username = c.value("usn", "");
    }
    return account;
}

// The payload travels as JSON inside a JSON string, so it is dumped twice: {"a":1} is sent as
// "{\"a\":1}". The answer's payload is unpacked the same way, and an answer without one gives a
// null value.
json Rpc(uint16_t port, const TestAccount& who, const std::string& id, const json& payload) {
    HttpResult r = Http(port, "POST", "/v2/rpc/" + id, json(payload.dump()).dump(), Bearer(who.token));
    EXPECT_EQ(r.status, 200) << id << ": " << r.body;
    json body = r.Json();
    if (!body.is_object() || !body.contains("payload"))
        return json();
    return json::parse(body["payload"].get<std::string>(), nullptr, false);
}

// Once the thread runs, the stream, `buffer`, `outbox` and `writing` are touched from its handlers
// alone and need no lock. `inbox`, `closed` and `nextCid` are shared with the test thread and need
// `mutex`.
struct WsClient::Impl {
    asio::io_context io;
    websocket::stream<beast::tcp_stream> ws{io};
    beast::flat_buffer buffer;
    std::deque<std::string> outbox;
    bool writing = false;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<json> inbox;
    bool closed = false;
    int nextCid = 1000; // apart from the cids that tests write by hand

    // Each finished read starts the next, so one read at a time is pending and io.run() keeps
    // having work. Any error ends the chain and counts as closed, whether it was a clean close or
    // a failure.
    void Read() {
        ws.async_read(buffer, [this](beast::error_code ec, size_t) {
            if (ec) {
                std::lock_guard lock(mutex);
                closed = true;
                changed.notify_all();
                return;
            }
            json j = json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
            // Without this the next message would be appended to the one just parsed.
            buffer.consume(buffer.size());
            {
                std::lock_guard lock(mutex);
                inbox.push_back(std::move(j));
            }
            changed.notify_all();
            Read();
        });
    }

    // The text stays at the front of `outbox` until its handler runs, because async_write does not
    // copy it. `writing` keeps Send() from starting a second write meanwhile; the handler goes on
    // with whatever has queued up.
    void Write() {
        writing = true;
        ws.async_write(asio::buffer(outbox.front()), [this](beast::error_code ec, size_t) {
            outbox.pop_front();
            writing = false;
            if (!ec && !outbox.empty())
                Write();
        });
    }
};

WsClient::WsClient(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

std::unique_ptr<WsClient> WsClient::Connect(uint16_t port, const std::string& token, int* refusedStatus) {
    auto impl = std::make_unique<Impl>();
    beast::get_lowest_layer(impl->ws).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    websocket::response_type response;
    beast::error_code ec;
    impl->ws.handshake(response, "127.0.0.1", "/ws?lang=en&status=false&token=" + token, ec);
    if (ec) {
        if (refusedStatus)
            *refusedStatus = int(response.result_int());
        return nullptr;
    }
    impl->ws.text(true);
    Impl* raw = impl.get();
    // The first read is queued before the thread starts, since io.run() would return at once
    // without work. The handlers hold the raw pointer, which stays valid when ownership moves into
    // the WsClient.
    raw->Read();
    raw->thread = std::thread([raw] { raw->io.run(); });
    return std::unique_ptr<WsClient>(new WsClient(std::move(impl)));
}

// The close is posted because the stream belongs to the I/O thread. Closing the socket afterwards
// makes the pending read fail, and that sets the flag Closed() looks at.
WsClient::~WsClient() {
    asio::post(_impl->io, [impl = _impl.get()] {
        impl->ws.async_close(websocket::close_code::normal, [impl](beast::error_code) {
            beast::error_code ignored;
            beast::get_lowest_layer(impl->ws).socket().close(ignored);
        });
    });
    // Stop waiting for a server that never answers the close.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!Closed() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Makes io.run() return even with operations pending. The thread must be joined before Impl is
    // freed, as its handlers use it.
    _impl->io.stop();
    _impl->thread.join();
}

// Returns before anything is sent. Texts from one calling thread keep their order, because posted
// handlers run in turn on the single I/O thread.
void WsClient::Send(const std::string& text) {
    asio::post(_impl->io, [impl = _impl.get(), text] {
        impl->outbox.push_back(text);
        if (!impl->writing)
            impl->Write();
    });
}

// Overwrites any cid in the envelope with the next number, so the reply is found even when other
// messages arrive first. The lock is released before WaitFor(), which takes the same mutex.
std::optional<json> WsClient::Request(json envelope, double seconds) {
    std::string cid;
    {
        std::lock_guard lock(_impl->mutex);
        cid = std::to_string(_impl->nextCid++);
    }
    envelope["cid"] = cid;
    Send(envelope);
    return WaitFor([&](const json& j) { return j.is_object() && j.value("cid", "") == cid; }, seconds);
}

// Searches the whole inbox at each wake-up, so a message that arrived before the call counts too.
// Nothing is removed, and the same call finds the same message again unless ClearReceived() comes
// between. `match` runs with the mutex held and must not call methods that lock it, such as
// Received().
std::optional<json> WsClient::WaitFor(const std::function<bool(const json&)>& match, double seconds) {
    std::unique_lock lock(_impl->mutex);
    std::optional<json> found;
    _impl->changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
        for (const auto& j : _impl->inbox) {
            if (match(j)) {
                found = j;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::vector<json> WsClient::Received() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->inbox;
}

void WsClient::ClearReceived() {
    std::lock_guard lock(_impl->mutex);
    _impl->inbox.clear();
}

bool WsClient::WaitClosed(double seconds) {
    std::unique_lock lock(_impl->mutex);
    return _impl->changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                   [&] { return _impl->closed; });
}

bool WsClient::Closed() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->closed;
}

namespace {
// Turns a match_data envelope into its op code and payload; other envelopes give nothing. The op
// code is text on the wire, so "5" becomes 5 and a missing one 0. Data that is not valid Base64
// gives a null payload.
std::optional<WsClient::Data> Decode(const json& j) {
    if (!j.is_object() || !j.contains("match_data"))
        return std::nullopt;
    const json& m = j["match_data"];
    WsClient::Data d;
    d.opCode = std::stoll(m.value("op_code", "0"));
    auto bytes = protocol::Base64Decode(m.value("data", ""));
    d.payload = bytes ? json::parse(*bytes, nullptr, false) : json();
    return d;
}
} // namespace

// Works on a copy of the inbox and keeps the order of arrival. Op code 0 selects all of them.
std::vector<WsClient::Data> WsClient::MatchData(int64_t opCode) const {
    std::vector<Data> out;
    for (const auto& j : Received()) {
        auto d = Decode(j);
        if (d && (opCode == 0 || d->opCode == opCode))
            out.push_back(std::move(*d));
    }
    return out;
}

// `match` runs under the inbox lock, as in WaitFor(). The hit is decoded a second time because
// WaitFor() hands back the envelope.
std::optional<WsClient::Data> WsClient::WaitForData(const std::function<bool(const Data&)>& match,
                                                    double seconds) {
    auto found = WaitFor(
        [&](const json& j) {
            auto d = Decode(j);
            return d && match(*d);
        },
        seconds);
    if (!found)
        return std::nullopt;
    return Decode(*found);
}

// The payload is encoded as it is and need not be JSON; a replay request sends an empty one.
void WsClient::SendMatchData(const std::string& matchId, int64_t opCode, const std::string& payload) {
    Send(json{{"match_data_send",
               {{"match_id", matchId},
                {"op_code", std::to_string(opCode)},
                {"data", protocol::Base64Encode(payload)}}}});
}

// The sink captures `this`, so the object must stay in place while it is installed. Each line is
// stored as a copy, since the view may not outlive the call.
LogLines::LogLines() {
    engine::Log::SetSink([this](engine::LogLevel, std::string_view text) {
        std::lock_guard lock(_mutex);
        _lines.emplace_back(text);
    });
}

LogLines::~LogLines() {
    engine::Log::SetSink({});
}

// Counts lines, not occurrences: a line that holds the fragment twice adds one.
size_t LogLines::Count(const std::string& fragment) const {
    std::lock_guard lock(_mutex);
    size_t n = 0;
    for (const auto& line : _lines)
        n += line.find(fragment) != std::string::npos ? 1 : 0;
    return n;
}

std::vector<std::string> LogLines::All() const {
    std::lock_guard lock(_mutex);
    return _lines;
}

// Checks before sleeping, so a condition that already holds returns without delay.
bool Eventually(const std::function<bool()>& condition, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Returns the reason as text, so comparing the result with "" shows in a failed test why the join
// did not work.
std::string JoinMatch(WsClient& client, const std::string& matchId) {
    auto reply = client.Request(json{{"match_join", {{"match_id", matchId}}}});
    if (!reply)
        return "no reply";
    if (reply->contains("error"))
        return (*reply)["error"].value("message", "error");
    return "";
}

// Player a creates the match and joins first. The sockets live in the returned pair, so dropping
// it makes both players leave.
MatchPair StartPrivateMatch(uint16_t port, const std::string& devicePrefix) {
    MatchPair m;
    m.a = Authenticate(port, devicePrefix + "-a");
    m.b = Authenticate(port, devicePrefix + "-b");
    m.matchId = Rpc(port, m.a, "create_private_match")["matchId"];
    m.sa = WsClient::Connect(port, m.a.token);
    m.sb = WsClient::Connect(port, m.b.token);
    EXPECT_EQ(JoinMatch(*m.sa, m.matchId), "");
    EXPECT_EQ(JoinMatch(*m.sb, m.matchId), "");
    return m;
}

std::string ShotJson(const char* type, const char* hitPoint) {
    return json{{"EventId", "ScoreBoardUpdate"}, {"type", type}, {"hitPoint", hitPoint}}.dump();
}

} // namespace servertest
