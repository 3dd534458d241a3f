#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setObjectName("main");
    window.setWindowTitle("ORVANTE  Recording Studio  V 1.1  by brisal");
    window.show();
    return QApplication::exec();
}
