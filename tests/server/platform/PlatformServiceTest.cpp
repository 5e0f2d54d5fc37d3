#include "PlatformFixture.h"

#include <regex>

namespace lsn::test {
namespace {

using Record = std::map<std::string, std::string>;

// Every form against each backend: the same answers whichever store holds
// the records.
class PlatformService : public PlatformFixture, public ::testing::WithParamInterface<StoreBackend>
{
protected:
    StoreBackend backend() const override { return GetParam(); }

    // $T is replaced by alice's key, $S by bob's (student, room 1), $E by
    // erin's (student, no room).
    std::string withKeys(std::string body)
    {
        const std::pair<const char*, std::string*> keys[] = {
            {"$T", &teacherKey}, {"$S", &studentKey}, {"$E", &otherStudentKey}};
        for (const auto& [mark, key] : keys) {
            for (auto at = body.find(mark); at != std::string::npos; at = body.find(mark)) {
                body.replace(at, 2, *key);
            }
        }
        return body;
    }

    void SetUp() override
    {
        PlatformFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        teacherKey = login("/t1/login", "alice");
        studentKey = login("/v1/login", "bob");
        otherStudentKey = login("/v1/login", "erin");
        ASSERT_EQ(teacherKey.size(), 32u);
        ASSERT_EQ(studentKey.size(), 32u);
    }

    std::string teacherKey, studentKey, otherStudentKey;
};

struct FormCase
{
    const char* path;
    std::string body;
    // Attributes every record must have with these values ("*": any, not
    // empty); no records expected when `count` is 0; "fault" means the
    // reply counts as failed in the programs.
    Record first;
    std::size_t count;
};

TEST_P(PlatformService, AnswersEachFormAsTheProgramsReadIt)
{
    const std::string huge(10000, 'a');
    const std::string wrongKey(32, 'f');
    const FormCase cases[] = {
        // logins
        {"/t1/login",
         formBody({{"user", "alice"}, {"passwd", "秘密-alice"}}),
         {{"status", "0"}, {"name", "王老师"}, {"k", "*"}},
         1},
        {"/t1/login",
         formBody({{"user", "alice"}, {"passwd", "秘密-bob"}}),
         {{"status", "1"}, {"name", ""}, {"k", ""}},
         1},
        {"/t1/login", formBody({{"user", "nobody"}, {"passwd", "x"}}), {{"status", "-1"}}, 1},
        {"/t1/login",
         formBody({{"user", "carol"}, {"passwd", "秘密-carol"}}),
         {{"status", "-1"}, {"k", ""}},
         1},
        // a student is no teacher
        {"/t1/login", formBody({{"user", "bob"}, {"passwd", "秘密-bob"}}), {{"status", "-1"}}, 1},
        {"/v1/login",
         formBody({{"version", "1.0.0.2"}, {"user", "bob"}, {"passwd", "秘密-bob"}}),
         {{"status", "0"}, {"name", "学生乙"}, {"k", "*"}},
         1},
        {"/online/login",
         formBody({{"user", "bob"}, {"passwd", "秘密-bob"}}),
         {{"status", "0"},
          {"uid", "2"},
          {"usertype", "1"},
          {"sex", "0"},
          {"name", "学生乙"},
          {"k", "*"},
          {"face", ""}},
         1},
        {"/online/login",
         formBody({{"user", "alice"}, {"passwd", "秘密-alice"}}),
         {{"status", "0"}, {"usertype", "2"}},
         1},
        {"/online/login",
         formBody({{"user", "bob"}, {"passwd", "no"}}),
         {{"status", "1"}, {"uid", ""}, {"k", ""}},
         1},
        // fields refused: too long, not code page 936, missing, twice
        {"/t1/login", formBody({{"user", huge}, {"passwd", "x"}}), {{"status", "1"}}, 1},
        {"/t1/login", formBody({{"user", "alice"}, {"passwd", huge}}), {{"status", "1"}}, 1},
        {"/t1/login", "user=%81%20&passwd=x", {{"status", "1"}}, 1},
        {"/t1/login", "user=%FF%FF&passwd=x", {{"status", "1"}}, 1},
        {"/t1/login", "user=al%2", {{"status", "1"}}, 1},
        {"/t1/login", formBody({{"user", "alice"}}), {{"status", "1"}}, 1},
        {"/t1/login", "user=alice&user=bob&passwd=x", {{"status", "1"}}, 1},
        {"/t1/login", "user=ali%00ce&passwd=x", {{"status", "1"}}, 1},
        // lists of a teacher
        {"/t1/room",
         "k=$T",
         {{"rid", "1"}, {"rname", "一班"}, {"face", "face.jpg"}, {"summary", "语文 & <数学>"}},
         1},
        {"/t1/course",
         "k=$T&rid=1",
         {{"cid", "1"}, {"cname", "语文"}, {"num", "2"}, {"image", "c.jpg"}},
         1},
        {"/t1/section", "k=$T&cid=1", {{"sid", "*"}, {"sname", "*"}}, 2},
        {"/t1/course", "k=$T&rid=2", {{"fault", "*"}}, 1}, // dave's room
        {"/t1/section", "k=$T&cid=2", {{"fault", "*"}}, 1},
        {"/t1/room", "k=$S", {{"fault", "*"}}, 1}, // a student's key
        {"/t1/room", "k=" + wrongKey, {{"fault", "*"}}, 1},
        {"/t1/room", "k=", {{"fault", "*"}}, 1},
        {"/t1/room", "", {{"fault", "*"}}, 1},
        {"/t1/room", "k=$T&k=$T", {{"fault", "*"}}, 1},
        {"/t1/course", "k=$T", {{"fault", "*"}}, 1},
        {"/t1/course", "k=$T&rid=-1", {{"fault", "*"}}, 1},
        {"/t1/course", "k=$T&rid=99999999999999999999999", {{"fault", "*"}}, 1},
        // lists of a student
        {"/v1/room", "k=$S", {{"rid", "1"}, {"rname", "一班"}, {"face", "face.jpg"}}, 1},
        {"/v1/room", "k=$E", {}, 0},
        {"/v1/catalog",
         "k=$S&rid=1",
         {{"id", "1"}, {"name", "语文"}, {"num", "2"}, {"image", "c.jpg"}},
         1},
        {"/v1/catalog", "k=$E&rid=1", {{"fault", "*"}}, 1},
        {"/v1/catalog", "k=$S&rid=2", {{"fault", "*"}}, 1},
        {"/v1/course", "k=$S&sid=1", {{"id", "*"}, {"purl", "*"}, {"name", "*"}}, 2},
        {"/v1/course", "k=$E&sid=1", {{"fault", "*"}}, 1},
        {"/v1/free", "k=", {{"id", "2"}, {"name", "静夜思"}, {"purl", "*"}}, 1},
        {"/v1/free", "k=$S", {{"id", "2"}}, 1},
        {"/v1/detail", "k=$S&purl=" + formValue("http://h/lesson/1.lsn"), {{"purl", "*"}}, 1},
        {"/v1/detail", "k=$E&purl=" + formValue("http://h/lesson/1.lsn"), {{"fault", "*"}}, 1},
        {"/v1/detail", "k=$E&purl=" + formValue("/lesson/2.lsn?f=0N"), {{"purl", "*"}}, 1},
        {"/v1/detail", "k=$S&purl=" + formValue("/lesson/9.lsn"), {{"fault", "*"}}, 1},
        {"/v1/detail", "k=$S&purl=" + formValue("/lesson/../1.lsn"), {{"fault", "*"}}, 1},
    };
    HttpProbe probe(address); // one connection for all: keep-alive
    for (const FormCase& c : cases) {
        const std::string body = withKeys(c.body);
        SCOPED_TRACE(std::string(c.path) + " " + body.substr(0, 80));
        const auto reply = probe.post(c.path, body);
        ASSERT_EQ(reply.status, 200u);
        EXPECT_EQ(reply.header("content-type"), "text/xml; charset=utf-8");
        std::vector<Record> records;
        firstRecord(reply.body, &records);
        EXPECT_EQ(records.size(), c.count) << reply.body;
        for (const Record& record : records) {
            for (const auto& [name, value] : c.first) {
                ASSERT_TRUE(record.count(name)) << name << " missing in " << reply.body;
                if (value == "*") {
                    EXPECT_FALSE(record.at(name).empty()) << name;
                } else {
                    EXPECT_EQ(record.at(name), value) << name;
                }
            }
        }
    }
}

TEST_P(PlatformService, HandsOutLessonAddressesThePlayerCanOpen)
{
    HttpProbe probe(address);
    std::vector<Record> lessons;
    firstRecord(probe.post("/v1/course", "k=" + studentKey + "&sid=1").body, &lessons);
    ASSERT_EQ(lessons.size(), 2u);
    const std::string host = "http://" + address;
    EXPECT_EQ(lessons[0]["purl"], host + "/lesson/1.lsn?f=0N");
    // The address of a lesson that is not free carries the key; its last
    // four characters are the player's flags: no session, no notes.
    const Record detail = firstRecord(
        probe.post("/v1/detail", "k=" + studentKey + "&purl=" + formValue(lessons[0]["purl"]))
            .body);
    EXPECT_EQ(detail.at("purl"), host + "/lesson/1.lsn?k=" + studentKey + "&f=0N");

    const std::string target = detail.at("purl").substr(host.size());
    const auto bytes = probe.get(target, "bytes=0-44");
    EXPECT_EQ(bytes.status, 206u);
    EXPECT_EQ(bytes.body, lessonBytes.substr(0, 45));
}

TEST_P(PlatformService, OriginalWorkLoginAnswersInPlainText)
{
    HttpProbe probe(address);
    const auto ok =
        probe.post("/space1/login", formBody({{"user", "bob"}, {"passwd", "秘密-bob"}}));
    EXPECT_TRUE(std::regex_match(
        ok.body, std::regex("http://127\\.0\\.0\\.1:[0-9]+/space1/submit\\?k=[0-9a-f]{32}")))
        << ok.body;
    EXPECT_EQ(probe.post("/space1/login", formBody({{"user", "bob"}, {"passwd", "x"}})).body, "1");
    EXPECT_EQ(probe.post("/space1/login", formBody({{"user", "zed"}, {"passwd", "x"}})).body, "-1");
    EXPECT_EQ(
        probe.post("/space1/login", formBody({{"user", "carol"}, {"passwd", "秘密-carol"}})).body,
        "-1");
    // A refused field must not read as an address.
    EXPECT_EQ(probe.post("/space1/login", "user=%81&passwd=x").body, "1");
}

TEST_P(PlatformService, KeysStopWorkingWhenTheyExpireOrTheUserIsDisabled)
{
    HttpProbe probe(address);
    const auto rooms = [&](const std::string& key) {
        return firstRecord(probe.post("/v1/room", "k=" + key).body);
    };
    EXPECT_EQ(rooms(studentKey)["rid"], "1");
    clock += 12 * 3600 - 1;
    EXPECT_EQ(rooms(studentKey)["rid"], "1");
    EXPECT_EQ(probe.get("/lesson/1.lsn?k=" + studentKey, "bytes=0-0").status, 206u);
    clock += 1;
    EXPECT_TRUE(rooms(studentKey).count("fault"));
    EXPECT_EQ(probe.get("/lesson/1.lsn?k=" + studentKey, "bytes=0-0").status, 403u);

    const std::string fresh = login("/v1/login", "bob");
    EXPECT_EQ(rooms(fresh)["rid"], "1");
    store->setEnabled("bob", false);
    EXPECT_TRUE(rooms(fresh).count("fault"));
}

// SQL metacharacters in every field of every path: refused or taken as
// plain text, never a fault of the server, never anyone's records.
TEST_P(PlatformService, SqlMetacharactersInEveryFieldAreOnlyText)
{
    const char* hostile[] = {"' OR '1'='1",
                             "1; DROP TABLE users; --",
                             "\" OR 1=1 --",
                             "1 UNION SELECT password_hash FROM users",
                             "%",
                             "_",
                             "\\'"};
    const std::vector<std::pair<const char*, std::vector<std::string>>> paths = {
        {"/t1/login", {"user", "passwd"}},
        {"/v1/login", {"version", "user", "passwd"}},
        {"/online/login", {"user", "passwd"}},
        {"/t1/room", {"k"}},
        {"/t1/course", {"k", "rid"}},
        {"/t1/section", {"k", "cid"}},
        {"/v1/room", {"k"}},
        {"/v1/catalog", {"k", "rid"}},
        {"/v1/course", {"k", "sid"}},
        {"/v1/free", {"k"}},
        {"/v1/detail", {"k", "purl"}},
    };
    const std::map<std::string, std::string> good = {
        {"user", "alice"},      {"passwd", "秘密-alice"},
        {"version", "1.0.0.2"}, {"k", teacherKey},
        {"rid", "1"},           {"cid", "1"},
        {"sid", "1"},           {"purl", "/lesson/1.lsn"}};
    HttpProbe probe(address);
    for (const auto& [path, fields] : paths) {
        for (const std::string& field : fields) {
            for (const char* value : hostile) {
                std::string body;
                for (const std::string& name : fields) {
                    body += (body.empty() ? "" : "&") + name + "=" +
                            formValue(name == field ? value : good.at(name));
                }
                SCOPED_TRACE(std::string(path) + " " + field + "=" + value);
                const auto reply = probe.post(path, body);
                ASSERT_EQ(reply.status, 200u);
                std::vector<Record> records;
                const Record first = firstRecord(reply.body, &records);
                const bool refused =
                    first.count("fault") || (first.count("status") && first.at("status") != "0");
                // A hostile version is text the login does not read; a
                // hostile free-list key is not needed there.
                const bool harmless = (field == "version") || (std::string(path) == "/v1/free");
                EXPECT_TRUE(refused || harmless) << reply.body;
            }
        }
    }
    // The tables are still there and whole.
    EXPECT_EQ(store->users().size(), 5u);
    EXPECT_EQ(
        firstRecord(probe.post("/t1/login", formBody({{"user", "alice"}, {"passwd", "秘密-alice"}}))
                        .body)["status"],
        "0");
}

TEST_P(PlatformService, WrongMethodsAndUnknownPaths)
{
    HttpProbe probe(address);
    EXPECT_EQ(probe.get("/t1/login").status, 405u);
    EXPECT_EQ(probe.post("/lesson/2.lsn", "").status, 405u);
    EXPECT_EQ(probe.get("/t1/nothing").status, 404u);
    EXPECT_EQ(probe.get("/").status, 404u);
}

INSTANTIATE_TEST_SUITE_P(Backends, PlatformService,
                         ::testing::Values(StoreBackend::Sqlite, StoreBackend::Postgres),
                         backendName);

} // namespace
} // namespace lsn::test
