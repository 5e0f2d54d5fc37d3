#include "PlayerWindowSupport.h"

#include "core/audio/NullAudioOutput.h"
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/format/MemoryStream.h"
#include "ui/NoticePopup.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace lsn::test {

// Answers are used once, in order; an empty queue gives an empty string, which stands for a
// cancelled dialog.
QString ScriptedFiles::next()
{
    if (answers.empty())
        return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
}

QString ScriptedFiles::openFile(const QString& caption, const QStringList& offered)
{
    captions << caption;
    filters.push_back(offered);
    return next();
}

QString ScriptedFiles::saveFile(const QString& caption, const QString& proposedName,
                                const QStringList& offered)
{
    captions << caption;
    proposedNames << proposedName;
    filters.push_back(offered);
    return next();
}

// Records no filters, so captions and filters stop matching by index once a folder has been asked
// for.
QString ScriptedFiles::chooseFolder(const QString& caption)
{
    captions << caption;
    return next();
}

// Each record carries its gap in milliseconds and is filed under its whole second. With 30 ms
// steps the first is at 30 ms and the 34th, at 1020 ms, is the first in second 1.
QByteArray penEvents(int records, int stepMs)
{
    MemoryStream stream;
    qint64 now = 0;
    for (int i = 0; i < records; ++i) {
        now += stepMs;
        PenPoint point;
        point.x = static_cast<qint16>(60 + (i * 7) % 700);
        // Strokes zigzag and drop 40 pixels every hundred records: record 101 lies at x 67, y 123.
        point.y = static_cast<qint16>(80 + (i / 100) * 40 + (i % 5) * 3);
        point.delay = static_cast<quint16>(stepMs);
        point.width = 4;
        point.color = 0;
        AppendRecord(stream, static_cast<qint16>(now / 1000), point);
    }
    return stream.bytes();
}

QByteArray voice(int seconds)
{
    return QByteArray(qsizetype(seconds) * 1625, '\0');
}

void pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

PlayerFixture::PlayerFixture(bool listen, OutputFactory makeOutput,
                             net::WebLessonTimeouts webTimeouts)
{
    program = dir.file(QStringLiteral("lsnPlay"));
    writeFile(program, QByteArray("program") + QByteArray(4, '\0'));
    player::PlayerEnvironment environment;
    environment.prompter = &prompter;
    environment.files = &files;
    environment.makeOutput = makeOutput ? std::move(makeOutput) : [](Prompter&) {
        return std::unique_ptr<AudioOutput>(std::make_unique<NullAudioOutput>());
    };
    environment.programPath = program;
    environment.listenForCommands = listen;
    environment.webTimeouts = webTimeouts;
    window = std::make_unique<player::TPlay2Form>(environment);
}

// Closes the window while the prompter, files and folder it uses still exist, whatever order the
// members are declared in.
PlayerFixture::~PlayerFixture()
{
    window.reset();
}

// Gives null for an unknown name, which callers use unchecked.
QAction* PlayerFixture::action(const char* name) const
{
    return window->findChild<QAction*>(QLatin1String(name));
}

QStringList PlayerFixture::messageTexts() const
{
    QStringList texts;
    for (const auto& shown : prompter.messages)
        texts << shown.text;
    return texts;
}

QStringList PlayerFixture::noticeTexts() const
{
    const auto* notices = window->findChild<NoticePopup*>();
    return notices ? notices->openTexts() : QStringList();
}

} // namespace lsn::test
