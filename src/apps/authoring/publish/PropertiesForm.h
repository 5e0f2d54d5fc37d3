#pragma once

#include "apps/authoring/publish/PublishDialogs.h"

#include <QDialog>

class QLineEdit;

namespace lsn::authoring {

// "课件属性": the lesson's file and page count, and its password, the one
// a player asks for before it plays the lesson.
class TPropertiesForm : public QDialog
{
    Q_OBJECT

public:
    static QString passwordHint(); // "小贴士：课件密码指的是播放时需要用户输入你指定的密码。"

    explicit TPropertiesForm(const DocumentProperties& current, QWidget* parent = nullptr);

    // The values shown, the password trimmed of blanks.
    DocumentProperties properties() const;

private:
    DocumentProperties current_;
    QLineEdit* password_;
};

} // namespace lsn::authoring
