#pragma once

#include "core/prompt/Prompter.h"

#include <QStringList>
#include <deque>
#include <vector>

namespace lsn::test {

// A prompter that records what was shown and gives pre-scripted answers.
// An unscripted question is answered like a cancelled dialog.
class ScriptedPrompter : public Prompter
{
public:
    struct Shown
    {
        QString text;
        MessageIcon icon;
        QString caption;
    };

    void showMessage(const QString& text, MessageIcon icon, const QString& caption) override;
    bool askYesNo(const QString& text, const QString& caption) override;
    Answer askYesNoCancel(const QString& text, const QString& caption) override;
    bool ask(const QuestionRequest& request) override;
    std::optional<QString> askPassword(const PasswordRequest& request) override;
    std::optional<QString> askText(const TextRequest& request) override;

    std::deque<bool> yesNoAnswers;
    std::deque<Answer> yesNoCancelAnswers; // also listed in `questions`
    std::deque<std::optional<QString>> passwordAnswers;
    std::deque<std::optional<QString>> textAnswers;

    std::vector<Shown> messages;
    QStringList questions; // every question's text, however it was asked
    // Every question with its buttons and icon (askYesNo: Yes/No, question).
    std::vector<QuestionRequest> questionRequests;
    std::vector<PasswordRequest> passwordRequests;
    std::vector<TextRequest> textRequests;
};

} // namespace lsn::test
