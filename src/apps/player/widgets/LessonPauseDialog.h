#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace lsn {

// The lesson pause: the teacher's message to the student, shown modally
// until the student clicks "继续听课".
class LessonPauseDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxMessageLength = 255;

    // An empty `title` means the application title.
    explicit LessonPauseDialog(const QString& message, const QString& title = {},
                               QWidget* parent = nullptr);

    // The message as shown: trimmed, at most kMaxMessageLength characters.
    QString shownMessage() const;

    // The message trimmed and cut to `maxLength` characters, never between
    // the two halves of a surrogate pair.
    static QString boxText(const QString& message, int maxLength = kMaxMessageLength);

private:
    QPlainTextEdit* message_;
};

} // namespace lsn
