#pragma once

#include "core/render/PageObjects.h"
#include "ui/objects/ObjectServices.h"

#include <QFrame>
#include <QPixmap>

namespace lsn {

// What an attachment panel shows.
struct AttachmentView
{
    quint16 resId = 0;
    QString path;     // the file written for the page
    QString name;     // "未知" when the courseware gives none
    QString nameHint; // the name's hint
    QString size;     // the size text

    // An attachment of the file table: its name is caption and hint.
    static AttachmentView of(const AttachmentObject& object);
    // The single attachment of an older page: the path is the name's hint
    // and the size is shown in parentheses.
    static AttachmentView of(const AttachmentPanelObject& object);
};

// A file carried by the page: its icon, name and size. Double-click (or the
// menu's "打开附件") opens it with the desktop, "附件另存为..." saves a copy,
// and the user can drag the panel out of the way.
class AttachmentPanel : public QFrame
{
    Q_OBJECT

public:
    static constexpr QSize kSize{200, 44};

    AttachmentPanel(const AttachmentView& view, ObjectServices services, QWidget* parent);

    const AttachmentView& view() const { return view_; }

    // Opens the file with the desktop when it exists (refused while locked).
    bool openAttachment();
    // Asks where to put a copy and writes it there; false when cancelled or
    // the copy could not be written (the user is told).
    bool saveAttachmentAs();

    QSize sizeHint() const override { return kSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect nameRect() const;

    AttachmentView view_;
    ObjectServices services_;
    QPixmap icon_;
    QPoint pressedAt_;
    bool pressed_ = false;
    bool dragging_ = false;
};

// Copies `source` to `target`, replacing a file there as a whole; false when
// the source cannot be read or the copy cannot be written.
bool copyFileReplacing(const QString& source, const QString& target);

} // namespace lsn
