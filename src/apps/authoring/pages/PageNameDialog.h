#pragma once

#include "apps/authoring/pages/PageDialogs.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace lsn::authoring {

// The page-name dialog: "小节标题(新建|修改)" with its edit box and, for new
// pages, the tab "请输入批量新建小节数". "确定" on an empty name warns and
// keeps the dialog open.
class TPageNameForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPageNameForm(const PageNameRequest& request, QWidget* parent = nullptr);
    PageNameAnswer answer() const;

    void accept() override;

private:
    QTabWidget* tabs_ = nullptr;
    QLineEdit* name_ = nullptr;
    QSpinBox* count_ = nullptr;
};

} // namespace lsn::authoring
