#pragma once

#include <QWidget>

class QLabel;
class QListWidget;

namespace lsn::authoring {

class LessonDocument;

// The page list at the right of the window: the caption "小节列表(N)" and
// the owner-drawn entries (thumbnail or the default picture, the
// "recorded" mark, the name on a band at the bottom). It shows the
// document and reports clicks; the window switches pages.
class PageListPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kItemHeight = 110;

    explicit PageListPanel(LessonDocument& document, QWidget* parent = nullptr);

    QString caption() const;
    QListWidget* list() const { return list_; }
    // The highlighted entry; it may differ from the current page for a
    // moment while a click is being handled.
    int selectedRow() const;

signals:
    void pageClicked(int index);

private:
    void rebuild();
    void showCurrent();

    LessonDocument& document_;
    QLabel* caption_ = nullptr;
    QListWidget* list_ = nullptr;
};

} // namespace lsn::authoring
