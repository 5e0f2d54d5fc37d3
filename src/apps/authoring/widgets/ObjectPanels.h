#pragma once

#include "ui/objects/AttachmentPanel.h"
#include "ui/objects/LinkPanel.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QMenu;
class QToolButton;

namespace lsn {
struct AttachmentEntry;
struct LinkEntry;
struct MovieEntry;
} // namespace lsn

namespace lsn::authoring {

// An attachment on the page being recorded: the player's panel with the
// editor's menu ("打开附件", "删除附件"); it reports where it was dragged.
class EditorAttachmentPanel : public AttachmentPanel
{
    Q_OBJECT

public:
    EditorAttachmentPanel(const AttachmentEntry& entry, ObjectServices services, QWidget* parent);

    quint16 id() const { return id_; }
    QMenu* menu() const { return menu_; }

    std::function<void()> deleteRequested;
    std::function<void(QPoint)> moved;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    quint16 id_;
    QMenu* menu_;
    QPoint pressedPos_;
};

// A link on the page being recorded: the player's panel (blue for a web
// address, teal for a page of the lesson) with a close button "取消".
// Double-clicking opens the address, or selects the page through
// `openPage`.
class EditorLinkPanel : public LinkPanel
{
    Q_OBJECT

public:
    EditorLinkPanel(const LinkEntry& entry, ObjectServices services, QWidget* parent);

    int key() const { return key_; }
    QToolButton* closeButton() const { return close_; }
    // Opens the web address or the page; false when there is nothing to open.
    bool activate();

    std::function<void(int pageIndex)> openPage;
    std::function<void()> closeRequested;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int key_;
    QToolButton* close_;
};

// The page's Flash movie in the editor. There is no runtime for it here: a
// cover of its bounds that hands the movie file to the desktop on "播放".
// "移动位置" lets the cover be dragged and sized until the next click on the
// canvas; "播放控制" chooses whether it waits for the student's click (0) or
// plays when the lesson opens (1).
class EditorMovieCover : public QWidget
{
    Q_OBJECT

public:
    EditorMovieCover(const MovieEntry& movie, ObjectServices services, QWidget* parent);

    QMenu* menu() const { return menu_; }
    bool play();
    void setResizing(bool on);
    bool resizing() const { return resizing_; }
    qint32 playMode() const { return playMode_; }

    std::function<void()> deleteRequested;
    std::function<void(QRect)> boundsChanged;
    std::function<void(qint32)> playModeChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setPlayMode(qint32 mode);

    QString path_;
    ObjectServices services_;
    QMenu* menu_;
    QAction* clickToPlay_;
    QAction* autoPlay_;
    qint32 playMode_;
    bool resizing_ = false;
    bool grabbed_ = false;
    bool sizing_ = false; // grabbed by the bottom-right corner
    QPoint grabbedAt_;
    QRect grabbedBounds_;
};

// The web link's address and caption.
class LinkDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LinkDialog(QWidget* parent = nullptr);
    QString url() const;
    QString caption() const;
    QLineEdit* urlEdit() const { return url_; }
    QLineEdit* captionEdit() const { return caption_; }

private:
    QLineEdit* url_;
    QLineEdit* caption_;
};

} // namespace lsn::authoring
