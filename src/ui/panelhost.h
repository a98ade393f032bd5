#pragma once

#include "edit/editormode.h"

#include <Qt>

class QWidget;

namespace velmora {

// The panels of the main window's lower area.
enum class Panel { None, List, Editor, Settings };

// The main window's keys for its panels, shown wherever the same command is offered.
inline constexpr QKeyCombination AddTaskKey = Qt::CTRL | Qt::Key_N;
inline constexpr QKeyCombination TaskListKey = Qt::CTRL | Qt::Key_L;

// What the panels and the windows they open ask of the main window.
class PanelHost {
public:
    virtual ~PanelHost() = default;

    // Closes the panel shown and shows the one asked for, built afresh.
    virtual void ShowPanel(Panel panel) = 0;
    [[nodiscard]] virtual QWidget *currentPanel() const = 0;

    // The mode the next editor panel opens in.
    [[nodiscard]] virtual EditorMode editorMode() const = 0;
    virtual void setEditorMode(EditorMode mode) = 0;
    // The modify command shows the add button's "modify" picture before opening the editor.
    virtual void showModifyPicture() = 0;
};

} // namespace velmora
