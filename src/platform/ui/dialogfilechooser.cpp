#include "platform/ui/dialogfilechooser.h"

#include <QApplication>
#include <QFileDialog>

namespace velmora {

QString DialogFileChooser::chooseFile(const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(), filter);
}

} // namespace velmora
