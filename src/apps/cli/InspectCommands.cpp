#include "apps/cli/Cli.h"
#include "apps/cli/CoursewareInspection.h"
#include "apps/cli/TerminalText.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lsn::cli {

namespace {

// Leaves out the fault, the diagnostics and the validity of the title. A page with a fault does
// not get this far, as infoCommand stops before printing.
QJsonObject pageJson(const PageInspection& page)
{
    QJsonObject counts;
    // JSON keys are strings, so the record kind is written as one: kind 7 becomes "7".
    for (const auto& [kind, count] : page.eventCounts)
        counts.insert(QString::number(kind), count);
    QJsonArray ids;
    for (qint32 id : page.resourceIds)
        ids.append(id);
    // Offset and size are unsigned 32-bit values; widening them to qint64 keeps those above
    // 2147483647 positive.
    return QJsonObject{
        {"title", page.title},
        {"width", page.width},
        {"height", page.height},
        {"colorIndex", page.colorIndex},
        {"duration", page.duration},
        {"blobOffset", static_cast<qint64>(page.blobOffset)},
        {"blobSize", static_cast<qint64>(page.blobSize)},
        {"audioBytes", page.audioBytes},
        {"resources", static_cast<int>(page.resourceIds.size())},
        {"resourceIds", ids},
        {"eventCounts", counts},
        {"eventBytes", page.eventBytes},
    };
}

QJsonObject coursewareJson(const CoursewareInspection& info)
{
    QJsonArray pages;
    for (const PageInspection& page : info.pages)
        pages.append(pageJson(page));
    return QJsonObject{
        {"version", info.version},
        {"pageCount", info.pageCount},
        {"passwordProtected", info.passwordProtected},
        {"canvas", QJsonObject{{"width", info.canvasWidth},
                               {"height", info.canvasHeight},
                               {"colorIndex", info.canvasColorIndex}}},
        {"pages", pages},
    };
}

// Pairs of kind and count in ascending order of kind, as the map sorts them: {1: 4, 7: 2} gives
// "1:4 7:2". A page without records gives "-", so its line is not blank.
QString countsText(const std::map<int, int>& counts)
{
    QStringList parts;
    for (const auto& [kind, count] : counts)
        parts << QStringLiteral("%1:%2").arg(kind).arg(count);
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(' ');
}

void printTable(const CoursewareInspection& info, QTextStream& out)
{
    out << "version      " << info.version << '\n'
        << "pages        " << info.pageCount << '\n'
        << "password     " << (info.passwordProtected ? "yes" : "no") << '\n'
        << "canvas       " << info.canvasWidth << " x " << info.canvasHeight << ", colour "
        << info.canvasColorIndex << "\n\n";
    out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8  %9  ")
               .arg("page", 4)
               .arg("size", 11)
               .arg("col", 3)
               .arg("secs", 5)
               .arg("blob at", 10)
               .arg("blob bytes", 10)
               .arg("audio", 9)
               .arg("res", 3)
               .arg("events", 8)
        << "title / records by kind\n";
    int index = 0;
    for (const PageInspection& page : info.pages) {
        out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8  %9  ")
                   .arg(++index, 4)
                   .arg(QStringLiteral("%1x%2").arg(page.width).arg(page.height), 11)
                   .arg(page.colorIndex, 3)
                   .arg(page.duration, 5)
                   .arg(page.blobOffset, 10)
                   .arg(page.blobSize, 10)
                   .arg(page.audioBytes, 9)
                   .arg(page.resourceIds.size(), 3)
                   .arg(page.eventBytes, 8)
            << terminalText(page.title) << '\n'
            << QString(80, ' ') << countsText(page.eventCounts) << '\n';
    }
}

// A page's fault, and how much of the file is left when pages are lost.
QString faultLine(const QString& path, const CoursewareInspection& info, const QString& fault)
{
    const int readable = info.readablePages();
    const auto total = info.pages.size();
    if (readable >= total)
        return QStringLiteral("%1: %2").arg(path, fault);
    return QStringLiteral("%1: %2 (%3 of %4 pages readable)")
        .arg(path, fault)
        .arg(readable)
        .arg(total);
}

} // namespace

int infoCommand(const Arguments& args, Context& context)
{
    const QString& path = args.positional.first();
    if (const auto notes = inspectNotesOrArtwork(path, args.isSet("json"), context))
        return *notes;
    const InspectionResult result = inspectCourseware(path);
    if (!result.courseware)
        return context.fail(result.error);
    for (const PageInspection& page : result.courseware->pages) {
        if (page.fault)
            return context.fail(faultLine(path, *result.courseware, *page.fault));
    }
    if (args.isSet("json"))
        context.out << terminalJson(QJsonDocument(coursewareJson(*result.courseware)));
    else
        printTable(*result.courseware, context.out);
    return kExitOk;
}

int verifyCommand(const Arguments& args, Context& context)
{
    const QString& path = args.positional.first();
    const InspectionResult result = inspectCourseware(path, true);
    if (!result.courseware) {
        context.err << "lsn: " << terminalText(result.error) << '\n';
        return QFile::exists(path) ? kExitFault : kExitBadInput;
    }
    int index = 0;
    bool faulty = false;
    for (const PageInspection& page : result.courseware->pages) {
        ++index;
        if (page.fault) {
            context.err << "lsn: " << terminalText(faultLine(path, *result.courseware, *page.fault))
                        << '\n';
            return kExitFault;
        }
        // What the player would skip while playing the page.
        for (const QString& line : page.diagnostics) {
            context.err << "lsn: " << terminalText(path) << ": page " << index << ": "
                        << terminalText(line) << '\n';
            faulty = true;
        }
    }
    if (faulty)
        return kExitFault;
    context.out << terminalText(path) << ": ok, " << result.courseware->pageCount << " pages\n";
    return kExitOk;
}

} // namespace lsn::cli
