#pragma once

#include "core/prompt/Prompter.h"

#include <functional>

namespace lsn::player {

// The prompter the sound output speaks through. Without a sound device every
// section start would bring its failure box back: the first one of the
// session is shown, later ones only call `onSilent`, as does the first (the
// window then notes in its status bar that it plays silently). Questions go
// to the window's prompter unchanged.
class SoundDeviceMessages : public Prompter
{
public:
    SoundDeviceMessages(Prompter& prompter, std::function<void(const QString&)> onSilent)
        : prompter_(prompter), onSilent_(std::move(onSilent))
    {}

    void showMessage(const QString& text, MessageIcon icon, const QString& caption = {}) override
    {
        if (!shown_) {
            shown_ = true;
            prompter_.showMessage(text, icon, caption);
        }
        if (onSilent_)
            onSilent_(text);
    }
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

    bool messageShown() const { return shown_; }

private:
    Prompter& prompter_;
    std::function<void(const QString&)> onSilent_;
    bool shown_ = false;
};

} // namespace lsn::player
