#include "ui/EditorDialogs.h"

#include "support/TempDir.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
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

} // namespace
} // namespace lsn
