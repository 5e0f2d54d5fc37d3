#pragma once

#include "apps/authoring/publish/BatchConversion.h"

#include <QDialog>

class QListWidget;
class QProgressBar;
class QPushButton;

namespace lsn {
class BusyIndicator;
class Prompter;
} // namespace lsn

namespace lsn::authoring {

class PublishDialogs;

// "Lumo平台课件批量转换": every lesson under a folder gets its platform
// copy beside it. The progress runs in the main window's status bar;
// "取消" during the run ends it after the file being written.
class TBatchlsn2lsnpForm : public QDialog
{
    Q_OBJECT

public:
    TBatchlsn2lsnpForm(PublishDialogs& dialogs, Prompter& prompter, BusyIndicator* busy,
                       QProgressBar* progress, QWidget* parent = nullptr);

    // "打开": asks for the folder and lists its lessons.
    void openClicked();
    // "批量生成于当前目录": converts the listed lessons, says how it went
    // and closes.
    void generateClicked();
    // "取消": ends a running batch, or closes the window.
    void cancelClicked();

    QStringList listedFiles() const;
    QStringList writtenFiles() const;
    bool running() const { return running_; }
    const BatchConversion::Result& lastResult() const { return result_; }

    // Closing the window while a batch runs cancels it instead.
    void reject() override;

    // Called after each file of a run (tests cancel from here).
    std::function<void(int done)> afterEachFile;

private:
    PublishDialogs& dialogs_;
    Prompter& prompter_;
    BusyIndicator* busy_;
    QProgressBar* progress_;
    QListWidget* files_;
    QListWidget* copies_;
    QPushButton* open_;
    QPushButton* generate_;
    bool running_ = false;
    bool cancelRequested_ = false;
    BatchConversion::Result result_;
};

} // namespace lsn::authoring
