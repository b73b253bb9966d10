/*
 * Shows one label and runs Qt's event loop until it ends.
 */
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Dictalyne");
    QLabel l("Dictalyne");
    l.show();
    return app.exec();
}
