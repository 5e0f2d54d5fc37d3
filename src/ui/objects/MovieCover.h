#pragma once

#include "core/render/PageObjects.h"
#include "ui/objects/ObjectServices.h"

#include <QWidget>

namespace lsn {

// Stands in for a page's Flash movie: a black panel of the movie's bounds
// with the play picture in its middle. This system has no Flash runtime, so
// playing hands the movie file to the desktop, which opens it with whatever
// program the user has for it; the cover then goes away.
class MovieCover : public QWidget
{
    Q_OBJECT

public:
    MovieCover(const FlashMovieObject& movie, ObjectServices services, QWidget* parent);

    QString path() const { return path_; }

    // Hands the movie to the desktop and removes the cover; false (cover
    // kept) when the screen is locked or the desktop could not open it.
    bool play();

signals:
    // The movie went to the desktop; the cover is about to be deleted.
    void played();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString path_;
    ObjectServices services_;
};

} // namespace lsn
