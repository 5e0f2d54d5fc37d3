// The editor's settings: defaults, bad values, a settings file that cannot
// be used, passwords, the options and watermark windows and the grid.
#include "EditorTestSupport.h"
#include "apps/authoring/AuthoringSettings.h"
#include "apps/authoring/DocumentFiles.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/settings/ConfigForm.h"
#include "apps/authoring/settings/ConfigValues.h"
#include "apps/authoring/settings/SettingsHealth.h"
#include "apps/authoring/settings/Watermark.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/audio/AudioCapture.h"
#include "core/events/Palette.h"
#include "core/format/StreamZLibListV3.h"
#include "core/raster/PageSurface.h"
#include "core/record/DrawCanvas.h"
#include "os/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace lsn::test {
namespace {

using authoring::AuthoringSettings;
using authoring::TmainForm;

// An editor started over settings written beforehand, in its own folders;
// `prepare` runs in those folders before the start.
struct StartedEditor
{
    // Settings are stored first, `prepare` runs next and the window is made last, because the
    // tests expect the new window to show what was stored. A key or file written after
    // construction would miss the start, so anything the start depends on has to come in through
    // `keys` or `prepare`.
    explicit StartedEditor(const std::vector<std::pair<const char*, QString>>& keys = {},
                           const std::function<void(const TempDir&)>& prepare = {})
    {
        useNoSoundServer();
        SettingsStore store;
        for (const auto& [key, value] : keys)
            store.setValue(QLatin1String(key), value);
        // The default argument is an empty std::function, and calling one throws
        // std::bad_function_call, hence the test before the call.
        if (prepare)
            prepare(dir);
        start();
    }
    void start()
    {
        // The environment holds plain pointers to members of this struct, so the window may use
        // the prompter, dialogs and clock only as long as the struct lives.
        authoring::EditorEnvironment environment;
        environment.prompter = &prompter;
        environment.dialogs = &dialogs;
        environment.ticks = &clock;
        environment.hasTablet = [] { return true; };
        environment.version = QStringLiteral("0.1.0");
        window = std::make_unique<TmainForm>(std::move(environment));
        window->resize(1100, 800);
        window->show();
    }

    // Member order matters. `folders` is built first, so the stores opened in the constructor body
    // already fall inside it. `window` is declared last and so destroyed first, while the
    // prompter, dialogs and clock it points to still exist.
    UserFoldersGuard folders;
    TempDir dir;
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    ManualTickSource clock{5000};
    std::unique_ptr<TmainForm> window;
};

// A microphone that notes which device it was told to record from.
class DeviceNotingCapture : public AudioCapture
{
public:
    explicit DeviceNotingCapture(QByteArray* opened) : opened_(opened) {}
    int open(PacketHandler) override
    {
        *opened_ = chosen_;
        open_ = true;
        return 0;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void chooseDevice(const QByteArray& id) override { chosen_ = id; }

private:
    QByteArray* opened_;
    QByteArray chosen_;
    bool open_ = false;
};

// "录制选项" lists the microphones with a level meter; the one chosen is
// written to the settings and is what the next recording opens.
TEST(RecordOptions, TheChosenMicrophoneIsRememberedAndUsed)
{
    useNoSoundServer();
    UserFoldersGuard folders;
    AuthoringSettings settings;
    authoring::ConfigValues values = authoring::ConfigValues::read(settings);
    EXPECT_TRUE(values.voiceSource.isEmpty()) << "the system's default input at first";
    values.voiceSource = QStringLiteral("usb-mic-2");
    {
        // A device not connected now still shows, chosen, by its id.
        authoring::TConfigForm form(values, authoring::TConfigForm::Pages::RecordOnly);
        auto* list = form.findChild<QComboBox*>(QStringLiteral("cbVoiceSource"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->itemText(0), QStringLiteral("系统默认"));
        EXPECT_EQ(list->currentData().toString(), QStringLiteral("usb-mic-2"));
        EXPECT_NE(form.findChild<QProgressBar*>(QStringLiteral("pbVoiceLevel")), nullptr);
        ASSERT_TRUE(form.values().write(settings));
    }
    EXPECT_EQ(authoring::ConfigValues::read(AuthoringSettings()).voiceSource,
              QStringLiteral("usb-mic-2"));

    ScriptedPrompter prompter;
    ManualTickSource clock{5000};
    QByteArray opened = "never opened";
    authoring::EditorEnvironment environment;
    environment.prompter = &prompter;
    environment.ticks = &clock;
    environment.hasTablet = [] { return true; };
    environment.makeCapture = [&opened](Prompter&) {
        return std::make_unique<DeviceNotingCapture>(&opened);
    };
    TmainForm window(std::move(environment));
    window.show();
    QTest::keyClick(window.canvasView(), Qt::Key_R);
    ASSERT_TRUE(window.session().isRecording());
    EXPECT_EQ(opened, QByteArray("usb-mic-2"));
    QTest::keyClick(window.canvasView(), Qt::Key_S);
}

// A picture file of one colour.
QString pictureFile(const TempDir& dir, QSize size, QColor colour)
{
    // A QImage made from a size has uninitialised pixels, so the fill has to cover it before
    // anything is saved.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = dir.file(QStringLiteral("logo.png"));
    image.save(path);
    return path;
}

// Clicks a dialog's button once the dialog runs.
void clickWhenShown(const QString& button, std::function<void(QDialog*)> before = {})
{
    // A modal dialog blocks its caller, so this has to be called before the dialog is opened: the
    // zero timer waits in the queue and fires inside the dialog's own event loop. Both arguments
    // are captured by value because this function has returned by then.
    QTimer::singleShot(0, [button, before] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The changes are made before the click, since the click ends the dialog.
        if (before)
            before(dialog);
        dialog->findChild<QPushButton*>(button)->click();
    });
}

TEST(EditorSettings, NoFileGivesTheDefaults)
{
    UserFoldersGuard folders;
    const AuthoringSettings settings;
    EXPECT_EQ(settings.penSize(), 3);
    EXPECT_EQ(settings.colorType(), 13);
    EXPECT_EQ(settings.pageSize(), QSize(900, 600));
    EXPECT_EQ(settings.pageColorIndex(), 39);
    EXPECT_EQ(settings.recordFileType(), QStringLiteral("LSN"));
    EXPECT_EQ(settings.cursorStyle(), QStringLiteral("1"));
    EXPECT_FALSE(settings.gridShown());
    EXPECT_EQ(settings.gridCell(), QSize(50, 50));
    EXPECT_EQ(settings.logoLocation(), QStringLiteral("左上"));
    EXPECT_EQ(settings.masterAlpha(), 255);
    EXPECT_EQ(settings.pauseMessage(), QStringLiteral("听着听着别睡着噢。"));
    EXPECT_EQ(settings.value(QStringLiteral("FLV_lamefile")), QStringLiteral("lame.ax"));
    EXPECT_TRUE(settings.flag(QStringLiteral("ShowVernierCursor")));

    // The height has two defaults. pageSize() gives 600 while nothing is stored, but the options
    // window offers 660, so pressing OK there with an own canvas size stores 660 even if the
    // height was not touched.
    const authoring::ConfigValues options = authoring::ConfigValues::read(settings);
    EXPECT_EQ(options.canvasHeight, 660) << "the options window offers 660 when none is stored";
    EXPECT_EQ(options.canvasWidth, 900);
}

TEST(EditorSettings, ValuesThatAreNotWholeNumbersCountAsTheDefault)
{
    UserFoldersGuard folders;
    AuthoringSettings settings;
    // Each row overwrites its key in the same store and is read back through the getter named in
    // it. "99" is a whole number but outside the accepted pen sizes, and "1e3" is refused although
    // it would read as 1000 in floating point. The last row, 7, shows that a good value does get
    // through, so the getter is not simply answering with its default.
    struct Case
    {
        const char* key;
        const char* stored;
        std::function<int()> read;
        int expected;
    } cases[] = {
        {"PenSize", "abc", [&] { return settings.penSize(); }, 3},
        {"PenSize", "3.5", [&] { return settings.penSize(); }, 3},
        {"PenSize", "99", [&] { return settings.penSize(); }, 3},
        {"ColorType", "", [&] { return settings.colorType(); }, 13},
        {"CanvasBGColor", "white", [&] { return settings.pageColorIndex(); }, 39},
        {"MasterAlpha", "half", [&] { return settings.masterAlpha(); }, 255},
        {"BGGridWidth", "0", [&] { return settings.gridCell().width(); }, 50},
        {"BGGridHeight", "1e3", [&] { return settings.gridCell().height(); }, 50},
        {"PenSize", "7", [&] { return settings.penSize(); }, 7},
    };
    // The value goes straight into the store and `read` is called afterwards, so the getters must
    // look at the store on each call and not at a copy taken when `settings` was made.
    for (const Case& c : cases) {
        settings.store().setValue(QLatin1String(c.key), QLatin1String(c.stored));
        EXPECT_EQ(c.read(), c.expected) << c.key << " = " << c.stored;
    }

    // "0" in CanvasDefault makes the stored size count. Width and height then fall back
    // separately: "wide" gives the default 900 while the good 768 is kept, so one bad value does
    // not discard the other.
    settings.store().setValue(QStringLiteral("CanvasDefault"), QStringLiteral("0"));
    settings.store().setValue(QStringLiteral("CanvasWidth"), QStringLiteral("wide"));
    settings.store().setValue(QStringLiteral("CanvasHeight"), QStringLiteral("768"));
    EXPECT_EQ(settings.pageSize(), QSize(900, 768));
}

TEST(EditorSettings, PasswordsAreNeverStoredInClear)
{
    UserFoldersGuard folders;
    AuthoringSettings settings;
    for (const char* key : {"Password", "PlayPasswd", "pPasswd", "ptPasswd"})
        ASSERT_TRUE(settings.setValue(QLatin1String(key), QStringLiteral("秘密zebra42")));
    // The raw file is searched for the ASCII tail only, because the Chinese characters could be
    // written in an encoded form even if the password were in clear. The next check reads the full
    // text back, so the stored form has to be reversible.
    const QByteArray file = readFile(settings.store().filePath());
    EXPECT_FALSE(file.contains("zebra42")) << file.toStdString();
    EXPECT_EQ(settings.password(QStringLiteral("pPasswd")), QStringLiteral("秘密zebra42"));
    EXPECT_TRUE(settings.password(QStringLiteral("PenSize")).isEmpty());

    // Only the "Password" key is removed. A password kept under another key, such as PlayPasswd,
    // has to survive.
    settings.clearPassword();
    EXPECT_FALSE(settings.contains(QStringLiteral("Password")));
    EXPECT_TRUE(settings.contains(QStringLiteral("PlayPasswd")));
}

TEST(EditorSettings, ProblemsOfTheSettingsFileAreTold)
{
    UserFoldersGuard folders;
    TempDir dir;
    // Neither the file nor its folder "fresh" exists yet. That is the normal state of a first
    // start and must not count as a problem.
    EXPECT_EQ(authoring::checkSettingsFile(SettingsStore(dir.file("fresh/lsnProjects.ini"))),
              authoring::SettingsProblem::None);

    const QString damaged = dir.file("damaged.ini");
    // The length is given because the text contains NUL bytes, at which a plain C string would
    // end. It is 9 bytes for the section line, 10 for PenSize, 3 NULs and 8 for the last line: 30.
    // Change the text and this number has to change with it.
    writeFile(damaged, QByteArray("[lsn_v1]\nPenSize=5\n\0\0\0garbage\n", 30));
    EXPECT_EQ(authoring::checkSettingsFile(SettingsStore(damaged)),
              authoring::SettingsProblem::Damaged);

    // A folder stands where the file should be, so the path exists but cannot be opened as a file.
    const QString folder = dir.file("folder.ini");
    QDir().mkpath(folder);
    EXPECT_EQ(authoring::checkSettingsFile(SettingsStore(folder)),
              authoring::SettingsProblem::Unreadable);

    // Here the parent of the settings path is an ordinary file. The settings file does not exist,
    // which alone would be fine, but it could never be created either, so the answer differs from
    // the "fresh" case.
    writeFile(dir.file("plain"), "not a folder");
    EXPECT_EQ(authoring::checkSettingsFile(SettingsStore(dir.file("plain/lsnProjects.ini"))),
              authoring::SettingsProblem::Unwritable);
}

TEST(EditorSettings, EditorStartsOnDefaultsWithOneMessageWhenTheFileIsUnusable)
{
    // The settings file is a folder: it can be neither read nor replaced.
    StartedEditor editor({},
                         [](const TempDir&) { QDir().mkpath(SettingsStore::defaultFilePath()); });
    // Exactly one message is expected, however many settings the start reads. The size is asserted
    // because the next lines index into the list.
    ASSERT_EQ(editor.prompter.messages.size(), 1u);
    EXPECT_TRUE(editor.prompter.messages[0].text.startsWith(
        QStringLiteral("系统配置文件已损坏或无法读取，本次使用默认设置。")));
    EXPECT_EQ(editor.prompter.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(editor.window->canvas().tools().penWidth, 3);
    EXPECT_EQ(editor.window->canvas().page()->Entry.width(), 900);
    // Choosing a width that cannot be kept still works for this session.
    editor.window->choosePenWidth(5);
    EXPECT_EQ(editor.window->canvas().tools().penWidth, 5);
}

TEST(EditorSettings, CanvasSizeFromTheSettingsWhenNotTheDefault)
{
    // All three keys are needed: without CanvasDefault at "0" the stored width and height would
    // not be used.
    StartedEditor editor({{"CanvasDefault", QStringLiteral("0")},
                          {"CanvasWidth", QStringLiteral("1024")},
                          {"CanvasHeight", QStringLiteral("768")}});
    const auto& entry = editor.window->canvas().page()->Entry;
    EXPECT_EQ(QSize(entry.width(), entry.height()), QSize(1024, 768));
    EXPECT_EQ(editor.window->statusPanelText(3), QStringLiteral("画布：1024 x 768"));
    EXPECT_TRUE(editor.prompter.messages.empty());
}

TEST(Watermark, NinePlacesAndAnyOtherText)
{
    const QSize page(900, 600), logo(100, 50);
    // With a 900 x 600 page and a 100 x 50 logo, the right edge gives 900 - 100 = 800, the bottom
    // 600 - 50 = 550, and the centres 450 - 50 = 400 and 300 - 25 = 275. The last two rows are not
    // among the nine names, and both fall back to the top left corner.
    const std::pair<QString, QPoint> cases[] = {
        {QStringLiteral("左上"), {0, 0}},
        {QStringLiteral("上居中"), {400, 0}},
        {QStringLiteral("右上"), {800, 0}},
        {QStringLiteral("左居中"), {0, 275}},
        {QStringLiteral("正中"), {400, 275}},
        {QStringLiteral("右居中"), {800, 275}},
        {QStringLiteral("左下"), {0, 550}},
        {QStringLiteral("下居中"), {400, 550}},
        {QStringLiteral("右下"), {800, 550}},
        {QStringLiteral("中间"), {0, 0}},
        {QString(), {0, 0}},
    };
    for (const auto& [place, at] : cases)
        EXPECT_EQ(authoring::logoPosition(place, page, logo), at) << place.toStdString();
    // Halves are whole pixels rounded down, each on its own.
    EXPECT_EQ(authoring::logoPosition(QStringLiteral("正中"), QSize(901, 601), QSize(101, 51)),
              QPoint(450 - 50, 300 - 25));
}

TEST(Watermark, NewPageCarriesTheLogoThroughSaveAndOpen)
{
    // The picture has to lie in the editor's own folder, which exists only once construction has
    // begun. The path is therefore filled in from inside `prepare`, and the reference stays valid
    // because `prepare` runs during the constructor.
    QString logo;
    StartedEditor editor({}, [&](const TempDir& dir) {
        logo = pictureFile(dir, QSize(100, 50), QColor(255, 0, 0));
        // This is a separate settings object over the same default file. It must write before the
        // window starts, since the first page takes its logo from there.
        AuthoringSettings settings;
        authoring::WatermarkValues{logo, QStringLiteral("右下"), 255}.write(settings);
    });
    TmainForm& window = *editor.window;
    const TempDir& dir = editor.dir;
    const auto page = window.canvas().page();
    EXPECT_EQ(page->LogoPlacement.left(), 800);
    EXPECT_EQ(page->LogoPlacement.top(), 550);
    EXPECT_EQ(page->LogoPlacement.opacity(), 255);
    EXPECT_EQ(page->LogoStream->bytes(), readFile(logo));
    const QImage shown = window.canvas().composite();
    // The logo covers x 800 to 899 and y 550 to 599, so (850, 575) is its middle and (790, 575)
    // lies 10 pixels to its left on bare page. The mask drops the alpha byte, leaving only the
    // colour to compare.
    EXPECT_EQ(shown.pixel(850, 575) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shown.pixel(790, 575) & 0xFFFFFF, Palette::pageRgb(39) & 0xFFFFFF);

    // Saved, the picture is what the page keeps; opened, it is placed again.
    const QString saved = dir.file("lesson.lsn");
    // The save dialog takes its answer from this list, so it has to be filled before saving.
    editor.dialogs.answers = {saved};
    ASSERT_TRUE(window.saveCourseware());
    EXPECT_EQ(page->LogoStream->bytes(), readFile(logo)) << "the canvas keeps its plain picture";
    // The logo is taken out of both the settings and the current page before the file is opened.
    // Whatever shows afterwards can then only have come from the file: left is 800 again although
    // the settings now say top left.
    AuthoringSettings settings;
    settings.setValue(QStringLiteral("LogoFile"), QString());
    window.applyWatermarkValues({QString(), QStringLiteral("左上"), 255});
    EXPECT_EQ(window.canvas().page()->LogoStream->size(), 0);
    ASSERT_TRUE(window.openCourseware(saved));
    const auto opened = window.canvas().page();
    EXPECT_EQ(opened->LogoStream->bytes(), readFile(logo));
    EXPECT_EQ(opened->LogoPlacement.left(), 800);
    EXPECT_EQ(window.canvas().composite().pixel(850, 575) & 0xFFFFFF, 0xFF0000u);
}

TEST(Watermark, MissingOrBrokenLogoLeavesThePageWithout)
{
    StartedEditor editor;
    const TempDir& dir = editor.dir;
    writeFile(dir.file("broken.png"), "not a picture");
    // A file that is absent and one that does not decode end alike: an empty stream and opacity 0,
    // even though 100 was asked for. No message is shown for either.
    for (const QString& file : {dir.file("missing.png"), dir.file("broken.png")}) {
        editor.window->applyWatermarkValues({file, QStringLiteral("正中"), 100});
        EXPECT_EQ(editor.window->canvas().page()->LogoStream->size(), 0);
        EXPECT_EQ(editor.window->canvas().page()->LogoPlacement.opacity(), 0);
    }
    EXPECT_TRUE(editor.prompter.messages.empty());
}

TEST(OptionsWindow, OkWritesEveryValueAndCancelNothing)
{
    StartedEditor editor;
    TmainForm& window = *editor.window;
    const QString file = window.settings().store().filePath();
    // The file's bytes are kept to compare after Cancel, which catches any write at all and not
    // just one to the box that was ticked.
    const QByteArray before = readFile(file);

    clickWhenShown(QStringLiteral("ButtonCancel"), [](QDialog* dialog) {
        dialog->findChild<QCheckBox*>(QStringLiteral("cbGridDisplay"))->setChecked(true);
    });
    window.showOptions();
    EXPECT_EQ(readFile(file), before);
    EXPECT_TRUE(window.canvas().pageGrid().isEmpty());

    clickWhenShown(QStringLiteral("ButtonOK"), [](QDialog* dialog) {
        auto* form = qobject_cast<authoring::TConfigForm*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->tabs()->count(), 3);
        form->findChild<QCheckBox*>(QStringLiteral("cbGridDisplay"))->setChecked(true);
        form->findChild<QSpinBox*>(QStringLiteral("eGridWidth"))->setValue(20);
        form->findChild<QCheckBox*>(QStringLiteral("cbCanvasDefault"))->setChecked(false);
        form->findChild<QSpinBox*>(QStringLiteral("eCanvasWidth"))->setValue(1024);
    });
    window.showOptions();
    // Grid height and canvas height were not touched in the dialog, so 50 and 660 are the values
    // it offered. The 1024 x 660 page counts only because the default-size box was cleared as
    // well.
    AuthoringSettings& s = window.settings();
    EXPECT_EQ(s.value(QStringLiteral("BGGridDisplay")), QStringLiteral("1"));
    EXPECT_EQ(s.gridCell(), QSize(20, 50));
    EXPECT_EQ(s.pageSize(), QSize(1024, 660));
    // Every value of the window is written, changed or not.
    for (const char* key : {"CanvasBGColor", "CursorDefault", "AutoScaleImage", "RecordFileType",
                            "FLVRecordRate", "FLVAudioCaptureCompressor", "FLVSaveAsDir"})
        EXPECT_TRUE(s.contains(QLatin1String(key))) << key;
    EXPECT_EQ(s.value(QStringLiteral("FLVAudioCaptureCompressor")), QStringLiteral("MPEG Layer-3"));
    // The grid shows on the page at once.
    EXPECT_EQ(window.canvas().pageGrid(), QSize(20, 50));
}

TEST(OptionsWindow, RecordOptionsAloneSwitchTheRecordControl)
{
    StartedEditor editor;
    TmainForm& window = *editor.window;
    // Opened by its own command, the same form carries just the recording tab. Its OK must still
    // store the choice made there.
    clickWhenShown(QStringLiteral("ButtonOK"), [](QDialog* dialog) {
        auto* form = qobject_cast<authoring::TConfigForm*>(dialog);
        ASSERT_EQ(form->tabs()->count(), 1);
        EXPECT_EQ(form->tabs()->tabText(0), QStringLiteral("录制选项"));
        form->findChild<QAbstractButton*>(QStringLiteral("rbFLV"))->setChecked(true);
    });
    window.action(QStringLiteral("actRecordOption"))->trigger();
    EXPECT_EQ(window.settings().recordFileType(), QStringLiteral("FLV"));
    // With FLV chosen the record command starts no session and shows one message instead.
    window.recordOrStop();
    EXPECT_FALSE(window.session().isRecording());
    EXPECT_EQ(editor.prompter.messages.size(), 1u);
}

TEST(PageGrid, LinesLieUnderTheInkAndAreNeverRecorded)
{
    StartedEditor editor;
    TmainForm& window = *editor.window;
    DrawCanvas& canvas = window.canvas();
    // QImage::pixel returns alpha as well, so the page colour is made opaque here to allow a
    // comparison of whole values.
    const QRgb white = Palette::pageRgb(39) | 0xFF000000;
    canvas.setPageGrid(QSize(50, 50));
    EXPECT_EQ(canvas.eventStream().size(), 0);
    QImage shown = canvas.composite();
    // Cells of 50 put a vertical line at x = 50, while x = 25 is halfway through the first cell.
    // Row 10 is clear of the horizontal lines.
    EXPECT_NE(shown.pixel(50, 10), white) << "a grid line";
    EXPECT_EQ(shown.pixel(25, 10), white) << "inside a cell";

    // Ink over a line covers it; the grid adds no record and survives a new page.
    window.choosePen(PenKind::Ballpoint);
    // The stroke runs along y = 20 from x = 30 to 70, crossing the grid line at x = 50, the pixel
    // read next. It must show the pen's colour, 13 by default, and not the line's.
    drag(window.canvasView(), {{30, 20}, {70, 20}, {70, 21}});
    shown = canvas.composite();
    EXPECT_EQ(shown.pixel(50, 20) & 0xFFFFFF, Palette::rgb(13) & 0xFFFFFF);
    canvas.setupPage(QSize(300, 200), 39);
    EXPECT_NE(canvas.composite().pixel(50, 10), white);
    // A default QSize is empty, and that switches the grid off.
    canvas.setPageGrid(QSize());
    EXPECT_EQ(canvas.composite().pixel(50, 10), white);
}

} // namespace
} // namespace lsn::test
