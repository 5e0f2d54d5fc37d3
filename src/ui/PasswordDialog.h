#pragma once

#include "core/prompt/Prompter.h"

#include <QDialog>

class QLineEdit;

namespace lsn {

// The password entry: caption, bold heading, label and masked field, with
// "确定" and "取消".
class PasswordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PasswordDialog(const PasswordRequest& request, QWidget* parent = nullptr);

    QString password() const;

private:
    QLineEdit* edit_;
};

} // namespace lsn
