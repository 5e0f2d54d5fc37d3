#include "apps/authoring/settings/ConfigForm.h"

#include "apps/authoring/pages/PageCommands.h"
#include "apps/authoring/settings/InputLevelMeter.h"
#include "core/events/Palette.h"

#include <QApplication>
#include <QAudioDevice>
#include <QButtonGroup>
#include <QCameraDevice>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMediaDevices>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lsn::authoring {
namespace {

QSpinBox* spinBox(const QString& name, int lowest, int highest, int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(lowest, highest);
    box->setValue(std::clamp(value, lowest, highest));
    return box;
}

// An editable list that keeps `current` even when the system does not list it.
QComboBox* deviceList(const QString& name, const QStringList& items, const QString& current,
                      QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->addItems(items);
    if (!current.isEmpty() && box->findText(current) < 0)
        box->addItem(current);
    box->setCurrentText(current);
    return box;
}

QIcon swatch(int index)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(QColor::fromRgb(Palette::rgb(index)));
    QPainter(&pixmap).drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

const int kGridPresets[] = {20, 50, 80, 100, 150};

} // namespace

QString TConfigForm::updatingText()
{
    return QCoreApplication::translate("TConfigForm", "正在更新系统配置，请稍后...");
}

TConfigForm::TConfigForm(const ConfigValues& values, Pages pages, QWidget* parent)
    : QDialog(parent), values_(values)
{
    setObjectName(QStringLiteral("TConfigForm"));
    setWindowTitle(pages == Pages::RecordOnly
                       ? QCoreApplication::translate("TConfigForm", "录制选项")
                       : QCoreApplication::translate("TConfigForm", "选项"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);
    // The first two pages are built either way, so values() reads them all.
    QWidget* canvas = canvasPage();
    QWidget* grid = gridPage();
    if (pages == Pages::All) {
        tabs_->addTab(canvas, QCoreApplication::translate("TConfigForm", "画布属性"));
        tabs_->addTab(grid, QCoreApplication::translate("TConfigForm", "显示网格"));
    } else {
        canvas->hide();
        grid->hide();
    }
    tabs_->addTab(recordPage(), QCoreApplication::translate("TConfigForm", "录制选项"));

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lbStatus"));
    layout->addWidget(status_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QCoreApplication::translate("TConfigForm", "确定"),
                                         QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    QPushButton* cancel = buttons->addButton(QCoreApplication::translate("TConfigForm", "取消"),
                                             QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(ok, &QPushButton::clicked, this, &TConfigForm::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QWidget* TConfigForm::canvasPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);

    canvasColor_ = new QComboBox(page);
    canvasColor_->setObjectName(QStringLiteral("cbCanvasColor"));
    for (int i = 0; i < Palette::kCount; ++i)
        canvasColor_->addItem(swatch(i), QString::number(i));
    canvasColor_->setCurrentIndex(std::clamp(values_.canvasColor, 0, Palette::kCount - 1));
    form->addRow(QCoreApplication::translate("TConfigForm", "画布背景"), canvasColor_);

    sizeList_ = new QComboBox(page);
    sizeList_->setObjectName(QStringLiteral("cbCanvasSize"));
    // The page window's list; it opens on "800 x 600" without touching the
    // sizes below until an entry is chosen.
    for (const QString& entry : PageCommands::canvasSizeEntries(PageCommands::displayModes())) {
        if (entry == PageCommands::fitScreenEntry()) {
            sizeList_->addItem(entry, QStringLiteral("screen"));
            continue;
        }
        const QStringList sides = entry.split(QStringLiteral(" x "));
        sizeList_->addItem(entry, QSize(sides.value(0).toInt(), sides.value(1).toInt()));
    }
    sizeList_->setCurrentIndex(sizeList_->findText(QStringLiteral("800 x 600")));
    connect(sizeList_, &QComboBox::activated, this, &TConfigForm::sizeChosen);
    form->addRow(QCoreApplication::translate("TConfigForm", "画布大小"), sizeList_);
    canvasWidth_ = spinBox(QStringLiteral("eCanvasWidth"), 1, 3000, values_.canvasWidth, page);
    canvasHeight_ = spinBox(QStringLiteral("eCanvasHeight"), 1, 3000, values_.canvasHeight, page);
    auto* size = new QHBoxLayout;
    size->addWidget(canvasWidth_);
    size->addWidget(new QLabel(QStringLiteral("x"), page));
    size->addWidget(canvasHeight_);
    form->addRow(QCoreApplication::translate("TConfigForm", "宽 x 高"), size);
    canvasDefault_ =
        new QCheckBox(QCoreApplication::translate("TConfigForm", "设为系统默认"), page);
    canvasDefault_->setObjectName(QStringLiteral("cbCanvasDefault"));
    canvasDefault_->setChecked(values_.canvasDefault);
    form->addRow(QString(), canvasDefault_);

    cursorStyle_ = new QComboBox(page);
    cursorStyle_->setObjectName(QStringLiteral("cbCursorDefault"));
    cursorStyle_->addItem(QCoreApplication::translate("TConfigForm", "钢笔指针"),
                          QStringLiteral("1"));
    cursorStyle_->addItem(QCoreApplication::translate("TConfigForm", "铅笔指针"),
                          QStringLiteral("3"));
    cursorStyle_->addItem(QCoreApplication::translate("TConfigForm", "系统指针"),
                          QStringLiteral("4"));
    cursorStyle_->addItem(QCoreApplication::translate("TConfigForm", "无鼠标指针（适用于手写屏）"),
                          QStringLiteral("5"));
    cursorStyle_->setCurrentIndex(std::max(0, cursorStyle_->findData(values_.cursorStyle)));
    form->addRow(QCoreApplication::translate("TConfigForm", "书写指针"), cursorStyle_);

    thumbnails_ =
        new QCheckBox(QCoreApplication::translate("TConfigForm", "生成小节列表缩略图"), page);
    thumbnails_->setObjectName(QStringLiteral("cbAutoScaleImage"));
    thumbnails_->setChecked(values_.thumbnails);
    form->addRow(QString(), thumbnails_);
    return page;
}

QWidget* TConfigForm::gridPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    gridShown_ = new QCheckBox(QCoreApplication::translate("TConfigForm", "显示画布网格"), page);
    gridShown_->setObjectName(QStringLiteral("cbGridDisplay"));
    gridShown_->setChecked(values_.gridShown);
    form->addRow(gridShown_);
    gridPresets_ = new QComboBox(page);
    gridPresets_->setObjectName(QStringLiteral("cbGridPresets"));
    gridPresets_->addItem(QString());
    for (int side : kGridPresets)
        gridPresets_->addItem(QStringLiteral("%1 * %1").arg(side), side);
    connect(gridPresets_, &QComboBox::activated, this, &TConfigForm::gridPresetChosen);
    form->addRow(QCoreApplication::translate("TConfigForm", "网格大小"), gridPresets_);
    gridWidth_ = spinBox(QStringLiteral("eGridWidth"), 1, 1024, values_.gridWidth, page);
    gridHeight_ = spinBox(QStringLiteral("eGridHeight"), 1, 1024, values_.gridHeight, page);
    form->addRow(QCoreApplication::translate("TConfigForm", "宽"), gridWidth_);
    form->addRow(QCoreApplication::translate("TConfigForm", "高"), gridHeight_);
    return page;
}

QWidget* TConfigForm::recordPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    auto* typeBox = new QGroupBox(QCoreApplication::translate("TConfigForm", "录制文件格式"), page);
    auto* typeLayout = new QHBoxLayout(typeBox);
    fileType_ = new QButtonGroup(this);
    auto* lsn =
        new QRadioButton(QCoreApplication::translate("TConfigForm", "LumoLSN格式"), typeBox);
    lsn->setObjectName(QStringLiteral("rbLSN"));
    auto* flv =
        new QRadioButton(QCoreApplication::translate("TConfigForm", "FLV高清视频格式"), typeBox);
    flv->setObjectName(QStringLiteral("rbFLV"));
    fileType_->addButton(lsn, 0);
    fileType_->addButton(flv, 1);
    typeLayout->addWidget(lsn);
    typeLayout->addWidget(flv);
    // Another stored value keeps both unticked and stays as it was.
    lsn->setChecked(values_.recordFileType == QLatin1String("LSN"));
    flv->setChecked(values_.recordFileType == QLatin1String("FLV"));
    layout->addWidget(typeBox);

    // The microphone a page records from, with how loud it is now.
    auto* voiceBox = new QGroupBox(QCoreApplication::translate("TConfigForm", "录音设备"), page);
    auto* voiceLayout = new QFormLayout(voiceBox);
    voiceSource_ = new QComboBox(voiceBox);
    voiceSource_->setObjectName(QStringLiteral("cbVoiceSource"));
    voiceSource_->addItem(QCoreApplication::translate("TConfigForm", "系统默认"), QString());
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        voiceSource_->addItem(device.description(), QString::fromUtf8(device.id()));
    // A remembered device that is not there now stays chosen, by its id.
    if (!values_.voiceSource.isEmpty() && voiceSource_->findData(values_.voiceSource) < 0)
        voiceSource_->addItem(values_.voiceSource, values_.voiceSource);
    voiceSource_->setCurrentIndex(std::max(0, voiceSource_->findData(values_.voiceSource)));
    voiceLayout->addRow(QCoreApplication::translate("TConfigForm", "麦克风"), voiceSource_);
    voiceLevel_ = new InputLevelMeter(voiceBox);
    voiceLayout->addRow(QCoreApplication::translate("TConfigForm", "音量"), voiceLevel_);
    connect(voiceSource_, &QComboBox::currentIndexChanged, this,
            [this] { voiceLevel_->listenTo(voiceSource_->currentData().toString().toUtf8()); });
    voiceLevel_->listenTo(values_.voiceSource.toUtf8());
    layout->addWidget(voiceBox);

    auto* videoBox = new QGroupBox(QCoreApplication::translate("TConfigForm", "录像选项"), page);
    auto* form = new QFormLayout(videoBox);
    QStringList audioInputs;
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        audioInputs << device.description();
    audioSource_ =
        deviceList(QStringLiteral("cbAudioSource"), audioInputs, values_.audioSource, videoBox);
    form->addRow(QCoreApplication::translate("TConfigForm", "音频设备"), audioSource_);
    audioCompressor_ =
        deviceList(QStringLiteral("cbAudioCompressor"), {QStringLiteral("MPEG Layer-3")},
                   values_.audioCompressor, videoBox);
    form->addRow(QCoreApplication::translate("TConfigForm", "音频编码"), audioCompressor_);
    audioFormat_ = deviceList(QStringLiteral("cbAudioFormat"), {}, values_.audioFormat, videoBox);
    form->addRow(QCoreApplication::translate("TConfigForm", "音频格式"), audioFormat_);
    frameRate_ = spinBox(QStringLiteral("eFrameRate"), 1, 50, values_.frameRate, videoBox);
    form->addRow(QCoreApplication::translate("TConfigForm", "频率(帧/s)"), frameRate_);
    QStringList cameras;
    QStringList resolutions;
    for (const QCameraDevice& camera : QMediaDevices::videoInputs()) {
        cameras << camera.description();
        if (camera.description() == values_.videoSource || resolutions.isEmpty())
            for (const QSize& size : camera.photoResolutions())
                resolutions << QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
    }
    resolutions.removeDuplicates();
    videoSource_ =
        deviceList(QStringLiteral("cbVideoSource"), cameras, values_.videoSource, videoBox);
    form->addRow(QCoreApplication::translate("TConfigForm", "视频设备"), videoSource_);
    videoFormat_ =
        deviceList(QStringLiteral("cbVideoFormat"), resolutions, values_.videoFormat, videoBox);
    form->addRow(QCoreApplication::translate("TConfigForm", "分辨率"), videoFormat_);
    saveFolder_ = new QLineEdit(values_.saveFolder, videoBox);
    saveFolder_->setObjectName(QStringLiteral("eSaveFolder"));
    auto* choose =
        new QPushButton(QCoreApplication::translate("TConfigForm", "选择目录.."), videoBox);
    connect(choose, &QPushButton::clicked, this, &TConfigForm::chooseFolder);
    auto* folder = new QHBoxLayout;
    folder->addWidget(saveFolder_);
    folder->addWidget(choose);
    form->addRow(QCoreApplication::translate("TConfigForm", "录像文件保存目录"), folder);
    layout->addWidget(videoBox);
    return page;
}

ConfigValues TConfigForm::values() const
{
    ConfigValues v = values_;
    v.canvasColor = canvasColor_->currentIndex();
    v.canvasDefault = canvasDefault_->isChecked();
    v.canvasWidth = canvasWidth_->value();
    v.canvasHeight = canvasHeight_->value();
    v.cursorStyle = cursorStyle_->currentData().toString();
    v.thumbnails = thumbnails_->isChecked();
    v.gridShown = gridShown_->isChecked();
    v.gridWidth = gridWidth_->value();
    v.gridHeight = gridHeight_->value();
    if (fileType_->checkedId() == 0)
        v.recordFileType = QStringLiteral("LSN");
    else if (fileType_->checkedId() == 1)
        v.recordFileType = QStringLiteral("FLV");
    v.voiceSource = voiceSource_->currentData().toString();
    v.audioSource = audioSource_->currentText();
    v.audioCompressor = audioCompressor_->currentText();
    v.audioFormat = audioFormat_->currentText();
    v.videoSource = videoSource_->currentText();
    v.videoFormat = videoFormat_->currentText();
    v.frameRate = frameRate_->value();
    v.saveFolder = saveFolder_->text();
    return v;
}

void TConfigForm::okClicked()
{
    status_->setText(updatingText());
    status_->repaint();
    if (apply)
        apply(values());
    accept();
}

void TConfigForm::sizeChosen(int index)
{
    QSize size = sizeList_->itemData(index).toSize();
    if (sizeList_->itemData(index).toString() == QLatin1String("screen")) {
        const QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
        const QScreen* screen = host ? host->screen() : QGuiApplication::primaryScreen();
        size = screen ? screen->availableSize() : QSize();
    }
    if (size.isEmpty())
        return;
    canvasWidth_->setValue(size.width());
    canvasHeight_->setValue(size.height());
}

void TConfigForm::gridPresetChosen(int index)
{
    const int side = gridPresets_->itemData(index).toInt();
    if (side <= 0)
        return;
    gridWidth_->setValue(side);
    gridHeight_->setValue(side);
}

void TConfigForm::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QCoreApplication::translate("TConfigForm", "选择目录"), saveFolder_->text());
    if (!folder.isEmpty())
        saveFolder_->setText(folder);
}

} // namespace lsn::authoring
