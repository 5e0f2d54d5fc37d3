#include "InterfaceTexts.h"

#include "ui/InterfaceLanguage.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTranslator>
#include <QTreeWidget>

namespace lsn::test {

EnglishTexts::EnglishTexts()
{
    const auto before = qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly);
    if (!installEnglishTexts(*qApp))
        return;
    for (QTranslator* translator : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly))
        if (!before.contains(translator))
            translator_ = translator;
}

EnglishTexts::~EnglishTexts()
{
    if (!translator_)
        return;
    QCoreApplication::removeTranslator(translator_);
    delete translator_;
}

namespace {

class Collector
{
public:
    explicit Collector(const QStringList& data) : data_(data) {}

    void check(const QObject* owner, const char* what, QString text)
    {
        for (const QString& shown : data_)
            text.remove(shown);
        static const QRegularExpression han(
            QStringLiteral("[\\x{3400}-\\x{9fff}\\x{f900}-\\x{faff}]"));
        if (text.contains(han))
            found << QStringLiteral("%1 %2 (%3): %4")
                         .arg(QLatin1String(owner->metaObject()->className()), owner->objectName(),
                              QLatin1String(what), text);
    }

    void action(const QAction* item)
    {
        check(item, "text", item->text());
        check(item, "toolTip", item->toolTip());
        check(item, "statusTip", item->statusTip());
        if (const QMenu* menu = item->menu()) {
            check(menu, "title", menu->title());
            for (const QAction* inner : menu->actions())
                action(inner);
        }
    }

    void header(const QObject* owner, const QAbstractItemModel* model, Qt::Orientation side)
    {
        const int count = side == Qt::Horizontal ? model->columnCount() : model->rowCount();
        for (int i = 0; i < count; ++i)
            check(owner, "header", model->headerData(i, side, Qt::DisplayRole).toString());
    }

    void widget(const QWidget* w)
    {
        check(w, "windowTitle", w->windowTitle());
        check(w, "toolTip", w->toolTip());
        check(w, "statusTip", w->statusTip());
        check(w, "whatsThis", w->whatsThis());
        check(w, "accessibleName", w->accessibleName());
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            check(w, "text", button->text());
        if (const auto* label = qobject_cast<const QLabel*>(w))
            check(w, "text", label->text());
        if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            check(w, "placeholderText", edit->placeholderText());
        if (const auto* group = qobject_cast<const QGroupBox*>(w))
            check(w, "title", group->title());
        if (const auto* menu = qobject_cast<const QMenu*>(w))
            check(w, "title", menu->title());
        if (const auto* combo = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                check(w, "item", combo->itemText(i));
        if (const auto* tabs = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i) {
                check(w, "tab", tabs->tabText(i));
                check(w, "tabToolTip", tabs->tabToolTip(i));
            }
        if (const auto* list = qobject_cast<const QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                check(w, "item", list->item(i)->text());
        if (const auto* tree = qobject_cast<const QTreeWidget*>(w)) {
            for (int c = 0; c < tree->columnCount(); ++c)
                check(w, "header", tree->headerItem()->text(c));
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                for (int c = 0; c < tree->columnCount(); ++c)
                    check(w, "item", tree->topLevelItem(i)->text(c));
        }
        if (const auto* view = qobject_cast<const QAbstractItemView*>(w); view && view->model()) {
            header(w, view->model(), Qt::Horizontal);
            if (qobject_cast<const QTableWidget*>(w))
                header(w, view->model(), Qt::Vertical);
        }
        if (const auto* bar = qobject_cast<const QStatusBar*>(w))
            check(w, "message", bar->currentMessage());
        for (const QAction* item : w->actions())
            action(item);
    }

    QStringList found;

private:
    const QStringList& data_;
};

} // namespace

QStringList chineseTexts(QWidget* window, const QStringList& data)
{
    Collector collect(data);
    collect.widget(window);
    for (const QWidget* w : window->findChildren<QWidget*>())
        collect.widget(w);
    for (const QAction* item : window->findChildren<QAction*>())
        collect.action(item);
    collect.found.removeDuplicates();
    return collect.found;
}

} // namespace lsn::test
