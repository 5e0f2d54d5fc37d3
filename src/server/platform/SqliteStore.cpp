#include "server/platform/SqliteStore.h"

#include <array>
#include <sqlite3.h>
#include <utility>
#include <variant>

namespace lsn::platform {

namespace {

// Each step brings the schema from its index to the next version; a step is
// never changed once released, new tables come as new steps. The tables for
// homework, attachments, notes, hand-ins, artworks and live classes come
// with the paths that use them.
constexpr std::array kMigrations = {
    R"sql(
CREATE TABLE users (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL,
  role TEXT NOT NULL CHECK (role IN ('teacher', 'student')),
  enabled INTEGER NOT NULL DEFAULT 1,
  password_hash TEXT NOT NULL
);
CREATE TABLE sessions (
  key_digest TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  expires_at INTEGER NOT NULL
);
CREATE INDEX sessions_expiry ON sessions(expires_at);
CREATE TABLE rooms (
  id INTEGER PRIMARY KEY,
  teacher_id INTEGER NOT NULL REFERENCES users(id),
  name TEXT NOT NULL,
  summary TEXT NOT NULL DEFAULT '',
  face TEXT NOT NULL DEFAULT ''
);
CREATE TABLE room_members (
  room_id INTEGER NOT NULL REFERENCES rooms(id),
  user_id INTEGER NOT NULL REFERENCES users(id),
  PRIMARY KEY (room_id, user_id)
);
CREATE TABLE courses (
  id INTEGER PRIMARY KEY,
  room_id INTEGER NOT NULL REFERENCES rooms(id),
  name TEXT NOT NULL,
  image TEXT NOT NULL DEFAULT ''
);
CREATE TABLE sections (
  id INTEGER PRIMARY KEY,
  course_id INTEGER NOT NULL REFERENCES courses(id),
  name TEXT NOT NULL
);
CREATE TABLE lessons (
  id INTEGER PRIMARY KEY,
  course_id INTEGER NOT NULL REFERENCES courses(id),
  title TEXT NOT NULL,
  free INTEGER NOT NULL DEFAULT 0,
  path TEXT NOT NULL,
  length INTEGER NOT NULL,
  seconds INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX lessons_course ON lessons(course_id);
)sql",
};

using Value = std::variant<std::int64_t, std::string_view>;

// One prepared statement with its values bound by position; the text of the
// statement is always a constant of this file.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql, std::initializer_list<Value> values) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            fail("prepare");
        }
        int index = 1;
        for (const Value& value : values) {
            int rc;
            if (const auto* number = std::get_if<std::int64_t>(&value)) {
                rc = sqlite3_bind_int64(stmt_, index, *number);
            } else {
                const auto text = std::get<std::string_view>(value);
                rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
            }
            if (rc != SQLITE_OK) {
                fail("bind");
            }
            ++index;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // True while a row is there.
    bool step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc == SQLITE_DONE) {
            return false;
        }
        if (rc == SQLITE_CONSTRAINT) {
            throw StoreError("already there or refers to nothing");
        }
        fail("step");
    }
    void run()
    {
        while (step()) {
        }
    }

    std::int64_t integer(int column) { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column)
    {
        const auto* bytes = sqlite3_column_text(stmt_, column);
        const int size = sqlite3_column_bytes(stmt_, column);
        return bytes ? std::string(reinterpret_cast<const char*>(bytes),
                                   static_cast<std::size_t>(size))
                     : std::string();
    }

private:
    [[noreturn]] void fail(const char* what)
    {
        throw StoreError(std::string("database ") + what + ": " + sqlite3_errmsg(db_));
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void execute(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown";
        sqlite3_free(message);
        throw StoreError("database: " + text);
    }
}

constexpr const char* kUserColumns =
    "SELECT id, name, display_name, role, enabled, password_hash FROM users ";

UserRecord readUser(Statement& s)
{
    UserRecord user;
    user.id = s.integer(0);
    user.name = s.text(1);
    user.displayName = s.text(2);
    user.role = s.text(3) == "teacher" ? UserRole::Teacher : UserRole::Student;
    user.enabled = s.integer(4) != 0;
    user.passwordHash = s.text(5);
    return user;
}

RoomRecord readRoom(Statement& s)
{
    return RoomRecord{s.integer(0), s.integer(1), s.text(2), s.text(3), s.text(4)};
}

LessonRecord readLesson(Statement& s)
{
    return LessonRecord{s.integer(0), s.integer(1), s.text(2),   s.integer(3) != 0,
                        s.text(4),    s.integer(5), s.integer(6)};
}

template <typename Record, typename Read> std::vector<Record> readAll(Statement& s, Read read)
{
    std::vector<Record> rows;
    while (s.step()) {
        rows.push_back(read(s));
    }
    return rows;
}

} // namespace

SqliteStore::SqliteStore(const std::string& path)
{
    const int rc = sqlite3_open_v2(
        path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
        nullptr);
    if (rc != SQLITE_OK) {
        std::string text = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open the database: " + text);
    }
    try {
        sqlite3_busy_timeout(db_, 5000);
        execute(db_, "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; "
                     "PRAGMA synchronous=NORMAL;");
        migrate();
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteStore::~SqliteStore()
{
    sqlite3_close(db_);
}

int SqliteStore::latestSchemaVersion()
{
    return static_cast<int>(kMigrations.size());
}

int SqliteStore::schemaVersion()
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "PRAGMA user_version", {});
    return s.step() ? static_cast<int>(s.integer(0)) : 0;
}

void SqliteStore::migrate()
{
    int version = 0;
    {
        Statement s(db_, "PRAGMA user_version", {});
        version = s.step() ? static_cast<int>(s.integer(0)) : 0;
    }
    if (version > latestSchemaVersion()) {
        throw StoreError("the database was made by a newer version of this program");
    }
    for (int step = version; step < latestSchemaVersion(); ++step) {
        execute(db_, "BEGIN IMMEDIATE");
        try {
            execute(db_, kMigrations[static_cast<std::size_t>(step)]);
            // PRAGMA takes no bound values; the number is ours.
            execute(db_, ("PRAGMA user_version=" + std::to_string(step + 1)).c_str());
            execute(db_, "COMMIT");
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

std::int64_t SqliteStore::addUser(const UserRecord& user)
{
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "INSERT INTO users (name, display_name, role, enabled, password_hash) "
                "VALUES (?, ?, ?, ?, ?)",
                {user.name, user.displayName,
                 std::string_view(user.role == UserRole::Teacher ? "teacher" : "student"),
                 std::int64_t{user.enabled ? 1 : 0}, user.passwordHash});
    s.run();
    return sqlite3_last_insert_rowid(db_);
}

std::optional<UserRecord> SqliteStore::findUser(std::string_view name)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, (std::string(kUserColumns) + "WHERE name = ?").c_str(), {name});
    if (!s.step()) {
        return std::nullopt;
    }
    return readUser(s);
}

std::optional<UserRecord> SqliteStore::userById(std::int64_t id)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, (std::string(kUserColumns) + "WHERE id = ?").c_str(), {id});
    if (!s.step()) {
        return std::nullopt;
    }
    return readUser(s);
}

std::vector<UserRecord> SqliteStore::users()
{
    std::lock_guard lock(mutex_);
    Statement s(db_, (std::string(kUserColumns) + "ORDER BY id").c_str(), {});
    return readAll<UserRecord>(s, readUser);
}

bool SqliteStore::setEnabled(std::string_view name, bool enabled)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "UPDATE users SET enabled = ? WHERE name = ?",
                {std::int64_t{enabled ? 1 : 0}, name});
    s.run();
    const bool changed = sqlite3_changes(db_) > 0;
    if (changed && !enabled) {
        // A disabled user's keys stop working at once.
        Statement drop(db_,
                       "DELETE FROM sessions WHERE user_id = (SELECT id FROM users WHERE name = ?)",
                       {name});
        drop.run();
    }
    return changed;
}

bool SqliteStore::setPasswordHash(std::string_view name, const std::string& hash)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "UPDATE users SET password_hash = ? WHERE name = ?",
                {std::string_view(hash), name});
    s.run();
    const bool changed = sqlite3_changes(db_) > 0;
    if (changed) {
        // A new password ends the sessions the old one opened.
        Statement drop(db_,
                       "DELETE FROM sessions WHERE user_id = (SELECT id FROM users WHERE name = ?)",
                       {name});
        drop.run();
    }
    return changed;
}

void SqliteStore::addSession(const SessionRecord& session)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "INSERT INTO sessions (key_digest, user_id, expires_at) VALUES (?, ?, ?)",
                {session.keyDigest, session.userId, session.expiresAt});
    s.run();
}

std::optional<SessionRecord> SqliteStore::findSession(std::string_view keyDigest, std::int64_t now)
{
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT key_digest, user_id, expires_at FROM sessions "
                "WHERE key_digest = ? AND expires_at > ?",
                {keyDigest, now});
    if (!s.step()) {
        return std::nullopt;
    }
    return SessionRecord{s.text(0), s.integer(1), s.integer(2)};
}

void SqliteStore::removeExpiredSessions(std::int64_t now)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "DELETE FROM sessions WHERE expires_at <= ?", {now});
    s.run();
}

std::int64_t SqliteStore::addRoom(const RoomRecord& room)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "INSERT INTO rooms (teacher_id, name, summary, face) VALUES (?, ?, ?, ?)",
                {room.teacherId, room.name, room.summary, room.face});
    s.run();
    return sqlite3_last_insert_rowid(db_);
}

std::optional<RoomRecord> SqliteStore::roomById(std::int64_t id)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT id, teacher_id, name, summary, face FROM rooms WHERE id = ?", {id});
    if (!s.step()) {
        return std::nullopt;
    }
    return readRoom(s);
}

std::vector<RoomRecord> SqliteStore::roomsOfTeacher(std::int64_t teacherId)
{
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT id, teacher_id, name, summary, face FROM rooms WHERE teacher_id = ? "
                "ORDER BY id",
                {teacherId});
    return readAll<RoomRecord>(s, readRoom);
}

std::vector<RoomRecord> SqliteStore::roomsOfStudent(std::int64_t studentId)
{
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT r.id, r.teacher_id, r.name, r.summary, r.face FROM rooms r "
                "JOIN room_members m ON m.room_id = r.id WHERE m.user_id = ? ORDER BY r.id",
                {studentId});
    return readAll<RoomRecord>(s, readRoom);
}

void SqliteStore::addRoomMember(std::int64_t roomId, std::int64_t studentId)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "INSERT INTO room_members (room_id, user_id) VALUES (?, ?)",
                {roomId, studentId});
    s.run();
}

bool SqliteStore::isRoomMember(std::int64_t roomId, std::int64_t studentId)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT 1 FROM room_members WHERE room_id = ? AND user_id = ?",
                {roomId, studentId});
    return s.step();
}

std::int64_t SqliteStore::addCourse(const CourseRecord& course)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "INSERT INTO courses (room_id, name, image) VALUES (?, ?, ?)",
                {course.roomId, course.name, course.image});
    s.run();
    return sqlite3_last_insert_rowid(db_);
}

std::optional<CourseRecord> SqliteStore::courseById(std::int64_t id)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT id, room_id, name, image FROM courses WHERE id = ?", {id});
    if (!s.step()) {
        return std::nullopt;
    }
    return CourseRecord{s.integer(0), s.integer(1), s.text(2), s.text(3)};
}

std::vector<CourseRecord> SqliteStore::coursesOfRoom(std::int64_t roomId)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT id, room_id, name, image FROM courses WHERE room_id = ? ORDER BY id",
                {roomId});
    return readAll<CourseRecord>(s, [](Statement& row) {
        return CourseRecord{row.integer(0), row.integer(1), row.text(2), row.text(3)};
    });
}

std::int64_t SqliteStore::addSection(const SectionRecord& section)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "INSERT INTO sections (course_id, name) VALUES (?, ?)",
                {section.courseId, section.name});
    s.run();
    return sqlite3_last_insert_rowid(db_);
}

std::vector<SectionRecord> SqliteStore::sectionsOfCourse(std::int64_t courseId)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT id, course_id, name FROM sections WHERE course_id = ? ORDER BY id",
                {courseId});
    return readAll<SectionRecord>(s, [](Statement& row) {
        return SectionRecord{row.integer(0), row.integer(1), row.text(2)};
    });
}

std::int64_t SqliteStore::addLesson(const LessonRecord& lesson)
{
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "INSERT INTO lessons (course_id, title, free, path, length, seconds) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {lesson.courseId, lesson.title, std::int64_t{lesson.free ? 1 : 0}, lesson.path,
                 lesson.length, lesson.seconds});
    s.run();
    return sqlite3_last_insert_rowid(db_);
}

namespace {
constexpr const char* kLessonColumns =
    "SELECT id, course_id, title, free, path, length, seconds FROM lessons ";
}

std::optional<LessonRecord> SqliteStore::lessonById(std::int64_t id)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, (std::string(kLessonColumns) + "WHERE id = ?").c_str(), {id});
    if (!s.step()) {
        return std::nullopt;
    }
    return readLesson(s);
}

std::vector<LessonRecord> SqliteStore::lessonsOfCourse(std::int64_t courseId)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, (std::string(kLessonColumns) + "WHERE course_id = ? ORDER BY id").c_str(),
                {courseId});
    return readAll<LessonRecord>(s, readLesson);
}

std::vector<LessonRecord> SqliteStore::freeLessons()
{
    std::lock_guard lock(mutex_);
    Statement s(db_, (std::string(kLessonColumns) + "WHERE free = 1 ORDER BY id").c_str(), {});
    return readAll<LessonRecord>(s, readLesson);
}

std::int64_t SqliteStore::lessonCount(std::int64_t courseId)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT COUNT(*) FROM lessons WHERE course_id = ?", {courseId});
    return s.step() ? s.integer(0) : 0;
}

} // namespace lsn::platform
