#pragma once

class QMenu;
class QWidget;

namespace velmora {

// The snooze menu Lwait ("稍后提醒") with its eight commands in order (Lwait5 … Lwait5h). Each
// action carries its step (0..7, see SnoozeChoices) as data.
[[nodiscard]] QMenu *buildSnoozeMenu(QWidget *parent);

} // namespace velmora
