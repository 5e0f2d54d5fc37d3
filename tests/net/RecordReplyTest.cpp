#include "net/platform/RecordReply.h"

#include "net/http/HttpReply.h"
#include "net/platform/PlatformLogin.h"

#include <gtest/gtest.h>
#include <ostream>

namespace lsn::net {
namespace {

QByteArray deepReply(int depth)
{
    QByteArray xml = "<?xml version=\"1.0\"?><a><h/><rs>";
    for (int i = 0; i < depth; ++i) {
        xml += "<x>";
    }
    for (int i = 0; i < depth; ++i) {
        xml += "</x>";
    }
    return xml + "</rs></a>";
}

struct GoldenReply
{
    const char* what;
    QByteArray bytes;
    qsizetype records; // -1: the reply fails
    const char* reasonHas = "";
};

// The case's own words name it in test lists, not its bytes (which hold pointers).
void PrintTo(const GoldenReply& golden, std::ostream* out)
{
    *out << golden.what;
}

class RecordReplyGolden : public ::testing::TestWithParam<GoldenReply>
{};

TEST_P(RecordReplyGolden, ReadsOrFailsWithReason)
{
    const GoldenReply& golden = GetParam();
    const RecordReply reply = RecordReply::parse(golden.bytes);
    if (golden.records < 0) {
        EXPECT_FALSE(reply.ok()) << golden.what;
        EXPECT_TRUE(reply.records().empty());
        EXPECT_TRUE(reply.reason().contains(QLatin1String(golden.reasonHas)))
            << golden.what << ": " << reply.reason().toStdString();
    } else {
        EXPECT_TRUE(reply.ok()) << golden.what << ": " << reply.reason().toStdString();
        EXPECT_EQ(static_cast<qsizetype>(reply.records().size()), golden.records) << golden.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, RecordReplyGolden,
    ::testing::Values(
        GoldenReply{"names not looked at, text and comments between",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<any><!-- c -->\n<first a=\"1\"/>"
                    "text<second><p x=\"1\"/><q x=\"2\">in<deeper y=\"3\"/></q></second>"
                    "<third><z x=\"9\"/></third></any>",
                    2},
        GoldenReply{"records element empty", "<r><h/><rs/></r>", 0},
        GoldenReply{"root with one child", "<r><rs><p x=\"1\"/></rs></r>", -1, "second child"},
        GoldenReply{"empty body", "", -1, "not XML"},
        GoldenReply{"two roots", "<r><h/><rs/></r><r/>", -1, "XML"},
        GoldenReply{"cut short", "<r><h/><rs><p x=\"1\"", -1, "not XML"},
        GoldenReply{"bad UTF-8", "<r><h/><rs><p name=\"\xff\xfe\"/></rs></r>", -1, "UTF-8"},
        GoldenReply{"HTML error page",
                    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>502</title>"
                    "</head><body><p>Bad gateway</body></html>",
                    -1, "document type"},
        GoldenReply{"HTML without doctype", "<html><head><meta charset=utf-8></head></html>", -1,
                    "not XML"},
        GoldenReply{"entity bomb",
                    "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                    "<r><h/><rs><p x=\"&b;\"/></rs></r>",
                    -1, "document type"},
        GoldenReply{"nested deeper than the limit", deepReply(20), -1, "deeper"},
        GoldenReply{"nested within the limit", deepReply(10), 1},
        GoldenReply{"huge", QByteArray(5 * 1024 * 1024, ' '), -1, "bytes"}));

TEST(RecordReply, AttributeCountAndRecordCountAreBounded)
{
    QByteArray many = "<r><h/><rs><p";
    for (int i = 0; i < 65; ++i) {
        many += " a" + QByteArray::number(i) + "=\"v\"";
    }
    many += "/></rs></r>";
    EXPECT_TRUE(RecordReply::parse(many).reason().contains(QLatin1String("attributes")));

    RecordReply::Limits limits;
    limits.maxRecords = 2;
    EXPECT_TRUE(RecordReply::parse("<r><h/><rs><p/><p/></rs></r>", limits).ok());
    EXPECT_FALSE(RecordReply::parse("<r><h/><rs><p/><p/><p/></rs></r>", limits).ok());
}

TEST(RecordReply, MissingAttributeFailsTheWholeReply)
{
    const QByteArray two = "<r><h/><rs><p rid=\"1\" rname=\"一班\"/><p rid=\"2\"/></rs></r>";
    RecordReply every = RecordReply::parse(two);
    every.require({QStringLiteral("rid"), QStringLiteral("rname")}, false);
    EXPECT_FALSE(every.ok());
    EXPECT_TRUE(every.records().empty());
    EXPECT_TRUE(every.reason().contains(QLatin1String("rname"))) << every.reason().toStdString();

    RecordReply first = RecordReply::parse(two);
    first.require({QStringLiteral("rid"), QStringLiteral("rname")}, true);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.records()[0].value(QStringLiteral("rname")), QStringLiteral("一班"));

    RecordReply none = RecordReply::parse("<r><h/><rs/></r>");
    EXPECT_FALSE(none.require({QStringLiteral("status")}, true).ok());
    RecordReply noneEvery = RecordReply::parse("<r><h/><rs/></r>");
    EXPECT_TRUE(noneEvery.require({QStringLiteral("rid")}, false).ok());
}

struct GoldenLogin
{
    LoginPath path;
    QByteArray body;
    LoginResult::Outcome outcome;
    const char* key = "";
};

TEST(LoginReply, GoldenAnswersOfEachPath)
{
    using O = LoginResult::Outcome;
    const QByteArray ok = "<?xml version=\"1.0\" encoding=\"utf-8\"?><reply><head/><records>"
                          "<r status=\"0\" name=\"王老师\" k=\"abc\"/></records></reply>";
    const GoldenLogin cases[] = {
        {LoginPath::Teacher, ok, O::Success, "abc"},
        {LoginPath::Student, "<a><b/><c><r status=\"1\" name=\"\" k=\"\"/></c></a>",
         O::WrongPassword},
        {LoginPath::Teacher, "<a><b/><c><r status=\"-1\" name=\"\" k=\"\"/></c></a>",
         O::UnknownUser},
        {LoginPath::Teacher, "<a><b/><c><r status=\"7\" name=\"\" k=\"\"/></c></a>",
         O::OtherStatus},
        // Without `k` the login cannot be used: unreadable, not a success.
        {LoginPath::Teacher, "<a><b/><c><r status=\"0\" name=\"x\"/></c></a>", O::Unreadable},
        {LoginPath::Teacher, "<a><b/><c/></a>", O::Unreadable},
        // The live class needs its extra attributes too.
        {LoginPath::Online, ok, O::Unreadable},
        {LoginPath::Online,
         "<a><b/><c><r status=\"0\" uid=\"3\" usertype=\"1\" sex=\"0\" name=\"n\" k=\"kk\" "
         "face=\"\"/></c></a>",
         O::Success, "kk"},
        {LoginPath::Works, "1\r\n", O::WrongPassword},
        {LoginPath::Works, "-1", O::UnknownUser},
        {LoginPath::Works, "", O::Unreadable},
    };
    for (const GoldenLogin& golden : cases) {
        HttpResult http;
        http.ok = true;
        http.status = 200;
        http.body = golden.body;
        const LoginResult result = readLoginReply(golden.path, http);
        EXPECT_EQ(result.outcome, golden.outcome) << golden.body.toStdString();
        EXPECT_EQ(result.key, QString::fromUtf8(golden.key)) << golden.body.toStdString();
    }
    HttpResult works;
    works.ok = true;
    works.body = "http://h/space1/submit?k=z\n";
    EXPECT_EQ(readLoginReply(LoginPath::Works, works).submitAddress,
              QStringLiteral("http://h/space1/submit?k=z"));
    HttpResult down;
    down.error = QStringLiteral("refused");
    EXPECT_EQ(readLoginReply(LoginPath::Teacher, down).outcome, O::Unreachable);
}

} // namespace
} // namespace lsn::net
