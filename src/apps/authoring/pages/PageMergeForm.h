#pragma once

#include <QDialog>
#include <vector>

class QListWidget;

namespace lsn::authoring {

// "小节导入": the pages of another courseware with check boxes, "全选" and
// "反选"; the ticked ones, in order, are imported.
class TPageMergeForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPageMergeForm(const QStringList& names, QWidget* parent = nullptr);
    std::vector<int> ticked() const;
    void selectAll();
    void invert();

private:
    QListWidget* list_ = nullptr;
};

} // namespace lsn::authoring
