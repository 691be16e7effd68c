#include "server/StorageService.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iterator>
#include <vector>

namespace server {
namespace {
// Bounds one batch so its answers are not held back behind a very long queue.
constexpr size_t MAX_BATCH = 1024;
// While a batch that started a moment ago runs, new work waits to be its thread's next
// batch, which costs no thread wake-up and shares one round trip; unless this many jobs
// queue, or every running batch is slow (a commit's flush, a lock): then another connection
// takes them. A job left waiting is taken at the latest by the next job's wake-up or when
// that batch ends.
constexpr size_t WAKE_ANOTHER_AT = 16;
constexpr auto SLOW_BATCH = std::chrono::milliseconds(1);
} // namespace

namespace {
std::vector<std::unique_ptr<Storage>> One(std::unique_ptr<Storage> storage) {
    std::vector<std::unique_ptr<Storage>> stores;
    stores.push_back(std::move(storage));
    return stores;
}
} // namespace

StorageService::StorageService(std::unique_ptr<Storage> storage) : StorageService(One(std::move(storage))) {}

StorageService::StorageService(std::vector<std::unique_ptr<Storage>> connections) : _stores(std::move(connections)) {
    for (auto& id : _stores[0]->LiveRevokedTokens(int64_t(std::time(nullptr))))
        _revoked.insert(std::move(id));
    // One writer (SQLite) is the only store that defers its flush.
    _deferredSync = _stores.size() == 1 && _stores[0]->DefersSync();
    _readAhead = _stores[0]->ReadsAhead();
    if (_deferredSync) {
        _syncThread = std::thread([this] { SyncLoop(*_stores[0]); });
        _tidyThread = std::thread([this] { TidyLoop(*_stores[0]); });
    }
    _batchStarts.resize(_stores.size());
    for (size_t i = 0; i < _stores.size(); ++i)
        _threads.emplace_back([this, i] { Loop(*_stores[i], i); });
}

StorageService::~StorageService() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (auto& t : _threads)
        t.join();
    {
        std::lock_guard lock(_syncMutex);
        _batchesDone = true;
    }
    _syncWake.notify_all();
    if (_syncThread.joinable())
        _syncThread.join();
    {
        std::lock_guard lock(_tidyMutex);
        _tidyStopping = true;
    }
    _tidyWake.notify_all();
    if (_tidyThread.joinable())
        _tidyThread.join();
}

void StorageService::Enqueue(Job job) {
    bool wake = false;
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(job));
        auto recent = std::chrono::steady_clock::now() - SLOW_BATCH;
        wake = _queue.size() >= WAKE_ANOTHER_AT ||
               std::none_of(_batchStarts.begin(), _batchStarts.end(), [&](auto start) { return start > recent; });
    }
    if (wake)
        _wake.notify_one();
}

void StorageService::Loop(Storage& storage, size_t index) {
    std::vector<Job> batch;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _batchStarts[index] = {};
            _wake.wait(lock, [&] { return _stopping || !_queue.empty(); });
            if (_queue.empty())
                return; // stopping, and everything asked for is done
            while (!_queue.empty() && batch.size() < MAX_BATCH) {
                batch.push_back(std::move(_queue.front()));
                _queue.pop_front();
            }
            _batchStarts[index] = std::chrono::steady_clock::now();
            ++_stats.batches;
            _stats.jobs += batch.size();
        }
        bool durable = storage.BeginBatch();
        if (durable) {
            if (_readAhead)
                Prefetch(storage, batch);
            for (auto& job : batch)
                job.run(storage);
            durable = storage.CommitBatch();
        }
        if (!durable)
            engine::Log::Error("storage: a batch of " + std::to_string(batch.size()) + " operations failed");
        bool queued = false;
        if (durable && _deferredSync) {
            std::lock_guard lock(_syncMutex);
            // Reads answer at once unless they may have seen a write that is not flushed yet.
            if (storage.BatchWrote() || _flushing || !_unsynced.empty()) {
                std::move(batch.begin(), batch.end(), std::back_inserter(_unsynced));
                queued = true;
            }
        }
        if (queued)
            _syncWake.notify_one();
        else // a store that does not defer flushed in CommitBatch; reads left nothing to flush
            Finish(batch, durable);
        batch.clear();
    }
}

void StorageService::Prefetch(Storage& storage, std::vector<Job>& batch) {
    std::vector<ReadAhead> reads;
    for (auto& job : batch) {
        if (job.ahead)
            reads.push_back(std::move(*job.ahead));
    }
    if (!reads.empty())
        storage.Prefetch(reads);
}

void StorageService::SyncLoop(Storage& storage) {
    std::vector<Job> flushing;
    for (;;) {
        {
            std::unique_lock lock(_syncMutex);
            _syncWake.wait(lock, [&] { return _batchesDone || !_unsynced.empty(); });
            if (_unsynced.empty())
                return; // the batch threads are gone and every batch is flushed
            flushing.swap(_unsynced);
            _flushing = true;
        }
        bool durable = storage.SyncCommitted();
        if (!durable)
            engine::Log::Error("storage: " + std::to_string(flushing.size()) + " committed operations not flushed");
        Finish(flushing, durable);
        flushing.clear();
        {
            std::lock_guard lock(_syncMutex);
            _flushing = false;
        }
        {
            std::lock_guard lock(_tidyMutex);
            _tidyWanted = true;
        }
        _tidyWake.notify_one();
    }
}

// Tidying (SQLite's checkpoint: copying the log into the database file and syncing it) takes
// far longer than a flush; beside the flushes it never holds an answer back. Flushes that
// come while it runs share the next round.
void StorageService::TidyLoop(Storage& storage) {
    for (;;) {
        {
            std::unique_lock lock(_tidyMutex);
            _tidyWake.wait(lock, [&] { return _tidyStopping || _tidyWanted; });
            if (!_tidyWanted)
                return;
            _tidyWanted = false;
        }
        storage.Tidy();
    }
}

// One task per thread that asked, with all its answers of these jobs in their order.
void StorageService::Finish(std::vector<Job>& jobs, bool durable) {
    std::vector<std::pair<const Post*, std::vector<std::function<void(bool)>>>> byThread;
    for (auto& job : jobs) {
        if (!job.finish)
            continue;
        auto it = std::find_if(byThread.begin(), byThread.end(),
                               [&](const auto& entry) { return entry.first == job.to.get(); });
        if (it == byThread.end())
            it = byThread.insert(it, {job.to.get(), {}});
        it->second.push_back(std::move(job.finish));
    }
    for (auto& [post, answers] : byThread) {
        (*post)([answers = std::move(answers), durable] {
            for (const auto& answer : answers)
                answer(durable);
        });
    }
}

bool StorageService::IsRevoked(const std::string& tokenId) const {
    std::shared_lock lock(_revokedMutex);
    return _revoked.count(tokenId) > 0;
}

void StorageService::MarkRevoked(const std::string& tokenId) {
    std::unique_lock lock(_revokedMutex);
    _revoked.insert(tokenId);
}

StorageService::Stats StorageService::Counts() const {
    std::lock_guard lock(_mutex);
    return _stats;
}

} // namespace server
