#pragma once

#include "apps/cli/Cli.h"
#include "core/notes/NotesList.h"

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace lsn {
class PageSurface;
struct PageLayers;
} // namespace lsn

namespace lsn::cli {

// A student's notes file (--notes) laid over the pages a command draws, each
// page with its section's notes, as the player shows them.
class NotesOverlay
{
public:
    // Reads the file named by --notes, when given; an error text when it
    // cannot be read.
    std::optional<QString> open(const Arguments& args);
    bool isOpen() const { return notes_ != nullptr; }

    // What lays page `index`'s notes on a page surface, telling the faults
    // skipped on `context`'s error stream; empty when there are none.
    std::function<void(PageSurface& surface, const PageLayers& layers)>
    layerFor(int index, Context& context, std::stop_token stop = {}) const;

private:
    std::shared_ptr<TOnlineNotesV2List> notes_;
    QString path_;
    // A page may be drawn more than once (the PDF's layers): each fault is told once.
    std::shared_ptr<QSet<QString>> told_ = std::make_shared<QSet<QString>>();
};

} // namespace lsn::cli
