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
    std::string path;           // relative to the data folder
    std::int64_t length = 0;    // bytes
    std::int64_t seconds = 0;   // the sections' durations added up
    std::int64_t sectionId = 0; // the section it was uploaded into; 0: none
    // "lsn" for a courseware the player plays; otherwise the extension of a
    // plain file (a document, a video) that is downloaded instead.
    std::string fileType = "lsn";
};

// A stored file that belongs to a lesson or a live class: what kind says.
struct FileRecord
{
    std::int64_t id = 0;
    std::string kind;         // one of the kFile... names below
    std::int64_t ownerId = 0; // the lesson (attachment, snapshot) or class
    std::int64_t userId = 0;  // who sent it
    std::int64_t number = 0;  // a snapshot's section number
    std::string title;
    std::string summary;
    std::string path; // relative to the data folder
    std::int64_t length = 0;
    // Random hexadecimal digits that the file's public address carries, so
    // the address cannot be guessed from its id.
    std::string token;
    std::int64_t createdAt = 0;
};

inline constexpr std::string_view kFileAttachment = "attachment";   // of a lesson
inline constexpr std::string_view kFileSnapshot = "snapshot";       // of a review: lesson, student
inline constexpr std::string_view kFilePicture = "picture";         // sent in a class's chat
inline constexpr std::string_view kFileRecording = "recording";     // of a class
inline constexpr std::string_view kFileWork = "work";               // an original work: its user
inline constexpr std::string_view kFileWorkPicture = "workpicture"; // of a work

// A student's notes on a lesson (their hand-in), and the teacher's review
// once there is one. One per lesson and student.
struct NotesRecord
{
    std::int64_t lessonId = 0;
    std::int64_t userId = 0;
    std::string path; // the notes file, relative to the data folder
    std::int64_t length = 0;
    std::int64_t handedInAt = 0;
    std::int64_t reviewerId = 0; // 0: not reviewed
    std::string score;
    std::string comment;
    std::int64_t reviewedAt = 0;
};

// A report that a student listened to a lesson.
struct ListenRecord
{
    std::int64_t lessonId = 0;
    std::int64_t userId = 0;
    std::int64_t totalSeconds = 0;
    std::int64_t listenedSeconds = 0;
    std::int64_t at = 0;
};

// Homework of a room: a page of the platform's web site.
struct HomeworkRecord
{
    std::int64_t id = 0;
    std::int64_t roomId = 0;
    std::string title;
    std::string url;
    std::int64_t lessonId = 0; // the lesson it is about, 0: none
};

// A live class of a room, held on a class server.
struct ClassRecord
{
    std::int64_t id = 0;
    std::int64_t roomId = 0;
    std::string name;
    std::string summary;
    std::string image;
    std::string server; // host:port of the class server
    std::int64_t capacity = 0;
    std::int64_t startsAt = 0; // seconds since the epoch
    std::int64_t minutes = 0;
    std::int64_t lessonId = 0; // the courseware of the class, 0: none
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
    // Removes the lesson with its attachments', snapshots', notes' and
    // listening reports' rows (their files are the caller's); false when
    // there is no such lesson.
    virtual bool removeLesson(std::int64_t id) = 0;

    virtual std::int64_t addFile(const FileRecord& file) = 0;
    virtual std::optional<FileRecord> fileById(std::int64_t id) = 0;
    // The files of `kind` of one lesson or class, oldest first.
    virtual std::vector<FileRecord> filesOf(std::string_view kind, std::int64_t ownerId) = 0;
    virtual bool removeFile(std::int64_t id) = 0;

    // Adds or replaces the notes of (lessonId, userId).
    virtual void putNotes(const NotesRecord& notes) = 0;
    virtual std::optional<NotesRecord> notesOf(std::int64_t lessonId, std::int64_t userId) = 0;
    virtual bool removeNotes(std::int64_t lessonId, std::int64_t userId) = 0;
    // The hand-ins of a lesson, or of every lesson for 0, by lesson and user.
    virtual std::vector<NotesRecord> handIns(std::int64_t lessonId) = 0;

    virtual void addListen(const ListenRecord& listen) = 0;

    virtual std::int64_t addHomework(const HomeworkRecord& homework) = 0;
    virtual std::vector<HomeworkRecord> homeworkOfRoom(std::int64_t roomId) = 0;

    virtual std::int64_t addClass(const ClassRecord& liveClass) = 0;
    virtual std::optional<ClassRecord> classById(std::int64_t id) = 0;
    virtual std::vector<ClassRecord> classesOfRoom(std::int64_t roomId) = 0;
};

} // namespace lsn::platform
