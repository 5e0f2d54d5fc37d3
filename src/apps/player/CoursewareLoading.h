#pragma once

#include "core/format/StreamZLibListV3ListV3.h"

#include <QString>
#include <memory>

namespace lsn::player {

// Decodes a page's blob into its streams. A blob that is damaged part way
// keeps the records read before the fault; slots it did not reach are
// created empty, so every stream of the page exists afterwards. A page
// without a blob keeps the streams it has.
void decodePage(TStreamZLibListV3& page);

// The title of the single section of a picture opened as a notebook.
QString notebookSectionTitle();

// A picture opened as a one-section notebook: a white page of the picture's
// size (within the page surface's limits) showing it as the page picture.
// Null when the file is not a picture that can be read.
std::unique_ptr<TStreamZLibListV3ListV3> pictureNotebook(const QString& picturePath);

} // namespace lsn::player
