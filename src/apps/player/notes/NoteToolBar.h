#pragma once

#include "core/notes/NoteTools.h"

#include <QKeyCombination>
#include <QToolBar>
#include <functional>

class QAction;
class QActionGroup;
class QToolButton;

namespace lsn::player {

class PlayerSettings;

// The player's note tools as the student sees them: pointer, pencil, pen
// and brushes, erasers, clear, lines and shapes, tick and cross, region
// move, text, widths and colours, and the keys 1 to 8, e and c. Choosing a
// tool sets up NoteTools (width, pressure divisor, style); widths and
// colours are kept in the settings. The bar can be collapsed ("隐藏画笔")
// and opened again ("显示画笔").
class NoteToolBar : public QToolBar
{
    Q_OBJECT

public:
    NoteToolBar(NoteTools& tools, PlayerSettings& settings, QWidget* parent = nullptr);

    // The drawing tools work only over a page that can take notes.
    void setToolsEnabled(bool enabled);
    // Selects the action of a tool by its object name ("actsbPencil", ...).
    bool choose(const QString& name);
    // A key of the note tools from the window (ignored while the text tool
    // is active).
    void toolKey(QKeyCombination key);
    // Sets the pen width as the width menu does.
    void chooseWidth(int width);
    // Sets the colour as the colour buttons do.
    void chooseColor(int paletteIndex);
    void setExpanded(bool shown);
    // "隐藏画笔" / "显示画笔", for the window's menu.
    QAction* toggleAction() const { return toggle_; }
    bool expanded() const { return expanded_; }

signals:
    // A tool was chosen (after pending work was committed).
    void toolChosen(NoteTool tool);
    // "清屏".
    void clearRequested();
    // The colour box ("更多." or c) asks for a colour.
    void colorBoxRequested();

private:
    QAction* tool(const QString& name, const QString& text, std::function<void()> setUp);
    void pickPen(int width, int divisor, bool persist);
    void paintColorButton();

    NoteTools& tools_;
    PlayerSettings& settings_;
    QActionGroup* group_ = nullptr;
    QAction* pointer_ = nullptr;
    QAction* toggle_ = nullptr;
    QToolButton* widthButton_ = nullptr;
    QToolButton* moreColours_ = nullptr;
    std::vector<QAction*> drawing_;
    bool expanded_ = true;
};

} // namespace lsn::player
