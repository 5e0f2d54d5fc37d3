#pragma once

#include "core/render/PageObjects.h"
#include "ui/objects/ObjectServices.h"

#include <QFrame>

class QLabel;

namespace lsn {

// A link of the page: a 120 x 24 panel with its picture at (2, 4) and its
// text; double-clicking the panel or the picture opens the target, whose
// address is the panel's hint.
class LinkPanel : public QFrame
{
    Q_OBJECT

public:
    LinkPanel(const LinkPanelObject& object, ObjectServices services, QWidget* parent);

    int tag() const { return object_.tag; }
    const LinkPanelObject& object() const { return object_; }
    const QLabel* picture() const { return picture_; }

    // Opens the target as a web address; false when it is none or the
    // screen is locked.
    bool openTarget();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    LinkPanelObject object_;
    ObjectServices services_;
    QLabel* picture_;
};

} // namespace lsn
