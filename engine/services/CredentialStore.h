#pragma once
// Where secrets live (session tokens): never in the preference store, never in a log.
// The desktop secret service holds them where one answers on the session bus; elsewhere
// a file in the data folder that only the user can read (0600), replaced atomically.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // Nothing when absent (or unreadable, with one log line).
    virtual std::optional<std::string> Read(const std::string& key) = 0;
    // False (with one log line) when it could not be stored.
    virtual bool Write(const std::string& key, const std::string& value) = 0;
    virtual void Erase(const std::string& key) = 0;
    // "secret service" or "file", for one start-up log line.
    virtual const char* Kind() const = 0;
};

// The 0600 file `credentials.json` in `folder`.
class FileCredentialStore : public CredentialStore {
public:
    explicit FileCredentialStore(std::filesystem::path folder);
    std::optional<std::string> Read(const std::string& key) override;
    bool Write(const std::string& key, const std::string& value) override;
    void Erase(const std::string& key) override;
    const char* Kind() const override { return "file"; }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// The desktop secret service (libsecret); `Open` returns nothing when none answers.
class SecretServiceCredentialStore : public CredentialStore {
public:
    static std::unique_ptr<SecretServiceCredentialStore> Open();
    std::optional<std::string> Read(const std::string& key) override;
    bool Write(const std::string& key, const std::string& value) override;
    void Erase(const std::string& key) override;
    const char* Kind() const override { return "secret service"; }

private:
    SecretServiceCredentialStore() = default;
};

// The secret service where it runs, else the file in `dataFolder`.
std::unique_ptr<CredentialStore> OpenCredentialStore(const std::filesystem::path& dataFolder);

} // namespace engine
