// The program's entry point: everything else lives in the libraries.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarvelo"));
    QApplication::setApplicationName(QStringLiteral("Mervo"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Orlam"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
