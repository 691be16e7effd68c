// The real game started on a broken copy of data/: it says which file and field in one line and
// exits with status 1 before building anything, whichever part of the scene owns the file.
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each case copies the whole data folder, breaks one file in the copy, runs the game as a separate
// process and judges it by its exit status and output alone.
TEST(BrokenData, TheGameNamesTheFileAndFieldAndExits) {
    // Each row spoils one thing in a file that otherwise stays as shipped, so the expected message
    // can have only that cause. The challenge row, for example, repeats zone 0 until there are 8,
    // one past the limit of 7 its message names.
    const struct {
        const char* file;
        // Changes the parsed file in place; the result is still valid JSON, so the game's checks
        // of the content are tested, not its parser.
        std::function<void(nlohmann::json&)> edit;
        // Searched for as a substring, so it may leave out the start of the path or stop before a
        // list of allowed values.
        const char* error;
    } cases[] = {
        {"ui/training.json", [](nlohmann::json& j) { j["sortOrder"] = "front"; },
         "data/ui/training.json: sortOrder: expected"},
        {"userplayer.json", [](nlohmann::json& j) { j["meter"]["barWidth"] = -1; },
         "data/userplayer.json: meter: bar sizes"},
        {"userplayer.json", [](nlohmann::json& j) { j["staminaBar"]["gradient"][1]["color"] = "green"; },
         "data/userplayer.json: staminaBar.gradient[1].color"},
        {"basket.json", [](nlohmann::json& j) { j["ball"]["fire"]["shape"] = "Star"; },
         "basket.json: ball.fire.shape: expected one of Point, Sphere, Cone, Box"},
        {"basket.json", [](nlohmann::json& j) { j["basket"]["hoopDust"]["bursts"] = 26; },
         "basket.json: basket.hoopDust.bursts: expected array"},
        {"upgradeconfig.json", [](nlohmann::json& j) { j["Accuracy"][3]["price"] = -100; },
         "data/upgradeconfig.json: Accuracy[3]: expected a price of 0 or more"},
        {"league.json", [](nlohmann::json& j) { j["_opponentTeams"][0]["players"] = nlohmann::json::array(); },
         "data/league.json: _opponentTeams: team 0 has no players"},
        {"league.json", [](nlohmann::json& j) { j["teamData"][1]["uniformName"] = "Pumas"; },
         "data/league.json: teamData[1].uniformName: expected one of"},
        {"match.json", [](nlohmann::json& j) { j["m_levelLength"] = 0; }, "data/match.json: m_levelLength: expected above 0"},
        {"boosters.json", [](nlohmann::json& j) { j["stamina"]["name"] = j["accuracy"]["name"]; },
         "data/boosters.json: stamina.name: must differ from the accuracy boost's"},
        {"challenge.json",
         [](nlohmann::json& j) {
             while (j["zones"].size() < 8) j["zones"].push_back(j["zones"][0]);
         },
         "data/challenge.json: zones: at most 7"},
    };
    for (const auto& c : cases) {
        // A new folder per case keeps edits apart: two rows break userplayer.json, and the second
        // must not meet the first one's error.
        engine::test::TempFolder folder;
        const fs::path data = folder.Path() / "data";
        fs::copy(fs::path(DRIBBLON_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
        nlohmann::json json = nlohmann::json::parse(std::ifstream(data / c.file));
        c.edit(json);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the game starts.
        std::ofstream(data / c.file) << json.dump();
        const fs::path log = folder.Path() / "log.txt";
        // The log takes stdout first and then stderr through 2>&1, so a stray line on either one
        // is counted below.
        const std::string command =
            "DRIBBLON_DATA='" + data.string() + "' '" DRIBBLON_GAME_EXE "' --headless --frames 5 " +
            "--summary --data-dir '" + (folder.Path() / "save").string() + "' > '" + log.string() + "' 2>&1";
        // This is a wait status, not the exit code, hence the macros that decode it.
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.file << ": the game died instead of exiting";
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.file;
        std::stringstream out;
        out << std::ifstream(log).rdbuf();
        const std::string text = out.str();
        EXPECT_NE(text.find(c.error), std::string::npos) << text;
        // Exactly one newline: the message must end its line, and nothing else may be printed.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
}

} // namespace
