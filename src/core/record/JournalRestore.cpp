#include "core/record/JournalRestore.h"

#include "core/prompt/Prompter.h"
#include "core/record/JournalReader.h"
#include "core/record/JournalRecovery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace lsn {

namespace {

template <typename Journal> QString problemText(const Journal& journal)
{
    switch (journal.problem) {
    case JournalProblem::Unreadable:
        return QCoreApplication::translate("JournalRestore", "无法读取文件");
    case JournalProblem::Empty:
        return QCoreApplication::translate("JournalRestore", "文件为空");
    case JournalProblem::NotAJournal:
        return QCoreApplication::translate("JournalRestore", "不是录制记录文件");
    case JournalProblem::OtherVersion:
        return QCoreApplication::translate("JournalRestore", "记录文件版本 %1 不受支持")
            .arg(journal.header.formatVersion);
    case JournalProblem::HeaderCut:
        return QCoreApplication::translate("JournalRestore", "文件头不完整");
    case JournalProblem::HeaderDamaged:
        return QCoreApplication::translate("JournalRestore", "文件头已损坏");
    case JournalProblem::None:
        break;
    }
    return {};
}

template <typename Journal> QString unreadableText(const Journal& journal, const QString& path)
{
    return QCoreApplication::translate("JournalRestore",
                                       "录制记录文件无法恢复（%1），文件保留在：%2")
        .arg(problemText(journal), QDir::toNativeSeparators(path));
}

QString droppedTailText(const JournalContents& journal)
{
    return QCoreApplication::translate(
               "JournalRestore", "录制记录文件末尾已损坏，已丢弃最后 %1 字节，其余内容已恢复。")
        .arg(journal.droppedBytes);
}

bool holdsNothing(const JournalOutline& journal)
{
    return journal.tail == JournalTail::Whole && journal.eventBytes == 0 && journal.audioBytes == 0;
}

} // namespace

QString restoreRecordingQuestion()
{
    return QCoreApplication::translate("JournalRestore", "检测到未保存的录制内容，是否恢复？");
}

JournalRestore::JournalRestore(QString folder, Prompter& prompter)
    : folder_(std::move(folder)), prompter_(prompter)
{}

std::optional<RestoredRecording> JournalRestore::offer()
{
    if (folder_.isEmpty())
        return std::nullopt;
    std::optional<QString> newestPath;
    // Only the headers are read until the user says yes, and then only the
    // newest journal's streams: start-up costs a few reads per journal,
    // whatever they hold or claim.
    // Names begin with the moment the recording started: the last is the newest.
    for (const QString& path : findJournals(folder_)) {
        const JournalOutline journal = outlineJournal(path);
        if (!journal.ok()) {
            prompter_.showMessage(unreadableText(journal, path), MessageIcon::Warning);
            continue;
        }
        // A recording that ended before anything was journalled loses nothing.
        if (holdsNothing(journal)) {
            QFile::remove(path);
            continue;
        }
        newestPath = path;
    }
    if (!newestPath || !prompter_.askYesNo(restoreRecordingQuestion()))
        return std::nullopt;
    JournalContents newest = readJournal(*newestPath);
    if (!newest.ok()) {
        prompter_.showMessage(unreadableText(newest, *newestPath), MessageIcon::Warning);
        return std::nullopt;
    }
    if (newest.tail != JournalTail::Whole)
        prompter_.showMessage(droppedTailText(newest), MessageIcon::Warning);
    RestoredRecording restored;
    restored.journalPath = *newestPath;
    restored.header = newest.header;
    restored.page = restoredPage(newest);
    return restored;
}

bool JournalRestore::discardJournal(const QString& path)
{
    // A file that is already gone counts as success, so a second call for the same path also
    // returns true.
    return QFile::remove(path) || !QFile::exists(path);
}

} // namespace lsn
