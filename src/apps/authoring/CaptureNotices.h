#pragma once

#include "core/prompt/Prompter.h"

#include <QPointer>

class QMessageBox;
class QWidget;

namespace lsn::authoring {

// What the voice capture has to say, shown without stopping the teacher: a
// microphone that does not open starts the recording without voice, and a
// box that waited for "确定" would keep the pen from the page meanwhile, so
// every stroke drawn while it showed would be gone. The box stays over the
// window until it is closed; a later message replaces its text. Questions
// go to the window's prompter.
class CaptureNotices : public Prompter
{
public:
    CaptureNotices(Prompter& prompter, QWidget* window) : prompter_(prompter), window_(window) {}
    ~CaptureNotices() override;

    void showMessage(const QString& text, MessageIcon icon, const QString& caption = {}) override;
    bool askYesNo(const QString& text, const QString& caption = {}) override
    {
        return prompter_.askYesNo(text, caption);
    }
    std::optional<QString> askPassword(const PasswordRequest& request) override
    {
        return prompter_.askPassword(request);
    }
    std::optional<QString> askText(const TextRequest& request) override
    {
        return prompter_.askText(request);
    }

    // The notice on screen, if any.
    QMessageBox* shownNotice() const { return box_; }

private:
    Prompter& prompter_;
    QWidget* window_;
    QPointer<QMessageBox> box_;
};

} // namespace lsn::authoring
