#pragma once
// Runs the store on its own thread, so no I/O thread (and no match tick) ever waits for a
// disk or a database. Work queued while a batch is being written goes into the next batch,
// and each batch is one transaction: under load many logins share one fsync. A job's answer
// is handed back to the thread that asked (through its Post) only once the batch that ran
// it is durable. Revoked token ids are mirrored in memory for any thread to check.
//
// A database server can take several connections: then each has a thread of its own taking
// batches from the one queue (SQLite has one writer, so one connection). A store that defers
// its flush (SQLite) gets a second thread that flushes the committed batches while the next
// batch runs; their answers go out after that flush. A third tidies (checkpoints) beside both.
#include "server/Storage.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace server {

class StorageService {
  public:
    // Runs a task on the thread that asked for the work.
    using Post = std::function<void(std::function<void()>)>;
    // Where answers go: the answers of one batch for the same AnswerTo share one Post, so a
    // thread that asked for many gets them in one task. Keep one per thread.
    class AnswerTo {
      public:
        template <class F, class = std::enable_if_t<std::is_invocable_v<F&, std::function<void()>>>>
        AnswerTo(F post) : _post(std::make_shared<const Post>(std::move(post))) {}

      private:
        friend class StorageService;
        std::shared_ptr<const Post> _post;
    };

    explicit StorageService(std::unique_ptr<Storage> storage);
    // The first connection also listens for other processes' events.
    explicit StorageService(std::vector<std::unique_ptr<Storage>> connections);
    // Finishes the queued work, then stops the thread.
    ~StorageService();
    StorageService(const StorageService&) = delete;
    StorageService& operator=(const StorageService&) = delete;

    // `work` runs on the storage thread; `done` gets its result on `to`'s thread once durable,
    // or nullopt when the batch could not be committed. `ahead`: the first read `work` makes,
    // sent with the rest of its batch's.
    template <class R>
    void Run(std::function<R(Storage&)> work, const AnswerTo& to, std::function<void(std::optional<R>)> done,
             std::optional<ReadAhead> ahead = std::nullopt) {
        auto result = std::make_shared<std::optional<R>>();
        // `done` and the answer go to the thread that asked: what they hold (a connection)
        // must not be released here on the storage thread.
        Enqueue(Job{[work = std::move(work), result](Storage& s) { *result = work(s); },
                    [done = std::move(done), result](bool durable) {
                        done(durable ? std::move(*result) : std::nullopt);
                    },
                    to._post, ahead && _readAhead ? std::make_unique<ReadAhead>(std::move(*ahead)) : nullptr});
    }
    // Work nobody waits for (a match's scores).
    void Run(std::function<void(Storage&)> work) { Enqueue(Job{std::move(work), nullptr, nullptr, nullptr}); }

    // What other server processes on the same database publish (see Storage::Listen).
    void Listen(std::function<void(const std::string&)> onEvent) { _stores[0]->Listen(std::move(onEvent)); }

    bool IsRevoked(const std::string& tokenId) const;
    void MarkRevoked(const std::string& tokenId);

    struct Stats {
        uint64_t batches = 0;
        uint64_t jobs = 0;
    };
    Stats Counts() const;

  private:
    struct Job {
        std::function<void(Storage&)> run;
        std::function<void(bool durable)> finish; // runs on `to`'s thread
        std::shared_ptr<const Post> to;
        std::unique_ptr<ReadAhead> ahead; // only for a store that reads ahead
    };
    void Enqueue(Job job);
    void Loop(Storage& storage, size_t index);
    static void Prefetch(Storage& storage, std::vector<Job>& batch);
    void SyncLoop(Storage& storage);
    void TidyLoop(Storage& storage);
    static void Finish(std::vector<Job>& jobs, bool durable);

    std::vector<std::unique_ptr<Storage>> _stores;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _queue;
    // When each connection's thread took the batch it runs; zero while it waits.
    std::vector<std::chrono::steady_clock::time_point> _batchStarts;
    bool _stopping = false;
    Stats _stats;
    // Committed batches waiting for their flush, and the flush thread's wake-up.
    std::mutex _syncMutex;
    std::condition_variable _syncWake;
    std::vector<Job> _unsynced;
    bool _batchesDone = false;
    bool _flushing = false; // the flush thread holds batches whose flush has not returned
    bool _deferredSync = false;
    bool _readAhead = false;
    std::mutex _tidyMutex;
    std::condition_variable _tidyWake;
    bool _tidyWanted = false;
    bool _tidyStopping = false;
    mutable std::shared_mutex _revokedMutex;
    std::unordered_set<std::string> _revoked;
    std::vector<std::thread> _threads; // last: start once everything above exists
    std::thread _syncThread;
    std::thread _tidyThread;
};

} // namespace server
