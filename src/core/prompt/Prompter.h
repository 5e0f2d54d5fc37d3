#pragma once

#include <QString>
#include <optional>

// Every message box, question, input box and password dialog that core
// procedures need goes through this interface. The Qt front ends show
// dialogs; tests script the answers and read back what was shown.
namespace lsn {

enum class MessageIcon { Information, Warning, Error, Question };

struct PasswordRequest
{
    QString caption;       // window caption: the application title
    QString heading;       // bold heading above the field
    QString label;         // label in front of the masked field
    QString initialText{}; // pre-filled entry, e.g. the last password confirmed
};

struct TextRequest
{
    QString caption;
    QString prompt;
    QString initialText;
};

enum class QuestionButtons { YesNo, OkCancel };

// A question whose buttons and icon matter: "确定"/"取消" where the program's
// rules ask OK or Cancel, a warning icon where the answer may lose work.
struct QuestionRequest
{
    QString text;
    QuestionButtons buttons = QuestionButtons::YesNo;
    MessageIcon icon = MessageIcon::Question;
    QString caption{}; // empty: the application title
};

class Prompter
{
public:
    virtual ~Prompter() = default;

    // A modal message box. An empty caption means the application title.
    virtual void showMessage(const QString& text, MessageIcon icon,
                             const QString& caption = {}) = 0;

    // A Yes/No question; true for Yes.
    virtual bool askYesNo(const QString& text, const QString& caption = {}) = 0;

    enum class Answer { Yes, No, Cancel };
    // A Yes/No/Cancel question. A prompter without a third button asks
    // Yes/No and takes No for Cancel: a question of this kind guards
    // unsaved work, which only an explicit No may throw away.
    virtual Answer askYesNoCancel(const QString& text, const QString& caption = {})
    {
        return askYesNo(text, caption) ? Answer::Yes : Answer::Cancel;
    }

    // A question with the buttons and icon of `request`; true for Yes or OK.
    // Prompters that show no dialogs of their own ask it as askYesNo.
    virtual bool ask(const QuestionRequest& request)
    {
        return askYesNo(request.text, request.caption);
    }

    // A masked password entry with OK and Cancel; nothing when cancelled.
    virtual std::optional<QString> askPassword(const PasswordRequest& request) = 0;

    // A one-line input box; nothing when cancelled.
    virtual std::optional<QString> askText(const TextRequest& request) = 0;
};

// A prompter that shows nothing and answers every question in the negative:
// for headless callers that must never block on input.
class SilentPrompter : public Prompter
{
public:
    void showMessage(const QString&, MessageIcon, const QString&) override {}
    bool askYesNo(const QString&, const QString&) override { return false; }
    std::optional<QString> askPassword(const PasswordRequest&) override { return std::nullopt; }
    std::optional<QString> askText(const TextRequest&) override { return std::nullopt; }
};

} // namespace lsn
