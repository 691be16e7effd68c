// Price and yield tables: the shipped asset and its sheets, CSV splitting, sheets that cannot
// become tables (with their line), the JSON round trip, and the choice between a remote table
// and the built-in one.
#include "EconomyFixture.h"

#include "engine/core/Log.h"
#include "game/economy/CSVReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace economytest {
namespace {

using game::CSVReader;
using game::CsvValue;
using game::Product;
using game::UpgradeConfigSo;

// Reads in binary, so the sheet's line breaks reach the parser unchanged. A file that cannot be
// opened gives empty text, not an error here; the comparison with the loaded table then fails.
std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The asset and its sheets hold the same tables twice. Comparing them whole, prices and yields
// alike, makes a change to only one of the two fail.
TEST(UpgradeTables, TheShippedTablesKeepTrainingAsItPlaysAndMatchTheirSheets) {
    const UpgradeConfigSo tables = UpgradeConfigSo::Load(SourceData());
    EXPECT_EQ(tables.Income.front(), (Product<int32_t>{0, 10}));
    EXPECT_EQ(tables.Stamina.front(), (Product<float>{0, 24.0f}));
    EXPECT_EQ(tables.Accuracy.front(), (Product<int32_t>{0, 49}));
    EXPECT_EQ(tables.Accuracy.back().yield, 100);
    for (size_t size : {tables.Income.size(), tables.Stamina.size(), tables.Accuracy.size()}) EXPECT_GT(size, 10u);

    const auto sheets = SourceData() / "upgrades";
    EXPECT_EQ(game::GetProductList<int32_t>(FileText(sheets / "Income.csv"), "Income.csv"), tables.Income);
    EXPECT_EQ(game::GetProductList<float>(FileText(sheets / "Stamina.csv"), "Stamina.csv"), tables.Stamina);
    EXPECT_EQ(game::GetProductList<int32_t>(FileText(sheets / "Accuracy.csv"), "Accuracy.csv"), tables.Accuracy);
}

TEST(UpgradeTables, BrokenAssetsAreRejected) {
    // Each text breaks one rule and is otherwise valid. After the missing line and the empty one
    // come a stamina yield of 0, a price of -5, an accuracy of 140, which is past 100, and a yield
    // written as text.
    for (const char* text : {
             R"({"Income":[{"price":0,"yield":10}],"Stamina":[{"price":0,"yield":24}]})",                  // no accuracy
             R"({"Income":[],"Stamina":[{"price":0,"yield":24}],"Accuracy":[{"price":0,"yield":49}]})",   // empty line
             R"({"Income":[{"price":0,"yield":10}],"Stamina":[{"price":0,"yield":0}],"Accuracy":[{"price":0,"yield":49}]})",
             R"({"Income":[{"price":-5,"yield":10}],"Stamina":[{"price":0,"yield":24}],"Accuracy":[{"price":0,"yield":49}]})",
             R"({"Income":[{"price":0,"yield":10}],"Stamina":[{"price":0,"yield":24}],"Accuracy":[{"price":0,"yield":140}]})",
             R"({"Income":[{"price":0,"yield":"ten"}],"Stamina":[{"price":0,"yield":24}],"Accuracy":[{"price":0,"yield":49}]})"}) {
        EXPECT_THROW(engine::ParseJsonAsset<UpgradeConfigSo>(text, "data/upgradeconfig.json"), engine::DataError) << text;
    }
}

TEST(CsvReader, SplitsLinesAndCellsAsTheSheetsWereAlwaysRead) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::map<std::string, CsvValue>> rows;
    };
    using Row = std::map<std::string, CsvValue>;
    // Cells come out as whole numbers, decimals or text, whichever fits. The line-break case mixes
    // a carriage return and a line feed in either order with each of them alone, and still gives
    // four rows with no empty one between. A row whose first cell is empty is dropped even when
    // later cells hold something, as in ",9".
    const std::vector<Case> cases = {
        {"empty text", "", {}},
        {"header only", "price,yield\n", {}},
        {"every line break", "a,b\r\n1,2\n\r3,4\n5,6\r7,8", {Row{{"a", 1}, {"b", 2}}, Row{{"a", 3}, {"b", 4}},
                                                            Row{{"a", 5}, {"b", 6}}, Row{{"a", 7}, {"b", 8}}}},
        {"empty first cell skips the line", "a,b\n,9\n1,2\n", {Row{{"a", 1}, {"b", 2}}}},
        {"quoted comma stays in its cell", "\"name\",v\n\"a, b\",1.5\n", {Row{{"name", std::string("a, b")}, {"v", 1.5f}}}},
        {"backslashes go, text stays text", "a,b\nx\\y,-3\n", {Row{{"a", std::string("xy")}, {"b", -3}}}},
        {"short row fills what it has", "a,b,c\n1\n", {Row{{"a", 1}}}},
        {"extra cells are dropped", "a\n1,2,3\n", {Row{{"a", 1}}}},
        {"a repeated column keeps the later cell", "a,a\n1,2\n", {Row{{"a", 2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = CSVReader::Read(c.text);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].cells, c.rows[i]);
    }
    EXPECT_EQ(CSVReader::Read("a\n\n\n7\n").front().line, 4) << "rows know their line";
}

TEST(CsvReader, SheetsThatCannotBecomeTablesNameTheirLine) {
    struct Case {
        const char* text;
        // Picks the float table, where 3.5 would be a fine yield. The name passed in stays
        // "Income" either way, since the expected errors begin with it.
        bool stamina;
        const char* error;
    };
    for (const Case& c : {
             Case{"level,yield\n0,10\n", false, "Income: line 1: missing column \"price\""},
             Case{"price\n0\n", false, "Income: line 1: missing column \"yield\""},
             Case{"price,yield\n0,10\n150\n", false, "Income: line 3: no \"yield\" cell"},
             Case{"price,yield\n0,10\n\nabc,12\n", false, "Income: line 4: price \"abc\" is not a whole number"},
             Case{"price,yield\n0,10\n99.5,12\n", false, "Income: line 3: price 99.5 is not a whole number"},
             Case{"price,yield\n0,3.5\n", false, "Income: line 2: yield 3.5 is not a whole number"},
             Case{"price,yield\n0,ten\n", true, "Income: line 2: yield \"ten\" is not a number"},
             Case{"price,yield\n-1,10\n", false, "Income: line 2: expected a price of 0 or more"},
         }) {
        SCOPED_TRACE(c.text);
        // Caught by hand because EXPECT_THROW would check the type and not the message.
        // ADD_FAILURE covers a sheet that is accepted.
        try {
            if (c.stamina)
                game::GetProductList<float>(c.text, "Income");
            else
                game::GetProductList<int32_t>(c.text, "Income");
            ADD_FAILURE() << "no error";
        } catch (const game::CsvError& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
    // A stamina sheet may write whole numbers.
    EXPECT_EQ(game::GetProductList<float>("price,yield\n0,3\n", "Stamina").front().yield, 3.0f);
}

TEST(CsvReader, ASheetSurvivesTheRoundTripThroughJson) {
    // The level and note columns, the quoted header and the comma inside quotes all have to be
    // read past; only price and yield reach the JSON.
    const std::string sheet = "level,\"price\",yield,note\n0,0,24,start\n1,150,26.5,\"soft, then hard\"\n2,175,28.2,\n";
    const auto products = game::GetProductList<float>(sheet, "Stamina");
    ASSERT_EQ(products.size(), 3u);
    const std::string json = game::ToJsonText(products);
    EXPECT_EQ(json, R"({"data":[{"price":0,"yield":24.0},{"price":150,"yield":26.5},{"price":175,"yield":28.2}]})");

    const auto back = engine::ParseJsonAsset<game::UpgradeJson<float>>(json, "remote").data;
    EXPECT_EQ(back, products);
    const std::string csv = game::ToCsv(back);
    // 24.0 in JSON turns into 24 in CSV. Reading it back still gives equal products, because a
    // float table accepts whole numbers.
    EXPECT_EQ(csv, "price,yield\n0,24\n150,26.5\n175,28.2\n");
    EXPECT_EQ(game::GetProductList<float>(csv, "Stamina"), products);
}

// GetAccuracy returns the remote table only if every product in it is valid, and the built-in one
// otherwise. One bad product is enough: {0, 49} followed by a product without a yield must not
// give a table of one.
TEST(UpgradeTables, ARemoteTableIsTakenWholeOrRefusedWholeWithOneLine) {
    RemoteValues remote;
    UpgradeConfigSo::SetCurrent(UpgradeConfigSo::Load(SourceData()));
    const UpgradeConfigSo& builtIn = UpgradeConfigSo::Current();
    struct Case {
        const char* name;
        std::string text;
        bool remoteUsed;
    };
    for (const Case& c : {
             Case{"nothing", "", false},
             Case{"blanks", "  \n\t ", false},
             Case{"not json", "{data:", false},
             Case{"no data", "{}", false},
             Case{"empty data", R"({"data":[]})", false},
             Case{"a product without its yield", R"({"data":[{"price":0,"yield":49},{"price":5}]})", false},
             Case{"a negative yield", R"({"data":[{"price":0,"yield":49},{"price":5,"yield":-1}]})", false},
             Case{"a yield of the wrong type", R"({"data":[{"price":0,"yield":"49"}]})", false},
             Case{"a decimal accuracy", R"({"data":[{"price":0,"yield":49.5}]})", false},
             Case{"an accuracy above 100", R"({"data":[{"price":0,"yield":49},{"price":9,"yield":120}]})", false},
             Case{"a whole table", R"({"data":[{"price":0,"yield":49},{"price":7,"yield":60}]})", true},
         }) {
        SCOPED_TRACE(c.name);
        remote.Set(game::RemoteKey::ACCURACY_UPGRADE, c.text);
        engine::LogCapture log;
        const auto table = builtIn.GetAccuracy();
        // One line in all, for refused tables too: the choice is logged, and a parse failure adds
        // no second line.
        EXPECT_EQ(log.Lines().size(), 1u);
        if (c.remoteUsed) {
            EXPECT_EQ(table, (std::vector<Product<int32_t>>{{0, 49}, {7, 60}}));
            EXPECT_TRUE(log.Contains("Remote Accuracy Used"));
        } else {
            EXPECT_EQ(table, builtIn.Accuracy);
            EXPECT_TRUE(log.Contains("Default Accuracy Used"));
        }
    }
    // Each line reads its own key, and stamina takes whole numbers as decimals.
    remote.Set(game::RemoteKey::ACCURACY_UPGRADE, "");
    remote.Set(game::RemoteKey::STAMINA_UPGRADE, R"({"data":[{"price":0,"yield":30}]})");
    remote.Set(game::RemoteKey::INCOME_UPGRADE, R"({"data":[{"price":0,"yield":11},{"price":3,"yield":12}]})");
    EXPECT_EQ(builtIn.GetStamina(), (std::vector<Product<float>>{{0, 30.0f}}));
    EXPECT_EQ(builtIn.GetIncome(), (std::vector<Product<int32_t>>{{0, 11}, {3, 12}}));
    // Accuracy was emptied again above, so it is back on the built-in table while the other two
    // lines use remote values.
    EXPECT_EQ(builtIn.GetAccuracy(), builtIn.Accuracy);
}

// ToJsonAll writes each table's name and then its value in the {"data": ...} shape that the remote
// reads accept.
TEST(UpgradeTables, TheBuiltInTablesWriteTheirRemoteValues) {
    UpgradeConfigSo tables;
    tables.Income = {{0, 10}};
    tables.Stamina = {{0, 24.0f}, {150, 26.5f}};
    tables.Accuracy = {{0, 49}};
    engine::LogCapture log;
    EXPECT_EQ(tables.ToJsonAll(), "Income\n{\"data\":[{\"price\":0,\"yield\":10}]}\n"
                                  "Stamina\n{\"data\":[{\"price\":0,\"yield\":24.0},{\"price\":150,\"yield\":26.5}]}\n"
                                  "Accuracy\n{\"data\":[{\"price\":0,\"yield\":49}]}\n");
    EXPECT_EQ(log.Lines().size(), 6u);
    // Runs last because it changes the yields in place: the second one goes from 26.5 to 106, four
    // times as much.
    tables.SetStaminaYields();
    EXPECT_EQ(tables.Stamina[1].yield, 106.0f);
}

} // namespace
} // namespace economytest
