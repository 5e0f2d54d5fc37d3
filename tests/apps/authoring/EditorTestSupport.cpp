#include "EditorTestSupport.h"

#include "core/events/EventReader.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace lsn::test {

void useNoSoundServer()
{
    // The folder is deliberately kept until the process ends, and the pointer also marks that the
    // work is done, so later calls return at once.
    static TempDir* nowhere = nullptr;
    if (nowhere)
        return;
    nowhere = new TempDir;
    // Nothing creates this socket, so a connection to it fails. The variable has to be set before
    // a sound client first connects.
    qputenv("PULSE_SERVER", ("unix:" + nowhere->file("nothing-listens-here")).toLocal8Bit());
}

QString ScriptedDialogs::openFile(const QString& filter)
{
    filters << filter;
    if (answers.empty())
        return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
}

QString ScriptedDialogs::saveFile(const QString& proposedName, const QString& filter)
{
    proposedNames << proposedName;
    // Open and save dialogs take answers from the same queue, so a script lists them in the order
    // the dialogs appear.
    return openFile(filter);
}

std::vector<EventRecord> recordsOf(const MemoryStream& stream)
{
    std::vector<EventRecord> records;
    EventReader reader(stream);
    EventRecord record;
    while (reader.next(record))
        records.push_back(record);
    return records;
}

std::vector<int> kindsOf(const std::vector<EventRecord>& records)
{
    std::vector<int> kinds;
    for (const EventRecord& r : records)
        kinds.push_back(r.kind);
    return kinds;
}

namespace {

void send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
          Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

void drag(QWidget* widget, const std::vector<QPoint>& points)
{
    if (points.empty())
        return;
    // As in Qt, the held buttons include the pressed one on a press and leave it out on a release,
    // while a move names no button of its own.
    send(widget, QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton);
    for (size_t i = 1; i < points.size(); ++i)
        send(widget, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
    // The release repeats the last point. A list of one point therefore gives a press and a
    // release with no move.
    send(widget, QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton);
}

void click(QWidget* widget, QPoint at, Qt::MouseButton button)
{
    send(widget, QEvent::MouseButtonPress, at, button, button);
    send(widget, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

namespace {

// An empty script counts as a cancelled dialog, so an unexpected question cannot block the test.
template <typename T> T next(std::deque<T>& script, T cancelled)
{
    if (script.empty())
        return cancelled;
    T answer = std::move(script.front());
    script.pop_front();
    return answer;
}

} // namespace

std::optional<authoring::PageNameAnswer>
ScriptedPageDialogs::askPageName(const authoring::PageNameRequest& request)
{
    nameRequests.push_back(request);
    return next<std::optional<authoring::PageNameAnswer>>(names, std::nullopt);
}

std::optional<authoring::PageCanvasAnswer>
ScriptedPageDialogs::askPageCanvas(const authoring::PageCanvasRequest& request)
{
    canvasRequests.push_back(request);
    return next<std::optional<authoring::PageCanvasAnswer>>(canvases, std::nullopt);
}

QString ScriptedPageDialogs::pictureFile(const QString&)
{
    // Pictures and courseware files come from one queue, in the order they are asked for.
    return next<QString>(files, QString());
}

QString ScriptedPageDialogs::coursewareFile(const QString&)
{
    return next<QString>(files, QString());
}

std::optional<std::vector<int>> ScriptedPageDialogs::choosePages(const QStringList& pageNames)
{
    offeredPages.push_back(pageNames);
    return next<std::optional<std::vector<int>>>(choices, std::nullopt);
}

EditorFixture::EditorFixture()
{
    useNoSoundServer();
    openWindow();
}

void EditorFixture::openWindow()
{
    window.reset();
    authoring::EditorEnvironment environment;
    environment.prompter = &prompter;
    environment.dialogs = &dialogs;
    environment.pageDialogs = &pageDialogs;
    environment.ticks = &clock;
    environment.hasTablet = [this] { return tabletKnown; };
    environment.version = QStringLiteral("0.1.0");
    window = std::make_unique<authoring::TmainForm>(std::move(environment));
    window->resize(1100, 800);
    window->show();
}

// The window holds pointers to this fixture's prompter, dialogs and clock, so it has to go before
// them.
EditorFixture::~EditorFixture()
{
    window.reset();
}

QStringList EditorFixture::messageTexts() const
{
    QStringList texts;
    for (const auto& shown : prompter.messages)
        texts << shown.text;
    return texts;
}

} // namespace lsn::test
