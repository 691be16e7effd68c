// dribblon-tables: the upgrade tables between spreadsheet exports (CSV) and the game's JSON.
//
//   dribblon-tables build SHEETS_DIR OUT.json   Income.csv, Stamina.csv, Accuracy.csv -> built-in tables
//   dribblon-tables split TABLES.json SHEETS_DIR built-in tables -> the three sheets
//   dribblon-tables remote TABLES.json           the three remote values, "KEY {json}" a line
//   dribblon-tables sheet2json [--stamina] IN.csv   one sheet -> its remote value {"data":[...]}
//   dribblon-tables json2sheet [--stamina] IN.json  one remote value -> its sheet
//   dribblon-tables download BASE_URL DOC_ID DIR the three sheets of a spreadsheet document
//                                                (plain HTTP) into DIR, each checked
//
// --stats (any command) prints rows, rows per second and peak memory to stderr.
// A bad sheet exits 1 with "<sheet>: line N: what is wrong".
#include "engine/core/MainThreadQueue.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetworkThread.h"
#include "engine/storage/JsonAsset.h"
#include "game/economy/CSVReader.h"
#include "game/economy/UpgradeConfigSo.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game::UpgradeConfigSo;

size_t g_rows = 0;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!(out << text) || !out.flush()) throw std::runtime_error(file.string() + ": cannot write");
}

template <typename T>
std::vector<game::Product<T>> Sheet(const fs::path& file) {
    auto products = game::GetProductList<T>(ReadText(file), file.filename().string());
    g_rows += products.size();
    return products;
}

// The tables as the game reads them back, so the tool never writes what the game refuses.
UpgradeConfigSo Checked(const nlohmann::json& json, const std::string& name) {
    UpgradeConfigSo config;
    Read(engine::JsonNode(json, name), config);
    return config;
}

template <typename T>
std::vector<game::Product<T>> RemoteValue(const fs::path& file) {
    const std::string name = file.string();
    const nlohmann::json json = engine::ParseJsonText(ReadText(file), name);
    game::UpgradeJson<T> table;
    Read(engine::JsonNode(json, name), table);
    g_rows += table.data.size();
    return table.data;
}

// One product a line, as people edit the file by hand too.
std::string AssetText(const nlohmann::json& json) {
    std::string text = "{\n";
    const char* lines[] = {UpgradeConfigSo::INCOME_CSV, UpgradeConfigSo::STAMINA_CSV, UpgradeConfigSo::ACCURACY_CSV};
    for (size_t i = 0; i < std::size(lines); ++i) {
        text += "  \"" + std::string(lines[i]) + "\": [\n";
        const nlohmann::json& table = json.at(lines[i]);
        for (size_t j = 0; j < table.size(); ++j) text += "    " + table[j].dump() + (j + 1 < table.size() ? ",\n" : "\n");
        text += i + 1 < std::size(lines) ? "  ],\n" : "  ]\n";
    }
    return text + "}\n";
}

int Build(const fs::path& dir, const fs::path& out) {
    UpgradeConfigSo config;
    config.Income = Sheet<int32_t>(dir / (std::string(UpgradeConfigSo::INCOME_CSV) + ".csv"));
    config.Stamina = Sheet<float>(dir / (std::string(UpgradeConfigSo::STAMINA_CSV) + ".csv"));
    config.Accuracy = Sheet<int32_t>(dir / (std::string(UpgradeConfigSo::ACCURACY_CSV) + ".csv"));
    const nlohmann::json json = ToJson(config);
    Checked(json, out.string());
    WriteText(out, AssetText(json));
    return 0;
}

int Split(const fs::path& in, const fs::path& dir) {
    const UpgradeConfigSo config = Checked(engine::LoadJsonFile(in), in.string());
    fs::create_directories(dir);
    WriteText(dir / (std::string(UpgradeConfigSo::INCOME_CSV) + ".csv"), game::ToCsv(config.Income));
    WriteText(dir / (std::string(UpgradeConfigSo::STAMINA_CSV) + ".csv"), game::ToCsv(config.Stamina));
    WriteText(dir / (std::string(UpgradeConfigSo::ACCURACY_CSV) + ".csv"), game::ToCsv(config.Accuracy));
    g_rows += config.Income.size() + config.Stamina.size() + config.Accuracy.size();
    return 0;
}

int Remote(const fs::path& in) {
    const UpgradeConfigSo config = Checked(engine::LoadJsonFile(in), in.string());
    std::cout << "INCOME_UPGRADE " << game::ToJsonText(config.Income) << "\n"
              << "STAMINA_UPGRADE " << game::ToJsonText(config.Stamina) << "\n"
              << "ACCURACY_UPGRADE " << game::ToJsonText(config.Accuracy) << "\n";
    return 0;
}

template <typename T>
int SheetToJson(const fs::path& in) {
    std::cout << game::ToJsonText(Sheet<T>(in)) << "\n";
    return 0;
}

template <typename T>
int JsonToSheet(const fs::path& in) {
    std::cout << game::ToCsv(RemoteValue<T>(in));
    return 0;
}

int Download(const std::string& base, const std::string& document, const fs::path& dir) {
    engine::MainThreadQueue queue;
    engine::NetworkThread network;
    engine::HttpClient http(network, queue);
    game::CSVReader reader(http, base);
    bool done = false;
    for (const char* sheet : {UpgradeConfigSo::INCOME_CSV, UpgradeConfigSo::STAMINA_CSV, UpgradeConfigSo::ACCURACY_CSV})
        reader.DownloadCsv(document, sheet);
    reader.OnAllDownloadsCompleted([&done] { done = true; });
    while (!done) {
        queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2)); // each request has its own timeout
    }
    // All three are checked before any is written: a failed download never replaces a good sheet.
    const std::string names[] = {UpgradeConfigSo::INCOME_CSV, UpgradeConfigSo::STAMINA_CSV, UpgradeConfigSo::ACCURACY_CSV};
    for (const std::string& sheet : names) {
        const std::string file = sheet + ".csv";
        g_rows += sheet == UpgradeConfigSo::STAMINA_CSV ? game::GetProductList<float>(reader.GetCSV(sheet), file).size()
                                                        : game::GetProductList<int32_t>(reader.GetCSV(sheet), file).size();
    }
    fs::create_directories(dir);
    for (const std::string& sheet : names) WriteText(dir / (sheet + ".csv"), reader.GetCSV(sheet));
    return 0;
}

int Usage(FILE* out = stderr) {
    std::fprintf(out,
                 "usage: dribblon-tables [--stats] build SHEETS_DIR OUT.json | split TABLES.json SHEETS_DIR |\n"
                 "       remote TABLES.json | sheet2json [--stamina] IN.csv | json2sheet [--stamina] IN.json |\n"
                 "       download BASE_URL DOC_ID DIR\n");
    return out == stderr ? 2 : 0;
}

int Run(std::vector<std::string> args) {
    if (args.empty()) return Usage();
    const std::string command = args[0];
    if (command == "--help") return Usage(stdout);
    args.erase(args.begin());
    bool stamina = false;
    if (!args.empty() && args[0] == "--stamina") {
        stamina = true;
        args.erase(args.begin());
    }
    if (command == "build" && args.size() == 2) return Build(args[0], args[1]);
    if (command == "split" && args.size() == 2) return Split(args[0], args[1]);
    if (command == "remote" && args.size() == 1) return Remote(args[0]);
    if (command == "download" && args.size() == 3) return Download(args[0], args[1], args[2]);
    if (command == "sheet2json" && args.size() == 1) return stamina ? SheetToJson<float>(args[0]) : SheetToJson<int32_t>(args[0]);
    if (command == "json2sheet" && args.size() == 1) return stamina ? JsonToSheet<float>(args[0]) : JsonToSheet<int32_t>(args[0]);
    return Usage();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool stats = false;
    std::erase_if(args, [&](const std::string& a) { return a == "--stats" ? (stats = true) : false; });
    const auto start = std::chrono::steady_clock::now();
    int code = 1;
    try {
        code = Run(args);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "dribblon-tables: %s\n", error.what());
    }
    if (stats) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::fprintf(stderr, "{\"rows\":%zu,\"seconds\":%.4f,\"rows_per_second\":%.0f,\"peak_rss_kb\":%ld}\n", g_rows,
                     seconds, seconds > 0 ? static_cast<double>(g_rows) / seconds : 0.0, usage.ru_maxrss);
    }
    return code;
}
