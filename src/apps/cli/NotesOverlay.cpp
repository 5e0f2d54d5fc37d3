#include "apps/cli/NotesOverlay.h"

#include "apps/cli/TerminalText.h"
#include "core/notes/NotePlayer.h"

namespace lsn::cli {

std::optional<QString> NotesOverlay::open(const Arguments& args)
{
    if (!args.isSet("notes"))
        return std::nullopt;
    path_ = args.text("notes");
    auto notes = std::make_shared<TOnlineNotesV2List>();
    const NotesLoadResult loaded = notes->loadFile(path_);
    if (!loaded.ok)
        return QStringLiteral("%1: not a readable notes file (%2)").arg(path_, loaded.error);
    notes_ = std::move(notes);
    return std::nullopt;
}

std::function<void(PageSurface& surface, const PageLayers& layers)>
NotesOverlay::layerFor(int index, Context& context, std::stop_token stop) const
{
    const TOnlineNotesV2* entry = notes_ ? notes_->entry(index) : nullptr;
    if (!entry)
        return {};
    // The list outlives the command's drawing, which calls this meanwhile.
    return [entry, index, &context, stop, path = path_, told = told_](PageSurface& surface,
                                                                      const PageLayers& layers) {
        NotePlayer::Options options;
        options.stop = stop;
        options.pageIndex = index;
        layPageNotes(surface, layers, *entry, options, [&](const Diagnostic& fault) {
            const QString line = QStringLiteral("lsn: %1: page %2: %3")
                                     .arg(terminalText(path))
                                     .arg(index + 1)
                                     .arg(terminalText(fault.toString()));
            if (told->contains(line))
                return;
            told->insert(line);
            context.err << line << '\n';
        });
    };
}

} // namespace lsn::cli
