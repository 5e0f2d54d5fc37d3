#include "PlayerWindowSupport.h"
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/format/StreamZLib.h"
#include "media/documents/DocumentConverter.h"
#include "support/CoursewareBuilder.h"
#include "support/SlideFixtures.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace lsn;
using namespace lsn::player;
using namespace lsn::test;

namespace {

const QList<QColor> kSlideColours{QColor(0, 0, 200), QColor(0, 160, 0), QColor(230, 200, 0)};

bool showsColour(const QImage& page, const QColor& colour)
{
    if (page.width() <= 200 || page.height() <= 150)
        return false;
    const QRgb pixel = page.pixel(200, 150);
    return std::abs(qRed(pixel) - colour.red()) < 12 &&
           std::abs(qGreen(pixel) - colour.green()) < 12 &&
           std::abs(qBlue(pixel) - colour.blue()) < 12;
}

} // namespace

// A presentation the player has not seen is converted by LibreOffice while
// the page plays over white under a notice; then the page is taken up again
// at its second and shows the slide its steps reached.
TEST(PlayerSlides, PresentationIsConvertedWhileThePagePlays)
{
    if (!DocumentConverter().available())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    PlayerFixture f;
    const ScopedEnvironment cache("XDG_CACHE_HOME", f.dir.file("cache"));

    CoursewareBuilder builder;
    MemoryStream events;
    SlideStep step;
    step.slideIndex = 2;
    step.delay = 1000;
    AppendRecord(events, 1, step);
    // Voice long enough to outlast the conversion.
    builder.page(QStringLiteral("演示文稿"), 400, 300, 255)
        .events(penEvents(3, 10) + events.bytes())
        .audio(voice(600))
        .duration(600);
    MemoryStream stored(flatPresentation(kSlideColours));
    CompressStream(&stored, builder.currentPage()->BackgroundStream.get());
    const QString path = f.dir.file(QStringLiteral("slides.lsn"));
    ASSERT_TRUE(builder.save(path));

    f.window->openCourseware(path);
    auto* notice = f.window->findChild<QLabel*>(QStringLiteral("slideNotice"));
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->text(), QStringLiteral("正在转换演示文稿，请稍候……"));
    EXPECT_EQ(f.window->shownPage().pixel(200, 150), qRgb(255, 255, 255));

    EXPECT_TRUE(
        waitUntil([&] { return showsColour(f.window->shownPage(), kSlideColours[1]); }, 300'000));
    EXPECT_TRUE(notice->isHidden());
    EXPECT_EQ(f.window->currentSection(), 0);
}
