#pragma once

#include "core/prompt/Prompter.h"

class QWidget;

namespace lsn {

// The Prompter of the programs: modal Qt dialogs over `parent` (may be null).
// An empty caption shows the application title (the application's display
// name). Buttons carry the programs' own texts: "确定", "取消", "是", "否".
class QtPrompter : public Prompter
{
public:
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}

    void showMessage(const QString& text, MessageIcon icon, const QString& caption = {}) override;
    bool askYesNo(const QString& text, const QString& caption = {}) override;
    Answer askYesNoCancel(const QString& text, const QString& caption = {}) override;
    bool ask(const QuestionRequest& request) override;
    std::optional<QString> askPassword(const PasswordRequest& request) override;
    std::optional<QString> askText(const TextRequest& request) override;

private:
    QWidget* parent_;
};

} // namespace lsn
