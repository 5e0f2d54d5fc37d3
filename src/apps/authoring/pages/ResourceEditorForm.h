#pragma once

#include "apps/authoring/pages/PageResources.h"

#include <QDialog>
#include <functional>
#include <set>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace lsn::authoring {

// "资源编辑器": the pictures of the lesson's pages; the chosen one can be
// replaced by another picture file ("替换为..."), optionally scaled to the
// size of the original ("按课件原始图片进行缩放"), once "确定替换" is pressed.
class TResourceEditorForm : public QDialog
{
    Q_OBJECT

public:
    TResourceEditorForm(PageResources& resources, QWidget* parent = nullptr);

    // Runs the replacement (the window puts the busy indicator around it).
    std::function<bool(const std::function<bool()>&)> busy;
    // The pages whose pictures were replaced.
    const std::set<int>& changedPages() const { return changed_; }

private:
    void fill();
    void showChosen();
    void chooseFile();
    void replace();

    PageResources& resources_;
    std::vector<PageResources::Picture> pictures_;
    std::set<int> changed_;
    QString file_;
    QListWidget* list_ = nullptr;
    QLabel* preview_ = nullptr;
    QLabel* original_ = nullptr;
    QLabel* replacement_ = nullptr;
    QCheckBox* scale_ = nullptr;
    QPushButton* confirm_ = nullptr;
};

} // namespace lsn::authoring
