/*
 * Downloads sheets as CSV text, and turns such text into rows and checked product tables, and
 * tables back into text. Text is cut into lines and then cells, and Convert gives each cell its
 * type; ForEachRow drives this, with Read and GetProductList built on it. The cutting yields views
 * into the caller's text, which must stay alive during the call. Bad product data ends in a
 * CsvError, so no partial list is returned. Downloads are counted, and the last to finish triggers
 * the completion callback.
 */
#include "game/economy/CSVReader.h"

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

#include <charconv>
#include <cmath>

namespace game {

namespace {

// LINE_SPLIT_RE: the alternatives are tried in order at each position.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        // A mixed pair is one line end, but two equal characters are two: "a\r\nb" gives two
        // lines, "a\n\nb" three with an empty middle one.
        const bool pair = i + 1 < text.size() && ((c == '\r' && text[i + 1] == '\n') || (c == '\n' && text[i + 1] == '\r'));
        i += pair ? 2 : 1;
        start = i;
    }
    // The rest is added even when empty, so the result has at least one line.
    lines.push_back(text.substr(start));
    return lines;
}

// SPLIT_RE: a comma splits when the quotes after it, to the end of the line, are even.
void SplitCells(std::string_view line, std::vector<std::string_view>& cells) {
    cells.clear();
    size_t quotesAfter = 0;
    // Counting the quotes once and subtracting those passed keeps the scan linear. In "1,5",2 the
    // count is 2; at the first comma one quote is left, so no split, and at the second none, so
    // the cells are "1,5" and 2.
    for (char c : line) quotesAfter += c == '"';
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') --quotesAfter;
        if (line[i] == ',' && quotesAfter % 2 == 0) {
            cells.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    cells.push_back(line.substr(start));
}

// Strips every quote at both ends, not just one pair.
std::string_view TrimQuotes(std::string_view cell) {
    while (!cell.empty() && cell.front() == CSVReader::TRIM_CHARS[0]) cell.remove_prefix(1);
    while (!cell.empty() && cell.back() == CSVReader::TRIM_CHARS[0]) cell.remove_suffix(1);
    return cell;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The whole text (blanks and a leading plus aside) as an N.
template <typename N>
bool ParseNumber(std::string_view text, N& out) {
    text = TrimBlanks(text);
    // from_chars accepts neither leading blanks nor a plus sign, so both are removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Requiring the end of the text rejects a partial match such as "12abc".
    return error == std::errc() && end == text.data() + text.size();
}

CsvValue Convert(std::string_view raw) {
    std::string cell;
    cell.reserve(raw.size());
    for (char c : TrimQuotes(raw))
        if (c != '\\') cell += c;
    int32_t whole = 0;
    // Whole numbers are tried first: "7" becomes an int32_t and "7.0" a float. One too large for
    // int32_t, such as 3000000000, also falls through to float.
    if (ParseNumber(cell, whole)) return whole;
    float decimal = 0.0f;
    // from_chars also reads "inf" and "nan"; the finite check leaves those as text.
    if (ParseNumber(cell, decimal) && std::isfinite(decimal)) return decimal;
    return cell;
}

std::string CellText(const CsvValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return "\"" + *text + "\"";
    if (const auto* whole = std::get_if<int32_t>(&value)) return std::to_string(*whole);
    char buffer[32];
    // to_chars writes the shortest text that reads back as the same float, so a table survives
    // ToCsv and GetProductList unchanged.
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, std::get<float>(value)).ptr);
}

[[noreturn]] void Fail(std::string_view sheet, int line, const std::string& what) {
    throw CsvError(std::string(sheet) + ": line " + std::to_string(line) + ": " + what);
}

const CsvValue& Cell(const CsvRow& row, const char* column, std::string_view sheet) {
    const auto it = row.cells.find(column);
    // A row shorter than the header has no entry for its last columns, so it fails here instead of
    // getting a default value.
    if (it == row.cells.end()) Fail(sheet, row.line, std::string("no \"") + column + "\" cell");
    return it->second;
}

template <typename T>
T YieldOf(const CsvValue& value, const CsvRow& row, std::string_view sheet) {
    // A float yield of 2.0 is written as "2" and read back as a whole number, so the float table
    // must accept those too.
    if (const auto* whole = std::get_if<int32_t>(&value)) return static_cast<T>(*whole);
    if constexpr (std::is_same_v<T, float>)
        if (const auto* decimal = std::get_if<float>(&value)) return *decimal;
    Fail(sheet, row.line,
         "yield " + CellText(value) + (std::is_same_v<T, float> ? " is not a number" : " is not a whole number"));
}

} // namespace

CSVReader& CSVReader::DownloadCsv(const std::string& sheetId, const std::string& csvName) {
    ++_waitingDownload;
    const std::string url =
        _baseAddress + "/spreadsheets/d/" + sheetId + "/gviz/tq?tqx=out:csv&sheet=" + csvName;
    std::weak_ptr<bool> alive = _alive;
    _http.Get(url, [this, alive, csvName](engine::HttpResponse response) {
        // Checked before any member is touched, because this may point to a destroyed reader.
        if (alive.expired()) return;
        const bool done = response.Ok();
        engine::Log::Info("Downloaded " + std::string(done ? "True" : "False") + ":" + csvName +
                          (done ? "" : " (" + (response.errorText.empty() ? "status " + std::to_string(response.status)
                                                                           : response.errorText) + ")"));
        _downloadedDict[csvName] = std::move(response.body);
        // The old count is compared, so PendingDownloads() is already 0 when the callback runs.
        if (_waitingDownload-- == 1) {
            if (_onAllDownloadsCompleted) _onAllDownloadsCompleted();
            engine::Log::Info("Completed");
        }
    });
    return *this;
}

CSVReader& CSVReader::OnAllDownloadsCompleted(std::function<void()> callback) {
    _onAllDownloadsCompleted = std::move(callback);
    return *this;
}

void CSVReader::ForEachRow(std::string_view data, const std::function<void(const CsvRow&)>& onRow) {
    const std::vector<std::string_view> lines = SplitLines(data);
    if (lines.size() <= 1) return;
    std::vector<std::string_view> cells;
    SplitCells(lines[0], cells);
    std::vector<std::string> header;
    for (std::string_view name : cells) header.emplace_back(TrimQuotes(name));
    // One row object is reused for all lines; a callback must copy what it wants to keep, as Read
    // does.
    CsvRow row;
    for (size_t i = 1; i < lines.size(); ++i) {
        SplitCells(lines[i], cells);
        // An empty line still yields one empty cell. The test sees the raw text, so a first cell
        // written as "" does not skip the row.
        if (cells.empty() || cells[0].empty()) continue;
        row.line = static_cast<int>(i + 1);
        row.cells.clear();
        // Cells beyond the header are dropped, and a repeated column name keeps the last cell.
        for (size_t j = 0; j < header.size() && j < cells.size(); ++j) row.cells[header[j]] = Convert(cells[j]);
        onRow(row);
    }
}

std::vector<CsvRow> CSVReader::Read(std::string_view data) {
    std::vector<CsvRow> rows;
    ForEachRow(data, [&rows](const CsvRow& row) { rows.push_back(row); });
    return rows;
}

template <typename T>
std::vector<Product<T>> GetProductList(std::string_view csvData, std::string_view sheetName) {
    // The header is checked up front, so a sheet without data rows still reports a missing column.
    const std::string_view header = csvData.substr(0, csvData.find_first_of("\r\n"));
    std::vector<std::string_view> names;
    SplitCells(header, names);
    for (const char* column : {"price", "yield"}) {
        bool found = false;
        for (std::string_view name : names) found = found || TrimQuotes(name) == column;
        if (!found) Fail(sheetName, 1, std::string("missing column \"") + column + "\"");
    }
    std::vector<Product<T>> products;
    CSVReader::ForEachRow(csvData, [&](const CsvRow& row) {
        Product<T> product;
        const CsvValue& price = Cell(row, "price", sheetName);
        const auto* whole = std::get_if<int32_t>(&price);
        // A price of "3.0" is refused too, since Convert made it a float.
        if (!whole) Fail(sheetName, row.line, "price " + CellText(price) + " is not a whole number");
        product.price = *whole;
        product.yield = YieldOf<T>(Cell(row, "yield", sheetName), row, sheetName);
        if (const std::string problem = ProductProblem(product); !problem.empty()) Fail(sheetName, row.line, problem);
        products.push_back(product);
    });
    return products;
}

template <typename T>
std::string ToCsv(const std::vector<Product<T>>& products) {
    std::string csv = "price,yield\n";
    for (const Product<T>& product : products)
        csv += std::to_string(product.price) + "," + CellText(CsvValue(product.yield)) + "\n";
    return csv;
}

// The template bodies live in this source file, so each product type needs its instantiation here
// to link elsewhere.
template std::vector<Product<int32_t>> GetProductList(std::string_view, std::string_view);
template std::vector<Product<float>> GetProductList(std::string_view, std::string_view);
template std::string ToCsv(const std::vector<Product<int32_t>>&);
template std::string ToCsv(const std::vector<Product<float>>&);

} // namespace game
