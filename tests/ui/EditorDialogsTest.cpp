#include "ui/EditorDialogs.h"

#include "support/TempDir.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace lsn {
namespace {

// Runs `look` on the file dialog once it shows, then cancels it.
void whenFileDialogShows(std::function<void(QFileDialog*)> look)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, look = std::move(look)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        look(dialog);
        dialog->reject();
    });
    timer->start(5);
}

// A lesson's save dialog opens in the lesson's folder with its name typed,
// wherever the program was started from.
TEST(EditorDialogs, SaveStartsInTheProposedPathsFolder)
{
    test::TempDir dir;
    const QString folder = dir.file(QStringLiteral("课件 目录"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString lesson = folder + QStringLiteral("/第一课.lsn");
    QtEditorDialogs dialogs(nullptr, QStringLiteral("lsn"));
    QString shownFolder;
    QStringList shownFiles;
    whenFileDialogShows([&](QFileDialog* dialog) {
        shownFolder = dialog->directory().absolutePath();
        shownFiles = dialog->selectedFiles();
    });
    EXPECT_TRUE(dialogs.saveFile(lesson, QStringLiteral("课件 (*.lsn)")).isEmpty());
    EXPECT_EQ(shownFolder, folder);
    EXPECT_EQ(shownFiles, QStringList{lesson});
}

// A name typed without a suffix takes the dialog's suffix only where the
// first choice of the filter asks for such files.
TEST(EditorDialogs, OpenSuffixFollowsTheFiltersFirstChoice)
{
    struct Row
    {
        const char* filter;
        const char* suffix;
        const char* taken;
    };
    const Row rows[] = {
        {"All Lumo文件(*.lsn) (*.lsn)", "lsn", "lsn"},
        {"课件 (*.LSN *.lsnp);;所有文件 (*)", "lsn", "lsn"},
        {"Lumo播放器 (lsnPlay*);;所有文件 (*)", "lsn", ""},
        {"图片 (*.jpg *.png);;课件 (*.lsn)", "lsn", ""},
        {"*.lsn", "lsn", "lsn"},
        {"All Lumo文件(*.lsn) (*.lsn)", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.filter);
        EXPECT_EQ(QtEditorDialogs::openSuffix(QString::fromUtf8(row.filter),
                                              QString::fromUtf8(row.suffix)),
                  QString::fromUtf8(row.taken));
    }
}

// Picking the player by typing its name gives that program, not a lesson
// name made of it.
TEST(EditorDialogs, TypedProgramNameIsNotGivenTheLessonSuffix)
{
    test::TempDir dir;
    test::writeFile(dir.file(QStringLiteral("lsnPlay")), QByteArray("program"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QtEditorDialogs dialogs(nullptr, QStringLiteral("lsn"));
    // Driven from inside the dialog's loop: the name typed and accepted
    // once; a box saying the file is missing is closed, and so is the dialog
    // left open after it, so that a failure cannot hang.
    bool typed = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&typed] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        if (typed) {
            dialog->reject();
            return;
        }
        typed = true;
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            name->setText(QStringLiteral("lsnPlay"));
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
    });
    timer.start(5);
    const QString chosen = dialogs.openFile(QStringLiteral("Lumo播放器 (lsnPlay*);;所有文件 (*)"));
    QDir::setCurrent(before);
    EXPECT_EQ(QFileInfo(chosen).fileName(), QStringLiteral("lsnPlay"));
}

} // namespace
} // namespace lsn
