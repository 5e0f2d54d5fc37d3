#pragma once

#include <QString>
#include <QStringList>

namespace lsn::authoring {

// Every key the editor reads or writes in the shared settings file, with the
// value a missing key stands for ("" where there is none). A value that is
// not a whole number where one is expected counts as missing.
struct SettingKey
{
    const char* name;
    const char* defaultValue;
};

// The whole table, in the order the keys are documented.
const SettingKey* settingKeysBegin();
const SettingKey* settingKeysEnd();

// The default of `key`; empty for keys without one and keys not in the table.
QString settingDefault(const QString& key);
bool isSettingKey(const QString& key);

// The keys that hold passwords: never stored in clear.
const QStringList& passwordKeys();

// The nine places of the watermark logo, in the order the window lists them.
const QStringList& logoLocations();

} // namespace lsn::authoring
