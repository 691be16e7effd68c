/*
 * Splits the input at its first newline, looks up the reader by the exact name before it and hands
 * it the rest. Without a newline or a known name, nothing is read.
 */
#include "fuzz/support/NamedAsset.h"

namespace fuzz {

void ReadNamedAsset(const AssetReaders& readers, const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    if (newline == std::string_view::npos) return;
    const auto reader = readers.find(input.substr(0, newline));
    if (reader == readers.end()) return;
    try {
        reader->second(input.substr(newline + 1), "data/" + reader->first);
    } catch (const engine::DataError&) {
    }
}

} // namespace fuzz
