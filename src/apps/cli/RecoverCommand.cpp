#include "apps/cli/Cli.h"
#include "apps/cli/TerminalText.h"
#include "core/audio/VoiceFormat.h"
#include "core/record/JournalRecovery.h"
#include "os/UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

namespace lsn::cli {

namespace {

QString stateText(const JournalOutline& journal)
{
    if (!journal.ok())
        return QStringLiteral("unreadable: ") + journal.error;
    if (journal.tail == JournalTail::TooLarge)
        return QStringLiteral("damaged: ") + journal.error;
    if (journal.tail != JournalTail::Whole)
        return QStringLiteral("damaged tail: %1 bytes dropped").arg(journal.droppedBytes);
    // Listing reads the headers only: the CRCs are first checked on recovery.
    return QStringLiteral("ok by its lengths (recovery checks the CRCs)");
}

int listJournals(Context& context)
{
    const QString folder = stateDirectory();
    if (folder.isEmpty())
        return context.fail(QStringLiteral("no state folder (set LSN_STATE_DIR)"));
    const QStringList journals = findJournals(folder);
    if (journals.isEmpty()) {
        context.out << "no recording journals in " << terminalText(QDir::toNativeSeparators(folder))
                    << '\n';
        return kExitOk;
    }
    for (const QString& path : journals) {
        const JournalSummary summary = summarizeJournal(path);
        const JournalHeader& header = summary.outline.header;
        context.out << terminalText(QDir::toNativeSeparators(path)) << '\n';
        if (summary.outline.ok()) {
            const QString courseware = header.coursewarePath.isEmpty()
                                           ? QStringLiteral("(not saved yet)")
                                           : QDir::toNativeSeparators(header.coursewarePath);
            context.out << QStringLiteral("  page %1 x %2, %3 s of voice, %4 bytes of records\n"
                                          "  started %5, courseware %6\n")
                               .arg(header.pageSize.width())
                               .arg(header.pageSize.height())
                               .arg(summary.voiceSeconds)
                               .arg(summary.outline.eventBytes)
                               .arg(header.created.toLocalTime().toString(Qt::ISODate),
                                    terminalText(courseware));
        }
        context.out << "  " << terminalText(stateText(summary.outline)) << '\n';
    }
    return kExitOk;
}

} // namespace

int recoverCommand(const Arguments& args, Context& context)
{
    const bool list = args.isSet(QStringLiteral("list"));
    if (list)
        return args.positional.isEmpty() && !args.isSet(QStringLiteral("o"))
                   ? listJournals(context)
                   : context.fail(QStringLiteral("--list takes no journal and no output"));
    if (args.positional.isEmpty() || !args.isSet(QStringLiteral("o")))
        return context.fail(QStringLiteral("usage: lsn recover JOURNAL -o OUT.lsn, or lsn "
                                           "recover --list (see lsn recover --help)"));
    const QString& path = args.positional[0];
    if (!QFileInfo(path).isFile())
        return context.fail(QStringLiteral("%1: no such journal").arg(path));
    const JournalContents journal = readJournal(path);
    if (!journal.ok())
        return context.fail(QStringLiteral("%1: %2").arg(path, journal.error));

    OutputFile target(args.text(QStringLiteral("o")), context);
    if (!target.toStandardOutput() &&
        QFileInfo(target.path()).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
        return context.fail("the output may not be the journal itself");
    QString error;
    if (target.path().isEmpty() || !writeRecoveredCourseware(journal, target.path(), &error) ||
        !target.finish())
        return context.fail(
            error.isEmpty() ? QStringLiteral("%1: cannot be written").arg(target.name()) : error);
    if (!target.toStandardOutput())
        context.out << QStringLiteral("%1: one page %2 x %3, %4 s of voice\n")
                           .arg(terminalText(QDir::toNativeSeparators(target.path())))
                           .arg(journal.header.pageSize.width())
                           .arg(journal.header.pageSize.height())
                           .arg(journal.audio.size() / AudioPacket::kBytes);
    // The courseware holds everything before the damage; the caller learns
    // that something was lost.
    if (journal.tail != JournalTail::Whole) {
        context.err << "lsn: " << terminalText(path) << ": " << journal.error << '\n';
        return kExitFault;
    }
    return kExitOk;
}

} // namespace lsn::cli
