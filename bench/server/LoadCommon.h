#pragma once
// What the load generator's modes share: options, HTTP calls, process samples, percentiles.
#include <utility> // Asio's awaitable uses std::exchange without including it

#include "server/protocol/Base64.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace load {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using asio::awaitable;
using asio::use_awaitable;

struct Options {
    std::string mode = "relay"; // relay | logins | rpc | idle | exhaust
    uint16_t port = 7350;
    int matches = 100;    // relay: N matches, 2N players; idle: N sockets
    double seconds = 20;  // measurement window
    int httpWorkers = 16; // concurrent HTTP connections
    int loginWorkers = 0; // relay: windows with this many new-device logins running beside
    int windowPairs = 3;  // relay with logins: idle and login windows, alternating
    int serverPid = 0;    // for CPU and memory figures
    int threads = 4;      // I/O threads of the generator itself
    // relay: the match sockets' threads nap this long between batches of reads (0: wake per message)
    std::chrono::microseconds readBatch{1000};
    bool repeat = false;  // logins: sign the same devices in again instead of new ones
    std::string rpc = "get_my_fashion_point";
    std::string serverLog; // exhaust: the server's log file, to measure its growth
    std::string serverKey = "defaultkey";
};

struct ProcSample {
    double cpuSeconds = 0;
    double systemSeconds = 0; // the kernel's part of cpuSeconds: on loopback it also receives for the peer
    long rssKb = 0;
    long peakKb = 0;
};

// The whole process, or one of its threads.
inline ProcSample SampleProcess(int pid, int tid = 0) {
    ProcSample s;
    if (pid <= 0)
        return s;
    std::string base = "/proc/" + std::to_string(pid) + (tid ? "/task/" + std::to_string(tid) : std::string());
    std::ifstream stat(base + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    size_t close = text.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        std::vector<std::string> v;
        while (fields >> field)
            v.push_back(field);
        // After the name: state is field 3; utime and stime are fields 14 and 15.
        if (v.size() > 13) {
            s.cpuSeconds = (std::stod(v[11]) + std::stod(v[12])) / double(sysconf(_SC_CLK_TCK));
            s.systemSeconds = std::stod(v[12]) / double(sysconf(_SC_CLK_TCK));
        }
    }
    std::ifstream status(base + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            s.rssKb = std::stol(line.substr(6));
        if (line.rfind("VmHWM:", 0) == 0)
            s.peakKb = std::stol(line.substr(6));
    }
    return s;
}

// CPU seconds of each of the process's threads, by thread id.
inline std::vector<std::pair<int, double>> SampleThreads(int pid) {
    std::vector<std::pair<int, double>> out;
    if (pid <= 0)
        return out;
    std::error_code ec; // a server that is gone has no threads
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        int tid = std::atoi(entry.path().filename().c_str());
        out.emplace_back(tid, SampleProcess(pid, tid).cpuSeconds);
    }
    return out;
}

inline double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}


inline std::string ClaimOf(const std::string& token, const char* key) {
    size_t a = token.find('.');
    size_t b = token.find('.', a + 1);
    auto claims = protocol::Base64Decode(token.substr(a + 1, b - a - 1));
    return json::parse(claims.value_or("{}")).value(key, "");
}

inline std::string BasicAuth(const Options& o) {
    return "Basic " + protocol::Base64Encode(o.serverKey + ":");
}

inline awaitable<json> HttpCall(beast::tcp_stream& stream, http::verb verb, const std::string& target,
                         const std::string& body, const std::string& authorization) {
    http::request<http::string_body> request(verb, target, 11);
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::authorization, authorization);
    request.set(http::field::content_type, "application/json");
    request.keep_alive(true);
    request.body() = body;
    request.prepare_payload();
    stream.expires_after(std::chrono::seconds(30));
    co_await http::async_write(stream, request, use_awaitable);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    co_await http::async_read(stream, buffer, response, use_awaitable);
    if (response.result_int() != 200)
        throw std::runtime_error(target + " -> " + std::to_string(response.result_int()) + " " +
                                 response.body());
    co_return json::parse(response.body());
}



// A few I/O threads for the generator's own sockets.
class Threads {
  public:
    explicit Threads(int count) {
        for (int i = 0; i < std::max(1, count); ++i)
            _ios.push_back(std::make_unique<asio::io_context>(1));
    }
    ~Threads() { Stop(); }
    asio::io_context& At(size_t i) { return *_ios[i % _ios.size()]; }
    size_t Count() const { return _ios.size(); }
    void Start() {
        for (auto& io : _ios) {
            _guards.push_back(asio::make_work_guard(*io));
            _threads.emplace_back([io = io.get()] { io->run(); });
        }
    }
    void Stop() {
        _guards.clear();
        for (auto& io : _ios)
            io->stop();
        for (auto& t : _threads)
            t.join();
        _threads.clear();
    }

  private:
    std::vector<std::unique_ptr<asio::io_context>> _ios;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> _guards;
    std::vector<std::thread> _threads;
};

// One request of a rate measurement: method, target, body, authorization.
struct Request {
    http::verb verb;
    std::string target;
    std::string body;
    std::string authorization;
};
using RequestMaker = std::function<Request(int worker, long index)>;

struct RateResult {
    double perSecond = 0;
    long requests = 0;
    long failures = 0;
};
// `workers` keep-alive connections spread over `threads`, each sending requests back to back
// until `stop` is set (or `seconds` pass when `stop` is null).
RateResult MeasureRate(tcp::endpoint server, int workers, Threads& threads, double seconds, const RequestMaker& make,
                       const std::atomic<bool>* stop = nullptr);

// Signs in `count` new devices; their session tokens.
std::vector<std::string> SessionTokens(const Options& o, int count);
// Authenticated WebSockets that connect and then only read.
struct IdleSockets {
    explicit IdleSockets(const Options& o)
        : server(asio::ip::make_address("127.0.0.1"), o.port), threads(o.threads) {}
    // Connects one socket per token; waits (at most `seconds`) until each is open or failed.
    int Open(const std::vector<std::string>& tokens, double seconds);
    tcp::endpoint server;
    Threads threads;
    std::atomic<int> open{0};
    std::atomic<int> failed{0};
};

int RunLogins(const Options& o);
int RunRpcs(const Options& o);
int RunExhaustion(const Options& o);

} // namespace load
