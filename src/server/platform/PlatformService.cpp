#include "server/platform/PlatformService.h"

#include "core/format/PageSource.h"
#include "server/platform/Credentials.h"
#include "server/platform/FormFields.h"
#include "server/platform/MultipartForm.h"
#include "server/platform/XmlReply.h"

#include <QBuffer>
#include <QByteArray>
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lsn::platform {

namespace {

using Kind = FieldRule::Kind;

// Field lengths: the login dialogs take 50 characters; a password set by
// the administration commands may be a little longer.
constexpr std::size_t kNameChars = 50;
constexpr std::size_t kPasswordChars = 64;
constexpr std::size_t kKeyChars = 64;
constexpr std::size_t kAddressChars = 255;

constexpr std::array kLoginRules = {
    FieldRule{"user", Kind::Text, kNameChars},
    FieldRule{"passwd", Kind::Text, kPasswordChars},
};
constexpr std::array kStudentLoginRules = {
    FieldRule{"version", Kind::Text, 20, false},
    FieldRule{"user", Kind::Text, kNameChars},
    FieldRule{"passwd", Kind::Text, kPasswordChars},
};
constexpr std::array kKeyRules = {FieldRule{"k", Kind::Key, kKeyChars}};
constexpr std::array kOptionalKeyRules = {FieldRule{"k", Kind::Key, kKeyChars, false}};
constexpr std::array kRoomRules = {FieldRule{"k", Kind::Key, kKeyChars},
                                   FieldRule{"rid", Kind::Number, 18}};
constexpr std::array kCourseRules = {FieldRule{"k", Kind::Key, kKeyChars},
                                     FieldRule{"cid", Kind::Number, 18}};
constexpr std::array kLessonListRules = {FieldRule{"k", Kind::Key, kKeyChars},
                                         FieldRule{"sid", Kind::Number, 18}};
constexpr std::array kDetailRules = {FieldRule{"k", Kind::Key, kKeyChars},
                                     FieldRule{"purl", Kind::Text, kAddressChars}};

constexpr std::array kCoursewareListRules = {FieldRule{"k", Kind::Key, kKeyChars},
                                             FieldRule{"cid", Kind::Number, 18}};
constexpr std::array kAttachmentListRules = {FieldRule{"k", Kind::Key, kKeyChars},
                                             FieldRule{"cwid", Kind::Number, 18}};
constexpr std::array kDeleteRules = {
    FieldRule{"k", Kind::Key, kKeyChars}, FieldRule{"rid", Kind::Number, 18, false},
    FieldRule{"cwid", Kind::Number, 18, false}, FieldRule{"eaid", Kind::Number, 18},
    FieldRule{"type", Kind::Number, 2}};
constexpr std::array kClassRules = {FieldRule{"k", Kind::Key, kKeyChars},
                                    FieldRule{"rid", Kind::Number, 18},
                                    FieldRule{"cid", Kind::Number, 18}};
// The upload forms' texts, as long as the programs let them be.
constexpr std::array kCoursewareUploadRules = {FieldRule{"k", Kind::Key, kKeyChars},
                                               FieldRule{"rid", Kind::Number, 18},
                                               FieldRule{"cid", Kind::Number, 18},
                                               FieldRule{"sid", Kind::Number, 18, false},
                                               FieldRule{"title", Kind::Text, 50, false},
                                               FieldRule{"tag", Kind::Text, 60, false},
                                               FieldRule{"summary", Kind::Lines, 250, false},
                                               FieldRule{"message", Kind::Lines, 5120, false}};
constexpr std::array kAttachmentUploadRules = {
    FieldRule{"k", Kind::Key, kKeyChars}, FieldRule{"cwid", Kind::Number, 18},
    FieldRule{"rid", Kind::Number, 18, false}, FieldRule{"title", Kind::Text, 50},
    FieldRule{"summary", Kind::Lines, 150, false}};
constexpr std::array kClassUploadRules = {FieldRule{"k", Kind::Key, kKeyChars},
                                          FieldRule{"cid", Kind::Number, 18}};
// An original work: its name (100 bytes in the artwork's header), an
// empty summary, and the kind of work.
constexpr std::array kWorkUploadRules = {FieldRule{"title", Kind::Text, 100},
                                         FieldRule{"summary", Kind::Lines, 250, false},
                                         FieldRule{"cat", Kind::Number, 2, false}};
constexpr std::array kNotesUploadRules = {FieldRule{"score", Kind::Text, 20, false},
                                          FieldRule{"comment", Kind::Lines, 1000, false}};

const std::array<std::string_view, 4> kLoginPaths = {"/t1/login", "/v1/login", "/space1/login",
                                                     "/online/login"};
const std::array<std::string_view, 15> kFormPaths = {
    "/t1/room",   "/t1/course",   "/t1/section",  "/v1/room",       "/v1/catalog",
    "/v1/course", "/v1/free",     "/v1/detail",   "/t1/cwlist",     "/t1/ealist",
    "/t1/delea",  "/v1/stuexams", "/online/room", "/online/course", "/online/usercourse"};
const std::array<std::string_view, 5> kUploadPaths = {"/t1/upload", "/t1/atta", "/online/atta",
                                                      "/online/submit", "/space1/submit"};
constexpr std::string_view kFilePrefix = "/file/";

constexpr std::string_view kLessonPrefix = "/lesson/";
constexpr std::string_view kLessonSuffix = ".lsn";
// What a file's name may hold when the proxy is told to send it.
constexpr std::string_view kRedirectChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789-_./";

bool isOneOf(std::string_view path, const auto& paths)
{
    for (std::string_view p : paths) {
        if (p == path) {
            return true;
        }
    }
    return false;
}

std::string pathOf(const std::string& target)
{
    return target.substr(0, target.find('?'));
}

HttpAnswer xml(std::string text)
{
    return HttpAnswer::text(200, std::move(text), "text/xml; charset=utf-8");
}

// The id of a lesson address "/lesson/<id>.lsn" (with or without scheme,
// host and query); 0 when it is not one.
std::int64_t lessonIdOf(std::string_view address)
{
    address = address.substr(0, address.find('?'));
    const auto at = address.rfind(kLessonPrefix);
    if (at == std::string_view::npos) {
        return 0;
    }
    std::string_view rest = address.substr(at + kLessonPrefix.size());
    if (rest.size() <= kLessonSuffix.size() || !rest.ends_with(kLessonSuffix)) {
        return 0;
    }
    rest.remove_suffix(kLessonSuffix.size());
    if (rest.size() > 18 || rest.find_first_not_of("0123456789") != std::string_view::npos) {
        return 0;
    }
    return std::strtoll(std::string(rest).c_str(), nullptr, 10);
}

// The value of `name` in a query string; keys are plain hexadecimal, so no
// escapes are undone (a key that needs them is no key of ours).
std::string queryValue(const std::string& target, std::string_view name)
{
    const auto question = target.find('?');
    if (question == std::string::npos) {
        return {};
    }
    std::string_view query = std::string_view(target).substr(question + 1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=') {
            return std::string(pair.substr(name.size() + 1));
        }
        if (amp == std::string_view::npos) {
            break;
        }
        query.remove_prefix(amp + 1);
    }
    return {};
}

bool isKeyText(std::string_view key)
{
    return !key.empty() && key.size() <= kKeyChars &&
           key.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

// Digits only, at most 18 of them; -1 otherwise.
std::int64_t numberOf(std::string_view text)
{
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string_view::npos) {
        return -1;
    }
    return std::strtoll(std::string(text).c_str(), nullptr, 10);
}

// The extension of a sent file name, lower case, when it is a plain one
// (letters and digits, at most 8); empty otherwise.
std::string extensionOf(std::string_view baseName)
{
    const auto dot = baseName.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == baseName.size() ||
        baseName.size() - dot - 1 > 8) {
        return {};
    }
    std::string extension;
    for (const char c : baseName.substr(dot + 1)) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u)) {
            return {};
        }
        extension.push_back(static_cast<char>(std::tolower(u)));
    }
    return extension;
}

bool isPicture(std::string_view bytes)
{
    return bytes.starts_with("\xFF\xD8\xFF") || bytes.starts_with("GIF87a") ||
           bytes.starts_with("GIF89a");
}

// A failed upload: the uploaders judge by the status alone.
HttpAnswer refusedUpload(unsigned status, std::string_view why)
{
    return HttpAnswer::text(status, std::string(why) + "\n");
}

} // namespace

std::string dateText(std::int64_t seconds)
{
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    ::localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

PlatformService::PlatformService(PlatformStore& store, ServiceOptions options)
    : store_(store), options_(std::move(options))
{}

std::int64_t PlatformService::now() const
{
    return options_.now ? options_.now() : static_cast<std::int64_t>(std::time(nullptr));
}

void PlatformService::log(const std::string& line) const
{
    if (options_.log) {
        options_.log(line);
    }
}

std::size_t PlatformService::bodyLimit(const std::string& method, const std::string& target)
{
    const std::string path = pathOf(target);
    if (method != "POST") {
        return 0;
    }
    if (isOneOf(path, kLoginPaths) || isOneOf(path, kFormPaths)) {
        return options_.formBodyBytes;
    }
    if (path == "/t1/upload" || path == "/t1/atta" || path == "/space1/submit") {
        return options_.uploadBytes;
    }
    if (path == "/online/atta") {
        return options_.pictureBytes;
    }
    if (path == "/online/submit") {
        return options_.recordingBytes;
    }
    if (path.starts_with(kLessonPrefix)) {
        const std::string c = queryValue(target, "c");
        return c == "1" || c == "6" ? options_.notesBytes : 0;
    }
    return 0;
}

HttpAnswer PlatformService::handle(const HttpRequest& request)
{
    const std::string path = pathOf(request.target);
    const bool isForm = isOneOf(path, kLoginPaths) || isOneOf(path, kFormPaths);
    if (isForm || isOneOf(path, kUploadPaths)) {
        if (request.method != "POST") {
            return HttpAnswer::text(405, "only POST\n");
        }
        if (!isForm) {
            return upload(path, request);
        }
        return isOneOf(path, kLoginPaths) ? login(path, request) : form(path, request);
    }
    if (path.starts_with(kLessonPrefix)) {
        if (request.method != "GET" && request.method != "HEAD" && request.method != "POST") {
            return HttpAnswer::text(405, "only GET or POST\n");
        }
        return lessonBytes(request);
    }
    if (path.starts_with(kFilePrefix)) {
        if (request.method != "GET" && request.method != "HEAD") {
            return HttpAnswer::text(405, "only GET\n");
        }
        return publicFile(request.target);
    }
    return HttpAnswer::text(404, "not found\n");
}

HttpAnswer PlatformService::login(const std::string& path, const HttpRequest& request)
{
    FormFields fields = FormFields::parse(request.body);
    const bool checked =
        path == "/v1/login" ? fields.check(kStudentLoginRules) : fields.check(kLoginRules);
    // "0" success, "1" wrong user name or password, "-1" unknown or disabled.
    std::string status = "1";
    std::string key;
    std::optional<UserRecord> user;
    if (checked) {
        const std::string name = fields.value("user");
        const std::string password = fields.value("passwd");
        user = store_.findUser(name);
        if (!user) {
            Credentials::verifyNothing(password, options_.passwordCost);
            status = "-1";
        } else {
            const bool matches = Credentials::verifyPassword(user->passwordHash, password);
            // The teachers' paths know no students.
            const bool roleFits = path != "/t1/login" || user->role == UserRole::Teacher;
            if (!user->enabled || !roleFits) {
                status = "-1";
            } else if (matches) {
                status = "0";
                key = Credentials::newSessionKey();
                store_.addSession(SessionRecord{Credentials::keyDigest(key), user->id,
                                                now() + options_.sessionLifetime.count()});
            }
        }
        log("login " + path + " user=" + std::to_string(user ? user->id : 0) + " status=" + status);
    } else {
        log("login " + path + " refused: field " + fields.faultField() + " " +
            faultName(fields.fault()));
    }
    const bool ok = status == "0";
    if (path == "/space1/login") {
        // A plain-text answer: the status, or the address where works go.
        const std::string base =
            options_.publicUrl.empty() ? "http://" + request.host : options_.publicUrl;
        return HttpAnswer::text(200, ok ? base + "/space1/submit?k=" + key : status);
    }
    const std::string name = ok ? user->displayName : std::string();
    XmlReply reply;
    if (path == "/online/login") {
        const std::string uid = ok ? std::to_string(user->id) : std::string();
        const std::string type = ok ? (user->role == UserRole::Student ? "1" : "2") : "";
        reply.record({{"status", status},
                      {"uid", uid},
                      {"usertype", type},
                      {"sex", ok ? "0" : ""},
                      {"name", name},
                      {"k", key},
                      {"face", ""}});
    } else {
        reply.record({{"status", status}, {"name", name}, {"k", key}});
    }
    return xml(reply.text());
}

std::optional<UserRecord> PlatformService::userOfKey(const std::string& key)
{
    if (!isKeyText(key)) {
        return std::nullopt;
    }
    const auto session = store_.findSession(Credentials::keyDigest(key), now());
    if (!session) {
        return std::nullopt;
    }
    auto user = store_.userById(session->userId);
    if (!user || !user->enabled) {
        return std::nullopt;
    }
    return user;
}

bool PlatformService::mayEnter(const UserRecord& user, std::int64_t roomId)
{
    const auto room = store_.roomById(roomId);
    return room && mayEnter(user, *room);
}

bool PlatformService::mayEnter(const UserRecord& user, const RoomRecord& room)
{
    return room.teacherId == user.id ||
           (user.role == UserRole::Student && store_.isRoomMember(room.id, user.id));
}

std::optional<RoomRecord> PlatformService::roomOfLesson(const LessonRecord& lesson)
{
    const auto course = store_.courseById(lesson.courseId);
    return course ? store_.roomById(course->roomId) : std::nullopt;
}

std::string PlatformService::baseAddress(const HttpRequest& request) const
{
    std::string host = request.host;
    if (host.empty() ||
        host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "0123456789.-:[]") != std::string::npos) {
        host = "127.0.0.1";
    }
    return options_.publicUrl.empty() ? "http://" + host : options_.publicUrl;
}

std::string PlatformService::lessonAddress(const LessonRecord& lesson, const std::string& key,
                                           const HttpRequest& request, const std::string& extra,
                                           bool hasNotes) const
{
    std::string address = baseAddress(request) + std::string(kLessonPrefix) +
                          std::to_string(lesson.id) + std::string(kLessonSuffix) + "?";
    if (!key.empty()) {
        address += "k=" + key + "&";
    }
    // The player reads its flags off the address's last characters: the
    // session flag "0", and whether there are notes of the caller's to fetch.
    return address + extra + (hasNotes ? "f=0Y" : "f=0N");
}

std::string PlatformService::storeFile(const std::string& folder, const std::string& extension,
                                       std::string_view bytes) const
{
    namespace fs = std::filesystem;
    const fs::path root(options_.dataFolder);
    std::error_code ec;
    fs::create_directories(root / folder, ec);
    // Lesson copies are readable by the data folder's group, as `lesson add`
    // leaves them: a web server in front sends them by that group alone.
    // Everything else is the platform's only.
    const bool groupReads = folder == "lessons";
    ::chmod((root / folder).c_str(), groupReads ? 0750 : 0700);
    const std::string name = Credentials::newSessionKey();
    const std::string relative = folder + "/" + name + (extension.empty() ? "" : "." + extension);
    // Written under a name no reader looks for, then renamed into place: a
    // reader sees the whole file or none.
    const fs::path part = root / folder / ("." + name + ".part");
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw StoreError("cannot write a file in the data folder");
    }
    if (groupReads) {
        ::fchmod(fd, 0640); // past the server's umask
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            ::close(fd);
            ::unlink(part.c_str());
            throw StoreError("cannot write a file in the data folder");
        }
        written += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(part.c_str(), (root / relative).c_str()) != 0) {
        ::unlink(part.c_str());
        throw StoreError("cannot write a file in the data folder");
    }
    return relative;
}

void PlatformService::removeStoredFile(const std::string& relative) const
{
    if (relative.empty() || relative.front() == '/' || relative.find("..") != std::string::npos) {
        return;
    }
    ::unlink((std::filesystem::path(options_.dataFolder) / relative).c_str());
}

void PlatformService::keepFile(FileRecord& file, const std::string& extension,
                               std::string_view bytes)
{
    file.path = storeFile("files", extension, bytes);
    try {
        file.id = store_.addFile(file);
    } catch (...) {
        // A file the store does not know is never left behind.
        removeStoredFile(file.path);
        throw;
    }
}

HttpAnswer PlatformService::openStored(const std::string& relative, std::string contentType,
                                       bool viaProxy) const
{
    // The stored path is ours, but it is still held to the data folder.
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(options_.dataFolder, ec);
    const fs::path file = fs::weakly_canonical(fs::path(options_.dataFolder) / relative, ec);
    const auto [rootEnd, fileAt] =
        std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (ec || fs::path(relative).is_absolute() || rootEnd != root.end() || fileAt == file.end()) {
        log("file refused: path outside the data folder");
        return HttpAnswer::text(404, "not found\n");
    }
    if (viaProxy && !options_.fileRedirect.empty()) {
        return redirectedFile(file.lexically_relative(root));
    }
    HttpAnswer answer;
    answer.fileDescriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (answer.fileDescriptor < 0) {
        return HttpAnswer::text(404, "not found\n");
    }
    answer.contentType = std::move(contentType);
    return answer;
}

HttpAnswer PlatformService::form(const std::string& path, const HttpRequest& request)
{
    FormFields fields = FormFields::parse(request.body);
    const auto refused = [&](std::string_view reason) {
        log("form " + path + " refused: " + std::string(reason));
        return xml(XmlReply::failure(reason));
    };
    const auto rulesFor = [&]() -> std::span<const FieldRule> {
        if (path == "/t1/course" || path == "/v1/catalog") {
            return kRoomRules;
        }
        if (path == "/t1/section") {
            return kCourseRules;
        }
        if (path == "/v1/course") {
            return kLessonListRules;
        }
        if (path == "/v1/detail") {
            return kDetailRules;
        }
        if (path == "/v1/free") {
            return kOptionalKeyRules;
        }
        if (path == "/t1/cwlist") {
            return kCoursewareListRules;
        }
        if (path == "/t1/ealist") {
            return kAttachmentListRules;
        }
        if (path == "/t1/delea") {
            return kDeleteRules;
        }
        if (path == "/v1/stuexams" || path == "/online/course") {
            return kRoomRules;
        }
        if (path == "/online/usercourse") {
            return kClassRules;
        }
        return kKeyRules;
    };
    if (!fields.check(rulesFor())) {
        return refused("field " + fields.faultField() + " " + faultName(fields.fault()));
    }
    const auto idOf = [&](std::string_view name) {
        return std::strtoll(fields.value(name).c_str(), nullptr, 10);
    };

    if (path == "/v1/free") {
        XmlReply reply;
        for (const LessonRecord& lesson : store_.freeLessons()) {
            if (lesson.fileType != "lsn") {
                continue; // a document for the courseware manager, not the player
            }
            reply.record({{"id", std::to_string(lesson.id)},
                          {"purl", lessonAddress(lesson, {}, request)},
                          {"name", lesson.title}});
        }
        return xml(reply.text());
    }

    const auto user = userOfKey(fields.value("k"));
    if (!user) {
        return refused("key");
    }
    if (path.starts_with("/t1/") && path != "/t1/room" && path != "/t1/course" &&
        path != "/t1/section") {
        return manage(path, fields, *user, request);
    }
    if (path.starts_with("/online/")) {
        return online(path, fields, *user, request);
    }
    const bool teacher = user->role == UserRole::Teacher;
    const auto mayEnter = [&](std::int64_t roomId) { return this->mayEnter(*user, roomId); };
    const auto mayEnterCourse = [&](std::int64_t courseId) -> std::optional<CourseRecord> {
        auto course = store_.courseById(courseId);
        if (!course || !mayEnter(course->roomId)) {
            return std::nullopt;
        }
        return course;
    };

    XmlReply reply;
    if (path == "/v1/stuexams") {
        const auto room = store_.roomById(idOf("rid"));
        if (!room || !mayEnter(room->id)) {
            return refused("room");
        }
        const auto owner = store_.userById(room->teacherId);
        for (const HomeworkRecord& homework : store_.homeworkOfRoom(room->id)) {
            // The player adds "&k=...&rid=..." to the address it opens.
            const char joint = homework.url.find('?') == std::string::npos ? '?' : '&';
            reply.record({{"eid", std::to_string(homework.id)},
                          {"eurl", homework.url + joint + "eid=" + std::to_string(homework.id)},
                          {"username", owner ? owner->displayName : std::string()},
                          {"title", homework.title}});
        }
        return xml(reply.text());
    }
    if (path == "/t1/room" || path == "/v1/room") {
        if (path == "/t1/room" && !teacher) {
            return refused("role");
        }
        const auto rooms =
            teacher ? store_.roomsOfTeacher(user->id) : store_.roomsOfStudent(user->id);
        for (const RoomRecord& room : rooms) {
            const std::string rid = std::to_string(room.id);
            if (path == "/t1/room") {
                reply.record({{"rid", rid},
                              {"rname", room.name},
                              {"face", room.face},
                              {"summary", room.summary}});
            } else {
                reply.record({{"rid", rid}, {"rname", room.name}, {"face", room.face}});
            }
        }
        return xml(reply.text());
    }
    if (path == "/t1/course" || path == "/v1/catalog") {
        const std::int64_t roomId = idOf("rid");
        if ((path == "/t1/course" && !teacher) || !mayEnter(roomId)) {
            return refused("room");
        }
        for (const CourseRecord& course : store_.coursesOfRoom(roomId)) {
            const std::string id = std::to_string(course.id);
            const std::string num = std::to_string(store_.lessonCount(course.id));
            if (path == "/t1/course") {
                reply.record(
                    {{"cid", id}, {"cname", course.name}, {"num", num}, {"image", course.image}});
            } else {
                reply.record(
                    {{"id", id}, {"name", course.name}, {"num", num}, {"image", course.image}});
            }
        }
        return xml(reply.text());
    }
    if (path == "/t1/section") {
        if (!teacher || !mayEnterCourse(idOf("cid"))) {
            return refused("course");
        }
        for (const SectionRecord& section : store_.sectionsOfCourse(idOf("cid"))) {
            reply.record({{"sid", std::to_string(section.id)}, {"sname", section.name}});
        }
        return xml(reply.text());
    }
    if (path == "/v1/course") {
        if (!mayEnterCourse(idOf("sid"))) {
            return refused("course");
        }
        for (const LessonRecord& lesson : store_.lessonsOfCourse(idOf("sid"))) {
            if (lesson.fileType != "lsn") {
                continue; // a document for the courseware manager, not the player
            }
            reply.record({{"id", std::to_string(lesson.id)},
                          {"purl", lessonAddress(lesson, {}, request)},
                          {"name", lesson.title}});
        }
        return xml(reply.text());
    }
    // "/v1/detail": the playing address of a lesson the caller may see.
    const auto lesson = store_.lessonById(lessonIdOf(fields.value("purl")));
    if (!lesson || (!lesson->free && !mayEnterCourse(lesson->courseId))) {
        return refused("lesson");
    }
    const bool hasNotes = store_.notesOf(lesson->id, user->id).has_value();
    reply.record({{"purl", lessonAddress(*lesson, fields.value("k"), request, {}, hasNotes)}});
    return xml(reply.text());
}

HttpAnswer PlatformService::manage(const std::string& path, FormFields& fields,
                                   const UserRecord& user, const HttpRequest& request)
{
    const auto refused = [&](std::string_view reason) {
        log("form " + path + " user=" + std::to_string(user.id) +
            " refused: " + std::string(reason));
        return xml(XmlReply::failure(reason));
    };
    const auto idOf = [&](std::string_view name) { return numberOf(fields.value(name)); };
    if (user.role != UserRole::Teacher) {
        return refused("role");
    }
    // A lesson of one of this teacher's rooms.
    const auto ownLesson = [&](std::int64_t id) -> std::optional<LessonRecord> {
        auto lesson = store_.lessonById(id);
        const auto room = lesson ? roomOfLesson(*lesson) : std::nullopt;
        if (!room || room->teacherId != user.id) {
            return std::nullopt;
        }
        return lesson;
    };
    XmlReply reply;
    if (path == "/t1/cwlist") {
        const auto course = store_.courseById(idOf("cid"));
        const auto room = course ? store_.roomById(course->roomId) : std::nullopt;
        if (!room || room->teacherId != user.id) {
            return refused("course");
        }
        const auto record = [&](const LessonRecord& lesson) {
            // A plain file is downloaded from its address ("F" marks it);
            // a courseware's address is asked for its playing address first.
            const bool courseware = lesson.fileType == "lsn";
            const std::string address =
                courseware ? lessonAddress(lesson, {}, request)
                           : "F" + lessonAddress(lesson, fields.value("k"), request);
            reply.record({{"cwid", std::to_string(lesson.id)},
                          {"name", lesson.title},
                          {"purl", address},
                          {"filetype", courseware ? "lsnp" : lesson.fileType}});
        };
        const auto lessons = store_.lessonsOfCourse(course->id);
        const auto sections = store_.sectionsOfCourse(course->id);
        const auto inSection = [&](const LessonRecord& lesson) {
            return std::any_of(sections.begin(), sections.end(),
                               [&](const SectionRecord& s) { return s.id == lesson.sectionId; });
        };
        // Lessons of no section first, then each section under a heading.
        for (const LessonRecord& lesson : lessons) {
            if (!inSection(lesson)) {
                record(lesson);
            }
        }
        for (const SectionRecord& section : sections) {
            bool headed = false;
            for (const LessonRecord& lesson : lessons) {
                if (lesson.sectionId != section.id) {
                    continue;
                }
                if (!headed) {
                    reply.record(
                        {{"cwid", "0"}, {"name", section.name}, {"purl", ""}, {"filetype", ""}});
                    headed = true;
                }
                record(lesson);
            }
        }
        return xml(reply.text());
    }
    if (path == "/t1/ealist") {
        const auto lesson = ownLesson(idOf("cwid"));
        if (!lesson) {
            return refused("courseware");
        }
        for (const FileRecord& file : store_.filesOf(kFileAttachment, lesson->id)) {
            reply.record({{"eaid", std::to_string(file.id)},
                          {"title", file.title},
                          {"type", "0"},
                          {"eaurl", baseAddress(request) + std::string(kFilePrefix) +
                                        std::to_string(file.id) + "?t=" + file.token}});
        }
        return xml(reply.text());
    }
    // "/t1/delea": type "2" removes the courseware `eaid`, any other type
    // the attachment `eaid` (of courseware `cwid` when it is given).
    const auto failed = [&](std::string_view reason) {
        log("delete user=" + std::to_string(user.id) + " refused: " + std::string(reason));
        return xml(XmlReply().record({{"status", "1"}}).text());
    };
    const std::int64_t id = idOf("eaid");
    if (fields.value("type") == "2") {
        const auto lesson = ownLesson(id);
        if (!lesson || (fields.has("rid") && roomOfLesson(*lesson)->id != idOf("rid"))) {
            return failed("courseware");
        }
        std::vector<std::string> paths = {lesson->path};
        for (const FileRecord& file : store_.filesOf(kFileAttachment, lesson->id)) {
            paths.push_back(file.path);
        }
        for (const FileRecord& file : store_.filesOf(kFileSnapshot, lesson->id)) {
            paths.push_back(file.path);
        }
        for (const NotesRecord& notes : store_.handIns(lesson->id)) {
            paths.push_back(notes.path);
        }
        if (!store_.removeLesson(lesson->id)) {
            return failed("courseware");
        }
        for (const std::string& stored : paths) {
            removeStoredFile(stored);
        }
        log("delete courseware " + std::to_string(lesson->id) + " user=" + std::to_string(user.id));
    } else {
        const auto file = store_.fileById(id);
        const auto lesson =
            file && file->kind == kFileAttachment ? ownLesson(file->ownerId) : std::nullopt;
        if (!lesson || (fields.has("cwid") && lesson->id != idOf("cwid")) ||
            !store_.removeFile(file->id)) {
            return failed("attachment");
        }
        removeStoredFile(file->path);
        log("delete attachment " + std::to_string(file->id) + " user=" + std::to_string(user.id));
    }
    return xml(XmlReply().record({{"status", "0"}}).text());
}

HttpAnswer PlatformService::online(const std::string& path, FormFields& fields,
                                   const UserRecord& user, const HttpRequest& request)
{
    const auto refused = [&](std::string_view reason) {
        log("form " + path + " user=" + std::to_string(user.id) +
            " refused: " + std::string(reason));
        return xml(XmlReply::failure(reason));
    };
    const auto idOf = [&](std::string_view name) { return numberOf(fields.value(name)); };
    XmlReply reply;
    if (path == "/online/room") {
        const auto rooms = user.role == UserRole::Teacher ? store_.roomsOfTeacher(user.id)
                                                          : store_.roomsOfStudent(user.id);
        for (const RoomRecord& room : rooms) {
            reply.record({{"rid", std::to_string(room.id)},
                          {"rname", room.name},
                          {"face", room.face},
                          {"summary", room.summary}});
        }
        return xml(reply.text());
    }
    const std::int64_t roomId = idOf("rid");
    if (!mayEnter(user, roomId)) {
        return refused("room");
    }
    const std::int64_t now = this->now();
    // What a class looks like in both lists.
    struct ClassTexts
    {
        std::string cid, date, minutes, capacity, address, recorded, status;
    };
    const auto textsOf = [&](const ClassRecord& c) {
        ClassTexts t;
        t.cid = std::to_string(c.id);
        t.date = dateText(c.startsAt);
        t.minutes = std::to_string(c.minutes);
        t.capacity = std::to_string(c.capacity);
        const auto lesson = c.lessonId != 0 ? store_.lessonById(c.lessonId) : std::nullopt;
        // The replay fetches the recording from this address + "&rflag=1".
        t.address = lesson
                        ? lessonAddress(*lesson, fields.value("k"), request, "cls=" + t.cid + "&")
                        : std::string();
        t.recorded = store_.filesOf(kFileRecording, c.id).empty() ? "0" : "1";
        // "0" still to come, "2" on now, "1" over.
        const std::int64_t end = c.startsAt + c.minutes * 60;
        t.status = now < c.startsAt ? "0" : (now < end ? "2" : "1");
        return t;
    };
    if (path == "/online/course") {
        for (const ClassRecord& c : store_.classesOfRoom(roomId)) {
            const ClassTexts t = textsOf(c);
            reply.record({{"cid", t.cid},
                          {"cname", c.name},
                          {"cdate", t.date},
                          {"ctime", t.minutes},
                          {"image", c.image},
                          {"server", c.server},
                          {"maxnum", t.capacity},
                          {"purl", t.address},
                          {"rflag", t.recorded},
                          {"csumary", c.summary},
                          {"status", t.status}});
        }
        return xml(reply.text());
    }
    // "/online/usercourse": who the caller is in the class, and the class.
    const auto c = store_.classById(idOf("cid"));
    if (!c || c->roomId != roomId) {
        return refused("class");
    }
    const auto room = store_.roomById(roomId);
    const auto teacher = room ? store_.userById(room->teacherId) : std::nullopt;
    const ClassTexts t = textsOf(*c);
    reply.record({{"name", user.displayName},
                  {"user", user.name},
                  {"uid", std::to_string(user.id)},
                  {"usertype", user.role == UserRole::Student ? "1" : "2"},
                  {"sex", "0"},
                  {"face", ""},
                  {"cid", t.cid},
                  {"cname", c->name},
                  {"tname", teacher ? teacher->displayName : std::string()},
                  {"csumary", c->summary},
                  {"cdate", t.date},
                  {"ctime", t.minutes},
                  {"image", c->image},
                  {"server", c->server},
                  {"maxnum", t.capacity},
                  {"purl", t.address},
                  {"rflag", t.recorded}});
    return xml(reply.text());
}

HttpAnswer PlatformService::upload(const std::string& path, const HttpRequest& request)
{
    MultipartForm form = MultipartForm::parse(request.body, request.contentType);
    const auto refused = [&](unsigned status, const std::string& reason) {
        log("upload " + path + " refused: " + reason);
        return refusedUpload(status, reason);
    };
    if (!form.ok()) {
        return refused(400, std::string("body ") + faultName(form.fault()));
    }
    FormFields& fields = form.fields();
    if (path == "/space1/submit") {
        return work(form, request);
    }
    const auto rules = [&]() -> std::span<const FieldRule> {
        if (path == "/t1/upload") {
            return kCoursewareUploadRules;
        }
        if (path == "/t1/atta") {
            return kAttachmentUploadRules;
        }
        return kClassUploadRules;
    }();
    if (!fields.check(rules)) {
        return refused(400, "field " + fields.faultField() + " " + faultName(fields.fault()));
    }
    const MultipartFile* data = form.file("data");
    if (!data || data->data.empty()) {
        return refused(400, "no file");
    }
    const auto user = userOfKey(fields.value("k"));
    if (!user) {
        return refused(403, "key");
    }
    const auto idOf = [&](std::string_view name) { return numberOf(fields.value(name)); };
    const std::string who = " user=" + std::to_string(user->id);
    const bool teacher = user->role == UserRole::Teacher;

    if (path == "/t1/upload") {
        const auto room = store_.roomById(idOf("rid"));
        const auto course = store_.courseById(idOf("cid"));
        if (!teacher || !room || room->teacherId != user->id || !course ||
            course->roomId != room->id) {
            return refused(403, "course" + who);
        }
        std::int64_t sectionId = 0;
        if (fields.has("sid")) {
            const auto sections = store_.sectionsOfCourse(course->id);
            sectionId = idOf("sid");
            if (std::none_of(sections.begin(), sections.end(),
                             [&](const SectionRecord& s) { return s.id == sectionId; })) {
                return refused(403, "section" + who);
            }
        }
        std::string extension = extensionOf(data->baseName);
        LessonRecord lesson;
        lesson.courseId = course->id;
        lesson.sectionId = sectionId;
        lesson.length = static_cast<std::int64_t>(data->data.size());
        lesson.title = fields.value("title");
        if (extension == "lsn" || extension == "lsnp" || extension.empty()) {
            // A courseware must read as the player reads it over the network:
            // every page whole.
            QByteArray bytes = QByteArray::fromRawData(data->data.data(),
                                                       static_cast<qsizetype>(data->data.size()));
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            PageSource pages(PageSource::Policy::Strict);
            const int count = pages.open(buffer);
            if (count <= 0 || !pages.readAll()) {
                return refused(400, "not a courseware" + who);
            }
            for (int i = 0; i < count; ++i) {
                lesson.seconds += std::max<qint16>(0, pages.entry(i)->Entry.duration());
            }
            if (lesson.title.empty()) {
                lesson.title = pages.entry(0)->Entry.title().toStdString();
            }
            extension = "lsn";
        }
        lesson.fileType = extension;
        if (lesson.title.empty()) {
            return refused(400, "field title missing");
        }
        lesson.path = storeFile("lessons", extension, data->data);
        try {
            lesson.id = store_.addLesson(lesson);
        } catch (...) {
            removeStoredFile(lesson.path);
            throw;
        }
        log("upload courseware " + std::to_string(lesson.id) + " course=" +
            std::to_string(course->id) + who + " bytes=" + std::to_string(lesson.length));
        return xml(
            XmlReply().record({{"status", "0"}, {"cwid", std::to_string(lesson.id)}}).text());
    }
    if (path == "/t1/atta") {
        const auto lesson = store_.lessonById(idOf("cwid"));
        const auto room = lesson ? roomOfLesson(*lesson) : std::nullopt;
        if (!teacher || !room || room->teacherId != user->id ||
            (fields.has("rid") && idOf("rid") != room->id)) {
            return refused(403, "courseware" + who);
        }
        FileRecord file;
        file.kind = std::string(kFileAttachment);
        file.ownerId = lesson->id;
        file.userId = user->id;
        file.title = fields.value("title");
        file.summary = fields.value("summary");
        file.length = static_cast<std::int64_t>(data->data.size());
        file.token = Credentials::newSessionKey();
        file.createdAt = now();
        keepFile(file, extensionOf(data->baseName), data->data);
        log("upload attachment " + std::to_string(file.id) +
            " courseware=" + std::to_string(lesson->id) + who);
        return xml(XmlReply().record({{"status", "0"}, {"eaid", std::to_string(file.id)}}).text());
    }
    // "/online/atta" and "/online/submit": a class's picture or recording.
    const auto c = store_.classById(idOf("cid"));
    if (!c || !mayEnter(*user, c->roomId)) {
        return refused(403, "class" + who);
    }
    FileRecord file;
    file.ownerId = c->id;
    file.userId = user->id;
    file.length = static_cast<std::int64_t>(data->data.size());
    file.token = Credentials::newSessionKey();
    file.createdAt = now();
    if (path == "/online/atta") {
        if (!isPicture(data->data)) {
            return refused(400, "not a picture" + who);
        }
        file.kind = std::string(kFilePicture);
    } else {
        const auto room = store_.roomById(c->roomId);
        if (!room || room->teacherId != user->id) {
            return refused(403, "class" + who);
        }
        file.kind = std::string(kFileRecording);
    }
    const auto older = store_.filesOf(file.kind, c->id);
    const bool picture = file.kind == kFilePicture;
    keepFile(file, picture ? (data->data[0] == 'G' ? "gif" : "jpg") : "line", data->data);
    if (file.kind == kFileRecording) {
        // One recording per class: the newest.
        for (const FileRecord& old : older) {
            store_.removeFile(old.id);
            removeStoredFile(old.path);
        }
    }
    log("upload " + file.kind + " " + std::to_string(file.id) + " class=" + std::to_string(c->id) +
        who);
    // The chat sends the picture's address on as its text.
    const std::string address = baseAddress(request) + std::string(kFilePrefix) +
                                std::to_string(file.id) + "?t=" + file.token;
    return HttpAnswer::text(200, file.kind == kFilePicture ? address : "0");
}

HttpAnswer PlatformService::work(MultipartForm& form, const HttpRequest& request)
{
    const auto refused = [&](unsigned status, const std::string& reason) {
        log("upload /space1/submit refused: " + reason);
        return refusedUpload(status, reason);
    };
    // The key is in the address the login handed out.
    const std::string key = queryValue(request.target, "k");
    const auto user = userOfKey(key);
    if (!user) {
        return refused(403, "key");
    }
    FormFields& fields = form.fields();
    if (!fields.check(kWorkUploadRules)) {
        return refused(400, "field " + fields.faultField() + " " + faultName(fields.fault()));
    }
    const MultipartFile* data = form.file("data");
    const MultipartFile* image = form.file("image");
    if (!data || data->data.empty() || (image && !isPicture(image->data))) {
        return refused(400, "files");
    }
    const std::string who = " user=" + std::to_string(user->id);
    FileRecord work;
    work.kind = std::string(kFileWork);
    work.ownerId = user->id;
    work.userId = user->id;
    work.number = std::max<std::int64_t>(0, numberOf(fields.value("cat")));
    work.title = fields.value("title");
    work.summary = fields.value("summary");
    work.length = static_cast<std::int64_t>(data->data.size());
    work.token = Credentials::newSessionKey();
    work.createdAt = now();
    keepFile(work, extensionOf(data->baseName), data->data);
    if (image) {
        // The work's picture is kept beside it, owned by the work.
        FileRecord picture = work;
        picture.kind = std::string(kFileWorkPicture);
        picture.ownerId = work.id;
        picture.length = static_cast<std::int64_t>(image->data.size());
        picture.token = Credentials::newSessionKey();
        keepFile(picture, "jpg", image->data);
    }
    log("upload work " + std::to_string(work.id) + who + " bytes=" + std::to_string(work.length));
    // The answer is where the next work goes: the same address.
    return HttpAnswer::text(200, baseAddress(request) + "/space1/submit?k=" + key);
}

HttpAnswer PlatformService::lessonBytes(const HttpRequest& request)
{
    const std::string& target = request.target;
    const std::string path = pathOf(target);
    const std::int64_t id = lessonIdOf(path);
    // Only "/lesson/<digits>.lsn" itself: nothing of the address names a
    // file, the store does.
    if (id == 0 || path != std::string(kLessonPrefix) + std::to_string(id) + ".lsn") {
        return HttpAnswer::text(404, "not found\n");
    }
    const auto lesson = store_.lessonById(id);
    if (!lesson) {
        return HttpAnswer::text(404, "not found\n");
    }
    const std::string c = queryValue(target, "c");
    if (!c.empty() || queryValue(target, "rflag") == "1") {
        return lessonForm(request, *lesson, c);
    }
    if (request.method == "POST") {
        return HttpAnswer::text(405, "only GET\n");
    }
    if (!lesson->free) {
        const auto user = userOfKey(queryValue(target, "k"));
        const auto room = roomOfLesson(*lesson);
        if (!user || !room || !mayEnter(*user, *room)) {
            log("lesson " + std::to_string(id) + " refused: key");
            return HttpAnswer::text(403, "forbidden\n");
        }
    }
    return openStored(lesson->path, "application/octet-stream", true);
}

HttpAnswer PlatformService::lessonForm(const HttpRequest& request, const LessonRecord& lesson,
                                       const std::string& c)
{
    const std::string& target = request.target;
    const auto refused = [&](unsigned status, const std::string& reason) {
        log("lesson " + std::to_string(lesson.id) + " c=" + c + " refused: " + reason);
        return HttpAnswer::text(status, reason + "\n");
    };
    const bool posting = c == "1" || c == "6";
    if (c != "" && c != "1" && c != "2" && c != "3" && c != "4" && c != "6") {
        return refused(404, "not found");
    }
    // A HEAD may look but never remove or report anything.
    const bool changes = c == "3" || c == "4";
    if (posting != (request.method == "POST") || (changes && request.method != "GET")) {
        return refused(405, posting ? "only POST" : "only GET");
    }
    const auto user = userOfKey(queryValue(target, "k"));
    const auto room = roomOfLesson(lesson);
    // Notes are kept for those who may see the lesson; a free one for any
    // user with a key.
    if (!user || !room || (!lesson.free && !mayEnter(*user, *room))) {
        return refused(403, "key");
    }
    const bool roomTeacher = room->teacherId == user->id;
    const std::string who = " user=" + std::to_string(user->id);

    if (c.empty()) {
        // "&rflag=1" on a class's address: the class's recording.
        const auto liveClass = store_.classById(numberOf(queryValue(target, "cls")));
        if (!liveClass || liveClass->lessonId != lesson.id || !mayEnter(*user, liveClass->roomId)) {
            return refused(404, "no class");
        }
        const auto recordings = store_.filesOf(kFileRecording, liveClass->id);
        if (recordings.empty()) {
            return refused(404, "no recording");
        }
        return openStored(recordings.back().path, "application/octet-stream");
    }

    // Whose notes: the caller's own, or, for the room's teacher, those of
    // the student `u` names.
    std::int64_t studentId = user->id;
    const std::string named = queryValue(target, "u");
    if (!named.empty()) {
        studentId = numberOf(named);
        const auto student = studentId > 0 ? store_.userById(studentId) : std::nullopt;
        if (!roomTeacher || !student || !store_.isRoomMember(room->id, studentId)) {
            return refused(403, "student" + who);
        }
    }
    const bool reviewing = studentId != user->id;
    const auto notes = store_.notesOf(lesson.id, studentId);

    if (c == "2") {
        if (!notes) {
            return HttpAnswer::text(200, "", "application/octet-stream");
        }
        return openStored(notes->path, "application/octet-stream");
    }
    if (c == "3") {
        if (notes) {
            // Reviewed notes stay: only the reviewer may take them away.
            if (notes->reviewerId != 0 && !reviewing && !roomTeacher) {
                return refused(403, "reviewed" + who);
            }
            store_.removeNotes(lesson.id, studentId);
            removeStoredFile(notes->path);
            log("notes removed lesson=" + std::to_string(lesson.id) +
                " student=" + std::to_string(studentId) + who);
        }
        return HttpAnswer::text(200, "");
    }
    if (c == "4") {
        const std::int64_t total = numberOf(queryValue(target, "ctime"));
        const std::int64_t listened = numberOf(queryValue(target, "ltime"));
        if (total < 0 || listened < 0 || total > 1'000'000'000 || reviewing) {
            return refused(400, "times");
        }
        store_.addListen(
            ListenRecord{lesson.id, user->id, total, std::min(listened, total), now()});
        log("listened lesson=" + std::to_string(lesson.id) + who);
        return HttpAnswer::text(200, "");
    }

    MultipartForm form = MultipartForm::parse(request.body, request.contentType);
    if (!form.ok()) {
        return refused(400, std::string("body ") + faultName(form.fault()));
    }
    if (!form.fields().check(kNotesUploadRules)) {
        return refused(400, "field " + form.fields().faultField() + " " +
                                faultName(form.fields().fault()));
    }
    const MultipartFile* file = form.file("FileName");
    if (!file || file->data.empty()) {
        return refused(400, "no file");
    }
    const std::string score = form.fields().value("score");
    const std::string comment = form.fields().value("comment");
    if (c == "6") {
        // A review's snapshot of one section: `score` is its number.
        const std::int64_t number = numberOf(score);
        if (!reviewing || number < 1 || number > 9999 || !isPicture(file->data)) {
            return refused(reviewing ? 400 : 403, "snapshot" + who);
        }
        FileRecord snapshot;
        snapshot.kind = std::string(kFileSnapshot);
        snapshot.ownerId = lesson.id;
        snapshot.userId = studentId;
        snapshot.number = number;
        snapshot.title = comment.substr(0, std::min<std::size_t>(comment.size(), 300));
        snapshot.length = static_cast<std::int64_t>(file->data.size());
        snapshot.token = Credentials::newSessionKey();
        snapshot.createdAt = now();
        const auto older = store_.filesOf(kFileSnapshot, lesson.id);
        keepFile(snapshot, "jpg", file->data);
        for (const FileRecord& old : older) {
            if (old.userId == studentId && old.number == number) {
                store_.removeFile(old.id);
                removeStoredFile(old.path);
            }
        }
        log("snapshot lesson=" + std::to_string(lesson.id) +
            " student=" + std::to_string(studentId) + " section=" + std::to_string(number) + who);
        return HttpAnswer::text(200, "");
    }
    // "c=1": a hand-in, or the review of one.
    if (reviewing && !notes) {
        return refused(404, "nothing handed in" + who);
    }
    NotesRecord record = notes.value_or(NotesRecord{});
    record.lessonId = lesson.id;
    record.userId = studentId;
    record.length = static_cast<std::int64_t>(file->data.size());
    const std::string old = notes ? notes->path : std::string();
    record.path = storeFile("notes", "lsnn", file->data);
    if (reviewing) {
        record.reviewerId = user->id;
        record.score = score;
        record.comment = comment;
        record.reviewedAt = now();
    } else {
        // Handed in again: the earlier review was of other notes.
        record.handedInAt = now();
        record.reviewerId = 0;
        record.score.clear();
        record.comment.clear();
        record.reviewedAt = 0;
    }
    try {
        store_.putNotes(record);
    } catch (...) {
        removeStoredFile(record.path);
        throw;
    }
    if (!old.empty()) {
        removeStoredFile(old);
    }
    log(std::string(reviewing ? "review" : "hand-in") + " lesson=" + std::to_string(lesson.id) +
        " student=" + std::to_string(studentId) + who + " bytes=" + std::to_string(record.length));
    return HttpAnswer::text(200, "");
}

HttpAnswer PlatformService::publicFile(const std::string& target)
{
    const std::string path = pathOf(target);
    const std::int64_t id = numberOf(std::string_view(path).substr(kFilePrefix.size()));
    const std::string token = queryValue(target, "t");
    const auto file = id > 0 ? store_.fileById(id) : std::nullopt;
    // Only attachments and chat pictures have addresses; the token is
    // compared in constant time so that timing tells nothing of it.
    if (!file || (file->kind != kFileAttachment && file->kind != kFilePicture) ||
        token.size() != file->token.size() ||
        sodium_memcmp(token.data(), file->token.data(), token.size()) != 0) {
        return HttpAnswer::text(404, "not found\n");
    }
    std::string type = "application/octet-stream";
    if (file->kind == kFilePicture) {
        type = file->path.ends_with(".gif") ? "image/gif" : "image/jpeg";
    }
    return openStored(file->path, type);
}

HttpAnswer PlatformService::redirectedFile(const std::filesystem::path& relative) const
{
    // The field is the proxy's, so the name goes in only as the characters
    // the platform gives its copies: nothing to escape, nothing a proxy
    // could read as another path.
    const std::string name = relative.generic_string();
    std::error_code ec;
    if (name.find_first_not_of(kRedirectChars) != std::string::npos ||
        name.find("..") != std::string::npos ||
        !std::filesystem::is_regular_file(std::filesystem::path(options_.dataFolder) / relative,
                                          ec)) {
        log("file refused: no file to hand to the proxy");
        return HttpAnswer::text(404, "not found\n");
    }
    HttpAnswer answer = HttpAnswer::text(200, {}, "application/octet-stream");
    answer.headers.emplace_back("X-Accel-Redirect", options_.fileRedirect + name);
    return answer;
}

} // namespace lsn::platform
