#include "core/format/PageSource.h"

#include "support/CoursewareBuilder.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <utility>

namespace lsn::test {
namespace {

using State = PageSource::PageState;
using Policy = PageSource::Policy;

// Three pages, each with a drawing and a different voice, as written.
QByteArray threePages()
{
    CoursewareBuilder builder;
    for (int i = 0; i < 3; ++i)
        builder.page(QStringLiteral("第 %1 节").arg(i + 1))
            .events(noiseBytes(300, quint32(i + 1)))
            .audio(noiseBytes(1625, quint32(i + 10)));
    return builder.bytes();
}

// Where page `index`'s blob ends in the file `bytes`.
qint64 blobEnd(const QByteArray& bytes, int index)
{
    PageEntry entry;
    entry.assign(bytes.constData() + CoursewareHeader::kSize + PageEntry::kSize * index);
    return qint64(entry.blobOffset()) + entry.blobSize();
}

// The pages announced by pageArrived, in order.
struct Arrivals
{
    explicit Arrivals(PageSource& source)
    {
        QObject::connect(&source, &PageSource::pageArrived,
                         [this](int index) { pages.push_back(index); });
    }
    std::vector<int> take() { return std::exchange(pages, {}); }
    std::vector<int> pages;
};

std::vector<State> states(PageSource& source)
{
    std::vector<State> all;
    for (int i = 0; i < source.count(); ++i)
        all.push_back(source.state(i));
    return all;
}

// A download: the first page has come, the later ones arrive one by one and
// each is announced once, when it is whole.
TEST(PageSourceTest, LaterPagesCutOffArriveAsTheDeviceGrows)
{
    const QByteArray file = threePages();
    QBuffer device;
    device.setData(file.left(blobEnd(file, 0) + 10));
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    PageSource source(Policy::KeepReadable);
    source.setArriving(true);
    ASSERT_EQ(source.open(device), 3);
    Arrivals arrived(source);

    EXPECT_EQ(states(source), (std::vector{State::Ready, State::NotHereYet, State::NotHereYet}));
    EXPECT_EQ(source.page(1), nullptr);

    device.buffer().append(file.mid(device.size(), blobEnd(file, 1) - device.size()));
    source.bytesArrived();
    EXPECT_EQ(arrived.take(), std::vector{1});
    EXPECT_EQ(states(source), (std::vector{State::Ready, State::Ready, State::NotHereYet}));
    EXPECT_EQ(source.page(1)->AudioStream->bytes(), noiseBytes(1625, 11));

    source.bytesArrived(); // nothing new
    EXPECT_TRUE(arrived.take().empty());

    device.buffer().append(file.mid(device.size()));
    source.bytesArrived();
    EXPECT_EQ(arrived.take(), std::vector{2});
    EXPECT_EQ(source.state(2), State::Ready);
    EXPECT_EQ(source.page(2)->AudioStream->bytes(), noiseBytes(1625, 12));
}

// A page cut off is not here yet only while bytes are to come: in a whole
// file, or once the download has ended short, it is damaged.
TEST(PageSourceTest, PageCutOffIsDamagedOnceNothingMoreComes)
{
    const QByteArray file = threePages();
    for (const bool endsLater : {false, true}) {
        SCOPED_TRACE(endsLater ? "download ended short" : "short file");
        QBuffer device;
        device.setData(file.left(blobEnd(file, 1)));
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        PageSource source(Policy::KeepReadable);
        source.setArriving(endsLater);
        ASSERT_EQ(source.open(device), 3);
        Arrivals arrived(source);
        if (endsLater) {
            EXPECT_EQ(source.state(2), State::NotHereYet);
            source.setArriving(false);
            // The waiting reader learns it will not come.
            EXPECT_EQ(arrived.take(), std::vector{2});
        }
        EXPECT_EQ(states(source), (std::vector{State::Ready, State::Ready, State::Damaged}));
        EXPECT_TRUE(source.blobError(2).contains(QStringLiteral("runs past the end")))
            << source.blobError(2).toStdString();
    }
}

// A damaged page in the middle: strict reading stops there and hands out
// nothing of it; keep-readable reports it, hands out what was read before
// the fault and goes on to the last page.
TEST(PageSourceTest, DamagedPageFailsStrictReadingAndIsSkippedWhenKeepingReadable)
{
    QByteArray file = threePages();
    PageEntry second;
    second.assign(file.constData() + CoursewareHeader::kSize + PageEntry::kSize);
    file[qsizetype(second.blobOffset())] = char(0xEE); // no such record kind

    struct Case
    {
        Policy policy;
        std::vector<int> read; // pages done when readAll reported each
        bool secondHandedOut;
    };
    for (const Case& c :
         {Case{Policy::Strict, {1}, false}, Case{Policy::KeepReadable, {1, 2, 3}, true}}) {
        SCOPED_TRACE(c.policy == Policy::Strict ? "strict" : "keep readable");
        QBuffer device(&file);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        PageSource source(c.policy);
        ASSERT_EQ(source.open(device), 3);
        std::vector<int> read;
        EXPECT_FALSE(source.readAll([&](int done, int total) {
            EXPECT_EQ(total, 3);
            read.push_back(done);
        }));
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(source.state(1), State::Damaged);
        EXPECT_TRUE(source.blobError(1).isEmpty());
        EXPECT_TRUE(
            source.parseError(1).message.contains(QStringLiteral("unknown page record kind")))
            << source.parseError(1).message.toStdString();
        EXPECT_EQ(source.page(1) != nullptr, c.secondHandedOut);
        EXPECT_EQ(source.state(2), State::Ready);
    }
}

} // namespace
} // namespace lsn::test
