#include "apps/authoring/pages/PageNameForm.h"

#include "apps/authoring/pages/LessonDocument.h"
#include "apps/authoring/pages/PageCommands.h"
#include "core/prompt/Prompter.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lsn::authoring {

TPageNameForm::TPageNameForm(const PageNameRequest& request, Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter)
{
    setObjectName(QStringLiteral("TPageNameForm"));
    setWindowTitle(QCoreApplication::translate("TPageNameForm", "小节"));
    tabs_ = new QTabWidget(this);

    auto* namePage = new QWidget(tabs_);
    auto* nameLayout = new QVBoxLayout(namePage);
    nameLayout->addWidget(
        new QLabel(QCoreApplication::translate("TPageNameForm", "请输入小节标题"), namePage));
    name_ = new QLineEdit(request.name.left(LessonDocument::kMaxNameLength), namePage);
    name_->setObjectName(QStringLiteral("ePageName"));
    name_->setMaxLength(LessonDocument::kMaxNameLength);
    nameLayout->addWidget(name_);
    tabs_->addTab(namePage, QCoreApplication::translate("TPageNameForm", "小节标题(") +
                                request.purpose + QLatin1Char(')'));

    if (request.offerBatch) {
        auto* batchPage = new QWidget(tabs_);
        auto* batchLayout = new QVBoxLayout(batchPage);
        batchLayout->addWidget(new QLabel(
            QCoreApplication::translate("TPageNameForm", "请输入批量新建小节数"), batchPage));
        count_ = new QSpinBox(batchPage);
        count_->setObjectName(QStringLiteral("ePageCount"));
        count_->setRange(0, LessonDocument::kMaxPages);
        count_->setValue(1);
        batchLayout->addWidget(count_);
        tabs_->addTab(batchPage, QCoreApplication::translate("TPageNameForm", "批量新建小节"));
        if (request.batchFirst)
            tabs_->setCurrentIndex(1);
    }

    auto* buttons = new QDialogButtonBox(this);
    buttons
        ->addButton(QCoreApplication::translate("TPageNameForm", "确定"),
                    QDialogButtonBox::AcceptRole)
        ->setDefault(true);
    buttons->addButton(QCoreApplication::translate("TPageNameForm", "取消"),
                       QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
}

PageNameAnswer TPageNameForm::answer() const
{
    PageNameAnswer a;
    a.batch = count_ && tabs_->currentIndex() == 1;
    a.name = name_->text();
    a.count = count_ ? count_->value() : 0;
    return a;
}

void TPageNameForm::accept()
{
    if (tabs_->currentIndex() == 0 && LessonDocument::normalizedName(name_->text()).isEmpty()) {
        prompter_.showMessage(PageCommands::emptyNameText(), MessageIcon::Warning);
        name_->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace lsn::authoring
