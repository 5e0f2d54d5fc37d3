#pragma once

#include <QStringList>

class QTranslator;
class QWidget;

namespace lsn::test {

// The programs' English texts installed for as long as it lives, so windows
// made meanwhile are English; the tests around keep the Chinese default.
class EnglishTexts
{
public:
    EnglishTexts();
    ~EnglishTexts();
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;

    bool loaded() const { return translator_ != nullptr; }

private:
    QTranslator* translator_ = nullptr;
};

// Every text `window` shows that still holds Chinese characters once each of
// `data` (lesson titles and other texts that are the lesson's own) is taken
// out: titles, tool tips, status tips, place-holders, button and label
// texts, list and tab entries, header labels, and every action's text and
// tool tip, menus and their items included. Each entry names where it was
// found.
QStringList chineseTexts(QWidget* window, const QStringList& data);

} // namespace lsn::test
