#include "platform/messagebox.h"
#include "startup/app.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pennadex"));
    rt::LoadQtTranslation();
    return startup::run();
}
