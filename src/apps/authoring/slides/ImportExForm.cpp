#include "apps/authoring/slides/ImportExForm.h"

#include "apps/authoring/slides/DocumentImportJob.h"
#include "apps/authoring/slides/PictureImport.h"
#include "core/prompt/Prompter.h"
#include "media/documents/DocumentKind.h"
#include "os/SettingsStore.h"
#include "ui/EditorDialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace lsn::authoring {
namespace {

const char* const kResolutionNames[] = {
    "72 dpi",  "96 dpi", "120 dpi", QT_TRANSLATE_NOOP("TImportExForm", "150 dpi (推荐)"),
    "200 dpi", "300 dpi"};

// Looks at the first eight bytes instead of the extension, so a PDF under another name still needs
// no converter. A file that cannot be opened counts as not a PDF.
bool isPdf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && documentKind(file.read(8)) == DocumentKind::Pdf;
}

} // namespace

QString TImportExForm::documentFilter()
{
    return QCoreApplication::translate(
        "TImportExForm", "Word文件(*.doc *.docx *.rtf *.odt);;PowerPoint文件(*.pps *.ppt *.ppsx "
                         "*.pptx *.odp);;Excel文件(*.xlw *.xlc *.xls *.xlsx *.ods);;"
                         "Visio绘图文件(*.vsd *.vsdx *.odg);;PDF文件(*.pdf);;所有文件(*)");
}

QString TImportExForm::driverMissingLabel()
{
    return QCoreApplication::translate("TImportExForm", "   虚拟导入驱动未安装 ");
}

QString TImportExForm::fileMissingText()
{
    return QCoreApplication::translate("TImportExForm", "导入的文件不存在，请选择。");
}

QString TImportExForm::badResolutionText()
{
    return QCoreApplication::translate("TImportExForm", "图像分辨率参对无效，请正确设置。");
}

QString TImportExForm::converterMissingText()
{
    return QCoreApplication::translate("TImportExForm", "导入驱动(虚拟打印)不存在，请安装。");
}

QString TImportExForm::failedText(int code)
{
    return QCoreApplication::translate("TImportExForm", "导入失败,错误代码(") +
           QString::number(code) + QStringLiteral(")。");
}

QString TImportExForm::busyText()
{
    return QCoreApplication::translate(
        "TImportExForm", "注意：导入过程中需要一定时间请勿关闭本窗口（完成自动关闭）。");
}

QString TImportExForm::cutText(int pageCount, int taken)
{
    return QCoreApplication::translate("TImportExForm",
                                       "文档共有%1页，课件最多255小节，只导入前%2页。")
        .arg(pageCount)
        .arg(taken);
}

TImportExForm::TImportExForm(SettingsStore& settings, EditorDialogs& dialogs, Prompter& prompter,
                             QWidget* parent)
    : QDialog(parent), settings_(settings), dialogs_(dialogs), prompter_(prompter),
      job_(std::make_unique<DocumentImportJob>(DocumentImport()))
{
    setObjectName(QStringLiteral("TImportExForm"));
    setWindowTitle(QCoreApplication::translate("TImportExForm", "导入文档"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* fileRow = new QHBoxLayout;
    fileEdit_ = new QLineEdit(this);
    fileEdit_->setObjectName(QStringLiteral("eFileName"));
    auto* browse = new QPushButton(QCoreApplication::translate("TImportExForm", "浏览..."), this);
    connect(browse, &QPushButton::clicked, this, &TImportExForm::browse);
    fileRow->addWidget(fileEdit_, 1);
    fileRow->addWidget(browse);
    form->addRow(QCoreApplication::translate("TImportExForm", "文档"), fileRow);

    resolution_ = new QComboBox(this);
    resolution_->setObjectName(QStringLiteral("cbPrinterResolution"));
    for (const char* name : kResolutionNames)
        resolution_->addItem(QCoreApplication::translate("TImportExForm", name));
    const int chosen =
        settings_.value(QStringLiteral("PrinterResolution"), QStringLiteral("4")).toInt();
    resolution_->setCurrentIndex(chosen >= 1 && chosen <= resolution_->count() ? chosen - 1 : -1);
    form->addRow(QCoreApplication::translate("TImportExForm", "图像分辨率"), resolution_);

    sizeMode_ = new QComboBox(this);
    sizeMode_->setObjectName(QStringLiteral("cbImagePrinterMode"));
    sizeMode_->addItem(QCoreApplication::translate("TImportExForm", "宽度像素缩放(推荐)"),
                       QStringLiteral("W"));
    sizeMode_->addItem(QCoreApplication::translate("TImportExForm", "高度像素缩放"),
                       QStringLiteral("H"));
    sizeMode_->setCurrentIndex(
        settings_.value(QStringLiteral("ImagePrinterMode"), QStringLiteral("W")) == "W" ? 0 : 1);
    sizeLimit_ = new QComboBox(this);
    sizeLimit_->setObjectName(QStringLiteral("cbImagePrinterSize"));
    sizeLimit_->setEditable(true);
    for (int size : {800, 900, 1000, 1024, 1200, 1400, 1600})
        sizeLimit_->addItem(QString::number(size));
    sizeLimit_->setCurrentText(
        settings_.value(QStringLiteral("ImagePrinterSize"), QStringLiteral("900")));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(sizeMode_);
    sizeRow->addWidget(sizeLimit_);
    form->addRow(QCoreApplication::translate("TImportExForm", "图片大小"), sizeRow);
    layout->addLayout(form);

    driver_ = new QLabel(driverMissingLabel(), this);
    driver_->setObjectName(QStringLiteral("lbDriver"));
    driver_->setToolTip(QCoreApplication::translate("TImportExForm", "单击下载..."));
    driver_->setVisible(!DocumentConverter().available());
    layout->addWidget(driver_);
    notice_ = new QLabel(busyText(), this);
    notice_->setObjectName(QStringLiteral("lbNotice"));
    notice_->setWordWrap(true);
    layout->addWidget(notice_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("pbImport"));
    layout->addWidget(progress_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    importButton_ = new QPushButton(QCoreApplication::translate("TImportExForm", "导入"), this);
    importButton_->setObjectName(QStringLiteral("btnImport"));
    cancelButton_ = new QPushButton(QCoreApplication::translate("TImportExForm", "取消"), this);
    cancelButton_->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(importButton_);
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);
    connect(importButton_, &QPushButton::clicked, this, [this] { startImport(); });
    connect(cancelButton_, &QPushButton::clicked, this, &TImportExForm::reject);

    connect(job_.get(), &DocumentImportJob::stageChanged, this, [this](int stage) {
        if (stage == int(DocumentImportStage::Converting))
            progress_->setRange(0, 0); // no measure of the converter's progress
    });
    connect(job_.get(), &DocumentImportJob::pageDone, this, [this](int number, int total) {
        progress_->setRange(0, total);
        progress_->setValue(number);
    });
    connect(job_.get(), &DocumentImportJob::finished, this, &TImportExForm::jobFinished);
    showRunning(false);
}

// Defined here because the header only declares DocumentImportJob, and unique_ptr needs the full
// type to delete it. Members are destroyed in reverse order, so job_ goes before folder_: the
// worker is joined before the folder it writes to is deleted. Keep that order in the header.
TImportExForm::~TImportExForm() = default;

void TImportExForm::browse()
{
    const QString path = dialogs_.openFile(documentFilter());
    if (!path.isEmpty())
        fileEdit_->setText(path);
}

bool TImportExForm::startImport()
{
    if (job_->running())
        return false;
    const QString path = fileEdit_->text().trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        prompter_.showMessage(fileMissingText(), MessageIcon::Warning);
        return false;
    }
    const QString resolution = QString::number(resolution_->currentIndex() + 1);
    const double dpi = importResolutionDpi(resolution);
    bool sizeOk = false;
    const int size = sizeLimit_->currentText().trimmed().toInt(&sizeOk);
    if (dpi <= 0 || !sizeOk || size < 1) {
        prompter_.showMessage(badResolutionText(), MessageIcon::Warning);
        return false;
    }
    if (!isPdf(path) && !DocumentConverter().available()) {
        driver_->show();
        prompter_.showMessage(
            QCoreApplication::translate("TImportExForm", "导入驱动不存在，请安装。"),
            MessageIcon::Warning);
        return false;
    }
    settings_.setValue(QStringLiteral("PrinterResolution"), resolution);
    settings_.setValue(QStringLiteral("ImagePrinterMode"), sizeMode_->currentData().toString());
    settings_.setValue(QStringLiteral("ImagePrinterSize"), QString::number(size));
    // The import folder is emptied before each import.
    QDir folder(folder_.path());
    for (const QString& name : folder.entryList(QDir::Files))
        folder.remove(name);
    pictures_.clear();
    job_->start(path, folder_.path(), DocumentImportOptions{dpi, 255});
    showRunning(true);
    return true;
}

// Only raises the job's flag and does not wait. The window keeps its running state until
// jobFinished() is called.
void TImportExForm::cancelImport()
{
    job_->cancel();
}

void TImportExForm::showRunning(bool running)
{
    notice_->setVisible(running);
    progress_->setVisible(running);
    importButton_->setEnabled(!running);
    // Takes the bar out of the busy display that the converting stage may have left, ready for the
    // next run.
    if (!running)
        progress_->setRange(0, 1);
}

// The controls are released first, so every outcome that does not accept the dialog leaves it open
// for another try. Only a finished import with at least one picture reaches accept().
void TImportExForm::jobFinished()
{
    showRunning(false);
    const DocumentImportResult& result = job_->result();
    switch (result.status) {
    case DocumentImportStatus::Done:
        break;
    // Cancelling was the user's own wish, so there is no message; pictures_ stays empty as
    // startImport() left it.
    case DocumentImportStatus::Cancelled:
        return;
    case DocumentImportStatus::FileMissing:
        prompter_.showMessage(fileMissingText(), MessageIcon::Warning);
        return;
    case DocumentImportStatus::ConverterMissing:
        driver_->show();
        prompter_.showMessage(converterMissingText(), MessageIcon::Warning);
        return;
    // The remaining statuses have no text of their own and are shown by their number.
    default:
        prompter_.showMessage(failedText(int(result.status)), MessageIcon::Error);
        return;
    }
    pictures_ = job_->pictures();
    // A document that was cut is still a success: the user is told, and the pages taken are kept.
    if (result.cut)
        prompter_.showMessage(cutText(result.pageCount, result.taken), MessageIcon::Information);
    // The job leaves out pages that could not be drawn or saved, so even a finished import can
    // have an empty list. It is reported under the NoPages code.
    if (pictures_.isEmpty()) {
        prompter_.showMessage(failedText(int(DocumentImportStatus::NoPages)), MessageIcon::Error);
        return;
    }
    accept();
}

void TImportExForm::reject()
{
    // A running import is cancelled first; the window closes once it ends.
    if (job_->running()) {
        cancelImport();
        return;
    }
    QDialog::reject();
}

// Closing the window during an import only cancels it, as reject() does. The event is ignored so
// that the dialog stays until the worker has ended.
void TImportExForm::closeEvent(QCloseEvent* event)
{
    if (job_->running()) {
        cancelImport();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

TImportExListForm::TImportExListForm(const QStringList& pictures, SettingsStore& settings,
                                     PageSink& sink, Prompter& prompter, QSize pageSize,
                                     int colorIndex, QWidget* parent)
    : QDialog(parent), settings_(settings), sink_(sink), prompter_(prompter), pageSize_(pageSize),
      colorIndex_(colorIndex)
{
    setObjectName(QStringLiteral("TImportExListForm"));
    setWindowTitle(QCoreApplication::translate("TImportExForm", "导入文档"));
    chooseFolder = [this] {
        return QFileDialog::getExistingDirectory(
            this, QCoreApplication::translate("TImportExForm", "请选择目录"));
    };
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lvPictures"));
    list_->setViewMode(QListView::IconMode);
    list_->setIconSize(QSize(100, 100));
    list_->setResizeMode(QListView::Adjust);
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        auto* item = new QListWidgetItem(
            QCoreApplication::translate("TImportExForm", "第 %1 页").arg(i + 1), list_);
        const QImage picture(pictures[i]);
        item->setIcon(QIcon(QPixmap::fromImage(
            picture.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
        item->setData(Qt::UserRole, pictures[i]);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    layout->addWidget(list_, 1);

    auto* options = new QHBoxLayout;
    order_ = new QComboBox(this);
    order_->setObjectName(QStringLiteral("cbDocInOrder"));
    order_->addItem(QCoreApplication::translate("TImportExForm", "从前到后(顺序)"));
    order_->addItem(QCoreApplication::translate("TImportExForm", "从后到前(倒序)"));
    order_->setCurrentIndex(settings_.flag(QStringLiteral("DocInOrder"), true) ? 0 : 1);
    connect(order_, &QComboBox::currentIndexChanged, this,
            [this](int index) { settings_.setFlag(QStringLiteral("DocInOrder"), index == 0); });
    options->addWidget(order_);
    autoSize_ = new QCheckBox(
        QCoreApplication::translate("TImportExForm", "小节画布自动适应于导入文档的尺寸"), this);
    autoSize_->setObjectName(QStringLiteral("cbCanvasAutoWidthHeight"));
    autoSize_->setChecked(settings_.flag(QStringLiteral("CanvasAutoWidthHeight"), true));
    connect(autoSize_, &QCheckBox::toggled, this,
            [this](bool on) { settings_.setFlag(QStringLiteral("CanvasAutoWidthHeight"), on); });
    options->addWidget(autoSize_);
    options->addStretch(1);
    layout->addLayout(options);

    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("lbProgress"));
    layout->addWidget(progress_);

    auto* buttons = new QHBoxLayout;
    const auto add = [&](const QString& text, void (TImportExListForm::*slot)()) {
        auto* button = new QPushButton(text, this);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
    };
    add(QCoreApplication::translate("TImportExForm", "全选"), &TImportExListForm::selectAll);
    add(QCoreApplication::translate("TImportExForm", "反选"), &TImportExListForm::invertSelection);
    auto* save = new QPushButton(QCoreApplication::translate("TImportExForm", "保存为图片"), this);
    connect(save, &QPushButton::clicked, this, [this] { saveAsPictures(); });
    buttons->addWidget(save);
    buttons->addStretch(1);
    add(QCoreApplication::translate("TImportExForm", "新建导入"), &TImportExListForm::importNew);
    add(QCoreApplication::translate("TImportExForm", "追加导入"), &TImportExListForm::importAppend);
    layout->addLayout(buttons);
    resize(720, 520);
}

QStringList TImportExListForm::chosenPictures() const
{
    QStringList chosen;
    for (int row = 0; row < list_->count(); ++row) {
        const QListWidgetItem* item = list_->item(row);
        if (item->checkState() == Qt::Checked)
            chosen << item->data(Qt::UserRole).toString();
    }
    // The list itself is never reordered, only the result: with pages 1, 3 and 4 ticked, the
    // reverse order gives 4, 3, 1.
    if (order_->currentIndex() == 1)
        std::reverse(chosen.begin(), chosen.end());
    return chosen;
}

void TImportExListForm::selectAll()
{
    for (int row = 0; row < list_->count(); ++row)
        list_->item(row)->setCheckState(Qt::Checked);
}

void TImportExListForm::invertSelection()
{
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// Returns 0 when nothing is ticked, the folder choice was cancelled or the folder does not exist.
// Files keep their names, so the chosen order does not renumber them: 3.png stays 3.png.
int TImportExListForm::saveAsPictures()
{
    const QStringList chosen = chosenPictures();
    if (chosen.isEmpty())
        return 0;
    const QString folder = chooseFolder ? chooseFolder() : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    int copied = 0;
    for (const QString& picture : chosen) {
        const QString target = QDir(folder).filePath(QFileInfo(picture).fileName());
        // QFile::copy() does not overwrite, so a file of the same name in the folder is removed
        // first. A picture that fails to copy is left out of the count, and the rest are still
        // tried.
        QFile::remove(target);
        if (QFile::copy(picture, target))
            ++copied;
    }
    return copied;
}

void TImportExListForm::importNew()
{
    importInto(true);
}

void TImportExListForm::importAppend()
{
    importInto(false);
}

// The common path of both import buttons, which differ only in the mode. With nothing ticked the
// window simply stays open.
void TImportExListForm::importInto(bool newDocument)
{
    const QStringList chosen = chosenPictures();
    if (chosen.isEmpty())
        return;
    // The whole window is disabled so that no tick, option or second import can come in while
    // importPictures() works through the list and reports its progress to the label.
    setEnabled(false);
    importPictures(sink_, chosen, newDocument ? PictureImportMode::New : PictureImportMode::Append,
                   picturePageOptions(settings_, pageSize_, colorIndex_),
                   [this](const QString& text) { progress_->setText(text); });
    setEnabled(true);
    accept();
}

} // namespace lsn::authoring
