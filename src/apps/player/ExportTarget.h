#pragma once

#include <QString>

namespace lsn {
class SettingsStore;
}

namespace lsn::player {

// Where one of the player's export dialogs proposes to write: the lesson's
// name with the export's suffix, in the folder this dialog last wrote to, or
// in the lesson's own folder the first time (and when that folder is gone).
// Each dialog remembers its folder under its own key of the settings.
class ExportTarget
{
public:
    ExportTarget(SettingsStore& store, QString folderKey, QString suffix);

    // The path proposed for `lessonPath` (empty when the lesson is no local
    // file: then `title`, or "课件", names it), `extra` added to the name.
    QString proposal(const QString& lessonPath, const QString& title,
                     const QString& extra = {}) const;
    // The path the user chose, with the suffix added when it has none; its
    // folder is remembered for the next time.
    QString chosen(const QString& path);

private:
    SettingsStore& store_;
    QString key_;
    QString suffix_;
};

} // namespace lsn::player
