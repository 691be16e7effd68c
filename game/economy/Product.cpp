/*
 * Reads and writes tables of price and yield rows, for whole and decimal yields alike. Reading
 * goes from the table through ReadList to ReadProduct, where ProductProblem judges the row and a
 * complaint is reported on that row's JSON node. Writing has two routes, a JSON tree and direct
 * text, and both take decimal yields through YieldJson, so a number looks the same in either.
 */
#include "game/economy/Product.h"

#include <charconv>
#include <cmath>

namespace game {

namespace {

template <typename T>
void ReadProduct(const engine::JsonNode& node, Product<T>& product) {
    node.ExpectObject();
    engine::Field(node, "price", product.price);
    engine::Field(node, "yield", product.yield);
    if (const std::string problem = ProductProblem(product); !problem.empty()) node.Fail(problem);
}

template <typename T>
void ReadList(const engine::JsonNode& node, std::vector<Product<T>>& products) {
    const size_t size = node.Size();
    if (size == 0) node.Fail("expected at least one product");
    products.assign(size, {});
    for (size_t i = 0; i < size; ++i) ReadProduct(node.Element(i), products[i]);
}

// A float as its shortest text (28.4, not 28.399999618530273).
std::string ShortestText(float yield) {
    char buffer[32];
    // to_chars writes no terminator, so the string is cut at the returned end; 32 characters hold
    // any float's shortest form.
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, yield).ptr);
}

// Kept a decimal number: the JSON writer shows it as 24.0.
nlohmann::json YieldJson(float yield) {
    // Going through text avoids the digits a plain float-to-double conversion exposes: 28.4f
    // becomes "28.4", then the double 28.4, while 24.0f becomes "24", then 24.0.
    const std::string text = ShortestText(yield);
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}
nlohmann::json YieldJson(int32_t yield) { return yield; }

std::string YieldText(int32_t yield) { return std::to_string(yield); }
std::string YieldText(float yield) { return YieldJson(yield).dump(); }

template <typename T>
std::string ListText(const std::vector<Product<T>>& products) {
    std::string text = "{\"data\":[";
    for (size_t i = 0; i < products.size(); ++i) {
        if (i) text += ',';
        text += "{\"price\":" + std::to_string(products[i].price) + ",\"yield\":" + YieldText(products[i].yield) + "}";
    }
    return text + "]}";
}

template <typename T>
nlohmann::json ListJson(const std::vector<Product<T>>& products) {
    nlohmann::json list = nlohmann::json::array();
    for (const Product<T>& product : products) {
        nlohmann::json item = nlohmann::json::object();
        item["price"] = product.price;
        item["yield"] = YieldJson(product.yield);
        list.push_back(std::move(item));
    }
    return list;
}

} // namespace

template <typename T>
std::string ProductProblem(const Product<T>& product) {
    if (product.price < 0) return "expected a price of 0 or more";
    // The comparison alone would let NaN through, because NaN < 0 is false. For whole yields the
    // cast is exact and finite, so both types can share this test.
    if (!std::isfinite(static_cast<double>(product.yield)) || product.yield < T{}) return "expected a yield of 0 or more";
    return {};
}
// The template's body is in this .cpp, so other sources can link only the yield types instantiated
// here; a new type needs its own line.
template std::string ProductProblem(const Product<int32_t>&);
template std::string ProductProblem(const Product<float>&);

void ReadProducts(const engine::JsonNode& node, std::vector<Product<int32_t>>& products) { ReadList(node, products); }
void ReadProducts(const engine::JsonNode& node, std::vector<Product<float>>& products) { ReadList(node, products); }

void Read(const engine::JsonNode& node, UpgradeJson<int32_t>& table) { ReadProducts(node.Member("data"), table.data); }
void Read(const engine::JsonNode& node, UpgradeJson<float>& table) { ReadProducts(node.Member("data"), table.data); }

nlohmann::json ToJson(const std::vector<Product<int32_t>>& products) { return ListJson(products); }
nlohmann::json ToJson(const std::vector<Product<float>>& products) { return ListJson(products); }
std::string ToJsonText(const std::vector<Product<int32_t>>& products) { return ListText(products); }
std::string ToJsonText(const std::vector<Product<float>>& products) { return ListText(products); }

} // namespace game
