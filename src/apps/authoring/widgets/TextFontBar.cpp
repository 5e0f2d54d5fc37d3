#include "apps/authoring/widgets/TextFontBar.h"

#include "core/record/DrawCanvas.h"

#include <QCoreApplication>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

namespace lsn::authoring {

TextFontBar::TextFontBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelFontToolbar"));
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    row->addWidget(new QLabel(QCoreApplication::translate("TextFontBar", "字体"), this));
    fontName_ = new QFontComboBox(this);
    fontName_->setObjectName(QStringLiteral("fontName"));
    row->addWidget(fontName_);
    fontSize_ = new QSpinBox(this);
    fontSize_->setObjectName(QStringLiteral("fontSize"));
    fontSize_->setRange(6, 96);
    row->addWidget(fontSize_);
    auto* colour = new QToolButton(this);
    colour->setObjectName(QStringLiteral("fontColor"));
    colour->setText(QCoreApplication::translate("TextFontBar", "颜色"));
    row->addWidget(colour);
    bold_ = toggle(QCoreApplication::translate("TextFontBar", "加粗"), "fontBold");
    italic_ = toggle(QCoreApplication::translate("TextFontBar", "倾斜"), "fontItalic");
    underline_ = toggle(QCoreApplication::translate("TextFontBar", "下划线"), "fontUnderline");
    auto* commit = new QToolButton(this);
    commit->setObjectName(QStringLiteral("textCommit"));
    commit->setText(QCoreApplication::translate("TextFontBar", "确定"));
    row->addWidget(commit);
    auto* cancel = new QToolButton(this);
    cancel->setObjectName(QStringLiteral("textCancel"));
    cancel->setText(QCoreApplication::translate("TextFontBar", "取消"));
    row->addWidget(cancel);

    connect(fontName_, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        if (showing_)
            return;
        fontFamily_ = font.family();
        emitFont();
    });
    connect(fontSize_, &QSpinBox::valueChanged, this, &TextFontBar::emitFont);
    for (QToolButton* button : {bold_, italic_, underline_})
        connect(button, &QToolButton::toggled, this, &TextFontBar::emitFont);
    connect(colour, &QToolButton::clicked, this, &TextFontBar::colorClicked);
    connect(commit, &QToolButton::clicked, this, &TextFontBar::commitClicked);
    connect(cancel, &QToolButton::clicked, this, &TextFontBar::cancelClicked);
    adjustSize();
}

// Appends to the row, so the constructor must have made the layout first, and the order of the
// calls is the order on screen.
QToolButton* TextFontBar::toggle(const QString& text, const char* name)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setCheckable(true);
    layout()->addWidget(button);
    return button;
}

void TextFontBar::showFont(const TextBox& box)
{
    showing_ = true;
    // The box keeps its font's name even where this machine substitutes
    // another family for it, so the record carries the name chosen.
    fontFamily_ = box.fontName;
    fontName_->setCurrentFont(QFont(box.fontName));
    fontSize_->setValue(box.fontSize);
    bold_->setChecked(box.bold);
    italic_->setChecked(box.italic);
    underline_->setChecked(box.underline);
    showing_ = false;
}

// Reads all the controls afresh, but takes the family from fontFamily_ because the combo box may
// hold a substitute.
void TextFontBar::emitFont()
{
    if (showing_)
        return;
    emit fontChanged(fontFamily_, fontSize_->value(), bold_->isChecked(), italic_->isChecked(),
                     underline_->isChecked());
}

} // namespace lsn::authoring
