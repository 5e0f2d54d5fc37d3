#include "ui/SectionListWidget.h"

#include "ui/WidgetShots.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace lsn {
namespace {

// The window behind the list: records the keys that reach it.
class KeyRecorder : public QWidget
{
public:
    QList<int> pressed;
    QList<int> released;

protected:
    void keyPressEvent(QKeyEvent* event) override { pressed << event->key(); }
    void keyReleaseEvent(QKeyEvent* event) override { released << event->key(); }
};

class SectionListWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        list = new SectionListWidget(&window);
        layout->addWidget(list);
        list->setSections({
            {QStringLiteral("第一节 认识分数"), 125000, true, {}},
            {QStringLiteral("第二节 分数的加法和减法，以及一个很长很长的名字"), 3723000, true, {}},
            {QStringLiteral("第三节"), 60000, false, QStringLiteral("缓冲...")},
        });
        window.resize(SectionListWidget::kPreferredWidth + 24, 320);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    KeyRecorder window;
    SectionListWidget* list = nullptr;
};

TEST_F(SectionListWidgetTest, EntriesAre90PixelsHighAndAClickActivatesOne)
{
    for (int row = 0; row < list->sectionCount(); ++row) {
        const QRect entry = list->visualRect(list->model()->index(row, 0));
        EXPECT_EQ(entry.height(), SectionListWidget::kEntryHeight) << row;
        EXPECT_EQ(entry.top(), row * SectionListWidget::kEntryHeight) << row;
    }

    QSignalSpy activated(list, &SectionListWidget::sectionActivated);
    list->setCurrent(2);
    EXPECT_EQ(list->current(), 2);
    EXPECT_EQ(activated.count(), 0); // selecting from code is not a click

    const QRect second = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 1);
    EXPECT_EQ(list->current(), 1);
}

TEST_F(SectionListWidgetTest, KeysNeverMoveTheSelectionAndPassOnToTheWindow)
{
    list->setCurrent(0);
    list->setFocus();
    QSignalSpy activated(list, &SectionListWidget::sectionActivated);
    for (const int key : {int(Qt::Key_Down), int(Qt::Key_End), int(Qt::Key_PageDown),
                          int(Qt::Key_N), int(Qt::Key_Space), int(Qt::Key_Return)}) {
        QTest::keyClick(list, static_cast<Qt::Key>(key));
        EXPECT_EQ(list->current(), 0) << key;
    }
    // Typing a section's first letters does not jump to it either.
    for (const QString& text : {QStringLiteral("第"), QStringLiteral("三")}) {
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(list, &typed);
    }
    EXPECT_EQ(list->current(), 0);
    EXPECT_EQ(activated.count(), 0);
    EXPECT_TRUE(window.pressed.contains(Qt::Key_N));
    EXPECT_TRUE(window.released.contains(Qt::Key_N));
}

TEST_F(SectionListWidgetTest, SectionStateFollowsDownloads)
{
    EXPECT_FALSE(list->section(2).available);
    EXPECT_EQ(list->section(2).status, QStringLiteral("缓冲..."));
    list->setSectionState(2, true, {});
    EXPECT_TRUE(list->section(2).available);
    EXPECT_EQ(list->section(1).durationMs, 3723000);
    list->setSectionState(7, true, {}); // out of range: ignored
    list->setSections({});
    EXPECT_EQ(list->sectionCount(), 0);
    EXPECT_EQ(list->current(), -1);
}

TEST_F(SectionListWidgetTest, DrawsTheNameBandPictureAndMarks)
{
    list->setCurrent(1);
    list->setFocus();
    QApplication::processEvents();
    const QImage image = test::renderWidget(*list, QStringLiteral("section-list"));
    const QPoint origin = list->viewport()->mapTo(list, QPoint(0, 0));
    const QRect first = list->visualRect(list->model()->index(0, 0)).translated(origin);
    const QRect second = list->visualRect(list->model()->index(1, 0)).translated(origin);
    const QRect third = list->visualRect(list->model()->index(2, 0)).translated(origin);
    const int bandY = -1 - 3; // a few pixels into the band above the entry's bottom margin

    // Name band: blue behind the selected entry, button face behind the others.
    EXPECT_EQ(image.pixelColor(second.left() + 5, second.bottom() + bandY), QColor(49, 105, 198));
    EXPECT_EQ(image.pixelColor(first.left() + 5, first.bottom() + bandY),
              list->palette().color(QPalette::Button));
    // White around the entries: the 3-pixel side margin.
    EXPECT_EQ(image.pixelColor(first.left() + 1, first.center().y()), QColor(Qt::white));

    // A playable section shows its picture (not white in the middle of the
    // entry's upper part); a missing one shows only its mark.
    const int pictureY = 2 + 30;
    EXPECT_NE(image.pixelColor(first.center().x(), first.top() + pictureY), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(third.center().x(), third.top() + pictureY), QColor(Qt::white));
    // The marks sit at the inner corner: green for available, red for missing.
    const QColor ok = image.pixelColor(first.left() + 3 + 8, first.top() + 1 + 3);
    const QColor missing = image.pixelColor(third.left() + 3 + 8, third.top() + 1 + 3);
    EXPECT_GT(ok.green(), ok.red());
    EXPECT_GT(missing.red(), missing.green());
}

TEST_F(SectionListWidgetTest, APreviewReplacesTheSharedCardUntilCleared)
{
    const QPoint origin = list->viewport()->mapTo(list, QPoint(0, 0));
    const QRect first = list->visualRect(list->model()->index(0, 0)).translated(origin);
    QApplication::processEvents();
    const QImage card = test::renderWidget(*list, QStringLiteral("section-list-card"));

    QImage preview(81, 54, QImage::Format_RGB32);
    preview.fill(QColor(250, 10, 200));
    list->setSectionPreview(0, preview);
    EXPECT_EQ(list->sectionPreview(0), preview);
    EXPECT_TRUE(list->sectionPreview(1).isNull());
    QApplication::processEvents();
    const QImage shown = test::renderWidget(*list, QStringLiteral("section-list-preview"));
    // On the right of the card, clear of the mark and the duration on its left.
    const int y = first.top() + 2 + 31;
    EXPECT_EQ(shown.pixelColor(first.right() - 30, y), QColor(250, 10, 200));
    EXPECT_NE(shown.pixelColor(first.left() + 20, y), QColor(250, 10, 200));
    const QColor ok = shown.pixelColor(first.left() + 3 + 8, first.top() + 1 + 3);
    EXPECT_GT(ok.green(), ok.red());

    list->setSectionPreview(0, QImage());
    QApplication::processEvents();
    EXPECT_EQ(test::renderWidget(*list, QStringLiteral("section-list-card")), card);
}

} // namespace
} // namespace lsn
