#include "ui/objects/MovieCover.h"

#include "ui/WidgetPictures.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace lsn {

namespace {

const char* const kNoRuntime = QT_TRANSLATE_NOOP(
    "MovieCover", "本机没有动画播放组件：单击后动画交给系统中打开此类文件的程序播放。");

} // namespace

MovieCover::MovieCover(const FlashMovieObject& movie, ObjectServices services, QWidget* parent)
    : QWidget(parent), path_(movie.path), services_(std::move(services))
{
    setGeometry(movie.bounds);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QCoreApplication::translate("MovieCover", kNoRuntime));
}

bool MovieCover::play()
{
    if (!services_.open(QUrl::fromLocalFile(path_)))
        return false;
    // Hidden at once, then announced while the object is still whole. It is deleteLater and not
    // delete because the call can come from the cover's own mouse or menu handler.
    hide();
    emit played();
    deleteLater();
    return true;
}

void MovieCover::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // A third of the shorter side, kept within 16 to 96: a 320x240 cover gets 80, drawn at (120,
    // 80).
    const int side = std::clamp(std::min(width(), height()) / 3, 16, 96);
    const QPixmap picture = pictures::playPicture(side);
    painter.drawPixmap((width() - side) / 2, (height() - side) / 2, picture);
}

void MovieCover::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        play();
}

void MovieCover::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.setToolTipsVisible(true);
    menu.addAction(QCoreApplication::translate("MovieCover", "播放"), this, [this] { play(); });
    // Pausing and stopping belong to the program that plays the movie.
    for (const QString& text : {QCoreApplication::translate("MovieCover", "暂停"),
                                QCoreApplication::translate("MovieCover", "停止")}) {
        QAction* action = menu.addAction(text);
        action->setEnabled(false);
        action->setToolTip(QCoreApplication::translate("MovieCover", kNoRuntime));
    }
    menu.exec(event->globalPos());
}

} // namespace lsn
