#include "ui/QtPrompter.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace lsn {
namespace {

const QString kTitle = QStringLiteral("Lumo课件播放器");

// Runs `act` on the modal dialog once it is shown, from inside its event
// loop. A dialog that `act` leaves open (a failed assertion) is closed, so a
// failing test cannot hang.
void whenShown(std::function<void(QWidget*)> act)
{
    // On the heap, because it has to outlive this function and fire during the prompter call that
    // follows.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        QWidget* dialog = QApplication::activeModalWidget();
        // The timer repeats every 5 ms, so returning here just tries again until the dialog is up.
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the action runs, so events handled inside the action cannot start it a
        // second time. deleteLater keeps the timer and the action it holds alive until this call
        // is over.
        timer->stop();
        timer->deleteLater();
        // The dialog lives on the stack of the prompter until its loop returns.
        act(dialog);
        if (dialog->isVisible())
            dialog->close();
    });
    timer->start(5);
}

QPushButton* buttonWithText(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    // Adds a failure without ending the test, so callers still have to handle the null pointer.
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

void click(QWidget* dialog, const QString& text)
{
    if (QPushButton* button = buttonWithText(dialog, text))
        button->click();
    else
        dialog->close();
}

class QtPrompterTest : public ::testing::Test
{
protected:
    // The expected window titles come from the application's display name, so it is set before
    // each test.
    void SetUp() override { QGuiApplication::setApplicationDisplayName(kTitle); }

    QtPrompter prompter;
};

TEST_F(QtPrompterTest, MessagesShowTextIconAndCaption)
{
    // An empty caption stands for the display name; the error case shows that a given caption
    // replaces it.
    struct Case
    {
        MessageIcon icon;
        QMessageBox::Icon shown;
        QString caption;
        QString expectedCaption;
    } cases[] = {
        {MessageIcon::Information, QMessageBox::Information, {}, kTitle},
        {MessageIcon::Warning, QMessageBox::Warning, {}, kTitle},
        {MessageIcon::Error, QMessageBox::Critical, QStringLiteral("Error"),
         QStringLiteral("Error")},
        {MessageIcon::Question, QMessageBox::Question, {}, kTitle},
    };
    for (const Case& c : cases) {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Capturing by reference works because the action runs while showMessage is still blocking
        // and these locals exist. A failed ASSERT leaves only the lambda, and whenShown then
        // closes the box.
        whenShown([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            click(box, QStringLiteral("确定"));
        });
        prompter.showMessage(QStringLiteral("对不起，课件播放密码错误。"), c.icon, c.caption);
        EXPECT_EQ(title, c.expectedCaption);
        EXPECT_EQ(text, QStringLiteral("对不起，课件播放密码错误。"));
        EXPECT_EQ(icon, c.shown);
    }
}

TEST_F(QtPrompterTest, YesNoQuestionAnswersByTheButtonClicked)
{
    // Both answers are tried, so a prompter that gives the same result for either button fails.
    for (const bool yes : {true, false}) {
        QString text;
        whenShown([&](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), kTitle);
            text = qobject_cast<QMessageBox*>(dialog)->text();
            click(dialog, yes ? QStringLiteral("是") : QStringLiteral("否"));
        });
        EXPECT_EQ(prompter.askYesNo(QStringLiteral("退出软件吗？")), yes);
        EXPECT_EQ(text, QStringLiteral("退出软件吗？"));
    }
}

// A question may ask OK or Cancel instead, and carry a warning icon.
TEST_F(QtPrompterTest, QuestionShowsItsButtonsAndIcon)
{
    struct Case
    {
        QuestionButtons buttons;
        MessageIcon icon;
        const char* click;
        bool answer;
        QStringList texts; // the buttons' texts, in the box's order
        QMessageBox::Icon shown;
    };
    const Case cases[] = {
        {QuestionButtons::OkCancel,
         MessageIcon::Question,
         "确定",
         true,
         {"确定", "取消"},
         QMessageBox::Question},
        {QuestionButtons::OkCancel,
         MessageIcon::Question,
         "取消",
         false,
         {"确定", "取消"},
         QMessageBox::Question},
        {QuestionButtons::YesNo,
         MessageIcon::Warning,
         "是",
         true,
         {"是", "否"},
         QMessageBox::Warning},
        {QuestionButtons::YesNo,
         MessageIcon::Warning,
         "否",
         false,
         {"是", "否"},
         QMessageBox::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        QStringList texts;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenShown([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), kTitle);
            icon = box->icon();
            for (QAbstractButton* button : box->buttons())
                texts << button->text();
            click(box, QString::fromUtf8(c.click));
        });
        EXPECT_EQ(prompter.ask({QStringLiteral("确定要清屏吗？"), c.buttons, c.icon}), c.answer);
        texts.sort();
        QStringList expected = c.texts;
        expected.sort();
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(icon, c.shown);
    }
}

TEST_F(QtPrompterTest, PasswordDialogShowsTheRequestAndReturnsTheEntry)
{
    const PasswordRequest request{{},
                                  QStringLiteral("课件密码"),
                                  QStringLiteral("输入课件播放密码："),
                                  QStringLiteral("上次的密码")};
    QStringList labels;
    bool headingBold = false;
    QString initial;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    whenShown([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), kTitle);
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            labels.append(label->text());
            // Labels are found by their text, since the dialog's layout is not part of the test.
            if (label->text() == request.heading)
                headingBold = label->font().bold();
        }
        auto* edit = dialog->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        initial = edit->text();
        echo = edit->echoMode();
        // The spaces around the entry must come back unchanged: a password is not trimmed.
        edit->setText(QStringLiteral(" 新密码 "));
        EXPECT_NE(buttonWithText(dialog, QStringLiteral("取消")), nullptr);
        click(dialog, QStringLiteral("确定"));
    });
    EXPECT_EQ(prompter.askPassword(request), QStringLiteral(" 新密码 "));
    EXPECT_TRUE(labels.contains(request.heading));
    EXPECT_TRUE(labels.contains(request.label));
    EXPECT_TRUE(headingBold);
    EXPECT_EQ(initial, request.initialText);
    EXPECT_EQ(echo, QLineEdit::Password);

    // Cancelling gives nullopt, which a caller can tell apart from an empty password.
    whenShown([&](QWidget* dialog) { click(dialog, QStringLiteral("取消")); });
    EXPECT_EQ(prompter.askPassword(request), std::nullopt);
}

TEST_F(QtPrompterTest, TextBoxReturnsTheEntryOrNothing)
{
    const TextRequest request{QStringLiteral("听课置停"), QStringLiteral("留言："),
                              QStringLiteral("听着听着别睡着噢。")};
    QString label;
    whenShown([&](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->windowTitle(), request.caption);
        label = input->labelText();
        EXPECT_EQ(input->textValue(), request.initialText);
        // The text goes into the line edit itself, as typing would, so the check covers the way
        // from the field to the returned value.
        input->findChild<QLineEdit*>()->setText(QStringLiteral("休息一下"));
        click(input, QStringLiteral("确定"));
    });
    EXPECT_EQ(prompter.askText(request), QStringLiteral("休息一下"));
    EXPECT_EQ(label, request.prompt);

    // The box opens with the initial text filled in, yet cancelling must return nothing rather
    // than that text.
    whenShown([&](QWidget* dialog) { click(dialog, QStringLiteral("取消")); });
    EXPECT_EQ(prompter.askText(request), std::nullopt);
}

} // namespace
} // namespace lsn
