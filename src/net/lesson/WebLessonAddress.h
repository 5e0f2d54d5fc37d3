#pragma once

#include <QChar>
#include <QString>

namespace lsn::net {

// What the last characters of a lesson's web address say about how it is
// opened. The address is requested unchanged: these flags are part of its
// query ("…?f=0Y", "…&f=0YT").
struct WebLessonAddress
{
    QString url;
    QChar sessionFlag = QLatin1Char('0');
    // "Y" (exactly) asks for the student's notes with the lesson.
    QChar notesFlag;
    // '3' for a test (the address ends in "=..T"), '4' otherwise.
    QChar noteChannel = QLatin1Char('4');

    bool wantsNotes() const { return notesFlag == QLatin1Char('Y'); }
    bool isTest() const { return noteChannel == QLatin1Char('3'); }
};

// Reads the flags off `url`. With "=" four characters from the end the flags
// are the next two characters as written and a "T" for a test; otherwise the
// last two characters, the notes flag upper-cased. An address shorter than
// that keeps the defaults.
WebLessonAddress parseWebLessonAddress(const QString& url);

} // namespace lsn::net
