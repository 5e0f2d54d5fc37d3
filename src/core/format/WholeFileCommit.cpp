#include "core/format/WholeFileCommit.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace lsn {

bool CommitWhole(QSaveFile& file, QString* error)
{
    const bool flushed = file.flush();
    if (!flushed || file.bytesToWrite() > 0) {
        if (error)
            *error =
                QCoreApplication::translate("WholeFileCommit", "磁盘空间不足，文件未能完整写入。");
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace lsn
