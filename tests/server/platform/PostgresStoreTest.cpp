#include "server/platform/PostgresStore.h"

#include "HttpProbe.h"
#include "PostgresCluster.h"
#include "server/platform/SqliteStore.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <QProcess>
#include <array>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <pqxx/pqxx>
#include <thread>

namespace lsn::test {
namespace {

using platform::PostgresStore;
using platform::StoreError;

class PostgresStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        cluster = PostgresCluster::shared(whyNot);
        if (!cluster) {
            GTEST_SKIP() << "no PostgreSQL: " << whyNot;
        }
        database = cluster->newDatabase();
    }

    PostgresCluster* cluster = nullptr;
    std::string database;
};

TEST_F(PostgresStoreTest, ProcessesOpeningAFreshDatabaseTogetherMigrateItOnce)
{
    // Separate connections racing on an empty database: without the lock two
    // of them would both create the tables and one would fail.
    constexpr int kOpeners = 6;
    std::array<std::string, kOpeners> failures;
    std::vector<std::thread> openers;
    for (int i = 0; i < kOpeners; ++i) {
        openers.emplace_back([&, i] {
            try {
                PostgresStore store(database);
            } catch (const std::exception& e) {
                failures[static_cast<std::size_t>(i)] = e.what();
            }
        });
    }
    for (auto& opener : openers) {
        opener.join();
    }
    for (const auto& failure : failures) {
        EXPECT_EQ(failure, "");
    }
    PostgresStore store(database);
    EXPECT_EQ(store.schemaVersion(), PostgresStore::latestSchemaVersion());
    // The two backends number their schema alike.
    EXPECT_EQ(PostgresStore::latestSchemaVersion(), platform::SqliteStore::latestSchemaVersion());
}

TEST_F(PostgresStoreTest, RefusedChangesAreStoreErrorsAndLeaveNothingBehind)
{
    PostgresStore store(database);
    platform::UserRecord user;
    user.name = "alice";
    user.displayName = "王老师";
    user.role = platform::UserRole::Teacher;
    user.passwordHash = "h";
    const auto alice = store.addUser(user);
    const std::pair<const char*, std::function<void()>> refused[] = {
        {"a name taken", [&] { store.addUser(user); }},
        {"a room of nobody",
         [&] {
             store.addRoom({0, alice + 99, "r", "", ""});
         }},
        {"a course in no room",
         [&] {
             store.addCourse({0, 42, "c", ""});
         }},
        {"a session of nobody",
         [&] {
             store.addSession({"d", alice + 99, 1});
         }},
    };
    for (const auto& [what, change] : refused) {
        SCOPED_TRACE(what);
        EXPECT_THROW(change(), StoreError);
    }
    EXPECT_EQ(store.users().size(), 1u);
    EXPECT_TRUE(store.roomsOfTeacher(alice).empty());
    // The connection is still good after the refusals.
    EXPECT_EQ(store.findUser("alice")->displayName, "王老师");
}

struct Server
{
    QProcess process;
    std::string address;
};

TEST_F(PostgresStoreTest, CallsFromManyThreadsGetTheirOwnAnswersAndOutliveLostConnections)
{
    PostgresStore store(database);
    constexpr int kThreads = 8;
    std::array<std::int64_t, kThreads> ids{};
    for (int t = 0; t < kThreads; ++t) {
        ids[static_cast<std::size_t>(t)] =
            store.addUser({0, "u" + std::to_string(t), "", platform::UserRole::Student, true, "x"});
    }
    std::atomic<int> wrong{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                if (t == 0 && i == 100) {
                    // Every connection the store holds is cut by the server,
                    // idle ones and ones in use alike.
                    pqxx::connection admin(database);
                    pqxx::nontransaction(admin).exec(
                        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                        "WHERE datname = current_database() AND pid <> pg_backend_pid()");
                }
                try {
                    const auto user = store.userById(ids[static_cast<std::size_t>(t)]);
                    if (!user || user->name != "u" + std::to_string(t)) {
                        ++wrong;
                    }
                } catch (const StoreError&) {
                    ++failed;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    // A lost connection fails the one call that finds it lost, and is then
    // replaced: never more failures than connections were open.
    EXPECT_LE(failed.load(), kThreads);
    EXPECT_TRUE(store.userById(ids[0]).has_value());
}

TEST_F(PostgresStoreTest, TwoServersOnOneDatabaseShareUsersAndKeys)
{
    TempDir dir;
    const QString data = dir.file("data");
    const QString url = QString::fromStdString(database);
    const auto admin = [&](QStringList arguments, const QByteArray& input = {}) {
        arguments << "--data" << data << "--database" << url;
        QProcess process;
        process.start(LSN_PLATFORM_PATH, arguments);
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    };
    // Both start on the empty database at once, so they race to migrate it.
    std::array<Server, 2> servers;
    for (Server& server : servers) {
        server.process.start(LSN_PLATFORM_PATH, {"serve", "--listen", "127.0.0.1:0", "--data", data,
                                                 "--database", url});
    }
    for (Server& server : servers) {
        ASSERT_TRUE(server.process.waitForStarted());
        ASSERT_TRUE(waitUntil(
            [&] {
                return server.process.canReadLine() ||
                       server.process.state() == QProcess::NotRunning;
            },
            60000));
        const QByteArray line = server.process.readLine().trimmed();
        ASSERT_TRUE(line.startsWith("listening on 127.0.0.1:"))
            << line.toStdString() << server.process.readAllStandardError().toStdString();
        server.address = line.mid(13).toStdString();
    }
    // Records added beside the running servers reach both of them.
    admin({"user", "add", "alice", "--role", "teacher"}, "秘密-alice\n");
    admin({"room", "add", "一班", "--teacher", "alice"});
    constexpr int kStudents = 4;
    for (int i = 0; i < kStudents; ++i) {
        const QString name = QString("s%1").arg(i);
        admin({"user", "add", name, "--role", "student"}, "秘密-" + name.toUtf8() + "\n");
        admin({"room", "member", "1", name});
    }

    // Logins at both servers at once; each key works at the other one.
    std::array<std::string, kStudents> rooms;
    std::vector<std::thread> students;
    for (int i = 0; i < kStudents; ++i) {
        students.emplace_back([&, i] {
            const std::string name = "s" + std::to_string(i);
            HttpProbe here(servers[static_cast<std::size_t>(i % 2)].address);
            HttpProbe there(servers[static_cast<std::size_t>(1 - i % 2)].address);
            const auto reply =
                here.post("/v1/login", formBody({{"user", name}, {"passwd", "秘密-" + name}}));
            const auto at = reply.body.find(" k=\"");
            if (at != std::string::npos) {
                const std::string key = reply.body.substr(at + 4, 32);
                rooms[static_cast<std::size_t>(i)] = there.post("/v1/room", "k=" + key).body;
            } else {
                rooms[static_cast<std::size_t>(i)] = "no key in " + reply.body;
            }
        });
    }
    for (auto& student : students) {
        student.join();
    }
    for (const std::string& answer : rooms) {
        EXPECT_NE(answer.find("rid=\"1\""), std::string::npos) << answer;
    }
    // A user disabled through one process is shut out of both at once.
    admin({"user", "disable", "s0"});
    for (Server& server : servers) {
        HttpProbe probe(server.address);
        const auto reply =
            probe.post("/v1/login", formBody({{"user", "s0"}, {"passwd", "秘密-s0"}}));
        EXPECT_NE(reply.body.find("status=\"-1\""), std::string::npos) << reply.body;
    }
    for (Server& server : servers) {
        server.process.terminate();
        ASSERT_TRUE(server.process.waitForFinished(60000));
        EXPECT_EQ(server.process.exitStatus(), QProcess::NormalExit);
    }
}

} // namespace
} // namespace lsn::test
