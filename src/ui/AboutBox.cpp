/*
 * Joins title and version into the caption of a ready-made message box, with the application's own
 * values standing in for empty arguments.
 */
#include "ui/AboutBox.h"

#include <QApplication>
#include <QPushButton>

namespace lsn {

const QString AboutBox::kNotice =
    QStringLiteral("本播放器由课件播放器开发组制作，用于播放手写课件、记笔记和参加在线课堂。");

AboutBox::AboutBox(const QString& title, const QString& version, QWidget* parent)
    : QMessageBox(QMessageBox::Information,
                  caption(title.isEmpty() ? QApplication::applicationDisplayName() : title,
                          version.isEmpty() ? QApplication::applicationVersion() : version),
                  kNotice, QMessageBox::Ok, parent)
{
    // The base constructor was given QMessageBox::Ok, so button() has a real button to return
    // here.
    button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
}

QString AboutBox::caption(const QString& title, const QString& version)
{
    return title + QStringLiteral("(V") + version + QStringLiteral(")");
}

} // namespace lsn
