#include "server/platform/SqliteStore.h"

#include <array>
#include <sqlite3.h>
#include <utility>
#include <variant>

namespace lsn::platform {

namespace {

// Each step brings the schema from its index to the next version; a step is
// never changed once released, new tables come as new steps.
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
    R"sql(
ALTER TABLE lessons ADD COLUMN section_id INTEGER NOT NULL DEFAULT 0;
ALTER TABLE lessons ADD COLUMN file_type TEXT NOT NULL DEFAULT 'lsn';
CREATE TABLE files (
  id INTEGER PRIMARY KEY,
  kind TEXT NOT NULL,
  owner_id INTEGER NOT NULL,
  user_id INTEGER NOT NULL REFERENCES users(id),
  number INTEGER NOT NULL DEFAULT 0,
  title TEXT NOT NULL DEFAULT '',
  summary TEXT NOT NULL DEFAULT '',
  path TEXT NOT NULL,
  length INTEGER NOT NULL,
  token TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX files_owner ON files(kind, owner_id);
CREATE TABLE notes (
  lesson_id INTEGER NOT NULL REFERENCES lessons(id),
  user_id INTEGER NOT NULL REFERENCES users(id),
  path TEXT NOT NULL,
  length INTEGER NOT NULL,
  handed_in_at INTEGER NOT NULL,
  reviewer_id INTEGER NOT NULL DEFAULT 0,
  score TEXT NOT NULL DEFAULT '',
  comment TEXT NOT NULL DEFAULT '',
  reviewed_at INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (lesson_id, user_id)
);
CREATE TABLE listens (
  lesson_id INTEGER NOT NULL REFERENCES lessons(id),
  user_id INTEGER NOT NULL REFERENCES users(id),
  total_seconds INTEGER NOT NULL,
  listened_seconds INTEGER NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX listens_lesson ON listens(lesson_id);
CREATE TABLE homework (
  id INTEGER PRIMARY KEY,
  room_id INTEGER NOT NULL REFERENCES rooms(id),
  title TEXT NOT NULL,
  url TEXT NOT NULL,
  lesson_id INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE classes (
  id INTEGER PRIMARY KEY,
  room_id INTEGER NOT NULL REFERENCES rooms(id),
  name TEXT NOT NULL,
  summary TEXT NOT NULL DEFAULT '',
  image TEXT NOT NULL DEFAULT '',
  server TEXT NOT NULL,
  capacity INTEGER NOT NULL,
  starts_at INTEGER NOT NULL,
  minutes INTEGER NOT NULL,
  lesson_id INTEGER NOT NULL DEFAULT 0
);
)sql",
    // The lookups every request makes by a column other than a key: a
    // student's rooms, a room's courses, a course's sections, the free
    // lessons, a user's sessions (dropped when the user changes), a room's
    // homework and classes.
    R"sql(
CREATE INDEX rooms_teacher ON rooms(teacher_id);
CREATE INDEX room_members_user ON room_members(user_id);
CREATE INDEX courses_room ON courses(room_id);
CREATE INDEX sections_course ON sections(course_id);
CREATE INDEX lessons_free ON lessons(free);
CREATE INDEX sessions_user ON sessions(user_id);
CREATE INDEX homework_room ON homework(room_id);
CREATE INDEX classes_room ON classes(room_id);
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
    return LessonRecord{s.integer(0), s.integer(1), s.text(2),    s.integer(3) != 0, s.text(4),
                        s.integer(5), s.integer(6), s.integer(7), s.text(8)};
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
                "INSERT INTO lessons (course_id, title, free, path, length, seconds, section_id, "
                "file_type) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {lesson.courseId, lesson.title, std::int64_t{lesson.free ? 1 : 0}, lesson.path,
                 lesson.length, lesson.seconds, lesson.sectionId, lesson.fileType});
    s.run();
    return sqlite3_last_insert_rowid(db_);
}

namespace {
constexpr const char* kLessonColumns =
    "SELECT id, course_id, title, free, path, length, seconds, section_id, file_type FROM lessons ";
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

bool SqliteStore::removeLesson(std::int64_t id)
{
    std::lock_guard lock(mutex_);
    execute(db_, "SAVEPOINT remove_lesson");
    try {
        for (const char* sql :
             {"DELETE FROM files WHERE kind IN ('attachment', 'snapshot') "
              "AND owner_id = ?",
              "DELETE FROM notes WHERE lesson_id = ?", "DELETE FROM listens WHERE lesson_id = ?"}) {
            Statement s(db_, sql, {id});
            s.run();
        }
        Statement s(db_, "DELETE FROM lessons WHERE id = ?", {id});
        s.run();
        const bool removed = sqlite3_changes(db_) > 0;
        execute(db_, "RELEASE remove_lesson");
        return removed;
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK TO remove_lesson; RELEASE remove_lesson", nullptr, nullptr,
                     nullptr);
        throw;
    }
}

namespace {
constexpr const char* kFileColumns = "SELECT id, kind, owner_id, user_id, number, title, summary, "
                                     "path, length, token, created_at FROM files ";

FileRecord readFileRow(Statement& s)
{
    return FileRecord{s.integer(0), s.text(1), s.integer(2), s.integer(3), s.integer(4), s.text(5),
                      s.text(6),    s.text(7), s.integer(8), s.text(9),    s.integer(10)};
}

constexpr const char* kNotesColumns = "SELECT lesson_id, user_id, path, length, handed_in_at, "
                                      "reviewer_id, score, comment, reviewed_at FROM notes ";

NotesRecord readNotesRow(Statement& s)
{
    return NotesRecord{s.integer(0), s.integer(1), s.text(2), s.integer(3), s.integer(4),
                       s.integer(5), s.text(6),    s.text(7), s.integer(8)};
}

ClassRecord readClassRow(Statement& s)
{
    return ClassRecord{s.integer(0), s.integer(1), s.text(2),    s.text(3),    s.text(4),
                       s.text(5),    s.integer(6), s.integer(7), s.integer(8), s.integer(9)};
}

constexpr const char* kClassColumns = "SELECT id, room_id, name, summary, image, server, capacity, "
                                      "starts_at, minutes, lesson_id FROM classes ";
} // namespace

std::int64_t SqliteStore::addFile(const FileRecord& file)
{
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "INSERT INTO files (kind, owner_id, user_id, number, title, summary, path, length, "
                "token, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {file.kind, file.ownerId, file.userId, file.number, file.title, file.summary,
                 file.path, file.length, file.token, file.createdAt});
    s.run();
    return sqlite3_last_insert_rowid(db_);
}

std::optional<FileRecord> SqliteStore::fileById(std::int64_t id)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, (std::string(kFileColumns) + "WHERE id = ?").c_str(), {id});
    if (!s.step()) {
        return std::nullopt;
    }
    return readFileRow(s);
}

std::vector<FileRecord> SqliteStore::filesOf(std::string_view kind, std::int64_t ownerId)
{
    std::lock_guard lock(mutex_);
    Statement s(db_,
                (std::string(kFileColumns) + "WHERE kind = ? AND owner_id = ? ORDER BY id").c_str(),
                {kind, ownerId});
    return readAll<FileRecord>(s, readFileRow);
}

bool SqliteStore::removeFile(std::int64_t id)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "DELETE FROM files WHERE id = ?", {id});
    s.run();
    return sqlite3_changes(db_) > 0;
}

void SqliteStore::putNotes(const NotesRecord& notes)
{
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "INSERT INTO notes (lesson_id, user_id, path, length, handed_in_at, reviewer_id, "
                "score, comment, reviewed_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                "ON CONFLICT (lesson_id, user_id) DO UPDATE SET path = excluded.path, "
                "length = excluded.length, handed_in_at = excluded.handed_in_at, "
                "reviewer_id = excluded.reviewer_id, score = excluded.score, "
                "comment = excluded.comment, reviewed_at = excluded.reviewed_at",
                {notes.lessonId, notes.userId, notes.path, notes.length, notes.handedInAt,
                 notes.reviewerId, notes.score, notes.comment, notes.reviewedAt});
    s.run();
}

std::optional<NotesRecord> SqliteStore::notesOf(std::int64_t lessonId, std::int64_t userId)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, (std::string(kNotesColumns) + "WHERE lesson_id = ? AND user_id = ?").c_str(),
                {lessonId, userId});
    if (!s.step()) {
        return std::nullopt;
    }
    return readNotesRow(s);
}

bool SqliteStore::removeNotes(std::int64_t lessonId, std::int64_t userId)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "DELETE FROM notes WHERE lesson_id = ? AND user_id = ?", {lessonId, userId});
    s.run();
    return sqlite3_changes(db_) > 0;
}

std::vector<NotesRecord> SqliteStore::handIns(std::int64_t lessonId)
{
    std::lock_guard lock(mutex_);
    Statement s(
        db_,
        (std::string(kNotesColumns) + "WHERE ? = 0 OR lesson_id = ? ORDER BY lesson_id, user_id")
            .c_str(),
        {lessonId, lessonId});
    return readAll<NotesRecord>(s, readNotesRow);
}

void SqliteStore::addListen(const ListenRecord& listen)
{
    std::lock_guard lock(mutex_);
    Statement s(
        db_,
        "INSERT INTO listens (lesson_id, user_id, total_seconds, listened_seconds, at) "
        "VALUES (?, ?, ?, ?, ?)",
        {listen.lessonId, listen.userId, listen.totalSeconds, listen.listenedSeconds, listen.at});
    s.run();
}

std::int64_t SqliteStore::addHomework(const HomeworkRecord& homework)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, "INSERT INTO homework (room_id, title, url, lesson_id) VALUES (?, ?, ?, ?)",
                {homework.roomId, homework.title, homework.url, homework.lessonId});
    s.run();
    return sqlite3_last_insert_rowid(db_);
}

std::vector<HomeworkRecord> SqliteStore::homeworkOfRoom(std::int64_t roomId)
{
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT id, room_id, title, url, lesson_id FROM homework WHERE room_id = ? "
                "ORDER BY id",
                {roomId});
    return readAll<HomeworkRecord>(s, [](Statement& row) {
        return HomeworkRecord{row.integer(0), row.integer(1), row.text(2), row.text(3),
                              row.integer(4)};
    });
}

std::int64_t SqliteStore::addClass(const ClassRecord& c)
{
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "INSERT INTO classes (room_id, name, summary, image, server, capacity, starts_at, "
                "minutes, lesson_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {c.roomId, c.name, c.summary, c.image, c.server, c.capacity, c.startsAt, c.minutes,
                 c.lessonId});
    s.run();
    return sqlite3_last_insert_rowid(db_);
}

std::optional<ClassRecord> SqliteStore::classById(std::int64_t id)
{
    std::lock_guard lock(mutex_);
    Statement s(db_, (std::string(kClassColumns) + "WHERE id = ?").c_str(), {id});
    if (!s.step()) {
        return std::nullopt;
    }
    return readClassRow(s);
}

std::vector<ClassRecord> SqliteStore::classesOfRoom(std::int64_t roomId)
{
    std::lock_guard lock(mutex_);
    Statement s(db_,
                (std::string(kClassColumns) + "WHERE room_id = ? ORDER BY starts_at, id").c_str(),
                {roomId});
    return readAll<ClassRecord>(s, readClassRow);
}

} // namespace lsn::platform
