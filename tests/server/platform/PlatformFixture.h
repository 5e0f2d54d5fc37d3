#pragma once

#include "HttpProbe.h"
#include "PostgresCluster.h"
#include "server/platform/Credentials.h"
#include "server/platform/HttpServer.h"
#include "server/platform/PlatformService.h"
#include "server/platform/PostgresStore.h"
#include "server/platform/SqliteStore.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace lsn::test {

enum class StoreBackend { Sqlite, Postgres };

inline void PrintTo(StoreBackend backend, std::ostream* out)
{
    *out << (backend == StoreBackend::Sqlite ? "SQLite" : "PostgreSQL");
}

inline std::string backendName(const ::testing::TestParamInfo<StoreBackend>& info)
{
    return info.param == StoreBackend::Sqlite ? "Sqlite" : "Postgres";
}

// A platform in-process on 127.0.0.1 over a temporary data folder:
//   teacher alice (王老师) with room 1 (course 1 with sections and lessons 1
//   and 2, lesson 2 free), teacher dave with room 2 (course 2), student bob
//   (学生乙) seated in room 1, student erin seated nowhere, disabled teacher
//   carol. Every password is "秘密-" + the name. Its clock is the test's.
class PlatformFixture : public ::testing::Test
{
protected:
    static constexpr std::int64_t kLessonBytes = 300000;
    static constexpr std::int64_t kStart = 1'800'000'000;

    void SetUp() override { start(); }

    // The store the platform keeps its records in; parameterised suites
    // run against each.
    virtual StoreBackend backend() const { return StoreBackend::Sqlite; }

    // Skips the test when there is no PostgreSQL to run against.
    void start(platform::HttpLimits limits = {})
    {
        ASSERT_TRUE(platform::Credentials::initialise());
        if (backend() == StoreBackend::Postgres) {
            std::string whyNot;
            PostgresCluster* cluster = PostgresCluster::shared(whyNot);
            if (!cluster) {
                GTEST_SKIP() << "no PostgreSQL: " << whyNot;
            }
            store = std::make_unique<platform::PostgresStore>(cluster->newDatabase());
        } else {
            store = std::make_unique<platform::SqliteStore>(dir.file("platform.db").toStdString());
        }
        using platform::UserRole;
        const auto user = [&](const char* name, const char* display, UserRole role,
                              bool enabled = true) {
            platform::UserRecord record;
            record.name = name;
            record.displayName = display;
            record.role = role;
            record.enabled = enabled;
            record.passwordHash = platform::Credentials::hashPassword(
                std::string("秘密-") + name, platform::Credentials::Cost::Minimal);
            return store->addUser(record);
        };
        const auto alice = user("alice", "王老师", UserRole::Teacher);
        const auto bob = user("bob", "学生乙", UserRole::Student);
        user("carol", "carol", UserRole::Teacher, false);
        const auto dave = user("dave", "dave", UserRole::Teacher);
        user("erin", "erin", UserRole::Student);
        const auto room = store->addRoom({0, alice, "一班", "语文 & <数学>", "face.jpg"});
        store->addRoom({0, dave, "二班", "", ""});
        store->addRoomMember(room, bob);
        const auto course = store->addCourse({0, room, "语文", "c.jpg"});
        store->addCourse({0, 2, "数学", ""});
        store->addSection({0, course, "第一节"});
        store->addSection({0, course, "第二节"});
        QDir().mkpath(dir.file("lessons"));
        lessonBytes = std::string(static_cast<std::size_t>(kLessonBytes), '\0');
        for (std::size_t i = 0; i < lessonBytes.size(); ++i) {
            lessonBytes[i] = static_cast<char>((i * 7919u) >> 3);
        }
        writeFile(dir.file("lessons/a.lsn"),
                  QByteArray(lessonBytes.data(), static_cast<qsizetype>(lessonBytes.size())));
        store->addLesson({0, course, "春晓", false, "lessons/a.lsn", kLessonBytes, 60});
        store->addLesson({0, course, "静夜思", true, "lessons/a.lsn", kLessonBytes, 60});

        platform::ServiceOptions options;
        options.dataFolder = dir.path().toStdString();
        options.now = [this] { return clock.load(); };
        options.passwordCost = platform::Credentials::Cost::Minimal;
        service = std::make_unique<platform::PlatformService>(*store, options);
        server = std::make_unique<platform::HttpServer>(*service, limits);
        address = server->start("127.0.0.1:0");
    }

    void TearDown() override
    {
        if (server) {
            server->stop();
        }
    }

    // The first record of a reply's records element (its root's second
    // child), or an empty map; `records` gets them all.
    static std::map<std::string, std::string>
    firstRecord(const std::string& xml,
                std::vector<std::map<std::string, std::string>>* records = nullptr)
    {
        QXmlStreamReader reader(QByteArray::fromStdString(xml));
        std::vector<std::map<std::string, std::string>> found;
        int depth = 0;
        int child = 0;
        bool inRecords = false;
        while (!reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                if (depth == 2) {
                    inRecords = ++child == 2;
                } else if (depth == 3 && inRecords) {
                    std::map<std::string, std::string> record;
                    for (const auto& attribute : reader.attributes()) {
                        record[attribute.name().toString().toStdString()] =
                            attribute.value().toString().toStdString();
                    }
                    found.push_back(record);
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        EXPECT_FALSE(reader.hasError()) << xml;
        if (records) {
            *records = found;
        }
        return found.empty() ? std::map<std::string, std::string>() : found.front();
    }

    std::string login(const std::string& path, const std::string& user)
    {
        HttpProbe probe(address);
        const auto reply = probe.post(path, formBody({{"user", user}, {"passwd", "秘密-" + user}}));
        return firstRecord(reply.body)["k"];
    }

    TempDir dir;
    std::atomic<std::int64_t> clock{kStart};
    std::unique_ptr<platform::PlatformStore> store;
    std::unique_ptr<platform::PlatformService> service;
    std::unique_ptr<platform::HttpServer> server;
    std::string address;
    std::string lessonBytes;
};

} // namespace lsn::test
