#pragma once
// Spreadsheet exports (CSV) of the upgrade tables, for the authoring tool. The splitting rules
// are the ones the sheets were always read with, kept as regular expressions for reference:
// a cell ends at a comma outside double quotes (an even number of quotes up to the end of the
// line), a line at CR LF, LF CR, LF or CR. They are applied by a hand-written scan: std::regex
// is far too slow for a 100,000-row sheet and behaves the same on these two patterns.
#include "game/economy/Product.h"

#include <functional>
#include <memory>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {
class HttpClient;
}

namespace game {

// A cell: a whole number when it reads as one, else a decimal number, else the text itself.
using CsvValue = std::variant<int32_t, float, std::string>;

struct CsvRow {
    int line = 0; // 1-based line of the text it came from, for error messages
    std::map<std::string, CsvValue> cells;
};

// A sheet that cannot become a table; the message names the sheet and the line.
class CsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Also downloads sheets: an online spreadsheet service exports one named sheet of a document
// as CSV at <base>/spreadsheets/d/<document id>/gviz/tq?tqx=out:csv&sheet=<name>. The base
// address is a setting of whoever downloads (the authoring tool's argument), never built in.
class CSVReader {
public:
    CSVReader(engine::HttpClient& http, std::string baseAddress) : _http(http), _baseAddress(std::move(baseAddress)) {}

    // Starts one download; a failed one still counts as finished, with the text it got.
    CSVReader& DownloadCsv(const std::string& sheetId, const std::string& csvName);
    // Called once the last pending download has finished.
    CSVReader& OnAllDownloadsCompleted(std::function<void()> callback);
    // The text of a downloaded sheet; a name never downloaded throws std::out_of_range.
    const std::string& GetCSV(const std::string& name) const { return _downloadedDict.at(name); }
    int PendingDownloads() const { return _waitingDownload; }

    static constexpr const char* SPLIT_RE = R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))";
    static constexpr const char* LINE_SPLIT_RE = R"(\r\n|\n\r|\n|\r)";
    static constexpr char TRIM_CHARS[1] = {'"'};

    // The header names the columns; lines without cells or with an empty first cell are skipped.
    static std::vector<CsvRow> Read(std::string_view data);
    // The same rows one at a time, none kept (a 100,000-row sheet need not be held twice).
    static void ForEachRow(std::string_view data, const std::function<void(const CsvRow&)>& onRow);

private:
    engine::HttpClient& _http;
    std::string _baseAddress;
    int _waitingDownload = 0;
    std::map<std::string, std::string> _downloadedDict;
    std::function<void()> _onAllDownloadsCompleted;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true); // completions after the reader is gone do nothing
};

// The products of a sheet with the columns "price" (whole numbers) and "yield" (T; a stamina
// sheet may write whole numbers); other columns are ignored. Throws CsvError for a missing
// column, a row without one of the two cells, a cell that is not a number of the right kind,
// or a negative value.
template <typename T>
std::vector<Product<T>> GetProductList(std::string_view csvData, std::string_view sheetName);

// The sheet a table comes from: "price,yield" and one line per product.
template <typename T>
std::string ToCsv(const std::vector<Product<T>>& products);

} // namespace game
