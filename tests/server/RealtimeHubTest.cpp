// Where a match's messages go: through session handles, to the right socket on the right
// shard, never to a socket that took a closed one's place. Two real hubs; the shards' task
// queues are run by hand, so the test decides when a posted task reaches the other thread.
#include "server/RealtimeHub.h"

#include <gtest/gtest.h>

#include <deque>

namespace servertest {
namespace {

// Copies each text, because the view need not outlive the call.
struct Recorder : server::RealtimeConnection {
    std::vector<std::string> texts;
    void SendText(std::string_view text) override { texts.emplace_back(text); }
    void Disconnect(std::string_view) override {}
};

// Stands in for the threads: Post only queues, and nothing crosses to a shard until RunPosted. The
// limiter is declared before the hubs that are built with it, so it is constructed first and
// destroyed last.
class TwoShards : public server::Shards {
  public:
    TwoShards() {
        for (size_t i = 0; i < 2; ++i)
            _hubs.push_back(std::make_unique<server::RealtimeHub>(
                i, *this, _limiter, [] { return 0.0; }, [](const std::string&, int32_t) {}));
    }
    size_t Count() const override { return 2; }
    void Post(size_t index, std::function<void()> task) override { _tasks[index].push_back(std::move(task)); }
    server::RealtimeHub& HubOf(size_t index) override { return *_hubs[index]; }
    server::MatchRegistry& MatchesOf(size_t) override { throw std::logic_error("no matches here"); }

    // Runs what each shard has been posted, until nothing is left.
    void RunPosted() {
        // A task may post to a queue this pass has already emptied, so passes repeat until one
        // runs nothing.
        for (bool ran = true; ran;) {
            ran = false;
            for (auto& queue : _tasks) {
                while (!queue.empty()) {
                    // Taken off the queue before it runs, since the task may post to this same
                    // queue; the inner loop then runs that one too.
                    auto task = std::move(queue.front());
                    queue.pop_front();
                    task();
                    ran = true;
                }
            }
        }
    }
    size_t Pending(size_t index) const { return _tasks[index].size(); }

  private:
    server::LogLimiter _limiter;
    std::vector<std::unique_ptr<server::RealtimeHub>> _hubs;
    std::deque<std::function<void()>> _tasks[2];
};

struct OpenSession {
    std::string id;
    server::SessionHandle handle;
};

// The handle is looked up while the session is open, so a test can keep using it after closing the
// session by id.
OpenSession Open(server::RealtimeHub& hub, Recorder& connection, const std::string& user) {
    std::string id = hub.Open(server::TokenClaims{.userId = user, .username = user}, connection, "test");
    return {id, hub.HandleOf(id)};
}

// Both handles name the same slot, so the slot alone cannot tell the closed session from its
// successor; the rest of the handle has to. Each shard takes a turn as owner.
TEST(RealtimeHubTest, AHandleOutlivingItsSessionReachesNoOneOnEitherShard) {
    TwoShards shards;
    for (size_t shard = 0; shard < 2; ++shard) {
        server::RealtimeHub& owner = shards.HubOf(shard);
        server::RealtimeHub& sender = shards.HubOf(1 - shard);
        Recorder first;
        Recorder second;
        OpenSession gone = Open(owner, first, "user-gone");
        owner.Close(gone.id, "closed by peer");
        OpenSession next = Open(owner, second, "user-next");
        ASSERT_EQ(next.handle.slot, gone.handle.slot) << "the freed slot is taken again";

        // The owner reaches its sockets directly while the other hub has to post, so the new
        // socket gets its text twice, once by each route, and the stale handle is tried on both.
        for (server::RealtimeHub* from : {&owner, &sender}) {
            from->SendToSession(gone.handle, "for the closed socket");
            from->SendToSession(next.handle, "for the new socket");
        }
        shards.RunPosted();
        EXPECT_TRUE(first.texts.empty());
        EXPECT_EQ(second.texts, (std::vector<std::string>{"for the new socket", "for the new socket"}))
            << "shard " << shard;
        // The recorders die at the end of this pass but the hub lives on, so the session must be
        // closed before its connection goes.
        owner.Close(next.id, "done");
    }
}

TEST(RealtimeHubTest, ATicksHeldSendsReachTheOtherShardInOrderInOneTask) {
    TwoShards shards;
    server::RealtimeHub& matchShard = shards.HubOf(0);
    Recorder local;
    Recorder remoteA;
    Recorder remoteB;
    OpenSession here = Open(matchShard, local, "user-here");
    OpenSession a = Open(shards.HubOf(1), remoteA, "user-a");
    OpenSession b = Open(shards.HubOf(1), remoteB, "user-b");

    // From here until FlushSends, sends to the other shard collect in the hub: three rounds to two
    // sessions make six texts, which must leave as a single task. Order matters within each
    // session.
    matchShard.HoldSends();
    for (std::string text : {"1", "2", "3"}) {
        matchShard.SendToSession(a.handle, "a" + text);
        matchShard.SendToSession(b.handle, "b" + text);
        matchShard.SendToSession(here.handle, "here" + text);
    }
    EXPECT_EQ(local.texts, (std::vector<std::string>{"here1", "here2", "here3"}))
        << "its own shard's at once";
    EXPECT_TRUE(remoteA.texts.empty());
    // Empty recorders alone would also fit texts already posted but not yet run; the zero count
    // shows that nothing was posted.
    EXPECT_EQ(shards.Pending(1), 0u) << "held until the tick ends";

    matchShard.FlushSends();
    EXPECT_EQ(shards.Pending(1), 1u);
    shards.RunPosted();
    EXPECT_EQ(remoteA.texts, (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_EQ(remoteB.texts, (std::vector<std::string>{"b1", "b2", "b3"}));

    // Not holding: each send is its own task, still in order.
    matchShard.SendToSession(a.handle, "a4");
    matchShard.SendToSession(a.handle, "a5");
    shards.RunPosted();
    EXPECT_EQ(remoteA.texts.back(), "a5");
    // Three held texts and two sent singly, with none lost or repeated after the flush.
    EXPECT_EQ(remoteA.texts.size(), 5u);
}

} // namespace
} // namespace servertest
