#pragma once

#include <Qt>

class QWidget;

namespace velmora {

// The panels of the main window's lower area.
enum class Panel { None, List, Editor, Settings };

// What a panel is asked for with. The editor adds a new task unless it is asked to modify the
// task selected in the list; the main window names which under its tab.
struct PanelRequest {
    // A panel alone: the list, the settings, or the editor adding a task.
    constexpr PanelRequest(Panel shown = Panel::None, bool modifySelected = false)
        : panel(shown)
        , modify(shown == Panel::Editor && modifySelected)
    {
    }

    Panel panel;
    bool modify;
};

// The main window's keys for its panels, shown wherever the same command is offered.
inline constexpr QKeyCombination AddTaskKey = Qt::CTRL | Qt::Key_N;
inline constexpr QKeyCombination TaskListKey = Qt::CTRL | Qt::Key_L;

// What the panels and the windows they open ask of the main window.
class PanelHost {
public:
    virtual ~PanelHost() = default;

    // Closes the panel shown and shows the one asked for, built afresh.
    virtual void ShowPanel(PanelRequest request) = 0;
    [[nodiscard]] virtual QWidget *currentPanel() const = 0;
};

} // namespace velmora
