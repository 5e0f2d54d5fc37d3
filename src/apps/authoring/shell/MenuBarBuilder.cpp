// The editor window's menu bar and the enabled rules of its own items.
#include "apps/authoring/shell/MenuBarBuilder.h"

#include "apps/authoring/AuthoringSettings.h"
#include "apps/authoring/EditorKeys.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/StartupRules.h"
#include "apps/authoring/shell/Ruler.h"
#include "apps/authoring/shell/ShellParts.h"
#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"
#include "ui/AboutBox.h"
#include "ui/ShortcutsWindow.h"

#include <QAction>
#include <QDesktopServices>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QUrl>

#ifndef LSN_PLATFORM_SITE
#define LSN_PLATFORM_SITE ""
#endif
#ifndef LSN_FORUM_URL
#define LSN_FORUM_URL ""
#endif
#ifndef LSN_DOWNLOAD_HOST
#define LSN_DOWNLOAD_HOST ""
#endif

namespace lsn::authoring {
namespace {

QUrl onHost(const QString& host, const QString& file)
{
    QString base = host.trimmed();
    if (base.isEmpty())
        return {};
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (!base.contains(QLatin1String("://")))
        base.prepend(QStringLiteral("http://"));
    return QUrl(file.isEmpty() ? base : base + QLatin1Char('/') + file, QUrl::StrictMode);
}

struct BarSwitch
{
    const char* key;
    const char* text;
    const char* widget; // object name; empty: the status bar; "rulers"
};

const BarSwitch kBarSwitches[] = {
    {"ShowToolStatusbar", "状态栏", ""},
    {"ShowToolFilebar", "文件工具栏", "panelToolbarTop"},
    {"ShowToolColorWidthbar", "画笔工具栏", "panelToolbarTop2"},
    {"ShowToolShapes", "图形工具栏", "panelToolbarTop3"},
    {"ShowPagesList", "小节列表", "panelPagesRight"},
    {"ShowVernierCursor", "显示游标尺", "rulers"},
};

} // namespace

MenuBarBuilder::MenuBarBuilder(EditorContext context, Window window, QObject* parent)
    : QObject(parent), context_(std::move(context)), window_(std::move(window))
{}

void MenuBarBuilder::build()
{
    QMainWindow* main = context_.window;
    const auto& action = context_.command;
    const auto& makeAction = context_.addCommand;
    QMenuBar* bar = main->menuBar();
    bar->clear();
    // A command built elsewhere, or a disabled stand-in until it is.
    auto foreign = [&action, &makeAction](const QString& name, const QString& text) {
        if (QAction* existing = action(name))
            return existing;
        QAction* item = makeAction(name, text, [] {});
        item->setEnabled(false);
        return item;
    };
    auto own = [&makeAction](const QString& name, const QString& text, std::function<void()> slot) {
        return makeAction(name, text, std::move(slot));
    };
    // Items in the order given; "" is a separator.
    auto fill = [&foreign](QMenu* menu,
                           std::initializer_list<std::pair<const char*, const char*>> items) {
        for (const auto& [name, text] : items) {
            if (*name)
                menu->addAction(foreign(QLatin1String(name), QString::fromUtf8(text)));
            else
                menu->addSeparator();
        }
    };
    auto link = [&makeAction](QMenu* menu, const QString& name, const QString& text,
                              const QUrl& url) {
        QAction* item = makeAction(name, text, [url] { QDesktopServices::openUrl(url); });
        item->setEnabled(url.isValid() && !url.isEmpty());
        menu->addAction(item);
    };

    QMenu* file = bar->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("MenuFile"));
    // New lesson, with the question about the unsaved one.
    file->addAction(
        own(QStringLiteral("actNew"), QStringLiteral("新建"), [this] { window_.newLesson(); }));
    file->addAction(own(QStringLiteral("actNewFileAsSave"), QStringLiteral("新建并保存"), [this] {
        if (window_.newLesson())
            window_.saveAs();
    }));
    file->addAction(action(QStringLiteral("actOpen")));
    file->addAction(action(QStringLiteral("actSave")));
    file->addAction(action(QStringLiteral("actSaveAs")));
    file->addSeparator();
    // The lesson's properties and password, compiling, the self-playing
    // copy, batch conversion and playing in the player.
    file->addAction(
        foreign(QStringLiteral("actCoursewareProperty"), QStringLiteral("课件属性...")));
    file->addAction(foreign(QStringLiteral("actPublish"), QStringLiteral("编译")));
    file->addAction(
        foreign(QStringLiteral("actCompileExe"), QStringLiteral("另存为可执行课件...")));
    file->addAction(foreign(QStringLiteral("N28"), QStringLiteral("批量转换")));
    file->addAction(foreign(QStringLiteral("actPlay"), QStringLiteral("播放")));
    file->addSeparator();
    QAction* quit =
        own(QStringLiteral("ItemExit"), QStringLiteral("退出"), [this] { window_.quitNow(); });
    file->addAction(quit);

    QMenu* edit = bar->addMenu(QStringLiteral("编辑(&E)"));
    edit->setObjectName(QStringLiteral("MenuEdit"));
    // Pasting pictures and text, deleting the selected object.
    fill(edit, {{"actBitmapPaste", "图像粘贴"},
                {"actDeleteLayer", "删除"},
                {"", ""},
                {"actsbDesign", "选择对象(快捷键 3)"},
                {"actBringtoFront", "置于顶部"},
                {"actSendtoBack", "置于底部"},
                {"actImageFullScreen", "填充全屏"},
                {"actImageAutoSize", "自动尺寸"},
                {"", ""}});
    edit->addAction(action(QStringLiteral("actClearScreen")));

    QMenu* record = bar->addMenu(QStringLiteral("录制(&R)"));
    record->setObjectName(QStringLiteral("MenuRecord"));
    record->addAction(window_.recordItem);
    record->addAction(foreign(QStringLiteral("actReRecord"), QStringLiteral("小节重录")));
    record->addAction(own(QStringLiteral("actmCoursewarePause"), QStringLiteral("听课置停"),
                          [this] { window_.coursewarePause(); }));
    record->addSeparator();
    QMenu* options = record->addMenu(QStringLiteral("录制选项"));
    options->setObjectName(QStringLiteral("pmRecordOption"));
    options->addAction(action(QStringLiteral("actRecordOption")));
    // Screen demonstration recording and page dubbing.
    record->addAction(foreign(QStringLiteral("ButtonScreenDemo"), QStringLiteral("屏幕演示")));
    record->addAction(foreign(QStringLiteral("actUpdateACM"), QStringLiteral("小节配音")));

    QMenu* pages = bar->addMenu(QStringLiteral("小节(&P)"));
    pages->setObjectName(QStringLiteral("MenuPages"));
    // The page commands: new, delete, order, name, canvas, background,
    // import and the page's resources.
    fill(pages, {{"actPageNew", "新建小节"},
                 {"actPageBatchCreate", "批量新建小节"},
                 {"actPageDelete", "删除小节"},
                 {"", ""},
                 {"actPageUp", "上移"},
                 {"actPageDown", "下移"},
                 {"actPageUpdate", "小节名称"},
                 {"", ""},
                 {"actPageConfig", "小节画布属性"},
                 {"ItemPageFormAutoSize", "小节画布自动尺寸"},
                 {"actPageBGImage", "背景编辑"},
                 {"", ""},
                 {"actPageMerge", "导入小节"},
                 {"actReRecord", "小节重录"},
                 {"actPageResource", "资源编辑器"},
                 {"", ""},
                 {"actForward", "上一页"},
                 {"actNext", "下一页"},
                 {"actPageShow", "课件小节列表"}});

    QMenu* insert = bar->addMenu(QStringLiteral("插入(&I)"));
    insert->setObjectName(QStringLiteral("MenuInsert"));
    // Pictures and the page picture, emoticons, basic shapes, media,
    // attachments, links, the movie, documents and slide shows.
    fill(insert, {{"N50", "插入图片"},
                  {"N68", "插入图片(无压缩高质量)"},
                  {"N87", "插入图片(透明化)"},
                  {"N73", "插入小节图片(始终强制显示)"},
                  {"actEmoticon", "表情"},
                  {"actShape", "基本图形"},
                  {"", ""},
                  {"actBatchInsertMP3", "批量插入MP3音频"},
                  {"actsbVoiceRec", "插入我的录音"},
                  {"ItemInsertMedia", "插入多媒体"},
                  {"actsbFileObj", "插入附件..."},
                  {"actWebLink", "插入WEB超链接"},
                  {"actPageLink", "插入小节链接"},
                  {"actsbFLASH", "插入Flash动画"},
                  {"actsbAlignSelect", "对齐选择"},
                  {"actClearMedia", "清除小节多媒体"},
                  {"", ""},
                  {"actInportDoc", "导入文档"},
                  {"actPowerPointView", "新建PowerPoint小节"}});

    QMenu* tools = bar->addMenu(QStringLiteral("工具(&T)"));
    tools->setObjectName(QStringLiteral("MenuTools"));
    for (const char* name : {"actConfig", "actLogoFile", "actBitmapScanSize"})
        tools->addAction(action(QLatin1String(name)));

    QMenu* view = bar->addMenu(QStringLiteral("视图(&V)"));
    view->setObjectName(QStringLiteral("MenuView"));
    for (const BarSwitch& entry : kBarSwitches) {
        const QString key = QLatin1String(entry.key);
        QAction* item = own(QStringLiteral("view") + key, QString::fromUtf8(entry.text), [] {});
        item->setCheckable(true);
        connect(item, &QAction::toggled, this, [this, key](bool on) {
            context_.settings->setFlag(key, on);
            restoreBars();
        });
        barSwitches_[key] = item;
        view->addAction(item);
    }

    QMenu* publish = bar->addMenu(QStringLiteral("发布(&B)"));
    publish->setObjectName(QStringLiteral("MenuPublish"));
    // Publishing to the platform and its uploads.
    publish->addAction(foreign(QStringLiteral("ButtonPublish"), QStringLiteral("发布课件")));
    publish->addAction(foreign(QStringLiteral("ItemPublishLSNP"), QStringLiteral("发布网络课件")));
    publish->addAction(foreign(QStringLiteral("ItemUploadFiles"), QStringLiteral("上传文件")));

    QMenu* help = bar->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    // The update check.
    help->addAction(foreign(QStringLiteral("ItemUpdate"), QStringLiteral("检查更新")));
    link(help, QStringLiteral("Itemlumo"), QStringLiteral("Lumo运营平台"),
         onHost(QStringLiteral(LSN_PLATFORM_SITE), {}));
    link(help, QStringLiteral("N70"), QStringLiteral("论坛交流"),
         onHost(QStringLiteral(LSN_FORUM_URL), {}));
    link(help, QStringLiteral("ItemImportDriver"), QStringLiteral("文件导入驱动下载"),
         onHost(QStringLiteral(LSN_DOWNLOAD_HOST), QStringLiteral("lumoConvert.zip")));
    link(help, QStringLiteral("ItemTabletDriver"), QStringLiteral("毛笔字书写驱动下载"),
         onHost(QStringLiteral(LSN_DOWNLOAD_HOST), QStringLiteral("lumoWintab.zip")));
    help->addSeparator();
    // Listed from the window's actions and its key table when opened, so it
    // shows the keys the window really has.
    QAction* shortcuts = action(QStringLiteral("ItemShortcuts"));
    if (!shortcuts) {
        shortcuts = own(QStringLiteral("ItemShortcuts"), QStringLiteral("快捷键"),
                        [main] { ShortcutsWindow::showFor(*main, kEditorKeys); });
        shortcuts->setShortcut(QKeySequence(Qt::Key_F1));
    }
    help->addAction(shortcuts);
    help->addAction(own(QStringLiteral("ItemAbout"), QStringLiteral("关于"), [this] {
        AboutBox box(applicationTitle(), window_.version, context_.window);
        box.exec();
    }));

    // Where the desktop has no tray, its menu is here.
    if (!window_.shell->tray)
        bar->addMenu(window_.shell->trayMenu);
    updateMenus();
}

void MenuBarBuilder::updateMenus()
{
    if (!window_.shell->trayRecord)
        return;
    const auto& action = context_.command;
    const bool recording = context_.session->isRecording();
    const DrawCanvas& canvas = context_.session->canvas();
    const bool recorded = canvas.hasSound() || canvas.eventStream().size() > 0;
    if (QAction* item = action(QStringLiteral("actReRecord")))
        item->setEnabled(!recording && recorded);
    if (QAction* item = action(QStringLiteral("actmCoursewarePause")))
        item->setEnabled(recording);
    window_.shell->trayRecord->setText(recording ? QStringLiteral("停止录制")
                                                 : QStringLiteral("开始录制"));
}

void MenuBarBuilder::restoreBars()
{
    QMainWindow* main = context_.window;
    ShellParts& shell = *window_.shell;
    for (const BarSwitch& entry : kBarSwitches) {
        const QString key = QLatin1String(entry.key);
        const bool shown = context_.settings->flag(key);
        const QString widget = QLatin1String(entry.widget);
        if (widget.isEmpty())
            main->statusBar()->setVisible(shown);
        else if (widget == QLatin1String("rulers")) {
            shell.rulerTop->setVisible(shown);
            shell.rulerLeft->setVisible(shown);
            shell.rulerCorner->setVisible(shown);
        } else if (QWidget* found = main->findChild<QWidget*>(widget))
            found->setVisible(shown);
        if (QAction* item = barSwitches_[key]) {
            const QSignalBlocker quiet(item);
            item->setChecked(shown);
        }
    }
}

} // namespace lsn::authoring
