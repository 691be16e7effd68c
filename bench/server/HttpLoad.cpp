// Request-rate modes of the load generator (new-device and repeat logins, RPCs) and the
// descriptor-exhaustion probe.
#include "bench/server/LoadCommon.h"

#include <iostream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace load {
namespace {

// Loads a server on loopback and prints one JSON line per run. RunLogins and RunRpcs describe
// their requests as a RequestMaker and pass it to MeasureRate, which runs one RateWorker coroutine
// per connection and gathers their counts in shared atomics; ReportRate then adds the server's CPU
// use since a sample taken just before. The Threads have to be started first, or the workers would
// never run and MeasureRate would wait forever. RunExhaustion holds sockets open instead and
// probes with BlockingStatus. Each run returns 0 on success and 1 otherwise.
tcp::endpoint Server(const Options& o) {
    return tcp::endpoint(asio::ip::make_address("127.0.0.1"), o.port);
}

// Process id plus the last six digits of the clock count, so that device ids differ between runs:
// pid 812 at count 73001234 gives "812-1234".
std::string Tag() {
    return std::to_string(::getpid()) + "-" + std::to_string(Clock::now().time_since_epoch().count() % 1000000);
}

// The outer loop makes connections, the inner one sends requests over the current one. The
// reference parameters belong to the caller, which has to keep them alive until the coroutine
// ends. The stop flag is read only between requests, so one in flight is finished first.
awaitable<void> RateWorker(tcp::endpoint server, int w, const RequestMaker& make, const std::atomic<bool>& stop,
                           std::atomic<long>& requests, std::atomic<long>& failures) {
    auto executor = co_await asio::this_coro::executor;
    long i = 0;
    while (!stop) {
        beast::tcp_stream stream(executor);
        try {
            co_await stream.async_connect(server, use_awaitable);
            stream.socket().set_option(tcp::no_delay(true));
            while (!stop) {
                // The index moves on before the call, so a failed request 7 is followed by 8 on
                // the new connection, not by 7 again.
                Request r = make(w, i++);
                co_await HttpCall(stream, r.verb, r.target, r.body, r.authorization);
                ++requests;
            }
        } catch (const std::exception&) {
            // HttpCall throws on any status but 200, so refusals land here along with connection
            // errors.
            ++failures; // a refused request closes nothing on the server's side; reconnect anyway
        }
    }
}

// Gives 0 for an empty path or a file that can't be read by stat, so with no log named the growth
// comes out as 0.
long FileSize(const std::string& path) {
    struct stat st {};
    return path.empty() || ::stat(path.c_str(), &st) != 0 ? 0 : long(st.st_size);
}

void Report(const json& report) {
    std::cout << report.dump() << std::endl;
}

// CPU is in percent of one core: 40 CPU seconds over a 20 second run is 200. Without a server pid
// it is reported as 0.
void ReportRate(const Options& o, json report, const RateResult& r, const ProcSample& before) {
    ProcSample after = SampleProcess(o.serverPid);
    report["workers"] = o.httpWorkers;
    report["per_second"] = r.perSecond;
    report["requests"] = r.requests;
    report["failures"] = r.failures;
    report["server_cpu_percent"] = o.serverPid ? 100.0 * (after.cpuSeconds - before.cpuSeconds) / o.seconds : 0.0;
    Report(report);
}

// One request on its own connection; its status, or 0 when it got no answer.
int BlockingStatus(const Options& o, http::request<http::string_body> request) {
    try {
        asio::io_context io;
        beast::tcp_stream stream(io);
        stream.connect(Server(o));
        stream.expires_after(std::chrono::seconds(2));
        request.set(http::field::host, "127.0.0.1");
        // Sets Content-Length from the body, so the caller has to have filled the body by now.
        request.prepare_payload();
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        return int(response.result_int());
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

RateResult MeasureRate(tcp::endpoint server, int workers, Threads& threads, double seconds, const RequestMaker& make,
                       const std::atomic<bool>* stop) {
    std::atomic<bool> stopping{false};
    std::atomic<long> requests{0};
    std::atomic<long> failures{0};
    // Starts at the full count instead of rising with each spawn, so the wait at the end can't
    // pass before all workers have finished.
    std::atomic<int> running{workers};
    for (int w = 0; w < workers; ++w) {
        // At wraps around, so 16 workers on 4 threads put 4 on each. The handler also runs when a
        // worker ends by an exception.
        asio::co_spawn(threads.At(size_t(w)), RateWorker(server, w, make, stopping, requests, failures),
                       [&](std::exception_ptr) { --running; });
    }
    auto start = Clock::now();
    if (stop) {
        while (!*stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
    // Read before the workers are told to stop, so requests that finish during the wind-down don't
    // raise the rate: 4800 in 20 s is 240 per second.
    long counted = requests;
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    stopping = true;
    // The workers hold references to this function's locals and to make, so returning earlier
    // would leave them dangling.
    while (running > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return RateResult{double(counted) / elapsed, counted, failures.load()};
}

// New-device logins (each creates an account, durable before its answer) or, with
// --repeat, sign-ins of devices that already have one.
int RunLogins(const Options& o) {
    Threads threads(o.threads);
    threads.Start();
    std::string tag = Tag();
    std::string basic = BasicAuth(o);
    const long PER_WORKER = 64; // devices each worker cycles through when repeating
    // The id depends only on the tag, worker and index, so the same pair names the same device
    // again; repeat mode rests on this.
    auto device = [&](int w, long i) {
        return Request{http::verb::post, "/v2/account/authenticate/device?create=true",
                       json{{"id", "login-" + tag + "-" + std::to_string(w) + "-" + std::to_string(i)}}.dump(), basic};
    };
    // An untimed pass creates the accounts first. Its result is dropped, so only the timed pass
    // decides the exit code.
    if (o.repeat) {
        std::atomic<bool> made{false};
        std::atomic<long> madeCount{0};
        std::thread watcher([&] {
            // 16 workers make this 1024 requests, counted as they are built; MeasureRate still
            // waits for those in flight.
            while (madeCount < PER_WORKER * o.httpWorkers)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            made = true;
        });
        MeasureRate(Server(o), o.httpWorkers, threads, 0,
                    [&](int w, long i) {
                        ++madeCount;
                        return device(w, i % PER_WORKER);
                    },
                    &made);
        watcher.join();
    }
    // Sampled after the untimed pass, so the cost of creating accounts stays out of the CPU
    // figure.
    ProcSample before = SampleProcess(o.serverPid);
    RateResult r = MeasureRate(Server(o), o.httpWorkers, threads, o.seconds, [&](int w, long i) {
        // When repeating, request 70 of worker 3 signs in its device 6 again; otherwise the
        // growing index names a new device.
        return device(w, o.repeat ? i % PER_WORKER : i);
    });
    ReportRate(o, {{"mode", o.repeat ? "repeat_logins" : "new_device_logins"}}, r, before);
    return r.failures == 0 ? 0 : 1;
}

int RunRpcs(const Options& o) {
    Threads threads(o.threads);
    threads.Start();
    std::vector<std::string> tokens = SessionTokens(o, o.httpWorkers); // one account per worker
    std::string target = "/v2/rpc/" + o.rpc;
    // This is a JSON string holding two braces, not an object, so the quotes are sent as well.
    std::string body = json("{}").dump();
    ProcSample before = SampleProcess(o.serverPid);
    RateResult r = MeasureRate(Server(o), o.httpWorkers, threads, o.seconds, [&](int w, long) {
        return Request{http::verb::post, target, body, "Bearer " + tokens[size_t(w)]};
    });
    ReportRate(o, {{"mode", "rpc"}, {"rpc", o.rpc}}, r, before);
    return r.failures == 0 ? 0 : 1;
}

// The server runs with a small descriptor limit; this opens more authenticated sockets than
// it may hold, plus a flood of silent connections, and probes the health check every 20 ms:
// its latency, the server's CPU and how much its log grew, then whether it recovers once
// the sockets close.
int RunExhaustion(const Options& o) {
    std::vector<std::string> tokens = SessionTokens(o, o.matches);
    // Held by pointer so that the sockets can be closed midway, before the recovery check.
    auto sockets = std::make_unique<IdleSockets>(o);
    int open = sockets->Open(tokens, 30);
    std::vector<int> silent;
    // A quarter of the authenticated count: 100 matches add 25. The first failure ends the flood
    // and keeps those already open.
    for (int i = 0; i < o.matches / 4; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(o.port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (fd >= 0)
                ::close(fd);
            break;
        }
        silent.push_back(fd);
    }
    long logBefore = FileSize(o.serverLog);
    ProcSample before = SampleProcess(o.serverPid);
    std::vector<double> latencies;
    long failures = 0;
    auto start = Clock::now();
    while (Clock::now() - start < std::chrono::duration<double>(o.seconds)) {
        auto sent = Clock::now();
        if (BlockingStatus(o, http::request<http::string_body>(http::verb::get, "/healthcheck", 11)) == 200) {
            // Only answers with status 200 give a latency; the rest count as failures and stay out
            // of the percentiles.
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        } else {
            ++failures;
        }
        // Counted from the send time: a 6 ms probe is followed by a 14 ms sleep, and one over 20
        // ms by the next probe at once.
        std::this_thread::sleep_until(sent + std::chrono::milliseconds(20));
    }
    // The last probe can run past the requested time, so the CPU share uses the measured length.
    double window = std::chrono::duration<double>(Clock::now() - start).count();
    ProcSample after = SampleProcess(o.serverPid);
    long logAfter = FileSize(o.serverLog);
    for (int fd : silent)
        ::close(fd);
    sockets.reset();
    bool recovered = false;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!recovered && Clock::now() < deadline) {
        http::request<http::string_body> request(http::verb::post, "/v2/account/authenticate/device", 11);
        request.set(http::field::authorization, BasicAuth(o));
        request.body() = json{{"id", "exhaust-" + Tag()}}.dump();
        // The request is moved away here, so each attempt builds a new one, with a new device id.
        recovered = BlockingStatus(o, std::move(request)) == 200;
        if (!recovered)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Report({{"mode", "exhaust"},
            {"authenticated_sockets", open},
            {"silent_connections", silent.size()},
            {"health_checks", latencies.size()},
            {"health_failures", failures},
            {"health_ms_p50", Percentile(latencies, 0.5)},
            {"health_ms_p99", Percentile(latencies, 0.99)},
            {"health_ms_max", Percentile(latencies, 1.0)},
            {"server_cpu_percent", o.serverPid ? 100.0 * (after.cpuSeconds - before.cpuSeconds) / window : 0.0},
            {"log_growth_bytes", logAfter - logBefore},
            {"recovered", recovered}});
    return failures == 0 && recovered ? 0 : 1;
}

} // namespace load
