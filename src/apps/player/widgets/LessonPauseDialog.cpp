#include "apps/player/widgets/LessonPauseDialog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lsn {

QString LessonPauseDialog::boxText(const QString& message, int maxLength)
{
    QString text = message.trimmed();
    // Lengths count UTF-16 units, so an emoji uses up two of maxLength.
    if (text.size() <= maxLength)
        return text;
    qsizetype cut = maxLength;
    // With maxLength 3 and "ab", an emoji and "c" (five units), the last kept unit would be the
    // emoji's first half, so cut drops to 2 and "ab" is returned. The test for cut > 0 keeps a
    // maxLength of 0 from reading index -1.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

LessonPauseDialog::LessonPauseDialog(const QString& message, const QString& title, QWidget* parent)
    : QDialog(parent), message_(new QPlainTextEdit(this))
{
    setWindowTitle(title.isEmpty() ? QGuiApplication::applicationDisplayName() : title);
    setModal(true);

    auto* heading = new QLabel(QCoreApplication::translate("LessonPauseDialog", "听课置停"), this);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    heading->setFont(big);

    auto* says =
        new QLabel(QCoreApplication::translate("LessonPauseDialog", "您的老师对您说："), this);
    message_->setReadOnly(true);
    // Chinese has no spaces to break at.
    message_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    message_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    message_->setPlainText(boxText(message));
    message_->setMinimumSize(320, 110);

    auto* tip = new QLabel(
        QCoreApplication::translate("LessonPauseDialog", "小贴士：请单击【继续听课】按钮。"), this);
    QPalette grey = tip->palette();
    grey.setColor(QPalette::WindowText, QColor(90, 90, 90));
    tip->setPalette(grey);

    auto* carryOn =
        new QPushButton(QCoreApplication::translate("LessonPauseDialog", "继续听课"), this);
    carryOn->setDefault(true);
    connect(carryOn, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(tip, 1);
    bottom->addWidget(carryOn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(says);
    layout->addWidget(message_, 1);
    layout->addLayout(bottom);
}

QString LessonPauseDialog::shownMessage() const
{
    return message_->toPlainText();
}

} // namespace lsn
