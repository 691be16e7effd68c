#pragma once
// Reads a JSON-lines file (the analytics file) back for a test: one parsed value per line.
// A line that is not JSON comes back as a discarded value (is_discarded()), so a test can
// say which line broke instead of stopping at an exception.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine::test {

inline std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) lines.push_back(nlohmann::json::parse(text, nullptr, false));
    return lines;
}

} // namespace engine::test
