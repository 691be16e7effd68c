// Downloading sheets from a spreadsheet service (a loopback server here): the address of each
// sheet, one completion after the last of several downloads, and failures that still finish.
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetworkThread.h"
#include "game/economy/CSVReader.h"
#include "tests/engine/services/LoopbackServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace economytest {
namespace {

using engine::test::LoopbackServer;
namespace http = engine::test::http;
using namespace std::chrono_literals;

// Answers each sheet once both requests have arrived, so neither finishes before the other starts.
class SheetServer {
public:
    SheetServer()
        : server([this](const LoopbackServer::Request& request) -> std::optional<LoopbackServer::Response> {
              std::unique_lock lock(mutex);
              targets.insert(std::string(request.target()));
              arrived.notify_all();
              arrived.wait_for(lock, 5s, [this] { return targets.size() >= 2; });
              const std::string target(request.target());
              if (target.ends_with("sheet=Income")) return LoopbackServer::Answer(http::status::ok, "price,yield\n0,10\n");
              if (target.ends_with("sheet=Stamina")) return LoopbackServer::Answer(http::status::ok, "price,yield\n0,24\n");
              if (target.ends_with("sheet=Accuracy") && accuracyPublished)
                  return LoopbackServer::Answer(http::status::ok, "price,yield\n0,49\n100,51\n");
              return LoopbackServer::Answer(http::status::not_found, "no such sheet");
          }) {}

    std::mutex mutex;
    std::condition_variable arrived;
    std::set<std::string> targets;
    std::atomic<bool> accuracyPublished = false; // written by the test, read by the server thread
    LoopbackServer server;
};

struct Network {
    engine::MainThreadQueue queue;
    engine::NetworkThread thread;
    engine::HttpClient http{thread, queue};

    // Drains completions as the main thread does each frame, until `done` or a deadline.
    template <typename Done>
    bool DrainUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            queue.Drain();
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }
};

TEST(SheetDownload, SeveralDownloadsEndInOneCompletionAfterTheLast) {
    SheetServer sheets;
    Network network;
    game::CSVReader reader(network.http, sheets.server.Url(""));
    int completions = 0;
    engine::LogCapture log;
    reader.DownloadCsv("doc42", "Income").DownloadCsv("doc42", "Stamina").OnAllDownloadsCompleted([&] {
        ++completions;
        EXPECT_EQ(reader.PendingDownloads(), 0);
    });
    ASSERT_TRUE(network.DrainUntil([&] { return completions > 0; }));
    std::this_thread::sleep_for(20ms);
    network.queue.Drain();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(sheets.targets, (std::set<std::string>{"/spreadsheets/d/doc42/gviz/tq?tqx=out:csv&sheet=Income",
                                                     "/spreadsheets/d/doc42/gviz/tq?tqx=out:csv&sheet=Stamina"}));
    EXPECT_EQ(reader.GetCSV("Income"), "price,yield\n0,10\n");
    EXPECT_EQ(game::GetProductList<float>(reader.GetCSV("Stamina"), "Stamina").front().yield, 24.0f);
    EXPECT_TRUE(log.Contains("Downloaded True:Income"));
    EXPECT_EQ(log.Count("Completed"), 1u);
    EXPECT_THROW(reader.GetCSV("Accuracy"), std::out_of_range);
}

TEST(SheetDownload, AFailedDownloadStillFinishes) {
    SheetServer sheets;
    Network network;
    game::CSVReader reader(network.http, sheets.server.Url(""));
    bool completed = false;
    engine::LogCapture log;
    reader.DownloadCsv("doc42", "Accuracy").DownloadCsv("doc42", "Income").OnAllDownloadsCompleted([&] { completed = true; });
    ASSERT_TRUE(network.DrainUntil([&] { return completed; }));
    EXPECT_TRUE(log.Contains("Downloaded False:Accuracy"));
    EXPECT_EQ(reader.GetCSV("Accuracy"), "no such sheet"); // what it got, which no table can be built from
    EXPECT_THROW(game::GetProductList<int32_t>(reader.GetCSV("Accuracy"), "Accuracy"), game::CsvError);

    // Nothing listening any more: refused, and still finished.
    std::string closed;
    {
        LoopbackServer gone([](const LoopbackServer::Request&) { return std::optional<LoopbackServer::Response>(); });
        closed = gone.Url("");
    }
    game::CSVReader nowhere(network.http, closed);
    bool finished = false;
    nowhere.DownloadCsv("doc42", "Income").OnAllDownloadsCompleted([&] { finished = true; });
    ASSERT_TRUE(network.DrainUntil([&] { return finished; }));
    EXPECT_EQ(nowhere.GetCSV("Income"), "");
}

// The authoring tool's download: all three sheets land in the folder, or none when one fails.
TEST(SheetDownload, TheToolWritesTheSheetsOnlyWhenAllThreeAreTables) {
    SheetServer sheets;
    engine::test::TempFolder folder;
    const std::string run = std::string("'") + DRIBBLON_TABLES_EXE + "' download '" + sheets.server.Url("") +
                            "' doc42 '" + (folder.Path() / "sheets").string() + "' > /dev/null 2>&1";
    EXPECT_NE(std::system(run.c_str()), 0) << "the accuracy sheet is missing";
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "sheets"));

    sheets.accuracyPublished = true;
    ASSERT_EQ(std::system(run.c_str()), 0);
    for (const char* name : {"Income.csv", "Stamina.csv", "Accuracy.csv"})
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / "sheets" / name)) << name;
}

} // namespace
} // namespace economytest
