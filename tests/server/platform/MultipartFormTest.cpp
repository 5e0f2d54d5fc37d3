#include "server/platform/MultipartForm.h"

#include <array>
#include <gtest/gtest.h>

namespace lsn::test {
namespace {

using platform::FieldRule;
using platform::MultipartForm;
using Fault = MultipartForm::Fault;

constexpr std::string_view kType = "multipart/form-data; boundary=XyZ";

std::string part(const std::string& disposition, const std::string& data,
                 const std::string& extra = {})
{
    return "--XyZ\r\nContent-Disposition: form-data; " + disposition + "\r\n" + extra + "\r\n" +
           data + "\r\n";
}

TEST(MultipartForm, ReadsFieldsAndFilesAndRefusesBrokenBodies)
{
    const std::string file = std::string("a\r\n--XyZ-not-a-delimiter\0b", 26);
    const std::string good = "preamble\r\n" + part("name=\"k\"", "abc") +
                             part("name=\"data\"; filename=\"C:\\Users\\x\\..\\课件.lsnp\"", file,
                                  "Content-Type: application/octet-stream\r\n") +
                             "--XyZ--\r\nepilogue";
    const struct
    {
        const char* what;
        std::string contentType;
        std::string body;
        Fault fault;
    } cases[] = {
        {"whole", std::string(kType), good, Fault::None},
        {"quoted boundary", "Multipart/Form-Data; charset=x; boundary=\"XyZ\"", good, Fault::None},
        {"url-encoded type", "application/x-www-form-urlencoded", good, Fault::NotMultipart},
        {"no boundary", "multipart/form-data", good, Fault::NotMultipart},
        {"boundary too long", "multipart/form-data; boundary=" + std::string(71, 'a'), good,
         Fault::NotMultipart},
        {"cut in a file", std::string(kType), good.substr(0, 60), Fault::CutShort},
        {"cut before closing", std::string(kType), good.substr(0, good.find("--XyZ--") + 5),
         Fault::CutShort},
        {"cut after the last part", std::string(kType), part("name=\"k\"", "abc"), Fault::CutShort},
        {"empty", std::string(kType), "", Fault::CutShort},
        {"no name", std::string(kType), part("filename=\"x\"", "abc") + "--XyZ--",
         Fault::Malformed},
        {"twice", std::string(kType),
         part("name=\"k\"", "a") + part("name=\"k\"; filename=\"k\"", "b") + "--XyZ--",
         Fault::Duplicate},
        {"header block too long", std::string(kType),
         part("name=\"k\"", "a", "X-Pad: " + std::string(5000, 'p') + "\r\n") + "--XyZ--",
         Fault::Malformed},
        {"unterminated quote", std::string(kType), part("name=\"k", "a") + "--XyZ--",
         Fault::Malformed},
    };
    for (const auto& c : cases) {
        MultipartForm form = MultipartForm::parse(c.body, c.contentType);
        EXPECT_EQ(form.fault(), c.fault) << c.what;
    }

    MultipartForm form = MultipartForm::parse(good, kType);
    ASSERT_TRUE(form.ok());
    const platform::MultipartFile* data = form.file("data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data, file);
    // Only the last name of the path survives; the folders never do.
    EXPECT_EQ(data->baseName, "课件.lsnp");
    EXPECT_EQ(data->contentType, "application/octet-stream");
    EXPECT_EQ(form.file("k"), nullptr);
    constexpr std::array rules = {FieldRule{"k", FieldRule::Kind::Text, 10}};
    ASSERT_TRUE(form.fields().check(rules));
    EXPECT_EQ(form.fields().value("k"), "abc");
}

TEST(MultipartForm, CountsPartsAndKeepsFolderNamesOut)
{
    std::string many;
    for (std::size_t i = 0; i <= MultipartForm::kMaxParts; ++i) {
        many += part("name=\"f" + std::to_string(i) + "\"", "x");
    }
    EXPECT_EQ(MultipartForm::parse(many + "--XyZ--", kType).fault(), Fault::TooManyParts);

    for (const char* name : {"../../etc/passwd", "/abs/x.lsn", "a\\..", "..", "."}) {
        MultipartForm form = MultipartForm::parse(
            part(std::string("name=\"d\"; filename=\"") + name + "\"", "x") + "--XyZ--", kType);
        ASSERT_TRUE(form.ok()) << name;
        const std::string base = form.file("d")->baseName;
        EXPECT_EQ(base.find_first_of("/\\"), std::string::npos) << name;
        EXPECT_NE(base, "..") << name;
    }
}

} // namespace
} // namespace lsn::test
