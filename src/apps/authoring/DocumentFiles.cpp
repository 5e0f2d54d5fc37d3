#include "apps/authoring/DocumentFiles.h"

#include "core/format/CoursewareOpener.h"
#include "core/format/PageSource.h"
#include "core/format/PasswordDigest.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/prompt/Prompter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace lsn::authoring {

// Reads the header alone, so the count is what the file claims, not a tally of its pages. A file
// shorter than the header gives 0.
int DocumentFiles::pagesInFile(const QString& path)
{
    QFile file(path);
    CoursewareHeader header;
    if (!file.open(QIODevice::ReadOnly) || file.read(header.data(), header.kSize) != header.kSize)
        return 0;
    return header.pageCount();
}

QString DocumentFiles::openFilter()
{
    return QCoreApplication::translate("DocumentFiles", "All Lumo文件(*.lsn) (*.lsn)");
}

QString DocumentFiles::saveFilter()
{
    return QCoreApplication::translate("DocumentFiles", "(Lumo文件)*.lsn (*.lsn)");
}

// In Qt's format MM is the month and mm the minute, and hh runs from 00 to 23 as no AM/PM mark is
// asked for. Largest unit first, the names sort by time.
QString DocumentFiles::proposedName(const QDateTime& now)
{
    return QStringLiteral("课件") + now.toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")) +
           QStringLiteral(".lsn");
}

QString DocumentFiles::saveFailedText(const QString& reason)
{
    return QCoreApplication::translate("DocumentFiles", "课件保存失败，原有文件未被改动。\n\n") +
           reason;
}

QString DocumentFiles::droppedPagesText(int opened, int listed)
{
    return QCoreApplication::translate("DocumentFiles", "课件已损坏：%1 页中只打开了前 %2 页。")
        .arg(listed)
        .arg(opened);
}

void DocumentFiles::reset()
{
    fileName_.clear();
    password_.clear();
    openedFrom_.clear();
}

QString DocumentFiles::proposedSavePath(const QDateTime& now) const
{
    if (!fileName_.isEmpty())
        return QFileInfo(fileName_).absoluteFilePath();
    if (!openedFrom_.isEmpty())
        return openedFrom_;
    return proposedName(now);
}

std::vector<std::shared_ptr<TStreamZLibListV3>> DocumentFiles::open(const QString& path)
{
    CoursewareOpener opener(prompter_);
    CoursewareOpener::Result result = opener.OpenForEditing(path);
    if (result.status != CoursewareOpener::Status::Opened || !result.courseware ||
        result.courseware->Pages.empty())
        return {};
    // Pages are expanded in order; a damaged one ends the open there and the
    // pages before it are kept. Nothing readable refuses the file.
    PageSource source(PageSource::Policy::Strict);
    source.adopt(std::move(result.courseware));
    std::vector<std::shared_ptr<TStreamZLibListV3>> pages;
    const bool whole = source.readAll([&](int done, int total) {
        pages.push_back(source.entry(done - 1));
        if (pageProgress)
            pageProgress(done, total);
    });
    // Nothing readable is a failed open; a shortened lesson opened, with a
    // warning of what it lost.
    if (!whole && pages.empty())
        prompter_.showMessage(
            QCoreApplication::translate("DocumentFiles", "Lumo文件打开失败，格式不正确。"),
            MessageIcon::Error);
    else if (!whole)
        prompter_.showMessage(droppedPagesText(static_cast<int>(pages.size()), source.count()),
                              MessageIcon::Warning);
    lastOpenPartial_ = !whole;
    if (pages.empty())
        return {};
    // A shortened lesson is not given the file's name: a save would write
    // it over the whole one.
    if (!lastOpenPartial_)
        fileName_ = path;
    else
        fileName_.clear();
    openedFrom_ = QFileInfo(path).absoluteFilePath();
    password_ = result.password;
    return pages;
}

bool DocumentFiles::save(const QString& path,
                         const std::vector<std::shared_ptr<TStreamZLibListV3>>& pages,
                         const CanvasProperty& canvas)
{
    if (path.trimmed().isEmpty())
        return false;
    TStreamZLibListV3ListV3 courseware;
    courseware.Header.setCanvasColorIndex(static_cast<quint8>(canvas.colorIndex));
    // Clamped before the cast, which would wrap: a width of 70000 is written as 65535 instead of
    // 4464.
    courseware.Header.setCanvasWidth(
        static_cast<quint16>(std::clamp(canvas.size.width(), 0, 65535)));
    courseware.Header.setCanvasHeight(
        static_cast<quint16>(std::clamp(canvas.size.height(), 0, 65535)));
    courseware.Header.setPasswordDigest(PasswordDigest(password_));
    for (const auto& page : pages) {
        if (!page)
            continue;
        if (courseware.AddPage(page) < 0)
            break;
    }
    // The container reports each page twice: laid out, then written.
    int reported = 0;
    // Taken from the container, so null pages skipped above are not counted.
    const int total = static_cast<int>(courseware.Pages.size());
    if (pageProgress)
        courseware.progress = [this, &reported, total] {
            // Every second report moves the display on: three pages make six reports, shown as 1,
            // 2 and 3.
            ++reported;
            if (reported % 2 == 0)
                pageProgress(reported / 2, total);
        };
    const bool saved = courseware.SaveToFile(path);
    // The callback refers to `reported`, which is destroyed before `courseware`, so it must not
    // outlive the save.
    courseware.progress = nullptr;
    // The container only borrowed the pages: forget them without
    // ClearPages, which would empty the canvases' streams.
    courseware.Pages.clear();
    // Checked only after the pages are released, so a failed save leaves them intact as well.
    if (!saved) {
        prompter_.showMessage(saveFailedText(courseware.errorString()), MessageIcon::Error);
        return false;
    }
    fileName_ = path;
    return true;
}

} // namespace lsn::authoring
