#pragma once

#include <QString>

namespace lsn {
class SettingsStore;
}

namespace lsn::authoring {

// What is wrong with the settings file, as far as the editor can tell
// before it relies on it. The store already reads every key's default from
// a file it cannot use and never writes over one it cannot read.
enum class SettingsProblem {
    None,
    Damaged,    // too large, or holding zero bytes: defaults are used
    Unreadable, // there but cannot be read: defaults are used
    Unwritable, // changes will not be kept
};

SettingsProblem checkSettingsFile(const SettingsStore& store);
// The one message shown for `problem`; empty for None.
QString settingsProblemText(SettingsProblem problem, const QString& path);

} // namespace lsn::authoring
