#pragma once

#include <QApplication>

namespace lsn::player {

// The busy cursor for as long as the object lives: loading and switching
// sections run on the window's thread.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace lsn::player
