#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lsn::platform {

// What the platform keeps, as plain records: texts are UTF-8, ids are the
// store's row numbers, times are seconds since the epoch. Nothing here names
// the database behind it, so another backend can stand in.

enum class UserRole { Teacher, Student };

struct UserRecord
{
    std::int64_t id = 0;
    std::string name;        // the login name, unique
    std::string displayName; // what replies call `name`
    UserRole role = UserRole::Student;
    bool enabled = true;
    std::string passwordHash; // crypto_pwhash_str output, never a password
};

struct SessionRecord
{
    // A digest of the key handed to the client: a stolen database gives no
    // usable keys.
    std::string keyDigest;
    std::int64_t userId = 0;
    std::int64_t expiresAt = 0;
};

struct RoomRecord
{
    std::int64_t id = 0;
    std::int64_t teacherId = 0;
    std::string name;
    std::string summary;
    std::string face; // picture address, may be empty
};

struct CourseRecord
{
    std::int64_t id = 0;
    std::int64_t roomId = 0;
    std::string name;
    std::string image;
};

struct SectionRecord
{
    std::int64_t id = 0;
    std::int64_t courseId = 0;
    std::string name;
};

struct LessonRecord
{
    std::int64_t id = 0;
    std::int64_t courseId = 0;
    std::string title;
    bool free = false;
    std::string path;         // relative to the data folder
    std::int64_t length = 0;  // bytes
    std::int64_t seconds = 0; // the sections' durations added up
};

// A change the store refuses (a name taken, a row that does not exist) or a
// failure of the backend; the text says which, without secrets.
class StoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The one interface the server and the administration commands use. Every
// call is safe from several threads at once.
class PlatformStore
{
public:
    virtual ~PlatformStore() = default;

    virtual std::int64_t addUser(const UserRecord& user) = 0;
    virtual std::optional<UserRecord> findUser(std::string_view name) = 0;
    virtual std::optional<UserRecord> userById(std::int64_t id) = 0;
    virtual std::vector<UserRecord> users() = 0;
    // False when there is no such user.
    virtual bool setEnabled(std::string_view name, bool enabled) = 0;
    virtual bool setPasswordHash(std::string_view name, const std::string& hash) = 0;

    virtual void addSession(const SessionRecord& session) = 0;
    // The session only while it has not expired at `now`.
    virtual std::optional<SessionRecord> findSession(std::string_view keyDigest,
                                                     std::int64_t now) = 0;
    virtual void removeExpiredSessions(std::int64_t now) = 0;

    virtual std::int64_t addRoom(const RoomRecord& room) = 0;
    virtual std::optional<RoomRecord> roomById(std::int64_t id) = 0;
    // A teacher's own rooms.
    virtual std::vector<RoomRecord> roomsOfTeacher(std::int64_t teacherId) = 0;
    // The rooms a student has been seated in.
    virtual std::vector<RoomRecord> roomsOfStudent(std::int64_t studentId) = 0;
    virtual void addRoomMember(std::int64_t roomId, std::int64_t studentId) = 0;
    virtual bool isRoomMember(std::int64_t roomId, std::int64_t studentId) = 0;

    virtual std::int64_t addCourse(const CourseRecord& course) = 0;
    virtual std::optional<CourseRecord> courseById(std::int64_t id) = 0;
    virtual std::vector<CourseRecord> coursesOfRoom(std::int64_t roomId) = 0;

    virtual std::int64_t addSection(const SectionRecord& section) = 0;
    virtual std::vector<SectionRecord> sectionsOfCourse(std::int64_t courseId) = 0;

    virtual std::int64_t addLesson(const LessonRecord& lesson) = 0;
    virtual std::optional<LessonRecord> lessonById(std::int64_t id) = 0;
    virtual std::vector<LessonRecord> lessonsOfCourse(std::int64_t courseId) = 0;
    virtual std::vector<LessonRecord> freeLessons() = 0;
    // How many lessons a course holds (the `num` of course lists).
    virtual std::int64_t lessonCount(std::int64_t courseId) = 0;
};

} // namespace lsn::platform
