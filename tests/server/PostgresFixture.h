#pragma once
// The PostgreSQL that ctest starts for the storage tests (postgres_fixture.sh, found through
// DRIBBLON_TEST_POSTGRES), and a fresh database in it per test, dropped at the end.
#include <string>

namespace servertest {

// The admin URL; throws with the reason when the fixture's server did not start.
std::string PostgresAdminUrl();

class TestDatabase {
  public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;
    const std::string& Url() const { return _url; }

  private:
    std::string _name;
    std::string _url;
};

} // namespace servertest
