#pragma once

#include "core/prompt/Prompter.h"

#include <functional>

namespace lsn::player {

// Passes every dialog on to `inner`, and offers the last courseware password
// (as `lastPassword` gives it) as the password dialog's initial text.
class PasswordMemory : public Prompter
{
public:
    PasswordMemory(Prompter& inner, std::function<QString()> lastPassword)
        : inner_(inner), lastPassword_(std::move(lastPassword))
    {}

    void showMessage(const QString& text, MessageIcon icon, const QString& caption = {}) override
    {
        inner_.showMessage(text, icon, caption);
    }
    bool askYesNo(const QString& text, const QString& caption = {}) override
    {
        return inner_.askYesNo(text, caption);
    }
    std::optional<QString> askPassword(const PasswordRequest& request) override
    {
        PasswordRequest withLast = request;
        if (withLast.initialText.isEmpty() && lastPassword_)
            withLast.initialText = lastPassword_();
        return inner_.askPassword(withLast);
    }
    std::optional<QString> askText(const TextRequest& request) override
    {
        return inner_.askText(request);
    }

private:
    Prompter& inner_;
    std::function<QString()> lastPassword_;
};

} // namespace lsn::player
