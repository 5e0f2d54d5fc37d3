#pragma once

#include "server/platform/PlatformStore.h"

#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

namespace lsn::platform {

// The embedded backend: one SQLite database in the data folder, in WAL mode,
// its schema brought up to date when opened. One connection behind a mutex:
// the platform's writes are few and short, and the slow part of a login (the
// password hash) runs outside the store.
class SqliteStore final : public PlatformStore
{
public:
    // Opens (creating it when missing) the database at `path`; throws
    // StoreError when it cannot be opened or migrated.
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // The schema version the database is at after opening.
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
    void migrate();

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

} // namespace lsn::platform
