#pragma once

#include "apps/authoring/pages/PageDialogs.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace lsn {
class Prompter;
}

namespace lsn::authoring {

// The page-name dialog: "小节标题(新建|修改)" with its edit box and, for new
// pages, the tab "请输入批量新建小节数". "确定" on an empty name warns and
// keeps the dialog open.
class TPageNameForm : public QDialog
{
    Q_OBJECT

public:
    // The empty-name warning goes through `prompter`.
    TPageNameForm(const PageNameRequest& request, Prompter& prompter, QWidget* parent = nullptr);
    QLineEdit* nameEdit() const { return name_; }
    QSpinBox* countBox() const { return count_; }
    QTabWidget* tabs() const { return tabs_; }
    PageNameAnswer answer() const;

    void accept() override;

private:
    Prompter& prompter_;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* name_ = nullptr;
    QSpinBox* count_ = nullptr;
};

} // namespace lsn::authoring
