// The screen files of data/ui: the shipped ones load, and a broken copy stops the load with the
// file and the field, before the scene is built.
#include "game/content/GameData.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

// The source path is compiled in, so the tests find the data from whatever directory they run in.
fs::path SourceData() {
    return fs::path(DRIBBLON_SOURCE_DIR) / "data";
}

TEST(ScreenFiles, EveryShippedScreenLoads) {
    const game::ScreensAsset screens = game::LoadScreens(SourceData());
    // The recorded file name starts at "data/" whatever the real folder is, and the load errors
    // below use the same form.
    for (const char* name : {"currency", "resource", "holdtoplay", "training", "upgrade", "booster",
                             "gameplay", "hoveringtext", "animatedtext"})
        EXPECT_EQ(screens.Get(name).file, "data/ui/" + std::string(name) + ".json");
}

TEST(ScreenFiles, ABrokenScreenStopsTheLoadNamingFileAndField) {
    // A row names the file to break, the edit made on its parsed JSON, and the start of the
    // message expected. A message may go on after that part, so "expected" matches whatever type
    // the loader then names.
    const struct {
        const char* file;
        std::function<void(nlohmann::json&)> edit;
        const char* error;
    } cases[] = {
        {"currency.json", [](nlohmann::json& j) { j["children"][0]["size"] = "wide"; },
         "data/ui/currency.json: children[0].size: expected"},
        {"training.json", [](nlohmann::json& j) { j["children"][0]["children"][1]["button"].erase("face"); },
         "data/ui/training.json: children[0].children[1].button.face: missing field"},
        {"booster.json",
         [](nlohmann::json& j) { j["children"][0]["children"][0]["children"][0]["components"][0] = "Spin"; },
         "data/ui/booster.json: children[0].children[0].children[0].components[0]: unknown component"},
        // The wiring needs the money text: a file without it fails as if it were malformed.
        {"currency.json", [](nlohmann::json& j) { j["children"][0]["children"].erase(3); },
         "data/ui/currency.json: MoneyBar/Money: missing node"},
        {"style.json", [](nlohmann::json& j) { j["buttonShadowOffset"] = 12; },
         "data/ui/style.json: buttonShadowOffset: expected"},
    };
    for (const auto& c : cases) {
        // A fresh copy per row keeps one broken file from hiding the error of the next, and leaves
        // the real data untouched.
        engine::test::TempFolder folder;
        fs::copy(SourceData(), folder.Path(), fs::copy_options::recursive);
        const fs::path file = folder.Path() / "ui" / c.file;
        nlohmann::json json = nlohmann::json::parse(std::ifstream(file));
        c.edit(json);
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // load below reads the complete file.
        std::ofstream(file) << json.dump();
        try {
            game::GameData::Load(folder.Path());
            // Reached only if the load did not throw. An exception other than DataError is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << "accepted the broken " << c.file;
        } catch (const engine::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

} // namespace
