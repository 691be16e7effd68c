#include "server/Storage.h"

#include "server/SqliteStorage.h"

namespace server {

std::unique_ptr<Storage> OpenStorage(const std::string& database, const std::string& dataDir, std::string& error) {
    if (database.empty())
        return SqliteStorage::Open(dataDir + "/dribblon.db", error);
    error = "unsupported database (expected a postgresql:// URL)";
    return nullptr;
}

} // namespace server
