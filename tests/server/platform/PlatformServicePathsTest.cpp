#include "PlatformFixture.h"
#include "core/text/GbkCodec.h"
#include "support/CoursewareBuilder.h"

#include <QDirIterator>

namespace lsn::test {
namespace {

using Record = std::map<std::string, std::string>;
using Records = std::vector<Record>;

constexpr const char* kBoundary = "lsn-test-7a1c";

struct Part
{
    std::string name;
    std::string value;    // UTF-8 for a field; bytes for a file
    std::string fileName; // a file when not empty
};

// A multipart/form-data body as the programs' uploaders send it; field
// values go out in code page 936.
std::string multipart(const std::vector<Part>& parts)
{
    std::string body;
    for (const Part& part : parts) {
        body += std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" +
                part.name + "\"";
        if (part.fileName.empty()) {
            body += "\r\n\r\n" + encodeGbk(QString::fromStdString(part.value)).toStdString();
        } else {
            body += "; filename=\"" + part.fileName +
                    "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + part.value;
        }
        body += "\r\n";
    }
    return body + "--" + kBoundary + "--\r\n";
}

const std::string kMultipartType = std::string("multipart/form-data; boundary=") + kBoundary;
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(300, 'j');

// The paths that came with uploads, against each backend: teacher alice
// (room 1), dave (room 2), student bob seated in room 1, student erin
// seated nowhere.
class PlatformPaths : public PlatformFixture, public ::testing::WithParamInterface<StoreBackend>
{
protected:
    StoreBackend backend() const override { return GetParam(); }

    void SetUp() override
    {
        PlatformFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        alice = login("/t1/login", "alice");
        dave = login("/t1/login", "dave");
        bob = login("/v1/login", "bob");
        erin = login("/v1/login", "erin");
        ASSERT_EQ(bob.size(), 32u);
    }

    Records records(const std::string& path, const std::string& body)
    {
        HttpProbe probe(address);
        const auto reply = probe.post(path, body);
        EXPECT_EQ(reply.status, 200u) << path;
        Records found;
        firstRecord(reply.body, &found);
        return found;
    }

    HttpProbe::Reply upload(const std::string& target, const std::vector<Part>& parts)
    {
        HttpProbe probe(address);
        return probe.post(target, multipart(parts), kMultipartType);
    }

    // Every file under the data folder, by path relative to it.
    QStringList storedFiles() const
    {
        QStringList files;
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files << QDir(dir.path()).relativeFilePath(it.next());
        }
        return files;
    }

    std::string alice, dave, bob, erin;
};

TEST_P(PlatformPaths, CoursewareUploadsListAndDeleteWithTheirAttachments)
{
    CoursewareBuilder builder;
    builder.page("第 1 节").duration(30).page("第 2 节").duration(12);
    const QByteArray built = builder.bytes();
    const std::string courseware(built.constData(), static_cast<std::size_t>(built.size()));
    const auto fields = [&](const std::string& key, const std::string& rid, const std::string& cid,
                            const std::string& sid, const std::string& title) {
        return std::vector<Part>{{"k", key, {}},
                                 {"rid", rid, {}},
                                 {"cid", cid, {}},
                                 {"sid", sid, {}},
                                 {"title", title, {}},
                                 {"tag", "诗", {}},
                                 {"summary", "两行\r\n说明", {}},
                                 {"message", "", {}}};
    };
    const auto withFile = [](std::vector<Part> parts, std::string bytes, std::string name) {
        parts.push_back({"data", std::move(bytes), std::move(name)});
        return parts;
    };
    const std::string hostile = "x'); DROP TABLE lessons; --";
    const struct
    {
        const char* what;
        std::vector<Part> parts;
        unsigned status;
    } cases[] = {
        {"a platform copy into section 1",
         withFile(fields(alice, "1", "1", "1", "春晓（上传）"), courseware,
                  "C:\\课件\\..\\..\\春晓.lsnp"),
         200},
        {"a document, its title SQL-like",
         withFile(fields(alice, "1", "1", "2", hostile), "%PDF-1.4 text", "../../讲义.pdf"), 200},
        {"a student's key", withFile(fields(bob, "1", "1", "1", "t"), courseware, "a.lsnp"), 403},
        {"another teacher's room", withFile(fields(dave, "1", "1", "1", "t"), courseware, "a.lsnp"),
         403},
        {"a course of another room",
         withFile(fields(alice, "1", "2", "", "t"), courseware, "a.lsnp"), 403},
        {"a section of no such course",
         withFile(fields(alice, "1", "1", "99", "t"), courseware, "a.lsnp"), 403},
        {"not a courseware", withFile(fields(alice, "1", "1", "1", "t"), "garbage", "a.lsnp"), 400},
        {"a courseware cut short",
         withFile(fields(alice, "1", "1", "1", "t"), courseware.substr(0, courseware.size() / 2),
                  "a.lsn"),
         400},
        {"no file", fields(alice, "1", "1", "1", "t"), 400},
        {"a title too long",
         withFile(fields(alice, "1", "1", "1", std::string(51, 't')), courseware, "a.lsnp"), 400},
        {"a wrong key",
         withFile(fields(std::string(32, 'f'), "1", "1", "1", "t"), courseware, "a.lsnp"), 403},
    };
    for (const auto& c : cases) {
        const auto reply = upload("/t1/upload", c.parts);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
    }
    // A body that stops before its closing delimiter stores nothing.
    HttpProbe cut(address);
    const std::string whole =
        multipart(withFile(fields(alice, "1", "1", "1", "cut"), courseware, "cut.lsnp"));
    EXPECT_EQ(cut.post("/t1/upload", whole.substr(0, whole.size() - 12), kMultipartType).status,
              400u);
    // Only the two taken arrived, under names the server gave them.
    for (const QString& file : storedFiles()) {
        EXPECT_FALSE(file.contains("春晓") || file.contains("讲义") || file.startsWith(".."))
            << file.toStdString();
    }
    const auto lesson = store->lessonById(3);
    ASSERT_TRUE(lesson);
    EXPECT_EQ(lesson->title, "春晓（上传）");
    EXPECT_EQ(lesson->seconds, 42);
    EXPECT_EQ(lesson->length, static_cast<std::int64_t>(courseware.size()));
    EXPECT_EQ(lesson->sectionId, 1);

    // The list: lessons of no section, then each section under a heading.
    const Records list = records("/t1/cwlist", "k=" + alice + "&cid=1");
    ASSERT_EQ(list.size(), 6u);
    const std::pair<std::string, std::string> expected[] = {{"1", "春晓"},   {"2", "静夜思"},
                                                            {"0", "第一节"}, {"3", "春晓（上传）"},
                                                            {"0", "第二节"}, {"4", hostile}};
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].at("cwid"), expected[i].first) << i;
        EXPECT_EQ(list[i].at("name"), expected[i].second) << i;
        ASSERT_TRUE(list[i].count("purl") && list[i].count("filetype")) << i;
    }
    EXPECT_EQ(list[3].at("filetype"), "lsnp");
    EXPECT_EQ(list[5].at("filetype"), "pdf");
    // A plain file is fetched from its address ("F" first), key and all.
    const std::string host = "http://" + address;
    ASSERT_TRUE(list[5].at("purl").starts_with("F" + host + "/lesson/4.lsn?k=" + alice));
    HttpProbe probe(address);
    EXPECT_EQ(probe.get(list[5].at("purl").substr(1 + host.size())).body, "%PDF-1.4 text");
    // The player's list keeps to what the player opens.
    EXPECT_EQ(records("/v1/course", "k=" + bob + "&sid=1").size(), 3u);
    EXPECT_EQ(records("/t1/cwlist", "k=" + dave + "&cid=1")[0].count("fault"), 1u);
    EXPECT_EQ(records("/t1/cwlist", "k=" + bob + "&cid=1")[0].count("fault"), 1u);

    // Attachments of the uploaded courseware.
    const std::vector<Part> attachment = {{"k", alice, {}},    {"cwid", "3", {}},
                                          {"rid", "1", {}},    {"title", "讲义", {}},
                                          {"summary", "", {}}, {"data", "handout", "/etc/passwd"}};
    const auto sent = upload("/t1/atta", attachment);
    ASSERT_EQ(sent.status, 200u) << sent.body;
    EXPECT_EQ(firstRecord(sent.body)["status"], "0");
    std::vector<Part> wrongRoom = attachment;
    wrongRoom[2].value = "2";
    EXPECT_EQ(upload("/t1/atta", wrongRoom).status, 403u);
    std::vector<Part> byDave = attachment;
    byDave[0].value = dave;
    EXPECT_EQ(upload("/t1/atta", byDave).status, 403u);

    const Records attachments = records("/t1/ealist", "k=" + alice + "&cwid=3");
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0].at("title"), "讲义");
    EXPECT_EQ(attachments[0].at("type"), "0");
    const std::string eaurl = attachments[0].at("eaurl").substr(host.size());
    EXPECT_EQ(probe.get(eaurl).body, "handout");
    const std::string wrongToken = eaurl.substr(0, eaurl.size() - 4) + "0000";
    EXPECT_EQ(probe.get(wrongToken).status, 404u);
    EXPECT_EQ(probe.get(eaurl.substr(0, eaurl.find('?'))).status, 404u);
    EXPECT_EQ(records("/t1/ealist", "k=" + bob + "&cwid=3")[0].count("fault"), 1u);
    EXPECT_EQ(records("/t1/ealist", "k=" + dave + "&cwid=3")[0].count("fault"), 1u);

    // Deletes: someone else's answer "1", the owner's "0", and the files go.
    const std::string eaid = attachments[0].at("eaid");
    const auto status = [&](const std::string& body) {
        return records("/t1/delea", body)[0]["status"];
    };
    EXPECT_EQ(status("k=" + dave + "&rid=1&cwid=3&eaid=" + eaid + "&type=0"), "1");
    EXPECT_EQ(status("k=" + alice + "&rid=1&cwid=1&eaid=" + eaid + "&type=0"), "1");
    EXPECT_EQ(status("k=" + alice + "&rid=1&cwid=3&eaid=" + eaid + "&type=0"), "0");
    EXPECT_TRUE(records("/t1/ealist", "k=" + alice + "&cwid=3").empty());
    EXPECT_EQ(probe.get(eaurl).status, 404u);
    EXPECT_EQ(status("k=" + bob + "&rid=1&cwid=3&eaid=3&type=2"), "");
    EXPECT_EQ(status("k=" + alice + "&rid=2&cwid=3&eaid=3&type=2"), "1");
    const QString stored = QString::fromStdString(lesson->path);
    ASSERT_TRUE(QFile::exists(dir.file(stored)));
    EXPECT_EQ(status("k=" + alice + "&rid=1&cwid=3&eaid=3&type=2"), "0");
    EXPECT_FALSE(QFile::exists(dir.file(stored)));
    EXPECT_EQ(records("/t1/cwlist", "k=" + alice + "&cid=1").size(), 4u);
    EXPECT_EQ(probe.get("/lesson/3.lsn?k=" + alice).status, 404u);
}

TEST_P(PlatformPaths, NotesHandInsAndReviewsKeepToTheirOwners)
{
    const std::string lesson = "/lesson/1.lsn?k=";
    const auto at = [&](const std::string& key, const std::string& c,
                        const std::string& extra = {}) {
        return lesson + key + extra + "&f=0N&c=" + c;
    };
    const auto notes = [](const std::string& bytes, const std::string& score = {},
                          const std::string& comment = {}) {
        return std::vector<Part>{
            {"FileName", bytes, "lumo.lsnn"}, {"score", score, {}}, {"comment", comment, {}}};
    };
    HttpProbe probe(address);
    const auto detail = [&](const std::string& key) {
        return firstRecord(
            probe.post("/v1/detail", "k=" + key + "&purl=" + formValue("/lesson/1.lsn"))
                .body)["purl"];
    };
    EXPECT_TRUE(detail(bob).ends_with("f=0N"));
    const auto empty = probe.get(at(bob, "2"));
    EXPECT_EQ(empty.status, 200u);
    EXPECT_EQ(empty.body, "");

    const std::string bobsNotes = "notes of bob\x01\x02";
    const std::string u = "&u=2"; // bob's id
    const struct
    {
        const char* what;
        std::string target;
        std::vector<Part> parts;
        unsigned status;
    } uploads[] = {
        {"bob hands in", at(bob, "1"), notes(bobsNotes), 200},
        {"erin is not in the room", at(erin, "1"), notes("x"), 403},
        {"a student names another", at(bob, "1", "&u=5"), notes("x"), 403},
        {"another room's teacher", at(dave, "1", u), notes("x"), 403},
        {"no key", lesson + "&c=1", notes("x"), 403},
        {"no file", at(bob, "1"), {{"score", "", {}}}, 400},
        {"a student sends a snapshot", at(bob, "6"), notes(kJpeg, "1"), 403},
        {"alice reviews", at(alice, "1", u), notes("reviewed", "5.5", "好；'--"), 200},
        {"a snapshot", at(alice, "6", u), notes(kJpeg, "1", "第一节"), 200},
        {"a snapshot numbered wrongly", at(alice, "6", u), notes(kJpeg, "x"), 400},
        {"a snapshot not a picture", at(alice, "6", u), notes("text", "2"), 400},
    };
    for (const auto& c : uploads) {
        const auto reply = probe.post(c.target, multipart(c.parts), kMultipartType);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
    }
    const auto review = store->notesOf(1, 2);
    ASSERT_TRUE(review);
    EXPECT_EQ(review->reviewerId, 1);
    EXPECT_EQ(review->score, "5.5");
    EXPECT_EQ(review->comment, "好；'--");
    EXPECT_EQ(store->filesOf(platform::kFileSnapshot, 1).size(), 1u);
    EXPECT_TRUE(detail(bob).ends_with("f=0Y"));
    EXPECT_TRUE(detail(erin).empty());
    // A HEAD removes nothing.
    probe.send("HEAD " + at(alice, "3", u) + " HTTP/1.1\r\nHost: x\r\n\r\n");
    const auto head = probe.read(true);
    EXPECT_EQ(head.status, 405u) << head.body << head.header("content-length");
    EXPECT_TRUE(store->notesOf(1, 2));

    const struct
    {
        const char* what;
        std::string target;
        unsigned status;
        std::string body;
    } gets[] = {
        {"bob reads the reviewed notes", at(bob, "2"), 200, "reviewed"},
        {"alice reads bob's", at(alice, "2", u), 200, "reviewed"},
        {"alice has none of her own", at(alice, "2"), 200, ""},
        {"dave may not", at(dave, "2", u), 403, "key\n"},
        {"erin may not", at(erin, "2"), 403, "key\n"},
        {"bob may not delete reviewed notes", at(bob, "3"), 403, "reviewed user=2\n"},
        {"listened", at(bob, "4") + "&ctime=360&ltime=600", 200, ""},
        {"listened, times not numbers", at(bob, "4") + "&ctime=x&ltime=1", 400, "times\n"},
        {"an upload by GET", at(bob, "1"), 405, "only POST\n"},
        {"no such form", at(bob, "9"), 404, "not found\n"},
        {"alice deletes them", at(alice, "3", u), 200, ""},
        {"gone", at(bob, "2"), 200, ""},
    };
    for (const auto& c : gets) {
        const auto reply = probe.get(c.target);
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_EQ(reply.body, c.body) << c.what;
    }
    EXPECT_FALSE(store->notesOf(1, 2));
    // A notes body larger than notes take is refused before it is sent.
    HttpProbe big(address);
    big.send("POST " + at(bob, "1") + " HTTP/1.1\r\nHost: x\r\nContent-Type: " + kMultipartType +
             "\r\nContent-Length: " + std::to_string(64 * 1024 * 1024) + "\r\n\r\n");
    EXPECT_EQ(big.read().status, 413u);
}

TEST_P(PlatformPaths, LiveClassesTheirPicturesAndRecordings)
{
    using platform::ClassRecord;
    const auto soon = store->addClass(
        ClassRecord{0, 1, "早读", "朗读", "r.jpg", "127.0.0.1:7000", 30, kStart + 3600, 45, 1});
    store->addClass(ClassRecord{0, 1, "晚读", "", "", "127.0.0.1:7000", 10, kStart - 7200, 30, 0});
    store->addClass(ClassRecord{0, 2, "数学课", "", "", "127.0.0.1:7001", 5, kStart, 60, 0});
    ASSERT_EQ(soon, 1);

    EXPECT_EQ(records("/online/room", "k=" + bob).at(0).at("summary"), "语文 & <数学>");
    EXPECT_TRUE(records("/online/room", "k=" + erin).empty());
    const Records classes = records("/online/course", "k=" + bob + "&rid=1");
    ASSERT_EQ(classes.size(), 2u);
    // By start: the class that is over comes first.
    EXPECT_EQ(classes[0].at("cname"), "晚读");
    EXPECT_EQ(classes[0].at("status"), "1");
    EXPECT_EQ(classes[0].at("purl"), "");
    EXPECT_EQ(classes[1].at("status"), "0");
    EXPECT_EQ(classes[1].at("server"), "127.0.0.1:7000");
    EXPECT_EQ(classes[1].at("maxnum"), "30");
    EXPECT_EQ(classes[1].at("ctime"), "45");
    EXPECT_EQ(classes[1].at("rflag"), "0");
    EXPECT_EQ(classes[1].at("csumary"), "朗读");
    for (const char* name : {"cid", "cdate", "image"}) {
        EXPECT_FALSE(classes[1].at(name).empty()) << name;
    }
    clock += 3600;
    EXPECT_EQ(records("/online/course", "k=" + bob + "&rid=1")[1].at("status"), "2");
    EXPECT_EQ(records("/online/course", "k=" + erin + "&rid=1")[0].count("fault"), 1u);
    EXPECT_EQ(records("/online/course", "k=" + alice + "&rid=2")[0].count("fault"), 1u);

    const Record me = records("/online/usercourse", "k=" + bob + "&rid=1&cid=1").at(0);
    EXPECT_EQ(me.at("name"), "学生乙");
    EXPECT_EQ(me.at("user"), "bob");
    EXPECT_EQ(me.at("usertype"), "1");
    EXPECT_EQ(me.at("tname"), "王老师");
    EXPECT_EQ(me.at("cname"), "早读");
    EXPECT_EQ(records("/online/usercourse", "k=" + alice + "&rid=1&cid=1").at(0).at("usertype"),
              "2");
    EXPECT_EQ(records("/online/usercourse", "k=" + bob + "&rid=1&cid=3")[0].count("fault"), 1u);
    EXPECT_EQ(records("/online/usercourse", "k=" + erin + "&rid=1&cid=1")[0].count("fault"), 1u);

    // A chat picture: its answer is the address the chat sends on.
    const std::string host = "http://" + address;
    const auto picture = [&](const std::string& key, const std::string& bytes) {
        return upload("/online/atta", {{"k", key, {}}, {"cid", "1", {}}, {"data", bytes, "a.jpg"}});
    };
    const auto sent = picture(bob, kJpeg);
    ASSERT_EQ(sent.status, 200u);
    ASSERT_TRUE(sent.body.starts_with(host + "/file/")) << sent.body;
    HttpProbe probe(address);
    const auto shown = probe.get(sent.body.substr(host.size()));
    EXPECT_EQ(shown.body, kJpeg);
    EXPECT_EQ(shown.header("content-type"), "image/jpeg");
    EXPECT_EQ(picture(bob, "not a picture").status, 400u);
    EXPECT_EQ(picture(erin, kJpeg).status, 403u);
    HttpProbe big(address);
    big.send("POST /online/atta HTTP/1.1\r\nHost: x\r\nContent-Type: " + kMultipartType +
             "\r\nContent-Length: " + std::to_string(4 * 1024 * 1024) + "\r\n\r\n");
    EXPECT_EQ(big.read().status, 413u);

    // The class recording: the room's teacher sends it, the replay fetches it
    // from the class's address.
    const auto recording = [&](const std::string& key) {
        return upload("/online/submit",
                      {{"k", key, {}}, {"cid", "1", {}}, {"data", "packets", "lumo.line"}});
    };
    EXPECT_EQ(recording(bob).status, 403u);
    EXPECT_EQ(recording(dave).status, 403u);
    ASSERT_EQ(recording(alice).status, 200u);
    const Record replay = records("/online/course", "k=" + bob + "&rid=1").at(1);
    EXPECT_EQ(replay.at("rflag"), "1");
    const std::string purl = replay.at("purl").substr(host.size());
    EXPECT_EQ(probe.get(purl + "&rflag=1").body, "packets");
    EXPECT_EQ(probe.get(purl).body, lessonBytes);
    const std::string erinsPurl = "/lesson/1.lsn?k=" + erin + "&cls=1&f=0N&rflag=1";
    EXPECT_EQ(probe.get(erinsPurl).status, 403u);
}

TEST_P(PlatformPaths, HomeworkOfARoom)
{
    store->addHomework({0, 1, "作文", "http://web.example/hw.html", 1});
    store->addHomework({0, 1, "练习", "http://web.example/x.php?a=1", 0});
    store->addHomework({0, 2, "别班", "http://web.example/y", 0});
    const Records homework = records("/v1/stuexams", "k=" + bob + "&rid=1");
    ASSERT_EQ(homework.size(), 2u);
    EXPECT_EQ(homework[0].at("eid"), "1");
    // The player adds "&k=...&rid=..." to the address.
    EXPECT_EQ(homework[0].at("eurl"), "http://web.example/hw.html?eid=1");
    EXPECT_EQ(homework[1].at("eurl"), "http://web.example/x.php?a=1&eid=2");
    EXPECT_EQ(homework[0].at("username"), "王老师");
    EXPECT_EQ(homework[0].at("title"), "作文");
    EXPECT_EQ(records("/v1/stuexams", "k=" + alice + "&rid=1").size(), 2u);
    EXPECT_EQ(records("/v1/stuexams", "k=" + erin + "&rid=1")[0].count("fault"), 1u);
    EXPECT_EQ(records("/v1/stuexams", "k=" + bob + "&rid=2")[0].count("fault"), 1u);
    EXPECT_EQ(records("/v1/stuexams", "k=" + bob + "&rid=1' OR '1'='1")[0].count("fault"), 1u);
}

TEST_P(PlatformPaths, OriginalWorksGoToTheAddressTheLoginHandsOut)
{
    HttpProbe probe(address);
    const std::string submit =
        probe.post("/space1/login", formBody({{"user", "bob"}, {"passwd", "秘密-bob"}})).body;
    const std::string host = "http://" + address;
    ASSERT_TRUE(submit.starts_with(host + "/space1/submit?k=")) << submit;
    const std::string target = submit.substr(host.size());
    const auto work = [](std::string image, std::string title) {
        std::vector<Part> parts;
        if (!image.empty()) {
            parts.push_back({"image", std::move(image), "hhsf.jpg"});
        }
        parts.push_back({"data", "artwork", "hhsf.lsnf"});
        parts.push_back({"title", std::move(title), {}});
        parts.push_back({"summary", "", {}});
        parts.push_back({"cat", "0", {}});
        return parts;
    };
    const struct
    {
        const char* what;
        std::string target;
        std::vector<Part> parts;
        unsigned status;
    } cases[] = {
        {"a work with its picture", target, work(kJpeg, "山水"), 200},
        {"a work alone", target, work({}, "竹"), 200},
        {"a picture that is none", target, work("text", "竹"), 400},
        {"no name", target, work(kJpeg, ""), 400},
        {"a wrong key", "/space1/submit?k=" + std::string(32, 'f'), work(kJpeg, "山水"), 403},
    };
    for (const auto& c : cases) {
        const auto reply = probe.post(c.target, multipart(c.parts), kMultipartType);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        if (c.status == 200) {
            // The answer is where the next work goes.
            EXPECT_EQ(reply.body, submit) << c.what;
        }
    }
    const auto works = store->filesOf(platform::kFileWork, 2);
    ASSERT_EQ(works.size(), 2u);
    EXPECT_EQ(works[0].title, "山水");
    EXPECT_EQ(store->filesOf(platform::kFileWorkPicture, works[0].id).size(), 1u);
    EXPECT_TRUE(store->filesOf(platform::kFileWorkPicture, works[1].id).empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, PlatformPaths,
                         ::testing::Values(StoreBackend::Sqlite, StoreBackend::Postgres),
                         backendName);

} // namespace
} // namespace lsn::test
