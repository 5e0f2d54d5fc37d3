// `lsn info` for notes files (.lsnn) and artworks (.lsnf): entries and the
// records of each stream by kind, or the work's header and picture.
#include "apps/cli/Cli.h"
#include "apps/cli/TerminalText.h"
#include "core/notes/Artwork.h"
#include "core/notes/NotePlayer.h"
#include "core/notes/NotesList.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lsn::cli {

namespace {

// Tally of one record stream. `kinds` counts every record that was read, including the damaged and
// unknown ones, so those two numbers are parts of its total and must not be added to it.
struct StreamSummary
{
    qint64 bytes = 0;
    std::map<int, int> kinds;
    int damaged = 0;
    int unknown = 0;
    bool truncated = false;
};

// Walks the stream once from the start. Of five records with one unknown and one damaged, the
// kinds add up to 5 and each of the other counters is 1.
StreamSummary summarize(const QByteArray& stream)
{
    StreamSummary s;
    s.bytes = stream.size();
    NoteReader reader(stream);
    NoteRecordView v;
    while (reader.next(v)) {
        ++s.kinds[v.kind];
        // An unknown kind has no body size to be measured against, so it is sorted out first. A
        // record thus counts as unknown or as damaged, but not as both.
        if (!noteBodySize(v.kind))
            ++s.unknown;
        else if (!v.wellFormed())
            ++s.damaged;
    }
    // Asked after the loop, since next() also ends it when the data stops short; only this flag
    // tells that from a regular end.
    s.truncated = reader.truncated();
    return s;
}

// One line for the table: kinds by name in ascending order of their number, then notes on damage.
// An empty stream gives "-". The number of unknown records is given only in the JSON form.
QString kindsText(const StreamSummary& s)
{
    QStringList parts;
    for (const auto& [kind, count] : s.kinds)
        parts << QStringLiteral("%1:%2").arg(noteKindName(quint8(kind))).arg(count);
    if (s.damaged)
        parts << QStringLiteral("damaged:%1").arg(s.damaged);
    if (s.truncated)
        parts << QStringLiteral("cut short");
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(' ');
}

QJsonObject streamJson(const StreamSummary& s)
{
    QJsonObject kinds;
    for (const auto& [kind, count] : s.kinds)
        kinds.insert(noteKindName(quint8(kind)), count);
    return QJsonObject{{"bytes", s.bytes},
                       {"records", kinds},
                       {"damaged", s.damaged},
                       {"unknown", s.unknown},
                       {"truncated", s.truncated}};
}

int notesInfo(const QString& path, bool json, Context& context)
{
    TOnlineNotesV2List list;
    const NotesLoadResult result = list.loadFile(path);
    if (!result.ok)
        return context.fail(
            QStringLiteral("%1: not a readable notes file (%2)").arg(path, result.error));
    QJsonArray entries;
    if (!json)
        context.out
            << "entries      " << list.count() << "\n\n"
            << QStringLiteral("%1  %2  %3  ").arg("entry", 5).arg("notes", 8).arg("answers", 8)
            << "records by kind (notes | answers)\n";
    for (int i = 0; i < list.count(); ++i) {
        const StreamSummary notes = summarize(list.entry(i)->notes);
        const StreamSummary answers = summarize(list.entry(i)->answers);
        if (json)
            entries.append(
                QJsonObject{{"notes", streamJson(notes)}, {"answers", streamJson(answers)}});
        else
            context.out << QStringLiteral("%1  %2  %3  ")
                               .arg(i + 1, 5)
                               .arg(notes.bytes, 8)
                               .arg(answers.bytes, 8)
                        << kindsText(notes) << " | " << kindsText(answers) << '\n';
    }
    if (json)
        context.out << terminalJson(
            QJsonDocument(QJsonObject{{"kind", "notes"}, {"entries", entries}}));
    return kExitOk;
}

// Keeps the low 24 bits and pads to six hex digits, so 0x12000A0F becomes "#000a0f". The digits
// appear in the order they have in the number; no channels are swapped.
QString colourText(quint32 value)
{
    return QStringLiteral("#%1").arg(value & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

int artworkInfo(const QString& path, bool json, Context& context)
{
    const ArtworkLoadResult work = loadArtworkFile(path);
    if (!work.ok)
        return context.fail(
            QStringLiteral("%1: not a readable artwork (%2)").arg(path, work.error));
    const ArtworkHeader& h = work.header;
    static const char* styles[] = {"plain", "plain", "grid", "ruled"};
    const char* style = styles[int(h.backgroundStyle())];
    if (json) {
        context.out << terminalJson(QJsonDocument(QJsonObject{
            {"kind", "artwork"},
            {"name", h.name},
            {"width", h.width},
            {"height", h.height},
            {"colour", colourText(h.color)},
            {"style", style},
            {"rulingKind", h.rulingKind},
            {"rulingSpacing", h.rulingSpacing},
            {"gridRows", h.gridRows},
            {"gridColumns", h.gridColumns},
            {"gridCell", h.gridCell},
            {"pictureWidth", work.picture.width()},
            {"pictureHeight", work.picture.height()},
        }));
        return kExitOk;
    }
    context.out << "name         " << terminalText(h.name) << '\n'
                << "page         " << h.pageSize().width() << " x " << h.pageSize().height()
                << ", colour " << colourText(h.color) << '\n'
                << "background   " << style;
    if (h.backgroundStyle() == ArtworkStyle::Grid)
        context.out << ", " << h.gridRows << " x " << h.gridColumns << " cells of " << h.gridCell
                    << ", colour " << colourText(h.gridColor);
    if (h.backgroundStyle() == ArtworkStyle::Ruled)
        context.out << ", kind " << h.rulingKind << " every " << h.rulingSpacing << ", colour "
                    << colourText(h.rulingColor);
    context.out << '\n'
                << "picture      " << work.picture.width() << " x " << work.picture.height()
                << '\n';
    return kExitOk;
}

} // namespace

// Notes files and artworks go by their extension; anything else is taken
// for a courseware.
std::optional<int> inspectNotesOrArtwork(const QString& path, bool json, Context& context)
{
    // Only the last extension counts, in any case: "Work.LSNF" is an artwork, but "a.lsnn.bak" is
    // neither kind. An empty result means that nothing was read or printed, and the caller goes on
    // with the path itself.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("lsnn"))
        return notesInfo(path, json, context);
    if (suffix == QLatin1String("lsnf"))
        return artworkInfo(path, json, context);
    return std::nullopt;
}

} // namespace lsn::cli
