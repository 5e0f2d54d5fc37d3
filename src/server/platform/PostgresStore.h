#pragma once

#include "server/platform/PlatformStore.h"

#include <memory>
#include <mutex>
#include <string>

namespace lsn::platform {

// The shared backend: a PostgreSQL database that several server processes
// use at once. Its schema mirrors SqliteStore's step for step and is brought
// up to date when opened, under an advisory lock so that processes starting
// together migrate once. One connection behind a mutex per process, as the
// embedded backend does; a lost connection is opened again on the next call.
class PostgresStore final : public PlatformStore
{
public:
    // `address` is a libpq connection address (postgresql://...); throws
    // StoreError when it cannot connect or migrate. The error text never
    // repeats the address, which may hold a password.
    explicit PostgresStore(const std::string& address);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    int schemaVersion();
    static int latestSchemaVersion();

    std::int64_t addUser(const UserRecord& user) override;
    std::optional<UserRecord> findUser(std::string_view name) override;
    std::optional<UserRecord> userById(std::int64_t id) override;
    std::vector<UserRecord> users() override;
    bool setEnabled(std::string_view name, bool enabled) override;
    bool setPasswordHash(std::string_view name, const std::string& hash) override;

    void addSession(const SessionRecord& session) override;
    std::optional<SessionRecord> findSession(std::string_view keyDigest, std::int64_t now) override;
    void removeExpiredSessions(std::int64_t now) override;

    std::int64_t addRoom(const RoomRecord& room) override;
    std::optional<RoomRecord> roomById(std::int64_t id) override;
    std::vector<RoomRecord> roomsOfTeacher(std::int64_t teacherId) override;
    std::vector<RoomRecord> roomsOfStudent(std::int64_t studentId) override;
    void addRoomMember(std::int64_t roomId, std::int64_t studentId) override;
    bool isRoomMember(std::int64_t roomId, std::int64_t studentId) override;

    std::int64_t addCourse(const CourseRecord& course) override;
    std::optional<CourseRecord> courseById(std::int64_t id) override;
    std::vector<CourseRecord> coursesOfRoom(std::int64_t roomId) override;

    std::int64_t addSection(const SectionRecord& section) override;
    std::vector<SectionRecord> sectionsOfCourse(std::int64_t courseId) override;

    std::int64_t addLesson(const LessonRecord& lesson) override;
    std::optional<LessonRecord> lessonById(std::int64_t id) override;
    std::vector<LessonRecord> lessonsOfCourse(std::int64_t courseId) override;
    std::vector<LessonRecord> freeLessons() override;
    std::int64_t lessonCount(std::int64_t courseId) override;

private:
    // Runs `work` in one transaction on the (re)opened connection, turning
    // the library's errors into StoreError.
    template <typename Work> auto transact(Work&& work);
    void migrate();

    struct Link; // the library's connection, kept out of this header
    std::mutex mutex_;
    std::string address_;
    std::unique_ptr<Link> link_;
};

} // namespace lsn::platform
