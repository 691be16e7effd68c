// An upgrade-table sheet (CSV) as the authoring tool reads it: the rows, then the products of
// both kinds of line; a table that reads must come back the same through the tool's writer.
#include "game/economy/CSVReader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

template <typename T>
void Products(std::string_view text) {
    try {
        const auto products = game::GetProductList<T>(text, "fuzz");
        if (game::GetProductList<T>(game::ToCsv(products), "again") != products) std::abort();
    } catch (const game::CsvError&) {
        // a refused sheet, as the tool reports it
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)game::CSVReader::Read(text);
    Products<int32_t>(text);
    Products<float>(text);
    return 0;
}
