#include "playback/PlaybackCommandLine.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    // "orvante render ..." and "orvante export-midi ...": no window.
    if (const auto code = orvante::RunPlaybackCommandLine(argc, argv)) {
        return *code;
    }
    QApplication app(argc, argv);
    QMainWindow window;
    window.setObjectName("main");
    window.setWindowTitle("ORVANTE  Recording Studio  V 1.1  by brisal");
    window.show();
    return QApplication::exec();
}
