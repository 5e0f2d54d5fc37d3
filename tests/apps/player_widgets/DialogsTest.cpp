/*
 * Builds the lesson pause dialog and the about box directly and checks the texts, flags and
 * results they expose. The pause dialog is examined through its child widgets, so these tests rely
 * on it holding a QPlainTextEdit for the message and a QPushButton whose click accepts the dialog.
 * The cutting rule is also run alone through the static boxText, with limits small enough to fall
 * inside a surrogate pair.
 */
#include "apps/player/widgets/LessonPauseDialog.h"
#include "ui/AboutBox.h"
#include "ui/WidgetShots.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace lsn {
namespace {

const QString kTitle = QStringLiteral("Lumo课件播放器");

TEST(LessonPauseDialog, ShowsTheTeachersMessageTrimmedAndCut)
{
    QApplication::setApplicationDisplayName(kTitle);
    // Trimming has to come before the cut: cutting this text to 255 first would keep the two
    // leading spaces and leave only 253 characters to show.
    const QString longMessage =
        QStringLiteral("  ") + QString(300, QChar(0x542C)) + QStringLiteral("  ");
    LessonPauseDialog dialog(longMessage);
    EXPECT_EQ(dialog.windowTitle(), kTitle);
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.shownMessage(), QString(255, QChar(0x542C)));
    const auto* box = dialog.findChild<QPlainTextEdit*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isReadOnly());

    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("听课置停")));
    EXPECT_TRUE(labels.contains(QStringLiteral("您的老师对您说：")));
    EXPECT_TRUE(labels.contains(QStringLiteral("小贴士：请单击【继续听课】按钮。")));

    dialog.show();
    test::renderWidget(dialog, QStringLiteral("lesson-pause"));
    auto* carryOn = dialog.findChild<QPushButton*>();
    ASSERT_NE(carryOn, nullptr);
    EXPECT_EQ(carryOn->text(), QStringLiteral("继续听课"));
    carryOn->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    EXPECT_EQ(LessonPauseDialog(QStringLiteral("休息"), QStringLiteral("课件")).windowTitle(),
              QStringLiteral("课件"));
}

TEST(LessonPauseDialog, CutsNeverSplitACharacter)
{
    // U+20BB7 needs two UTF-16 units; a cut between them would leave half.
    const QString wide = QString::fromUcs4(U"\U00020BB7");
    // The limit counts UTF-16 units. "ab" and the wide character make 4 units, so a limit of 3
    // drops the whole character and a limit of 4 keeps it.
    const struct
    {
        QString message;
        int max;
        QString shown;
    } cases[] = {
        {QStringLiteral(" 短消息\t\n"), 255, QStringLiteral("短消息")},
        {QStringLiteral("ab") + wide, 3, QStringLiteral("ab")},
        {QStringLiteral("ab") + wide, 4, QStringLiteral("ab") + wide},
        {QString(255, QLatin1Char('x')), 255, QString(255, QLatin1Char('x'))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LessonPauseDialog::boxText(c.message, c.max), c.shown) << c.max;
}

TEST(AboutBox, CaptionNamesTheVersionAndTextIsTheNotice)
{
    AboutBox box(kTitle, QStringLiteral("2.0.1.7"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Lumo课件播放器(V2.0.1.7)"));
    EXPECT_EQ(box.icon(), QMessageBox::Information);
    EXPECT_EQ(box.text(), AboutBox::kNotice);
}

} // namespace
} // namespace lsn
