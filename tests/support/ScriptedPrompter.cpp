#include "support/ScriptedPrompter.h"

// GCC 12 reports std::optional<QString> moved out of a deque as possibly
// uninitialised; it is not.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace lsn::test {

namespace {
// The fallback is returned once the queue is empty. A queued nullopt is a real entry, so it uses
// up one turn.
template <typename T> T popFront(std::deque<T>& queue, T fallback)
{
    if (queue.empty())
        return fallback;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}
} // namespace

void ScriptedPrompter::showMessage(const QString& text, MessageIcon icon, const QString& caption)
{
    messages.push_back({text, icon, caption});
}

bool ScriptedPrompter::askYesNo(const QString& text, const QString& caption)
{
    return ask({text, QuestionButtons::YesNo, MessageIcon::Question, caption});
}

bool ScriptedPrompter::ask(const QuestionRequest& request)
{
    questions << request.text;
    questionRequests.push_back(request);
    return popFront(yesNoAnswers, false);
}

Prompter::Answer ScriptedPrompter::askYesNoCancel(const QString& text, const QString&)
{
    questions << text;
    return popFront(yesNoCancelAnswers, Answer::Cancel);
}

std::optional<QString> ScriptedPrompter::askPassword(const PasswordRequest& request)
{
    passwordRequests.push_back(request);
    return popFront(passwordAnswers, std::optional<QString>());
}

std::optional<QString> ScriptedPrompter::askText(const TextRequest& request)
{
    textRequests.push_back(request);
    return popFront(textAnswers, std::optional<QString>());
}

} // namespace lsn::test
