#pragma once

#include <QString>

namespace orvante {

// What the file dialog's commands change in the main window.
class FileFlowHost {
public:
    // The kind of the name chosen last: the hidden options OptScore (".sng") and OptWav (".wav").
    enum class FileKind { Score, Wave };

    virtual ~FileFlowHost() = default;

    // The file-name box Text5 of the control panel.
    virtual void setFileNameText(const QString& text) = 0;
    // Selects OptScore or OptWav; that selects Lock, which locks the staves.
    virtual void selectFileKind(FileKind kind) = 0;
    // The Open commands switch the control panel to the file-name box (as its "File" option does:
    // Text5 shown, the device and instrument lists and the program number hidden).
    virtual void showFileNameBox() = 0;

    // What became of the score (nothing by default): Save As took its lines to save; it was
    // saved as, or loaded from, the file of this real name.
    virtual void scoreCaptured() {}
    virtual void scoreSaved(const QString& /*realName*/) {}
    virtual void scoreLoaded(const QString& /*realName*/) {}
};

} // namespace orvante
