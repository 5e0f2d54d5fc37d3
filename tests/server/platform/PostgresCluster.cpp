#include "PostgresCluster.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lsn::test {

namespace {

namespace fs = std::filesystem;

// Where Debian keeps the server's programs (they are not on PATH there);
// LSN_PG_BINDIR names another place.
std::string findBinaries()
{
    if (const char* given = std::getenv("LSN_PG_BINDIR")) {
        return given;
    }
    std::error_code ec;
    std::string best;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const fs::path bin = entry.path() / "bin";
        if (fs::exists(bin / "initdb", ec) && fs::exists(bin / "pg_ctl", ec) &&
            bin.string() > best) {
            best = bin.string();
        }
    }
    return best;
}

// Runs a program without a shell and waits for it; its output goes to
// `log`. True when it exits with 0.
bool runProgram(std::vector<std::string> command, const std::string& log)
{
    std::vector<char*> argv;
    for (std::string& word : command) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // Opened before the fork: the child of a threaded program may only make
    // calls that take no locks until it execs.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t child = ::fork();
    if (child == 0) {
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (out >= 0) {
        ::close(out);
    }
    if (child < 0) {
        return false;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::unique_ptr<PostgresCluster>& sharedCluster()
{
    static std::unique_ptr<PostgresCluster> cluster;
    return cluster;
}

} // namespace

PostgresCluster* PostgresCluster::shared(std::string& whyNot)
{
    static std::mutex mutex;
    static std::string failure;
    std::lock_guard lock(mutex);
    auto& cluster = sharedCluster();
    if (!cluster && failure.empty()) {
        std::unique_ptr<PostgresCluster> made(new PostgresCluster);
        if (made->start(failure)) {
            cluster = std::move(made);
        }
    }
    whyNot = failure;
    return cluster.get();
}

bool PostgresCluster::runAsOwner(const std::string& program,
                                 const std::vector<std::string>& arguments)
{
    std::vector<std::string> command;
    if (::geteuid() == 0) {
        command = {"/usr/sbin/runuser", "-u", "nobody", "--"};
    }
    command.push_back(binaries_ + "/" + program);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runProgram(command, folder_ + "/commands.log");
}

bool PostgresCluster::start(std::string& whyNot)
{
    binaries_ = findBinaries();
    if (binaries_.empty()) {
        whyNot = "the PostgreSQL server programs (initdb, pg_ctl) are not installed";
        return false;
    }
    char pattern[] = "/tmp/lsn-pg-XXXXXX";
    if (!::mkdtemp(pattern)) {
        whyNot = "cannot make a temporary folder";
        return false;
    }
    folder_ = pattern;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody || ::chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            whyNot = "cannot hand the cluster's folder to the user nobody";
            return false;
        }
    }
    const std::string data = folder_ + "/data";
    if (!runAsOwner("initdb", {"-D", data, "-A", "trust", "-U", "lsn", "-E", "UTF8", "--locale=C",
                               "--no-sync"})) {
        whyNot = "initdb failed; see " + folder_ + "/commands.log";
        return false;
    }
    {
        // Only the socket in the folder, nobody else's port; the tests need
        // no durability.
        std::ofstream conf(data + "/postgresql.conf", std::ios::app);
        conf << "listen_addresses = ''\n"
             << "unix_socket_directories = '" << folder_ << "'\n"
             << "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n"
             << "max_connections = 40\n";
    }
    if (!runAsOwner("pg_ctl", {"-D", data, "-l", folder_ + "/server.log", "-w", "start"})) {
        whyNot = "the PostgreSQL server did not start; see " + folder_ + "/server.log";
        return false;
    }
    running_ = true;
    return true;
}

PostgresCluster::~PostgresCluster()
{
    if (running_) {
        runAsOwner("pg_ctl", {"-D", folder_ + "/data", "-m", "fast", "-w", "stop"});
    }
    std::error_code ec;
    if (!folder_.empty()) {
        fs::remove_all(folder_, ec);
    }
}

std::string PostgresCluster::newDatabase()
{
    const std::string name = "lsn_test_" + std::to_string(++databases_);
    // The name is made here, never taken from outside.
    runAsOwner("psql", {"-X", "-q", "-h", folder_, "-U", "lsn", "-d", "postgres", "-c",
                        "CREATE DATABASE " + name});
    return "postgresql://lsn@/" + name + "?host=" + folder_;
}

} // namespace lsn::test
