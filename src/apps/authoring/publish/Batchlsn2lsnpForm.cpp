#include "apps/authoring/publish/Batchlsn2lsnpForm.h"

#include "apps/authoring/publish/BusyWork.h"
#include "apps/authoring/publish/PublishDialogs.h"
#include "core/prompt/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lsn::authoring {

namespace {

QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << QDir::fromNativeSeparators(list->item(i)->text());
    return texts;
}

} // namespace

TBatchlsn2lsnpForm::TBatchlsn2lsnpForm(PublishDialogs& dialogs, Prompter& prompter,
                                       BusyIndicator* busy, QProgressBar* progress, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), prompter_(prompter), busy_(busy), progress_(progress),
      files_(new QListWidget(this)), copies_(new QListWidget(this)),
      open_(new QPushButton(QCoreApplication::translate("TBatchlsn2lsnpForm", "打开"), this)),
      generate_(new QPushButton(
          QCoreApplication::translate("TBatchlsn2lsnpForm", "批量生成于当前目录"), this))
{
    setObjectName(QStringLiteral("TBatchlsn2lsnpForm"));
    setWindowTitle(QCoreApplication::translate("TBatchlsn2lsnpForm", "Lumo平台课件批量转换"));
    files_->setObjectName(QStringLiteral("lbLsnFiles"));
    copies_->setObjectName(QStringLiteral("lbLsnpFiles"));
    auto* cancel = new QPushButton(QCoreApplication::translate("TBatchlsn2lsnpForm", "取消"), this);
    connect(open_, &QPushButton::clicked, this, &TBatchlsn2lsnpForm::openClicked);
    connect(generate_, &QPushButton::clicked, this, &TBatchlsn2lsnpForm::generateClicked);
    connect(cancel, &QPushButton::clicked, this, &TBatchlsn2lsnpForm::cancelClicked);

    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(
        new QLabel(QCoreApplication::translate("TBatchlsn2lsnpForm", "Lumo课件："), this));
    left->addWidget(files_);
    auto* right = new QVBoxLayout;
    right->addWidget(
        new QLabel(QCoreApplication::translate("TBatchlsn2lsnpForm", "Lumo平台课件："), this));
    right->addWidget(copies_);
    lists->addLayout(left);
    lists->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open_);
    buttons->addStretch();
    buttons->addWidget(generate_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);
    resize(720, 420);
}

void TBatchlsn2lsnpForm::openClicked()
{
    if (running_)
        return;
    files_->clear();
    copies_->clear();
    const QString folder = dialogs_.chooseFolder(BatchConversion::folderCaption()).trimmed();
    if (folder.isEmpty())
        return;
    for (const QString& path : BatchConversion::find(folder))
        files_->addItem(QDir::toNativeSeparators(path));
}

void TBatchlsn2lsnpForm::generateClicked()
{
    if (running_)
        return;
    const QStringList files = listedFiles();
    running_ = true;
    cancelRequested_ = false;
    open_->setEnabled(false);
    generate_->setEnabled(false);
    {
        BusyWork work(busy_, progress_, static_cast<int>(files.size()), true);
        result_ = BatchConversion::run(files, [this, &work](int done, const QString& written) {
            if (!written.isEmpty())
                copies_->addItem(QDir::toNativeSeparators(written));
            // The bar runs from 0 to count - 1.
            work.setDone(done - 1);
            if (afterEachFile)
                afterEachFile(done);
            return !cancelRequested_;
        });
    }
    running_ = false;
    open_->setEnabled(true);
    generate_->setEnabled(true);
    if (!result_.cancelled)
        prompter_.showMessage(BatchConversion::reportText(result_), result_.failures.empty()
                                                                        ? MessageIcon::Information
                                                                        : MessageIcon::Warning);
    accept();
}

void TBatchlsn2lsnpForm::cancelClicked()
{
    reject();
}

void TBatchlsn2lsnpForm::reject()
{
    if (running_) {
        cancelRequested_ = true;
        return;
    }
    QDialog::reject();
}

QStringList TBatchlsn2lsnpForm::listedFiles() const
{
    return itemTexts(files_);
}

QStringList TBatchlsn2lsnpForm::writtenFiles() const
{
    return itemTexts(copies_);
}

} // namespace lsn::authoring
