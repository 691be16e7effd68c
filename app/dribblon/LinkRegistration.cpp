#include "LinkRegistration.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace app {
namespace {

constexpr const char* MIME_TYPE = "x-scheme-handler/dbn";
constexpr const char* DEFAULTS_SECTION = "[Default Applications]";

// $VAR when it is an absolute path, else $HOME/fallback (as the XDG base directories say).
std::filesystem::path XdgFolder(const char* var, const char* fallback) {
    if (const char* value = std::getenv(var); value && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') throw std::runtime_error(std::string("neither ") + var + " nor HOME is set");
    return std::filesystem::path(home) / fallback;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaced whole, so a crash never leaves half a file the desktop then misreads; a linked
// file (a dotfiles checkout) is replaced where it really lives.
void WriteAtomically(const std::filesystem::path& link, const std::string& text) {
    const std::filesystem::path path = std::filesystem::is_symlink(link) ? std::filesystem::canonical(link) : link;
    std::filesystem::create_directories(path.parent_path());
    const std::filesystem::path temporary = path.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

// The list with our handler as the one default for the scheme; every other line kept.
std::string WithDefaultHandler(const std::string& list) {
    std::vector<std::string> lines;
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::string entry = std::string(MIME_TYPE) + "=" + LINK_DESKTOP_FILE;
    bool inDefaults = false, written = false;
    std::vector<std::string> out;
    auto writeOnce = [&] {
        if (!written) out.push_back(entry);
        written = true;
    };
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '[') {
            if (inDefaults) writeOnce(); // the section ends without our line
            inDefaults = line == DEFAULTS_SECTION;
        } else if (inDefaults && line.rfind(std::string(MIME_TYPE) + "=", 0) == 0) {
            writeOnce(); // in place of an earlier handler
            continue;
        }
        out.push_back(line);
    }
    if (inDefaults) writeOnce();
    if (!written) {
        if (!out.empty() && !out.back().empty()) out.push_back("");
        out.push_back(DEFAULTS_SECTION);
        out.push_back(entry);
    }
    std::string text;
    for (const std::string& line : out) text += line + "\n";
    return text;
}

} // namespace

std::string DesktopExecLine(const std::filesystem::path& executable) {
    const std::string path = executable.string();
    if (path.find_first_of("\n\r") != std::string::npos) throw std::runtime_error("the game's path holds a line break");
    // Inside the quotes ", `, $ and \ are escaped with \; then the value's own escaping doubles
    // every \, and % is a field code unless doubled.
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
        if (c == '%') quoted += '%';
        quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    quoted += "\"";
    return "Exec=" + quoted + " --link %u";
}

LinkRegistration RegisterLinks(const std::filesystem::path& executable) {
    if (!executable.is_absolute()) throw std::runtime_error("the game's own path is not known");
    LinkRegistration where{XdgFolder("XDG_DATA_HOME", ".local/share") / "applications" / LINK_DESKTOP_FILE,
                           XdgFolder("XDG_CONFIG_HOME", ".config") / "mimeapps.list"};
    WriteAtomically(where.desktopFile, "[Desktop Entry]\n"
                                       "Type=Application\n"
                                       "Name=Dribblon\n"
                                       "Comment=Opens shared Dribblon match links\n" +
                                           DesktopExecLine(executable) +
                                           "\n"
                                           "NoDisplay=true\n"
                                           "Terminal=false\n"
                                           "MimeType=" + MIME_TYPE + ";\n");
    WriteAtomically(where.mimeAppsList, WithDefaultHandler(ReadAll(where.mimeAppsList)));
    return where;
}

} // namespace app
