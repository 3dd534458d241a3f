#pragma once

#include "staff/StaffLayout.h"

#include <QPoint>
#include <QRect>

namespace orvante::e2e {

// A rectangle of the window layout, in twips inside its parent.
struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};

// The screen point at the centre of `rect`, whose parent's top-left is `origin` on the screen.
QPoint centreOf(QPoint origin, const TwipsRect& rect);

// Where the main window's controls are on the screen, from the layout's twips and the window's
// geometry as the X server reports it (the menu bar sits above the client area's layout).
class MainWindowPlaces {
public:
    explicit MainWindowPlaces(const QRect& window);

    // Top-left of the client area below the menu bar.
    QPoint client() const { return m_client; }
    int menuBarHeight() const { return m_menuBarHeight; }

    // A point in the note area of `column` of `voice` whose height is staff row `row`.
    QPoint note(int voice, int column, int row) const;
    // The on/off box and the instrument box of a voice in the voice panel.
    QPoint voiceSwitch(int voice) const;
    QPoint instrumentBox(int voice) const;
    // Toolbar button 1..7 (its frame) on the control panel.
    QPoint toolbarButton(int index) const;
    // The file-name box Text5 of the control panel, which names what Play and a recording play.
    QPoint fileNameBox() const;
    // The option "MIDI Drivers" (Option3), which shows the MIDI device list Combo1 in the file-name
    // box's place; and that list.
    QPoint deviceOption() const;
    QPoint deviceList() const;
    // The Unlock switch OptUnlock, which lets the staves be edited again.
    QPoint unlockSwitch() const;
    // The round button that shows and hides the editing module.
    QPoint editingModuleButton() const;
    // The editing module's last-column box Text4 and base-tempo box Text6 (module shown).
    QPoint lastColumnBox() const;
    QPoint tempoBox() const;

private:
    QPoint inVoicePanel(const StaffLayout::Rect& rect) const;
    QPoint inControlPanel(const TwipsRect& rect) const;
    QPoint inEditingModule(const TwipsRect& rect) const;

    QPoint m_client;
    int m_menuBarHeight;
};

// The file dialog "openDlg" and the recording window "Record", from their window's top-left.
namespace DialogPlaces {
inline constexpr TwipsRect kPathBox{90, 2460, 4965, 285}; // Text1
inline constexpr TwipsRect kOk{3000, 2130, 825, 285};     // btnOK
} // namespace DialogPlaces

namespace RecordPlaces {
inline constexpr TwipsRect kFileBox{360, 810, 2625, 240};   // txtFile
inline constexpr TwipsRect kStartStop{780, 300, 1785, 285}; // rec
inline constexpr TwipsRect kFormats{360, 1080, 2655, 285};  // cbxFormat
} // namespace RecordPlaces

} // namespace orvante::e2e
