#include "server/platform/PlatformCommandLine.h"

#include "core/format/PageSource.h"
#include "core/text/GbkCodec.h"
#include "server/platform/Credentials.h"
#include "server/platform/HttpServer.h"
#include "server/platform/PlatformService.h"
#include "server/platform/PostgresStore.h"
#include "server/platform/SqliteStore.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <set>
#include <signal.h>
#include <stdexcept>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace lsn::platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = R"(usage: lsn-platform COMMAND [OPTIONS]

  serve [--listen HOST:PORT] [--data DIR] [--database URL] [--public-url URL]
        [--session-hours N]
        answer the programs on HOST:PORT (default 127.0.0.1:8080; port 0 lets
        the kernel choose); prints "listening on HOST:PORT" when ready
  user add NAME --role teacher|student [--display TEXT]
  user list
  user disable NAME | user enable NAME
  user passwd NAME
        the password is read from standard input (one line), never from the
        arguments
  room add NAME --teacher USER [--summary TEXT] [--face URL]
  room member ROOM-ID STUDENT
  course add NAME --room ROOM-ID [--image URL]
  section add NAME --course COURSE-ID
  lesson add FILE.lsn --course COURSE-ID [--free] [--title TEXT]
        copies a courseware into the data folder; its title is the file's
        name unless given

  Every command takes --data DIR: the folder holding the database and the
  lessons (default $XDG_DATA_HOME/lsn-platform), created with mode 0700.
  With --database postgresql://... the records are kept in that PostgreSQL
  database instead, shared by every server started with it; the lessons and
  the change log stay in --data, which those servers must share as well.
  Give the database password through ~/.pgpass or PGPASSFILE, not the
  address: others can read a command line.
  --help, --version
)";

// Wrong use of the command line: said on standard error, exit code 2.
struct UsageError
{
    std::string text;
};

struct Arguments
{
    std::vector<std::string> words;
    std::map<std::string, std::string> options;
    std::set<std::string> flags;
};

// Splits words from "--name value" options; `flagNames` take no value.
Arguments parseArguments(const std::vector<std::string>& arguments, std::size_t from,
                         const std::set<std::string>& valueNames,
                         const std::set<std::string>& flagNames)
{
    Arguments parsed;
    for (std::size_t i = from; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word.size() > 2 && word.starts_with("--")) {
            const std::string name = word.substr(2);
            if (flagNames.count(name) > 0) {
                parsed.flags.insert(name);
                continue;
            }
            if (valueNames.count(name) == 0) {
                throw UsageError{"unknown option " + word};
            }
            if (i + 1 >= arguments.size()) {
                throw UsageError{"option " + word + " needs a value"};
            }
            if (parsed.options.count(name) > 0) {
                throw UsageError{"option " + word + " given twice"};
            }
            parsed.options[name] = arguments[++i];
        } else {
            parsed.words.push_back(word);
        }
    }
    return parsed;
}

std::string option(const Arguments& arguments, const std::string& name,
                   const std::string& fallback = {})
{
    const auto found = arguments.options.find(name);
    return found == arguments.options.end() ? fallback : found->second;
}

std::string required(const Arguments& arguments, const std::string& name)
{
    const auto found = arguments.options.find(name);
    if (found == arguments.options.end() || found->second.empty()) {
        throw UsageError{"--" + name + " is required"};
    }
    return found->second;
}

// A text that goes into replies: valid UTF-8, no control characters, one
// the programs' code page can carry, at most `maxChars` characters.
std::string checkedText(const std::string& text, const std::string& what, qsizetype maxChars,
                        bool mayBeEmpty = false)
{
    const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    bool encodable = true;
    (void)encodeGbk(decoded, &encodable);
    const QByteArray back = decoded.toUtf8();
    if (back != QByteArray(text.data(), static_cast<qsizetype>(text.size())) || !encodable) {
        throw UsageError{what + " must be text the programs can show (code page 936)"};
    }
    if (!mayBeEmpty && decoded.trimmed().isEmpty()) {
        throw UsageError{what + " must not be empty"};
    }
    if (decoded.toUcs4().size() > maxChars) {
        throw UsageError{what + " is longer than " + std::to_string(maxChars) + " characters"};
    }
    for (const QChar c : decoded) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            throw UsageError{what + " must not hold control characters"};
        }
    }
    return text;
}

std::int64_t wholeNumber(const std::string& text, const std::string& what)
{
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        throw UsageError{what + " must be a number"};
    }
    return std::strtoll(text.c_str(), nullptr, 10);
}

std::string defaultDataFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data) {
        return std::string(data) + "/lsn-platform";
    }
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/lsn-platform";
}

// Who runs the command, for the change log.
std::string operatorName()
{
    if (const passwd* entry = ::getpwuid(::getuid())) {
        return entry->pw_name;
    }
    return "uid " + std::to_string(::getuid());
}

std::string timestamp()
{
    const std::time_t t = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The data folder, its database and its change log.
class DataFolder
{
public:
    // `database` empty: the folder's own SQLite database.
    DataFolder(const std::string& path, const std::string& database, std::ostream& err)
        : path_(path), err_(err)
    {
        std::error_code ec;
        if (!fs::exists(path_, ec)) {
            fs::create_directories(path_, ec);
            if (ec) {
                throw UsageError{"cannot make the data folder " + path_ + ": " + ec.message()};
            }
            // Only the platform's own user reads the database and the lessons.
            ::chmod(path_.c_str(), 0700);
        }
        if (!fs::is_directory(path_, ec)) {
            throw UsageError{"the data folder " + path_ + " is not a folder"};
        }
        // A folder that was there already keeps its mode, but wider access
        // is worth a word.
        struct stat info
        {};
        if (::stat(path_.c_str(), &info) == 0 && (info.st_mode & 0077) != 0) {
            err_ << "lsn-platform: warning: others may read the data folder " << path_ << '\n';
        }
        const fs::path lessons = fs::path(path_) / "lessons";
        if (!fs::exists(lessons, ec)) {
            fs::create_directories(lessons, ec);
            ::chmod(lessons.c_str(), 0700);
        }
        if (database.empty()) {
            store_ = std::make_unique<SqliteStore>((fs::path(path_) / "platform.db").string());
        } else {
            store_ = std::make_unique<PostgresStore>(database);
        }
    }

    PlatformStore& store() { return *store_; }
    const std::string& path() const { return path_; }

    // One line per change: when, who, what. Never a password or a key.
    void logChange(const std::string& what)
    {
        const std::string line = timestamp() + " " + operatorName() + ": " + what;
        std::lock_guard lock(mutex_);
        err_ << line << '\n';
        const auto logPath = fs::path(path_) / "changes.log";
        std::ofstream log(logPath, std::ios::app);
        log << line << '\n';
        ::chmod(logPath.c_str(), 0600);
    }

private:
    std::string path_;
    std::ostream& err_;
    std::unique_ptr<PlatformStore> store_;
    std::mutex mutex_;
};

// One line of standard input, not echoed when it is a terminal.
std::string readPassword(std::istream& in, std::ostream& err)
{
    const bool terminal = &in == &std::cin && ::isatty(STDIN_FILENO);
    termios saved{};
    bool hidden = false;
    if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        hidden = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        err << "password: " << std::flush;
    }
    std::string line;
    std::getline(in, line);
    if (hidden) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        err << '\n';
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (line.empty()) {
        throw UsageError{"no password on standard input"};
    }
    return checkedText(line, "the password", 64);
}

const char* roleName(UserRole role)
{
    return role == UserRole::Teacher ? "teacher" : "student";
}

UserRecord existingUser(PlatformStore& store, const std::string& name)
{
    auto user = store.findUser(name);
    if (!user) {
        throw UsageError{"no user " + name};
    }
    return *user;
}

int serve(const Arguments& arguments, DataFolder& data, std::ostream& out, std::ostream& err)
{
    ServiceOptions options;
    options.dataFolder = data.path();
    options.publicUrl = option(arguments, "public-url");
    const std::string hours = option(arguments, "session-hours", "12");
    const std::int64_t lifetime = wholeNumber(hours, "--session-hours");
    if (lifetime < 1 || lifetime > 24 * 366) {
        throw UsageError{"--session-hours must be from 1 to 8784 (a year)"};
    }
    options.sessionLifetime = std::chrono::hours(lifetime);
    std::mutex logMutex;
    options.log = [&](const std::string& line) {
        std::lock_guard lock(logMutex);
        err << timestamp() << " " << line << '\n' << std::flush;
    };
    PlatformService service(data.store(), options);
    HttpServer server(service);

    // The threads the server starts inherit this mask, so the two signals
    // reach only the wait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string bound;
    try {
        bound = server.start(option(arguments, "listen", "127.0.0.1:8080"));
    } catch (const std::invalid_argument& e) {
        throw UsageError{e.what()};
    } catch (const std::exception& e) {
        err << "lsn-platform: " << e.what() << '\n';
        return 1;
    }
    data.store().removeExpiredSessions(static_cast<std::int64_t>(std::time(nullptr)));
    out << "listening on " << bound << std::endl;
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    err << timestamp() << " stopped\n";
    return 0;
}

int userCommand(const Arguments& a, DataFolder& data, std::istream& in, std::ostream& out,
                std::ostream& err)
{
    if (a.words.size() < 2) {
        throw UsageError{"user needs add, list, disable, enable or passwd"};
    }
    const std::string& verb = a.words[1];
    PlatformStore& store = data.store();
    if (verb == "list") {
        for (const UserRecord& user : store.users()) {
            out << user.id << '\t' << user.name << '\t' << roleName(user.role) << '\t'
                << (user.enabled ? "enabled" : "disabled") << '\t' << user.displayName << '\n';
        }
        return 0;
    }
    if (a.words.size() != 3) {
        throw UsageError{"user " + verb + " needs one user name"};
    }
    const std::string name = checkedText(a.words[2], "the user name", 50);
    if (verb == "add") {
        const std::string role = required(a, "role");
        if (role != "teacher" && role != "student") {
            throw UsageError{"--role must be teacher or student"};
        }
        if (store.findUser(name)) {
            throw UsageError{"the user " + name + " exists already"};
        }
        const std::string display = checkedText(option(a, "display", name), "--display", 50);
        const std::string password = readPassword(in, err);
        UserRecord user;
        user.name = name;
        user.displayName = display;
        user.role = role == "teacher" ? UserRole::Teacher : UserRole::Student;
        user.passwordHash = Credentials::hashPassword(password);
        const std::int64_t id = store.addUser(user);
        data.logChange("user add " + name + " id=" + std::to_string(id) + " role=" + role);
        out << id << '\n';
        return 0;
    }
    if (verb == "disable" || verb == "enable") {
        existingUser(store, name);
        store.setEnabled(name, verb == "enable");
        data.logChange("user " + verb + " " + name);
        return 0;
    }
    if (verb == "passwd") {
        existingUser(store, name);
        const std::string password = readPassword(in, err);
        store.setPasswordHash(name, Credentials::hashPassword(password));
        data.logChange("user passwd " + name);
        return 0;
    }
    throw UsageError{"unknown user command " + verb};
}

int catalogCommand(const Arguments& a, DataFolder& data, std::ostream& out)
{
    const std::string& noun = a.words[0];
    PlatformStore& store = data.store();
    if (noun == "room" && a.words.size() == 4 && a.words[1] == "member") {
        const std::int64_t roomId = wholeNumber(a.words[2], "the room id");
        if (!store.roomById(roomId)) {
            throw UsageError{"no room " + a.words[2]};
        }
        const UserRecord student = existingUser(store, a.words[3]);
        if (student.role != UserRole::Student) {
            throw UsageError{a.words[3] + " is not a student"};
        }
        if (!store.isRoomMember(roomId, student.id)) {
            store.addRoomMember(roomId, student.id);
        }
        data.logChange("room member " + std::to_string(roomId) + " " + student.name);
        return 0;
    }
    if (a.words.size() != 3 || a.words[1] != "add") {
        throw UsageError{noun + " add needs one name"};
    }
    const std::string name = checkedText(a.words[2], "the name", 50);
    std::int64_t id = 0;
    if (noun == "room") {
        const UserRecord teacher = existingUser(store, required(a, "teacher"));
        if (teacher.role != UserRole::Teacher) {
            throw UsageError{teacher.name + " is not a teacher"};
        }
        id = store.addRoom(RoomRecord{0, teacher.id, name,
                                      checkedText(option(a, "summary"), "--summary", 250, true),
                                      checkedText(option(a, "face"), "--face", 255, true)});
        data.logChange("room add " + name + " id=" + std::to_string(id) +
                       " teacher=" + teacher.name);
    } else if (noun == "course") {
        const std::int64_t roomId = wholeNumber(required(a, "room"), "--room");
        if (!store.roomById(roomId)) {
            throw UsageError{"no room " + std::to_string(roomId)};
        }
        id = store.addCourse(
            CourseRecord{0, roomId, name, checkedText(option(a, "image"), "--image", 255, true)});
        data.logChange("course add " + name + " id=" + std::to_string(id) +
                       " room=" + std::to_string(roomId));
    } else {
        const std::int64_t courseId = wholeNumber(required(a, "course"), "--course");
        if (!store.courseById(courseId)) {
            throw UsageError{"no course " + std::to_string(courseId)};
        }
        id = store.addSection(SectionRecord{0, courseId, name});
        data.logChange("section add " + name + " id=" + std::to_string(id) +
                       " course=" + std::to_string(courseId));
    }
    out << id << '\n';
    return 0;
}

int lessonCommand(const Arguments& a, DataFolder& data, std::ostream& out)
{
    if (a.words.size() != 3 || a.words[1] != "add") {
        throw UsageError{"lesson add needs one courseware file"};
    }
    const std::string& source = a.words[2];
    const std::int64_t courseId = wholeNumber(required(a, "course"), "--course");
    PlatformStore& store = data.store();
    if (!store.courseById(courseId)) {
        throw UsageError{"no course " + std::to_string(courseId)};
    }
    const QString sourcePath = QString::fromStdString(source);
    QFile file(sourcePath);
    if (!file.open(QIODevice::ReadOnly)) {
        throw UsageError{"cannot read " + source};
    }
    // The player reads the pages over the network as the core reads them:
    // a file whose every page does not read whole is refused here.
    PageSource pages(PageSource::Policy::Strict);
    const int count = pages.open(file);
    if (count <= 0 || !pages.readAll()) {
        throw UsageError{source + " is not a courseware the player can play over the network"};
    }
    std::int64_t seconds = 0;
    for (int i = 0; i < count; ++i) {
        seconds += std::max<qint16>(0, pages.entry(i)->Entry.duration());
    }
    const std::int64_t length = file.size();
    file.close();
    const std::string title =
        checkedText(option(a, "title", QFileInfo(sourcePath).completeBaseName().toStdString()),
                    "the title", 50);

    // The copy gets a name of its own; nothing of the source's name reaches
    // a path in the data folder.
    const std::string relative = "lessons/" + Credentials::newSessionKey() + ".lsn";
    const fs::path target = fs::path(data.path()) / relative;
    std::error_code ec;
    fs::copy_file(source, target, ec);
    if (ec) {
        throw UsageError{"cannot copy " + source + ": " + ec.message()};
    }
    ::chmod(target.c_str(), 0600);
    LessonRecord lesson;
    lesson.courseId = courseId;
    lesson.title = title;
    lesson.free = a.flags.count("free") > 0;
    lesson.path = relative;
    lesson.length = length;
    lesson.seconds = seconds;
    std::int64_t id = 0;
    try {
        id = store.addLesson(lesson);
    } catch (...) {
        fs::remove(target, ec);
        throw;
    }
    data.logChange("lesson add " + title + " id=" + std::to_string(id) +
                   " course=" + std::to_string(courseId) + " bytes=" + std::to_string(length) +
                   (lesson.free ? " free" : ""));
    out << id << '\n';
    return 0;
}

} // namespace

PlatformCommandLine::PlatformCommandLine(std::istream& in, std::ostream& out, std::ostream& err)
    : in_(in), out_(out), err_(err)
{}

int PlatformCommandLine::run(const std::vector<std::string>& arguments)
{
    try {
        if (arguments.empty()) {
            throw UsageError{"no command given"};
        }
        const std::string& command = arguments.front();
        if (command == "--help" || command == "-h" || command == "help") {
            out_ << kUsage;
            return 0;
        }
        if (command == "--version") {
            out_ << "lsn-platform " << LSN_VERSION << '\n';
            return 0;
        }
        static const std::set<std::string> kValueOptions = {
            "data",    "database", "listen", "public-url", "session-hours", "role",   "display",
            "teacher", "summary",  "face",   "room",       "image",         "course", "title"};
        const Arguments parsed = parseArguments(arguments, 0, kValueOptions, {"free"});
        if (parsed.words.empty()) {
            throw UsageError{"no command given"};
        }
        const std::string& noun = parsed.words.front();
        static const std::set<std::string> kCommands = {"serve",  "user",    "room",
                                                        "course", "section", "lesson"};
        if (kCommands.count(noun) == 0) {
            throw UsageError{"unknown command " + noun};
        }
        if (!Credentials::initialise()) {
            err_ << "lsn-platform: the random source cannot be opened\n";
            return 1;
        }
        const std::string database = option(parsed, "database");
        if (!database.empty() && !database.starts_with("postgresql://") &&
            !database.starts_with("postgres://")) {
            throw UsageError{"--database takes a postgresql:// address"};
        }
        DataFolder data(option(parsed, "data", defaultDataFolder()), database, err_);
        if (noun == "serve") {
            if (parsed.words.size() != 1) {
                throw UsageError{"serve takes options only"};
            }
            return serve(parsed, data, out_, err_);
        }
        if (noun == "user") {
            return userCommand(parsed, data, in_, out_, err_);
        }
        if (noun == "lesson") {
            return lessonCommand(parsed, data, out_);
        }
        if (parsed.words.size() < 2) {
            throw UsageError{noun + " needs add"};
        }
        return catalogCommand(parsed, data, out_);
    } catch (const UsageError& e) {
        err_ << "lsn-platform: " << e.text << "\n(lsn-platform --help lists the commands)\n";
        return 2;
    } catch (const StoreError& e) {
        err_ << "lsn-platform: " << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        err_ << "lsn-platform: " << e.what() << '\n';
        return 1;
    }
}

} // namespace lsn::platform
