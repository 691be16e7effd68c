#pragma once
// Reading a file the game did not write itself (remote configuration, data assets) with a
// size cap and a type check, so /dev/zero, a FIFO or a huge file is one error line instead
// of a process that grows until the kernel kills it.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The whole file, or nothing with why set ("not a regular file", "larger than 1 MiB", the
// system's reason). Symbolic links are followed; what they name must be a regular file.
std::optional<std::string> ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& why);

// Empty when file is a regular file of at most maxBytes, or absent; else why it is not usable.
std::string CheckBoundedFile(const std::filesystem::path& file, std::size_t maxBytes);

// "1 MiB", "64 KiB", "300 bytes": the cap as an error line shows it.
std::string SizeText(std::size_t bytes);

} // namespace engine
