#include "platform/ui/dialogfilechooser.h"

#include <QApplication>
#include <QFileDialog>

namespace velmora {

QString DialogFileChooser::chooseFile(const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(), filter);
}

QString DialogFileChooser::chooseSaveFile(const QString &filter, const QString &suggestedName)
{
    // The dialog itself asks before a file is replaced.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), suggestedName, filter);
}

} // namespace velmora
