// Load generator for dribblon-server, run as its own process against a server on loopback.
// Creates 2N accounts (measuring device authentications per second), pairs them into N
// private matches over 2N WebSockets, and once the matches play sends one shot per second
// per player. Because the server relays each shot exactly once and in order, the k-th shot
// arriving in a player's ticks is the k-th shot the opponent sent: latency is arrival minus
// send time. Reports p50/p99 latency and the server's CPU and memory (from /proc) as JSON.
#include "bench/server/LoadCommon.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <future>
#include <random>

namespace load {
namespace {

constexpr int MAX_SOCKETS = 19000; // bounded: never more sockets than a process may open

// One I/O thread with the matches it drives; both players of a match share a shard, so the
// send times one records and the other consumes never cross threads.
struct Shard {
    asio::io_context io{1};
    std::vector<double> latencies; // milliseconds, inside the window only
    std::atomic<long> shotsSent{0};
    std::mt19937 random;
    std::thread thread;
};

struct Player {
    Shard* shard = nullptr;
    std::string deviceId;
    std::string userId;
    std::string token;
    std::string matchId;
    Player* opponent = nullptr;
    std::deque<Clock::time_point> sentShots; // popped by the opponent's reader
    bool playing = false;
    bool failed = false;
    std::unique_ptr<websocket::stream<beast::tcp_stream>> ws;
};

struct Run {
    Options options;
    asio::io_context io{1}; // set-up calls
    tcp::endpoint server;
    std::vector<Player> players;
    std::vector<std::unique_ptr<Shard>> shards;
    std::atomic<bool> measuring{false};
    std::atomic<bool> stopping{false};
    std::atomic<int> playing{0};
    std::atomic<int> connected{0}; // sockets past their handshake
    size_t firstMatch = 0;          // CreateMatches makes matches [firstMatch, lastMatch)
    size_t lastMatch = 0;
    std::atomic<int> failures{0};
};

// Worker `w` of `workers`: authenticates every player whose index is w modulo workers.
awaitable<void> AuthenticateShare(Run& run, int w) {
    beast::tcp_stream stream(run.io);
    co_await stream.async_connect(run.server, use_awaitable);
    std::string basic = BasicAuth(run.options);
    for (size_t i = size_t(w); i < run.players.size(); i += size_t(run.options.httpWorkers)) {
        Player& p = run.players[i];
        // Built outside the co_await: GCC 12 mishandles literal temporaries inside it.
        std::string target = "/v2/account/authenticate/device?create=true";
        std::string body = json{{"id", p.deviceId}}.dump();
        json answer = co_await HttpCall(stream, http::verb::post, target, body, basic);
        p.token = answer["token"];
        p.userId = ClaimOf(p.token, "uid");
    }
}

awaitable<void> CreateMatches(Run& run, int w) {
    beast::tcp_stream stream(run.io);
    co_await stream.async_connect(run.server, use_awaitable);
    for (size_t m = run.firstMatch + size_t(w); m < run.lastMatch; m += size_t(run.options.httpWorkers)) {
        Player& a = run.players[2 * m];
        std::string target = "/v2/rpc/create_private_match";
        std::string body = json("{}").dump();
        std::string bearer = "Bearer " + a.token;
        json answer = co_await HttpCall(stream, http::verb::post, target, body, bearer);
        std::string matchId = json::parse(answer["payload"].get<std::string>())["matchId"];
        a.matchId = matchId;
        run.players[2 * m + 1].matchId = matchId;
    }
}

std::string MatchDataText(const json& envelope, int64_t& opCode) {
    const json& m = envelope["match_data"];
    opCode = std::stoll(m.value("op_code", "0"));
    return protocol::Base64Decode(m.value("data", "")).value_or("");
}

awaitable<void> Shooter(Run& run, Player& p) {
    Shard& shard = *p.shard;
    asio::steady_timer timer(shard.io);
    std::uniform_real_distribution<double> offset(0, 1);
    auto next = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(offset(shard.random)));
    std::string data =
        protocol::Base64Encode(R"({"EventId":"ScoreBoardUpdate","type":"SUCCESS","hitPoint":"Hit5"})");
    std::string text =
        json{{"match_data_send", {{"match_id", p.matchId}, {"op_code", "1001"}, {"data", data}}}}.dump();
    while (!run.stopping && !p.failed) {
        timer.expires_at(next);
        co_await timer.async_wait(use_awaitable);
        if (run.stopping)
            break;
        p.sentShots.push_back(Clock::now());
        ++shard.shotsSent;
        co_await p.ws->async_write(asio::buffer(text), use_awaitable);
        next += std::chrono::seconds(1);
    }
}

awaitable<void> PlayerSession(Run& run, Player& p) {
    try {
        p.ws = std::make_unique<websocket::stream<beast::tcp_stream>>(p.shard->io);
        co_await beast::get_lowest_layer(*p.ws).async_connect(run.server, use_awaitable);
        beast::get_lowest_layer(*p.ws).expires_never();
        co_await p.ws->async_handshake("127.0.0.1", "/ws?lang=en&status=false&token=" + p.token,
                                       use_awaitable);
        ++run.connected;
        p.ws->text(true);
        std::string join = json{{"cid", "1"}, {"match_join", {{"match_id", p.matchId}}}}.dump();
        co_await p.ws->async_write(asio::buffer(join), use_awaitable);

        beast::flat_buffer buffer;
        while (!run.stopping) {
            co_await p.ws->async_read(buffer, use_awaitable);
            auto arrived = Clock::now();
            json envelope = json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
            buffer.consume(buffer.size());
            if (envelope.contains("error"))
                throw std::runtime_error("server error: " + envelope.dump());
            if (!envelope.contains("match_data"))
                continue;
            int64_t op = 0;
            json payload = json::parse(MatchDataText(envelope, op), nullptr, false);
            if (op == 1 && payload.value("matchState", "") == "Match" && !p.playing) {
                p.playing = true;
                ++run.playing;
                asio::co_spawn(p.shard->io, Shooter(run, p), asio::detached);
            } else if (op == 5) {
                for (size_t k = 0; k < payload["shoots"].size(); ++k) {
                    auto& queue = p.opponent->sentShots;
                    if (queue.empty())
                        throw std::runtime_error("a shot arrived that was never sent");
                    double ms = std::chrono::duration<double, std::milli>(arrived - queue.front()).count();
                    queue.pop_front();
                    if (run.measuring)
                        p.shard->latencies.push_back(ms);
                }
            }
        }
    } catch (const std::exception& e) {
        if (!run.stopping) {
            if (run.failures < 5)
                std::cerr << "player " << p.deviceId << ": " << e.what() << "\n";
            ++run.failures;
            p.failed = true;
        }
    }
}

// A client host's half of TCP is its own: a thread asleep in epoll for each message would
// charge every wake-up to the server's send on loopback. So each thread takes what has
// arrived, then naps `batch` before looking again; a message waits at most that long to be
// read, which its latency then includes. Zero: block and wake for each message.
void RunInBatches(asio::io_context& io, std::chrono::microseconds batch) {
    if (batch.count() == 0) {
        io.run();
        return;
    }
    while (!io.stopped()) {
        if (io.poll() == 0)
            std::this_thread::sleep_for(batch);
    }
}

template <class F> void RunWorkers(Run& run, int workers, F work) {
    int remaining = workers;
    std::string error;
    for (int w = 0; w < workers; ++w) {
        asio::co_spawn(run.io, work(run, w), [&](std::exception_ptr e) {
            if (e && error.empty()) {
                try {
                    std::rethrow_exception(e);
                } catch (const std::exception& ex) {
                    error = ex.what();
                }
            }
            --remaining;
        });
    }
    while (remaining > 0)
        run.io.run_one();
    if (!error.empty())
        throw std::runtime_error(error);
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        std::string value = argv[i + 1];
        if (flag == "--mode")
            o.mode = value;
        else if (flag == "--port")
            o.port = uint16_t(std::stoi(value));
        else if (flag == "--matches" || flag == "--sockets")
            o.matches = std::stoi(value);
        else if (flag == "--seconds")
            o.seconds = std::stod(value);
        else if (flag == "--server-pid")
            o.serverPid = std::stoi(value);
        else if (flag == "--threads")
            o.threads = std::stoi(value);
        else if (flag == "--http-workers")
            o.httpWorkers = std::stoi(value);
        else if (flag == "--read-batch-ms")
            o.readBatch = std::chrono::microseconds(long(std::stod(value) * 1000));
        else if (flag == "--login-workers")
            o.loginWorkers = std::stoi(value);
        else if (flag == "--window-pairs")
            o.windowPairs = std::stoi(value);
        else if (flag == "--repeat")
            o.repeat = value == "1" || value == "true";
        else if (flag == "--rpc")
            o.rpc = value;
        else if (flag == "--server-log")
            o.serverLog = value;
        else
            return false;
    }
    if (const char* key = std::getenv("DRIBBLON_SERVER_KEY"))
        o.serverKey = key;
    int sockets = o.mode == "relay" ? 2 * o.matches : o.matches;
    return o.matches > 0 && o.readBatch.count() >= 0 && sockets <= MAX_SOCKETS && o.seconds > 0 &&
           o.seconds <= 300 && o.httpWorkers > 0 && o.loginWorkers >= 0 && o.windowPairs > 0;
}

std::string RunTag() {
    return std::to_string(::getpid()) + "-" + std::to_string(Clock::now().time_since_epoch().count() % 1000000);
}

struct Window {
    std::vector<double> latencies;
    double seconds = 0;
    long shots = 0;
    double serverCpu = 0; // percent of one core
    double serverSystemCpu = 0; // the kernel's part of it
    double busiestThread = 0; // the server thread that used the most, percent of one core
};

Window MeasureWindow(Run& run, double seconds) {
    for (auto& shard : run.shards)
        asio::post(shard->io, [s = shard.get()] { s->latencies.clear(); });
    ProcSample before = SampleProcess(run.options.serverPid);
    auto threadsBefore = SampleThreads(run.options.serverPid);
    long sentBefore = 0;
    for (auto& shard : run.shards)
        sentBefore += shard->shotsSent;
    auto start = Clock::now();
    run.measuring = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    run.measuring = false;
    Window w;
    w.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ProcSample after = SampleProcess(run.options.serverPid);
    for (auto& shard : run.shards) {
        w.shots += shard->shotsSent;
        std::promise<std::vector<double>> copy;
        asio::post(shard->io, [&] { copy.set_value(shard->latencies); });
        auto v = copy.get_future().get();
        w.latencies.insert(w.latencies.end(), v.begin(), v.end());
    }
    w.shots -= sentBefore;
    w.serverCpu = run.options.serverPid ? 100.0 * (after.cpuSeconds - before.cpuSeconds) / w.seconds : 0.0;
    w.serverSystemCpu =
        run.options.serverPid ? 100.0 * (after.systemSeconds - before.systemSeconds) / w.seconds : 0.0;
    for (auto [tid, seconds] : SampleThreads(run.options.serverPid)) {
        for (auto [earlier, start] : threadsBefore) {
            if (earlier == tid)
                w.busiestThread = std::max(w.busiestThread, 100.0 * (seconds - start) / w.seconds);
        }
    }
    return w;
}

// The relay idle and beside new-device logins at full rate, in alternating windows
// (idle, logins, idle, ...) so a swing in the machine's load hits both sides alike; the
// login threads run through every window, so the generator itself is the same in all.
// `first` is the idle window already measured. A window's p99 rests on about a thousand
// shots, so the pooled figures are the ones to compare; each window's is listed for spread.
json BesideLogins(Run& run, Threads& loginThreads, const std::string& tag, Window first) {
    std::string basic = BasicAuth(run.options);
    std::vector<Window> idle{std::move(first)};
    std::vector<Window> busy;
    std::vector<RateResult> logins;
    for (int pair = 0; pair < run.options.windowPairs; ++pair) {
        if (pair > 0) {
            // The store finishes what the logins left (a log to copy back) before idle is measured.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            idle.push_back(MeasureWindow(run, run.options.seconds));
        }
        std::atomic<bool> stop{false};
        RateResult rate;
        std::thread loginRun([&] {
            rate = MeasureRate(run.server, run.options.loginWorkers, loginThreads, 0,
                               [&](int w, long i) {
                                   std::string id = "beside-" + tag + "-" + std::to_string(pair) + "-" +
                                                    std::to_string(w) + "-" + std::to_string(i);
                                   return Request{http::verb::post, "/v2/account/authenticate/device?create=true",
                                                  json{{"id", id}}.dump(), basic};
                               },
                               &stop);
        });
        std::this_thread::sleep_for(std::chrono::seconds(1)); // logins up to speed
        busy.push_back(MeasureWindow(run, run.options.seconds));
        stop = true;
        loginRun.join();
        logins.push_back(rate);
    }
    auto pooled = [](const std::vector<Window>& windows) {
        std::vector<double> all;
        for (const auto& w : windows)
            all.insert(all.end(), w.latencies.begin(), w.latencies.end());
        return all;
    };
    auto p99s = [](const std::vector<Window>& windows) {
        json out = json::array();
        for (const auto& w : windows)
            out.push_back(Percentile(w.latencies, 0.99));
        return out;
    };
    auto meanOf = [](const auto& items, auto field) {
        double sum = 0;
        for (const auto& item : items)
            sum += field(item);
        return items.empty() ? 0.0 : sum / double(items.size());
    };
    double idleP99 = Percentile(pooled(idle), 0.99);
    double busyP99 = Percentile(pooled(busy), 0.99);
    long failures = 0;
    for (const auto& r : logins)
        failures += r.failures;
    return {
        {"login_workers", run.options.loginWorkers},
        {"window_pairs", run.options.windowPairs},
        {"logins_per_second", meanOf(logins, [](const RateResult& r) { return r.perSecond; })},
        {"login_failures", failures},
        {"idle_latency_ms_p99", idleP99},
        {"idle_latency_ms_p99_windows", p99s(idle)},
        {"latency_ms_p50", Percentile(pooled(busy), 0.50)},
        {"latency_ms_p99", busyP99},
        {"latency_ms_p99_windows", p99s(busy)},
        {"p99_change_percent", idleP99 > 0 ? 100.0 * (busyP99 - idleP99) / idleP99 : 0.0},
        {"idle_server_cpu_percent", meanOf(idle, [](const Window& w) { return w.serverCpu; })},
        {"server_cpu_percent", meanOf(busy, [](const Window& w) { return w.serverCpu; })},
        {"server_busiest_thread_percent", meanOf(busy, [](const Window& w) { return w.busiestThread; })},
    };
}

// N matches of two players at the server's tick rate, each player shooting once a second;
// optionally windows with new-device logins running flat out beside them.
int RunRelay(Run& run) {
    run.server = tcp::endpoint(asio::ip::make_address("127.0.0.1"), run.options.port);
    const int players = 2 * run.options.matches;
    std::string tag = RunTag();
    for (int t = 0; t < run.options.threads; ++t) {
        run.shards.push_back(std::make_unique<Shard>());
        run.shards.back()->random.seed(uint32_t(12345 + t));
    }
    run.players.resize(size_t(players));
    for (int i = 0; i < players; ++i)
        run.players[size_t(i)].deviceId = "bench-" + tag + "-" + std::to_string(i);
    for (int m = 0; m < run.options.matches; ++m) {
        Player& a = run.players[size_t(2 * m)];
        Player& b = run.players[size_t(2 * m + 1)];
        a.opponent = &b;
        b.opponent = &a;
        a.shard = b.shard = run.shards[size_t(m % run.options.threads)].get();
    }

    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    auto stopShards = [&] {
        run.stopping = true;
        guards.clear();
        for (auto& shard : run.shards) {
            shard->io.stop();
            if (shard->thread.joinable())
                shard->thread.join();
        }
    };
    try {
        auto authStart = Clock::now();
        RunWorkers(run, run.options.httpWorkers, AuthenticateShare);
        double authSeconds = std::chrono::duration<double>(Clock::now() - authStart).count();
        for (auto& shard : run.shards) {
            guards.push_back(asio::make_work_guard(shard->io));
            shard->thread = std::thread([s = shard.get(), batch = run.options.readBatch] {
                RunInBatches(s->io, batch);
            });
        }
        // In waves, each wave's matches made just before its players connect: ten thousand
        // connects at once overflow the listen backlog (a dropped SYN waits seconds for its
        // retry), and a match nobody joins within a minute closes.
        constexpr size_t WAVE = 250; // matches
        for (size_t first = 0; first < size_t(run.options.matches); first += WAVE) {
            run.firstMatch = first;
            run.lastMatch = std::min(first + WAVE, size_t(run.options.matches));
            RunWorkers(run, run.options.httpWorkers, CreateMatches);
            for (size_t i = 2 * run.firstMatch; i < 2 * run.lastMatch; ++i)
                asio::co_spawn(run.players[i].shard->io, PlayerSession(run, run.players[i]), asio::detached);
            auto waveDeadline = Clock::now() + std::chrono::seconds(20);
            while (size_t(run.connected) + WAVE < 2 * run.lastMatch && run.failures == 0 &&
                   Clock::now() < waveDeadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        auto setupDeadline = Clock::now() + std::chrono::seconds(90);
        while (run.playing < players && run.failures == 0 && Clock::now() < setupDeadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (run.playing < players)
            throw std::runtime_error("only " + std::to_string(run.playing.load()) + " of " +
                                     std::to_string(players) + " players reached the match");

        // Let every shooter settle into its one-per-second rhythm before measuring.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        Threads loginThreads(2); // idle until the login windows, but there in every window
        if (run.options.loginWorkers > 0)
            loginThreads.Start();
        ProcSample selfBefore = SampleProcess(::getpid());
        Window idle = MeasureWindow(run, run.options.seconds);
        ProcSample selfAfter = SampleProcess(::getpid());
        ProcSample server = SampleProcess(run.options.serverPid);
        json report = {
            {"mode", "relay"},
            {"matches", run.options.matches},
            {"sockets", players},
            {"auth_per_second", double(players) / authSeconds},
            {"window_seconds", idle.seconds},
            {"shots_sent", idle.shots},
            {"shots_measured", idle.latencies.size()},
            {"latency_ms_p50", Percentile(idle.latencies, 0.50)},
            {"latency_ms_p99", Percentile(idle.latencies, 0.99)},
            {"latency_ms_max", Percentile(idle.latencies, 1.0)},
            {"server_cpu_percent", idle.serverCpu},
            {"server_system_cpu_percent", idle.serverSystemCpu},
            {"server_busiest_thread_percent", idle.busiestThread},
            {"server_rss_mb", double(server.rssKb) / 1024.0},
            {"server_peak_rss_mb", double(server.peakKb) / 1024.0},
            {"generator_cpu_percent", 100.0 * (selfAfter.cpuSeconds - selfBefore.cpuSeconds) / idle.seconds},
        };
        if (run.options.loginWorkers > 0)
            report["with_logins"] = BesideLogins(run, loginThreads, tag, std::move(idle));
        report["failures"] = run.failures.load();
        std::cout << report.dump() << std::endl;
        // Thousands of suspended socket coroutines would only be torn down to be thrown away.
        std::_Exit(run.failures == 0 ? 0 : 1);
    } catch (const std::exception& e) {
        std::cerr << "load: " << e.what() << "\n";
        stopShards();
        std::cerr.flush();
        std::_Exit(1);
    }
}

} // namespace

awaitable<void> IdleSocket(tcp::endpoint server, std::string token, std::atomic<int>& open, std::atomic<int>& failed) {
    try {
        websocket::stream<beast::tcp_stream> ws(co_await asio::this_coro::executor);
        co_await beast::get_lowest_layer(ws).async_connect(server, use_awaitable);
        beast::get_lowest_layer(ws).expires_never();
        std::string target = "/ws?lang=en&status=false&token=" + token;
        co_await ws.async_handshake("127.0.0.1", target, use_awaitable);
        ++open;
        beast::flat_buffer buffer;
        for (;;) {
            co_await ws.async_read(buffer, use_awaitable);
            buffer.consume(buffer.size());
        }
    } catch (const std::exception&) {
        ++failed;
    }
}

std::vector<std::string> SessionTokens(const Options& o, int count) {
    Run run;
    run.options = o;
    run.server = tcp::endpoint(asio::ip::make_address("127.0.0.1"), o.port);
    std::string tag = RunTag();
    run.players.resize(size_t(count));
    for (size_t i = 0; i < run.players.size(); ++i)
        run.players[i].deviceId = "idle-" + tag + "-" + std::to_string(i);
    RunWorkers(run, o.httpWorkers, AuthenticateShare);
    std::vector<std::string> tokens;
    for (auto& p : run.players)
        tokens.push_back(p.token);
    return tokens;
}

int IdleSockets::Open(const std::vector<std::string>& tokens, double seconds) {
    for (size_t i = 0; i < tokens.size(); ++i)
        asio::co_spawn(threads.At(i), IdleSocket(server, tokens[i], open, failed), asio::detached);
    threads.Start();
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (open + failed < int(tokens.size()) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return open;
}

namespace {

// Memory per idle authenticated socket: the server's resident size before and after N
// sockets have connected and sit idle.
int RunIdle(Run& run) {
    std::vector<std::string> tokens = SessionTokens(run.options, run.options.matches);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ProcSample before = SampleProcess(run.options.serverPid);
    IdleSockets sockets(run.options);
    sockets.Open(tokens, 60);
    std::atomic<int>& open = sockets.open;
    std::atomic<int>& failed = sockets.failed;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ProcSample after = SampleProcess(run.options.serverPid);
    json report = {{"mode", "idle"},
                   {"sockets", open.load()},
                   {"failures", failed.load()},
                   {"server_rss_mb_before", double(before.rssKb) / 1024.0},
                   {"server_rss_mb_after", double(after.rssKb) / 1024.0},
                   {"kb_per_socket", open > 0 ? double(after.rssKb - before.rssKb) / open : 0.0}};
    std::cout << report.dump() << std::endl;
    std::_Exit(failed == 0 ? 0 : 1);
}

} // namespace
} // namespace load

int main(int argc, char** argv) {
    using namespace load;
    Run run;
    if (!ParseOptions(argc, argv, run.options) || argc % 2 == 0) {
        std::cerr << "usage: dribblon-server-load --port N [--mode relay|logins|rpc|idle|exhaust]\n"
                     "  [--matches N] [--sockets N] (at most " << MAX_SOCKETS << " sockets) [--seconds S<=300]\n"
                     "  [--server-pid PID]"
                     "  [--threads N] [--http-workers N] [--login-workers N] [--window-pairs N] [--repeat 1] [--rpc ID]\n"
                     "  [--server-log FILE] [--read-batch-ms MS]\n";
        return 2;
    }
    const std::string& mode = run.options.mode;
    if (mode == "relay")
        return RunRelay(run);
    if (mode == "idle")
        return RunIdle(run);
    if (mode == "logins")
        return RunLogins(run.options);
    if (mode == "rpc")
        return RunRpcs(run.options);
    if (mode == "exhaust")
        return RunExhaustion(run.options);
    std::cerr << "unknown mode " << mode << "\n";
    return 2;
}
