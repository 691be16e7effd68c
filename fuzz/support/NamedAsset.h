#pragma once
// Inputs that name a data file on their first line and hold its text after it: each file
// name maps to the reader the game uses for it.
#include "engine/storage/JsonAsset.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace fuzz {

using AssetReader = std::function<void(std::string_view text, const std::string& fileName)>;
using AssetReaders = std::map<std::string, AssetReader, std::less<>>;

// The generic load of data/<name>: the struct the game parses the file into.
template <class T>
AssetReader JsonAsset() {
    return [](std::string_view text, const std::string& fileName) { (void)engine::ParseJsonAsset<T>(text, fileName); };
}

// Reads one input; a DataError is the refusal the start-up reports before it exits, anything
// else escapes to libFuzzer as a finding.
void ReadNamedAsset(const AssetReaders& readers, const uint8_t* data, size_t size);

} // namespace fuzz
