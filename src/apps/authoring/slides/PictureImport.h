#pragma once

#include "media/documents/PicturePages.h"

#include <QStringList>
#include <functional>

namespace lsn {
class SettingsStore;
}

namespace lsn::authoring {

class PageSink;

enum class PictureImportMode {
    New,    // "新建导入": a new courseware, the first picture on its first page
    Append, // "追加导入": after the pages there are
};

// The import settings: picture size (ImagePrinterMode, ImagePrinterSize),
// JPEG quality (CompressionQuality), whether the page takes the picture's
// size (CanvasAutoWidthHeight) and, otherwise, the page size and colour of
// new pages.
PicturePageOptions picturePageOptions(const SettingsStore& settings, QSize pageSize,
                                      int colorIndex);

// "正在导入" n "/" total "小节，请稍后..."
QString importProgressText(int number, int total);

// Makes a page of each picture file in order (files gone meanwhile are
// skipped), titled "第 N 节" after its place in the page list, and deletes
// the files taken. `progress` is told before each picture. Gives the
// number of pages made; it stops when the sink takes no more pages.
int importPictures(PageSink& sink, const QStringList& files, PictureImportMode mode,
                   const PicturePageOptions& options,
                   const std::function<void(const QString&)>& progress = {});

} // namespace lsn::authoring
