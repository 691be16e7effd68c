/*
 * Gives each storage test its own throwaway PostgreSQL database through libpq. The admin URL is
 * read again from the state file for every command, and each command opens and closes its own
 * connection, so a TestDatabase keeps only a name and a URL between calls.
 */
#include "tests/server/PostgresFixture.h"

#include "server/Crypto.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace servertest {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        return {};
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    // A file holding only spaces and newlines ends up empty, which callers treat like a missing
    // one.
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

void AdminCommand(const std::string& sql) {
    PGconn* db = PQconnectdb(PostgresAdminUrl().c_str());
    std::string error;
    if (PQstatus(db) != CONNECTION_OK) {
        // libpq owns this text, so it is copied before PQfinish frees it; the throw also waits
        // until result and connection are released.
        error = PQerrorMessage(db);
    } else {
        PGresult* r = PQexec(db, sql.c_str());
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            error = PQerrorMessage(db);
        PQclear(r);
    }
    PQfinish(db);
    if (!error.empty())
        throw std::runtime_error("PostgreSQL fixture: " + error);
}

} // namespace

std::string PostgresAdminUrl() {
    const char* state = std::getenv("DRIBBLON_TEST_POSTGRES");
    if (!state)
        throw std::runtime_error("no PostgreSQL fixture: run these tests through ctest, which starts one");
    std::string url = ReadFile(state);
    if (!url.empty())
        return url;
    std::string reason = ReadFile(std::string(state) + ".error");
    throw std::runtime_error("PostgreSQL did not start: " +
                             (reason.empty() ? std::string("no reason recorded (was postgres.start run?)") : reason));
}

TestDatabase::TestDatabase() : _name("dribblon_test_" + server::ToHex(server::RandomBytes(6))) {
    std::string admin = PostgresAdminUrl();
    AdminCommand("CREATE DATABASE " + _name); // a name we made from hex digits
    // Keeps the admin URL up to its last slash, so ".../postgres" becomes ".../dribblon_test_"
    // plus twelve hex digits.
    _url = admin.substr(0, admin.rfind('/') + 1) + _name;
}

TestDatabase::~TestDatabase() {
    try {
        // FORCE ends sessions still connected, which would otherwise make the drop fail.
        AdminCommand("DROP DATABASE IF EXISTS " + _name + " WITH (FORCE)");
    } catch (const std::exception&) {
        // the fixture's cleanup removes the whole server anyway
    }
}

} // namespace servertest
