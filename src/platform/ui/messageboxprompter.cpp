#include "platform/ui/messageboxprompter.h"

#include <QApplication>
#include <QMessageBox>

namespace velmora {

namespace {

QMessageBox::Icon boxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Error:
        return QMessageBox::Critical;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Exclamation:
        return QMessageBox::Warning;
    case PromptIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

int run(PromptIcon icon, const QString &text, QMessageBox::StandardButtons buttons, const QString &title = {})
{
    QMessageBox box(boxIcon(icon), title.isEmpty() ? QStringLiteral("Velmora") : title, text, buttons,
        QApplication::activeWindow());
    return box.exec();
}

} // namespace

void MessageBoxPrompter::inform(PromptIcon icon, const QString &text, const QString &title)
{
    run(icon, text, QMessageBox::Ok, title);
}

PromptAnswer MessageBoxPrompter::ask(PromptIcon icon, const QString &text, const QString &title)
{
    return run(icon, text, QMessageBox::Yes | QMessageBox::No, title) == QMessageBox::Yes ? PromptAnswer::Yes
                                                                                          : PromptAnswer::No;
}

} // namespace velmora
