#include "ui/AboutBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>

namespace lsn {

namespace {

const char* const kNoticeText = QT_TRANSLATE_NOOP(
    "AboutBox", "本播放器由课件播放器开发组制作，用于播放手写课件、记笔记和参加在线课堂。");

} // namespace

const QString AboutBox::kNotice = QString::fromUtf8(kNoticeText);

AboutBox::AboutBox(const QString& title, const QString& version, QWidget* parent)
    : QMessageBox(QMessageBox::Information,
                  caption(title.isEmpty() ? QApplication::applicationDisplayName() : title,
                          version.isEmpty() ? QApplication::applicationVersion() : version),
                  QCoreApplication::translate("AboutBox", kNoticeText), QMessageBox::Ok, parent)
{
    button(QMessageBox::Ok)->setText(QCoreApplication::translate("AboutBox", "确定"));
}

QString AboutBox::caption(const QString& title, const QString& version)
{
    return title + QStringLiteral("(V") + version + QStringLiteral(")");
}

} // namespace lsn
