#include "remind/ui/snoozemenu.h"

#include "platform/uitext.h"
#include "remind/reminderresponse.h"

#include <QMenu>

namespace velmora {

QMenu *buildSnoozeMenu(QWidget *parent)
{
    auto *menu = new QMenu(uiText(SnoozeCaption), parent);
    menu->setObjectName(SnoozeMenuName.toString());
    for (int step = 0; step < int(SnoozeChoices.size()); ++step) {
        QAction *action = menu->addAction(uiText(SnoozeChoices[step].caption));
        action->setObjectName(SnoozeChoices[step].objectName.toString());
        action->setData(step);
    }
    return menu;
}

} // namespace velmora
