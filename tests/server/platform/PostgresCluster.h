#pragma once

#include <memory>
#include <string>
#include <vector>

namespace lsn::test {

// A throw-away PostgreSQL cluster for the tests: made with initdb in a
// temporary folder (as `nobody` when the tests run as root, since the server
// refuses root), listening only on a Unix socket in that folder, and stopped
// with pg_ctl when the test program ends.
class PostgresCluster
{
public:
    // The test program's one cluster, started on first use; null when the
    // PostgreSQL programs are missing or the cluster does not start, with
    // the reason in `whyNot`.
    static PostgresCluster* shared(std::string& whyNot);

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // A new empty database of its own for one test; its address.
    std::string newDatabase();

private:
    PostgresCluster() = default;
    bool start(std::string& whyNot);
    bool runAsOwner(const std::string& program, const std::vector<std::string>& arguments);

    std::string binaries_;
    std::string folder_;
    bool running_ = false;
    int databases_ = 0;
};

} // namespace lsn::test
