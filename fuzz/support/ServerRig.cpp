/*
 * Builds one server shard in process, signs a player up through it and runs its posted tasks on
 * the calling thread. The constructor makes storage, hub, matches, RPCs and API in that order,
 * since later parts take references to earlier ones. Post puts work from whichever thread calls it
 * into a queue guarded by _mutex, and Drain takes it out, so a reply that depends on a posted task
 * arrives only while Drain runs.
 */
#include "fuzz/support/ServerRig.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace fuzzrig {

namespace {

std::filesystem::path TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dribblon-fuzz-XXXXXX").string();
    // mkdtemp replaces the X letters inside the string itself, so pattern holds the real folder
    // name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    return pattern;
}

} // namespace

ServerRig::ServerRig() : _folder(TemporaryFolder()), _signer("fuzz-secret-0123456789abcdef0123456789abcdef") {
    _settings.dataDir = _folder.string();
    _settings.tokenSecret = "fuzz-secret-0123456789abcdef0123456789abcdef";
    std::string error;
    auto store = server::OpenStorage("", _settings.dataDir, error);
    if (!store) throw std::runtime_error("storage: " + error);
    _storage = std::make_unique<server::StorageService>(std::move(store));
    // Reads _now on each call, so a later Advance is seen by the parts that hold this clock.
    auto clock = [this] { return _now; };
    auto here = [this](std::function<void()> task) { Post(0, std::move(task)); };
    _hub = std::make_unique<server::RealtimeHub>(0, *this, _limiter, clock, [](const std::string&, int32_t) {});
    _matches = std::make_unique<server::MatchRegistry>(server::MatchConfigOf(_settings), _settings.nodeName, *_hub, 0, 1,
                                                       _liveMatches);
    _rpcs = std::make_unique<server::RpcHandlers>(*_storage, *this, 0, _settings, clock,
                                                  [this](const server::NotificationRecord& n) { _hub->DeliverEverywhere(n); });
    _api = std::make_unique<server::HttpApi>(_settings, *_storage, _signer, *_rpcs, _limiter, here);
    // The hub had to exist before the matches and RPCs could be built, so it learns of them only
    // here.
    _hub->Attach(*_matches, *_rpcs);

    // One player signed up through the API itself, so its token is one the server issued.
    bool answered = false;
    server::HttpResponse answer;
    _api->Handle({"POST", "/v2/account/authenticate/device?create=true&username=fuzz_player",
                  "Basic ZGVmYXVsdGtleTo=", R"({"id":"fuzz-device-000001"})"},
                 [&](server::HttpResponse r) {
                     answer = std::move(r);
                     answered = true;
                 });
    Drain([&] { return answered; });
    // With exceptions off, a malformed body gives a discarded value, for which contains is false,
    // so it ends in the sign-up error below.
    const auto body = nlohmann::json::parse(answer.body, nullptr, false);
    if (answer.status != 200 || !body.contains("token")) throw std::runtime_error("sign-up failed: " + answer.body);
    _playerToken = body["token"].get<std::string>();
    auto claims = _api->VerifySession(_playerToken);
    if (!claims) throw std::runtime_error("the issued token does not verify");
    _player = *claims;
}

ServerRig::~ServerRig() {
    // Users go before what they refer to, the reverse of construction, and the folder goes last
    // because the storage keeps its files there.
    _api.reset();
    _rpcs.reset();
    _matches.reset();
    _hub.reset();
    _storage.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
}

void ServerRig::Post(size_t, std::function<void()> task) {
    std::lock_guard lock(_mutex);
    _tasks.push_back(std::move(task));
    _posted.notify_one();
}

void ServerRig::Drain(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (true) {
        std::function<void()> task;
        {
            std::unique_lock lock(_mutex);
            // done runs with _mutex held, so it must not call Post. It is asked only once the
            // queue is empty.
            if (_tasks.empty() && done()) return;
            // The store answers from its own thread; wait for it, bounded.
            if (!_posted.wait_until(lock, deadline, [this] { return !_tasks.empty(); })) {
                if (done()) return;
                std::abort(); // an answer that never came is a hang
            }
            task = std::move(_tasks.front());
            _tasks.pop_front();
        }
        // Runs after the lock is released, so the task may Post more work.
        task();
    }
}

} // namespace fuzzrig
