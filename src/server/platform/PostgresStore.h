#pragma once

#include "server/platform/PlatformStore.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lsn::platform {

// The shared backend: a PostgreSQL database that several server processes
// use at once. Its schema mirrors SqliteStore's step for step and is brought
// up to date when opened, under an advisory lock so that processes starting
// together migrate once. A few connections per process, each call taking one
// of them for its statements alone, so that one call's round trips hold no
// other call up; a lost connection is dropped and a new one opened when
// needed.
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
    bool removeLesson(std::int64_t id) override;

    std::int64_t addFile(const FileRecord& file) override;
    std::optional<FileRecord> fileById(std::int64_t id) override;
    std::vector<FileRecord> filesOf(std::string_view kind, std::int64_t ownerId) override;
    bool removeFile(std::int64_t id) override;

    void putNotes(const NotesRecord& notes) override;
    std::optional<NotesRecord> notesOf(std::int64_t lessonId, std::int64_t userId) override;
    bool removeNotes(std::int64_t lessonId, std::int64_t userId) override;
    std::vector<NotesRecord> handIns(std::int64_t lessonId) override;

    void addListen(const ListenRecord& listen) override;

    std::int64_t addHomework(const HomeworkRecord& homework) override;
    std::vector<HomeworkRecord> homeworkOfRoom(std::int64_t roomId) override;

    std::int64_t addClass(const ClassRecord& liveClass) override;
    std::optional<ClassRecord> classById(std::int64_t id) override;
    std::vector<ClassRecord> classesOfRoom(std::int64_t roomId) override;

private:
    // Runs `work` in one transaction on a connection of its own, turning
    // the library's errors into StoreError; `look` for a read of one
    // statement, which needs no transaction around it.
    template <typename Work> auto transact(Work&& work);
    template <typename Work> auto look(Work&& work);
    template <typename Transaction, typename Work> auto run(Work&& work);
    void migrate();

    struct Link; // the library's connection, kept out of this header
    // An idle connection, or a new one while fewer than kMaxLinks are open;
    // waits otherwise. Connecting happens outside the lock.
    std::unique_ptr<Link> borrow();
    // Keeps `link` for the next call, or forgets it when it is null or lost.
    void giveBack(std::unique_ptr<Link> link);

    static constexpr int kMaxLinks = 8;
    std::mutex mutex_;
    std::condition_variable linkReturned_;
    std::vector<std::unique_ptr<Link>> idle_;
    int open_ = 0; // idle and lent out
    std::string address_;
};

} // namespace lsn::platform
