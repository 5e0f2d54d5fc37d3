#pragma once

#include <QDialog>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace lsn {
class EditorDialogs;
class Prompter;
class SettingsStore;
} // namespace lsn

namespace lsn::authoring {

class DocumentImportJob;
class PageSink;

// "导入文档": a document (Word, PowerPoint, Excel, Visio, OpenDocument or
// PDF) becomes page pictures at the chosen resolution. LibreOffice turns
// the office files into PDF, Poppler draws the pages; both run outside the
// window's thread, with a progress bar and a way to cancel. The window
// closes itself when the pictures are there.
class TImportExForm : public QDialog
{
    Q_OBJECT

public:
    static QString documentFilter();
    static QString driverMissingLabel(); // "   虚拟导入驱动未安装 "
    static QString fileMissingText();
    static QString badResolutionText();
    static QString converterMissingText();
    static QString failedText(int code);
    static QString busyText();
    static QString cutText(int pageCount, int taken);

    TImportExForm(SettingsStore& settings, EditorDialogs& dialogs, Prompter& prompter,
                  QWidget* parent = nullptr);
    ~TImportExForm() override;

    // The picture files of the pages, in order, once the import is done;
    // they live as long as the window.
    const QStringList& pictures() const { return pictures_; }
    DocumentImportJob& job() { return *job_; }

    QLineEdit* fileEdit() const { return fileEdit_; }
    // Starts converting the document named in the file box; false when it
    // cannot start (the message was shown).
    bool startImport();
    void cancelImport();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void browse();
    void jobFinished();
    void showRunning(bool running);

    SettingsStore& settings_;
    EditorDialogs& dialogs_;
    Prompter& prompter_;
    QTemporaryDir folder_; // the import folder: emptied with the window
    std::unique_ptr<DocumentImportJob> job_;
    QStringList pictures_;

    QLineEdit* fileEdit_ = nullptr;
    QComboBox* resolution_ = nullptr;
    QComboBox* sizeMode_ = nullptr;
    QComboBox* sizeLimit_ = nullptr;
    QLabel* driver_ = nullptr;
    QLabel* notice_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* importButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

// The imported pictures, listed with check boxes: saved as picture files,
// or imported as pages of a new courseware ("新建导入") or after the pages
// there are ("追加导入"), in the order chosen.
class TImportExListForm : public QDialog
{
    Q_OBJECT

public:
    // `pageSize` and `colorIndex`: new pages' when they do not take the
    // picture's size.
    TImportExListForm(const QStringList& pictures, SettingsStore& settings, PageSink& sink,
                      Prompter& prompter, QSize pageSize, int colorIndex,
                      QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    QComboBox* order() const { return order_; }
    QLabel* progressLabel() const { return progress_; }
    // The ticked pictures in the chosen order.
    QStringList chosenPictures() const;

    void selectAll();
    void invertSelection();
    // Copies the ticked pictures into a folder; the number copied.
    int saveAsPictures();
    void importNew();
    void importAppend();
    // Asks for the folder "保存为图片" writes to; empty: cancelled.
    std::function<QString()> chooseFolder;

private:
    void importInto(bool newDocument);

    SettingsStore& settings_;
    PageSink& sink_;
    Prompter& prompter_;
    QSize pageSize_;
    int colorIndex_;
    QListWidget* list_ = nullptr;
    QComboBox* order_ = nullptr;
    QCheckBox* autoSize_ = nullptr;
    QLabel* progress_ = nullptr;
};

} // namespace lsn::authoring
