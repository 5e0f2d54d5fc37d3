#include "apps/player/LocalFileKind.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace lsn::player {

LocalFileKind localFileKind(const QString& path)
{
    // Only the part after the last dot counts, so "a.lsn.bmp" is a picture.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("lsn"))
        return LocalFileKind::Courseware;
    if (suffix == QLatin1String("lsnn"))
        return LocalFileKind::Notes;
    if (suffix == QLatin1String("lsnf"))
        return LocalFileKind::Artwork;
    for (const char* picture : {"gif", "jpg", "jpeg", "bmp"})
        if (suffix == QLatin1String(picture))
            return LocalFileKind::Picture;
    return LocalFileKind::Ignored;
}

QString openDialogFilter()
{
    return QCoreApplication::translate(
        "LocalFileKind", "Lumo支持的文件(*.lsn;*.lsnn;*.lsnf;*.gif;*.jpg;*.jpeg;*.bmp)|*.lsn;*."
                         "lsnn;*.lsnf;*.gif;*.jpg;"
                         "*.jpeg;*.bmp|Lumo课件文件(*.lsn)|*.lsn|Lumo笔记文件(*.lsnn)|*.lsnn|"
                         "Lumo书法绘画文件(*.lsnf)|"
                         "*.lsnf|图像文件(*.gif;*.jpg;*.jpeg;*.bmp)|*.gif;*.jpg;*.jpeg;*.bmp");
}

} // namespace lsn::player
