/*
 * Stores each secret as a libsecret item found by its "key" attribute under one schema. Open only
 * probes that a service answers and returns null otherwise, which lets the caller choose another
 * store. The other methods use blocking calls and turn a GError into one log line through Take.
 */
#include "engine/core/Log.h"
#include "engine/services/CredentialStore.h"

#include <libsecret/secret.h>

#include <cstdlib>

namespace engine {

namespace {

const SecretSchema* Schema() {
    // Items are matched by this schema's name and attribute, so changing either would leave stored
    // secrets unfound. The null name ends the attribute list.
    static const SecretSchema schema = {"org.dribblon.Credential",
                                        SECRET_SCHEMA_NONE,
                                        {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// The message of a libsecret error, freed; never the secret itself.
std::string Take(GError* error) {
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

} // namespace

std::unique_ptr<SecretServiceCredentialStore> SecretServiceCredentialStore::Open() {
    // Without a session bus libsecret would try to start one; a headless run has none to offer.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return nullptr;
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) {
        Log::Info("credentials: no secret service (" + Take(error) + "); using a private file");
        return nullptr;
    }
    // Only the answer mattered; the later calls are given no service handle.
    g_object_unref(service);
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<SecretServiceCredentialStore>(new SecretServiceCredentialStore());
}

std::optional<std::string> SecretServiceCredentialStore::Read(const std::string& key) {
    GError* error = nullptr;
    // The attribute pairs are variadic and must end with nullptr. A null result without an error
    // means no item matched.
    gchar* value = secret_password_lookup_sync(Schema(), nullptr, &error, "key", key.c_str(), nullptr);
    if (error) {
        Log::Error("credentials: cannot read '" + key + "' from the secret service: " + Take(error));
        return std::nullopt;
    }
    if (!value) return std::nullopt;
    std::string text = value;
    // Memory from libsecret goes back through its own function, which wipes it before freeing.
    secret_password_free(value);
    return text;
}

bool SecretServiceCredentialStore::Write(const std::string& key, const std::string& value) {
    GError* error = nullptr;
    const std::string label = "Dribblon " + key;
    if (!secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr, &error,
                                    "key", key.c_str(), nullptr)) {
        Log::Error("credentials: cannot store '" + key + "' in the secret service: " + Take(error));
        return false;
    }
    return true;
}

void SecretServiceCredentialStore::Erase(const std::string& key) {
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "key", key.c_str(), nullptr);
    // The result of the clear is not used: false without an error just means there was nothing to
    // remove.
    if (error) Log::Error("credentials: cannot erase '" + key + "' from the secret service: " + Take(error));
}

} // namespace engine
