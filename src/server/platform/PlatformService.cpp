#include "server/platform/PlatformService.h"

#include "server/platform/Credentials.h"
#include "server/platform/FormFields.h"
#include "server/platform/XmlReply.h"

#include <array>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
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

const std::array<std::string_view, 4> kLoginPaths = {"/t1/login", "/v1/login", "/space1/login",
                                                     "/online/login"};
const std::array<std::string_view, 8> kFormPaths = {"/t1/room", "/t1/course",  "/t1/section",
                                                    "/v1/room", "/v1/catalog", "/v1/course",
                                                    "/v1/free", "/v1/detail"};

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

} // namespace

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
    if (method == "POST" && (isOneOf(path, kLoginPaths) || isOneOf(path, kFormPaths))) {
        return options_.formBodyBytes;
    }
    return 0;
}

HttpAnswer PlatformService::handle(const HttpRequest& request)
{
    const std::string path = pathOf(request.target);
    const bool isForm = isOneOf(path, kLoginPaths) || isOneOf(path, kFormPaths);
    if (isForm) {
        if (request.method != "POST") {
            return HttpAnswer::text(405, "only POST\n");
        }
        return isOneOf(path, kLoginPaths) ? login(path, request) : form(path, request);
    }
    if (path.starts_with(kLessonPrefix)) {
        if (request.method != "GET" && request.method != "HEAD") {
            return HttpAnswer::text(405, "only GET\n");
        }
        return lessonBytes(request.target);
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

std::string PlatformService::lessonAddress(const LessonRecord& lesson, const std::string& key,
                                           const HttpRequest& request) const
{
    std::string host = request.host;
    if (host.empty() ||
        host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "0123456789.-:[]") != std::string::npos) {
        host = "127.0.0.1";
    }
    const std::string base = options_.publicUrl.empty() ? "http://" + host : options_.publicUrl;
    std::string address =
        base + std::string(kLessonPrefix) + std::to_string(lesson.id) + std::string(kLessonSuffix);
    // The player reads its flags off the address's last characters: no
    // session flag, no notes.
    if (!key.empty()) {
        return address + "?k=" + key + "&f=0N";
    }
    return address + "?f=0N";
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
    const bool teacher = user->role == UserRole::Teacher;
    const auto mayEnter = [&](std::int64_t roomId) {
        const auto room = store_.roomById(roomId);
        if (!room) {
            return false;
        }
        return room->teacherId == user->id || (!teacher && store_.isRoomMember(roomId, user->id));
    };
    const auto mayEnterCourse = [&](std::int64_t courseId) -> std::optional<CourseRecord> {
        auto course = store_.courseById(courseId);
        if (!course || !mayEnter(course->roomId)) {
            return std::nullopt;
        }
        return course;
    };

    XmlReply reply;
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
    reply.record({{"purl", lessonAddress(*lesson, fields.value("k"), request)}});
    return xml(reply.text());
}

HttpAnswer PlatformService::lessonBytes(const std::string& target)
{
    const std::string path = pathOf(target);
    const std::int64_t id = lessonIdOf(path);
    // Only "/lesson/<digits>.lsn" itself: nothing of the address names a
    // file, the store does.
    if (id == 0 || path != std::string(kLessonPrefix) + std::to_string(id) + ".lsn" ||
        !queryValue(target, "c").empty()) {
        return HttpAnswer::text(404, "not found\n");
    }
    const auto lesson = store_.lessonById(id);
    if (!lesson) {
        return HttpAnswer::text(404, "not found\n");
    }
    if (!lesson->free) {
        const auto user = userOfKey(queryValue(target, "k"));
        const auto course = store_.courseById(lesson->courseId);
        const auto room = course ? store_.roomById(course->roomId) : std::nullopt;
        const bool allowed =
            user && room &&
            (room->teacherId == user->id ||
             (user->role == UserRole::Student && store_.isRoomMember(room->id, user->id)));
        if (!allowed) {
            log("lesson " + std::to_string(id) + " refused: key");
            return HttpAnswer::text(403, "forbidden\n");
        }
    }
    // The stored path is ours, but it is still held to the data folder.
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(options_.dataFolder, ec);
    const fs::path file = fs::weakly_canonical(fs::path(options_.dataFolder) / lesson->path, ec);
    const auto [rootEnd, fileAt] =
        std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (ec || fs::path(lesson->path).is_absolute() || rootEnd != root.end() ||
        fileAt == file.end()) {
        log("lesson " + std::to_string(id) + " refused: path outside the data folder");
        return HttpAnswer::text(404, "not found\n");
    }
    if (!options_.fileRedirect.empty()) {
        return redirectedFile(id, file.lexically_relative(root));
    }
    HttpAnswer answer;
    answer.fileDescriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (answer.fileDescriptor < 0) {
        return HttpAnswer::text(404, "not found\n");
    }
    answer.contentType = "application/octet-stream";
    return answer;
}

HttpAnswer PlatformService::redirectedFile(std::int64_t id, const std::filesystem::path& relative)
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
        log("lesson " + std::to_string(id) + " refused: no file to hand to the proxy");
        return HttpAnswer::text(404, "not found\n");
    }
    HttpAnswer answer = HttpAnswer::text(200, {}, "application/octet-stream");
    answer.headers.emplace_back("X-Accel-Redirect", options_.fileRedirect + name);
    return answer;
}

} // namespace lsn::platform
