#pragma once

#include "core/notes/NoteRecords.h"

#include <QObject>
#include <QPoint>
#include <QRect>

class QPlainTextEdit;
class QWidget;

namespace lsn {
class PageView;
}

namespace lsn::player {

class PlayerNotes;

// Turns the mouse and the tablet over the page view into note-tool calls:
// presses, moves and releases (left button) mapped to page pixels through
// the view's scale (the page may be fitted to the window), tablet pressure,
// dragging a lifted region and the text tool's input box. An overlay above
// the page shows what is not drawn yet: the line being dragged, the frame of
// the area eraser or region selection and the frame of a lifted region.
class NoteCanvas : public QObject
{
    Q_OBJECT

public:
    // `view` is the page view; its widget pixels are page pixels times its
    // scale.
    NoteCanvas(PageView* view, PlayerNotes& notes, QObject* parent = nullptr);

    // Commits pending work: a lifted region is dropped, a text box with text
    // is drawn and recorded, a blank one hidden.
    void commit();
    // The text tool's box while it is shown; null otherwise.
    QPlainTextEdit* textBox() const;
    // Redraws the overlay (after the tools changed something it shows).
    void refresh();
    // Pasted text: the text tool's box opened at (20, 20) with `text`, then
    // committed as typed text is.
    void pasteText(const QString& text);

signals:
    void drawn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mouse(QEvent* event);
    void openTextBox(QPoint at);
    void commitText();
    void textMenu(const QPoint& pos);

    PageView* view_;
    PlayerNotes& notes_;
    QWidget* overlay_;
    QPlainTextEdit* text_ = nullptr; // a child of the view, made when first needed
    bool movingRegion_ = false;
    QPoint grab_;      // where the lifted region was taken, relative to it
    QRect regionRect_; // the lifted region while it is dragged
};

} // namespace lsn::player
