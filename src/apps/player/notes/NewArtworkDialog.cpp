#include "apps/player/notes/NewArtworkDialog.h"

#include "apps/player/notes/PaletteColorBox.h"
#include "core/events/Palette.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/prompt/Prompter.h"
#include "os/SettingsStore.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <iterator>

namespace lsn::player {

namespace {

const char* const kSizes[] = {"640  * 480", "800  * 600", "1024 * 768",
                              "1280 * 854", "1280 * 960", "1440 * 900"};

// A number field held to 1..1024, so what is read from it fits the 16-bit header fields that
// confirm() casts to.
QSpinBox* spin(int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setRange(1, 1024);
    box->setValue(std::clamp(value, 1, 1024));
    return box;
}

// Finds the palette entry closest to a colour value by the sum of the red, green and blue
// differences. A wanted (250, 10, 0) is 15 away from an entry (255, 0, 0) and 260 away from black.
// The comparison is strict, so of equally near entries the lowest index wins.
int nearestPaletteIndex(quint32 value)
{
    const QColor wanted = QColor::fromRgb(Palette::rgbFromValue(value));
    int best = 39;
    int bestDistance = INT_MAX;
    for (int i = 0; i < Palette::kCount; ++i) {
        const QColor c = Palette::color(i);
        const int d = std::abs(c.red() - wanted.red()) + std::abs(c.green() - wanted.green()) +
                      std::abs(c.blue() - wanted.blue());
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

std::unique_ptr<TStreamZLibListV3ListV3> artworkCourseware(const ArtworkHeader& header)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setTitle(QStringLiteral("答疑"));
    const QSize size = header.pageSize();
    page->Entry.setWidth(size.width());
    page->Entry.setHeight(size.height());
    page->Entry.setColorIndex(quint8(nearestPaletteIndex(header.color)));
    auto courseware = std::make_unique<TStreamZLibListV3ListV3>();
    courseware->AddPage(std::move(page));
    return courseware;
}

NewArtworkDialog::NewArtworkDialog(SettingsStore& store, Prompter& prompter, QSize screen,
                                   QWidget* parent)
    : QDialog(parent), store_(store), prompter_(prompter), screen_(screen)
{
    setObjectName(QStringLiteral("newArtworkDialog"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    name_ = new QLineEdit(QStringLiteral("未命名"), this);
    name_->setObjectName(QStringLiteral("eName"));
    name_->setMaxLength(100);
    name_->installEventFilter(this);
    form->addRow(QCoreApplication::translate("NewArtworkDialog", "名称："), name_);
    form->addRow(QString(), new QLabel(QCoreApplication::translate("NewArtworkDialog",
                                                                   "(文件名称很重要，请认真输入)"),
                                       this));
    form->addRow(QCoreApplication::translate("NewArtworkDialog", "颜色选择"),
                 colourButton(nullptr));

    style_ = new QButtonGroup(this);
    const char* styles[] = {QT_TRANSLATE_NOOP("NewArtworkDialog", "无格式"),
                            QT_TRANSLATE_NOOP("NewArtworkDialog", "米字格"),
                            QT_TRANSLATE_NOOP("NewArtworkDialog", "横竖碑")};
    auto* styleRow = new QHBoxLayout();
    for (int i = 0; i < 3; ++i) {
        auto* radio =
            new QRadioButton(QCoreApplication::translate("NewArtworkDialog", styles[i]), this);
        radio->setObjectName(QStringLiteral("rbBGMode%1").arg(i + 1));
        style_->addButton(radio, i + 1);
        styleRow->addWidget(radio);
    }
    form->addRow(styleRow);

    sizes_ = new QComboBox(this);
    for (const char* size : kSizes)
        sizes_->addItem(QString::fromLatin1(size));
    sizes_->addItem(QCoreApplication::translate("NewArtworkDialog", "屏幕大小"));
    width_ = new QLineEdit(this);
    width_->setObjectName(QStringLiteral("eWidth"));
    height_ = new QLineEdit(this);
    height_->setObjectName(QStringLiteral("eHeight"));
    connect(sizes_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        QSize size = screen_ - QSize(16, 16); // "屏幕大小"
        if (index < int(std::size(kSizes))) {
            const QString text = QString::fromLatin1(kSizes[index]);
            size = QSize(text.section('*', 0, 0).trimmed().toInt(),
                         text.section('*', 1, 1).trimmed().toInt());
        }
        width_->setText(QString::number(size.width()));
        height_->setText(QString::number(size.height()));
    });
    auto* sizeRow = new QHBoxLayout();
    sizeRow->addWidget(sizes_);
    sizeRow->addWidget(width_);
    sizeRow->addWidget(new QLabel(QStringLiteral("*"), this));
    sizeRow->addWidget(height_);
    form->addRow(QCoreApplication::translate("NewArtworkDialog", "画布大小"), sizeRow);

    rows_ = spin(4, this);
    columns_ = spin(8, this);
    cell_ = spin(100, this);
    auto* gridRow = new QHBoxLayout();
    for (QWidget* w : {static_cast<QWidget*>(rows_), static_cast<QWidget*>(columns_),
                       static_cast<QWidget*>(cell_)})
        gridRow->addWidget(w);
    gridRow->addWidget(colourButton(&gridColour_));
    form->addRow(QCoreApplication::translate("NewArtworkDialog", "米字格"), gridRow);

    rulingKind_ = new QComboBox(this);
    rulingKind_->addItems({QCoreApplication::translate("NewArtworkDialog", "竖向碑"),
                           QCoreApplication::translate("NewArtworkDialog", "横向碑"),
                           QCoreApplication::translate("NewArtworkDialog", "格子碑")});
    spacing_ = spin(100, this);
    auto* ruledRow = new QHBoxLayout();
    ruledRow->addWidget(rulingKind_);
    ruledRow->addWidget(spacing_);
    ruledRow->addWidget(colourButton(&rulingColour_));
    form->addRow(QCoreApplication::translate("NewArtworkDialog", "横竖碑"), ruledRow);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QCoreApplication::translate("NewArtworkDialog", "确定"),
                       QDialogButtonBox::AcceptRole);
    buttons->addButton(QCoreApplication::translate("NewArtworkDialog", "取消"),
                       QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (confirm())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(name_, &QLineEdit::returnPressed, this, [this] {
        if (confirm())
            accept();
    });
    layout->addWidget(buttons);
    load();
}

// A colour button; null `value` is the page colour (a palette index).
QToolButton* NewArtworkDialog::colourButton(quint32* value)
{
    auto* button = new QToolButton(this);
    auto paint = [this, button, value] {
        QPixmap swatch(16, 16);
        swatch.fill(value ? QColor::fromRgb(Palette::rgbFromValue(*value))
                          : Palette::color(pageColour_));
        button->setIcon(QIcon(swatch));
    };
    connect(button, &QToolButton::clicked, this, [this, value, paint] {
        // The grid and ruling colours are values with no palette index at hand, so their box opens
        // at 0; the page colour opens at its own index. The chosen index is stored in the form its
        // member needs before the swatch is painted from it.
        PaletteColorBox::open(value ? 0 : pageColour_, this, [this, value, paint](int index) {
            if (value)
                *value = Palette::value(index);
            else
                pageColour_ = index;
            paint();
        });
    });
    // Queued because the constructor creates the buttons before load() has set the colours;
    // painted at once, the swatches would show the defaults.
    QMetaObject::invokeMethod(this, paint, Qt::QueuedConnection);
    return button;
}

bool NewArtworkDialog::eventFilter(QObject* watched, QEvent* event)
{
    // "未命名" goes at the first click into the name.
    if (watched == name_ && event->type() == QEvent::MouseButtonPress && !nameTouched_) {
        // Set by the first press whatever the text is, so the same name typed in later is not
        // wiped by another click.
        nameTouched_ = true;
        if (name_->text() == QStringLiteral("未命名"))
            name_->clear();
    }
    return QDialog::eventFilter(watched, event);
}

void NewArtworkDialog::load()
{
    // A stored text that is not a number gives 0, which is then brought into range where it
    // matters.
    auto number = [this](const char* key, const char* fallback) {
        return store_.value(QString::fromLatin1(key), QString::fromLatin1(fallback)).toInt();
    };
    pageColour_ = std::clamp(number("nCanvasBGColor", "39"), 0, Palette::kCount - 1);
    // Clears the selection so that the stored width and height stand: the handler ignores -1, and
    // choosing an entry afterwards, even the first, counts as a change and fills the edits.
    sizes_->setCurrentIndex(-1);
    width_->setText(QString::number(number("nCanvasWidth", "1024")));
    height_->setText(QString::number(number("nCanvasHeight", "768")));
    // button() returns null for an id it does not know, so the mode must be 1, 2 or 3 before the
    // next line uses the result; a stored 0 becomes 1.
    const int mode = std::clamp(number("rbBGMode", "1"), 1, 3);
    style_->button(mode)->setChecked(true);
    rows_->setValue(number("eMRow", "4"));
    columns_->setValue(number("eMCol", "8"));
    cell_->setValue(number("eMValue", "100"));
    gridColour_ = quint32(number("eMColor", "255"));
    rulingKind_->setCurrentIndex(std::clamp(number("eHType", "0"), 0, 2));
    spacing_->setValue(number("eHValue", "100"));
    rulingColour_ = quint32(number("eHColor", "0"));
}

// Stores the numbers just taken into header_, so confirm() must have filled it first. The page
// colour is saved as its index because load() reads an index back.
void NewArtworkDialog::save()
{
    auto put = [this](const char* key, qint64 value) {
        store_.setValue(QString::fromLatin1(key), QString::number(value));
    };
    put("nCanvasBGColor", pageColour_);
    put("nCanvasWidth", header_.width);
    put("nCanvasHeight", header_.height);
    put("rbBGMode", header_.style);
    put("eMRow", header_.gridRows);
    put("eMCol", header_.gridColumns);
    put("eMValue", header_.gridCell);
    put("eMColor", header_.gridColor);
    put("eHType", header_.rulingKind);
    put("eHValue", header_.rulingSpacing);
    put("eHColor", header_.rulingColor);
}

bool NewArtworkDialog::confirm()
{
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        prompter_.showMessage(QCoreApplication::translate("NewArtworkDialog", "请输入文件名称。"),
                              MessageIcon::Warning);
        return false;
    }
    bool wideOk = false, highOk = false;
    const int width = width_->text().trimmed().toInt(&wideOk);
    const int height = height_->text().trimmed().toInt(&highOk);
    if (!wideOk || !highOk || width < 1 || height < 1 || width > ArtworkHeader::kMaxSide ||
        height > ArtworkHeader::kMaxSide) {
        prompter_.showMessage(
            QCoreApplication::translate("NewArtworkDialog", "画布宽度、高度不合理，需要整数值。"),
            MessageIcon::Warning);
        return false;
    }
    header_ = ArtworkHeader{};
    header_.name = name;
    header_.mode = 0;
    header_.width = width;
    header_.height = height;
    header_.color = Palette::value(pageColour_);
    header_.style = quint8(style_->checkedId());
    header_.gridRows = quint16(rows_->value());
    header_.gridColumns = quint16(columns_->value());
    header_.gridCell = quint16(cell_->value());
    header_.gridColor = gridColour_;
    header_.rulingKind = quint8(rulingKind_->currentIndex());
    header_.rulingSpacing = quint16(spacing_->value());
    header_.rulingColor = rulingColour_;
    if (!header_.problem().isEmpty()) {
        prompter_.showMessage(
            QCoreApplication::translate("NewArtworkDialog", "画布宽度、高度不合理，需要整数值。"),
            MessageIcon::Warning);
        return false;
    }
    save();
    return true;
}

} // namespace lsn::player
