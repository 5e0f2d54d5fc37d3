#pragma once

#include <QPixmap>

// The small pictures of the shared widgets, drawn in code so that they scale
// with nothing but QPainter and need no image files: the section picture, the
// available and missing marks, the link pictures, the movie's play picture and
// a plain document for files without an icon of their own.
namespace lsn::pictures {

// The section picture: a card with a page of ink on its right; `selected` is
// the highlighted variant.
QPixmap pageImage(bool selected);
inline constexpr int kPageImageWidth = 140;
inline constexpr int kPageImageHeight = 62;

// 16 x 16 marks: a green tick for a section that can be played, a red cross
// for one whose data is missing.
QPixmap pageOk();
QPixmap pageCancel();

// The 17 x 17 picture of a link panel: kind 1 a web address (blue globe),
// anything else a teal chain link.
QPixmap webLink(int linkKind);

// A round play button for the movie cover.
QPixmap playPicture(int size);

// A 32 x 32 sheet with a folded corner.
QPixmap documentIcon();

} // namespace lsn::pictures
