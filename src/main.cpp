/*
 * Sets up the Qt application's name, icon and translation, then returns what startup::run answers
 * as exit code.
 */
#include "platform/messagebox.h"
#include "platform/window.h"
#include "startup/app.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pennadex"));
    QApplication::setWindowIcon(rt::Icon(rt::StockIcon::AppIcon));
    rt::LoadQtTranslation();
    return startup::run();
}
