#include "ScreenPlaces.h"

#include "app/MainWindow.h"
#include "look/Twips.h"
#include "staff/StaffLayout.h"
#include "staff/VoicePanelLayout.h"

#include <array>
#include <cstddef>

namespace orvante::e2e {

namespace {

std::size_t voiceIndex(int voice) {
    return static_cast<std::size_t>(voice - 1);
}

// The control panel Picture6 at the top of the client area, and the editing module Picture8 in
// it.
constexpr TwipsRect kEditingModule{5790, 570, 3465, 540};
// Toolbar frames BTN(1..7): lefts; every frame is 465 x 255 at top 180.
constexpr std::array<int, 7> kToolbarFrameLeft{330, 840, 1350, 1860, 2370, 2880, 3390};
constexpr TwipsRect kRoundButton5{5280, 150, 300, 270};
constexpr TwipsRect kOptUnlock{6480, 210, 225, 195};
constexpr TwipsRect kText4{1170, 180, 405, 285};
constexpr TwipsRect kText6{2880, 180, 450, 285};
constexpr TwipsRect kText5{390, 720, 3465, 285};
// The caption of Option3 "MIDI Drivers" lies right of its round button: the button is clicked.
constexpr TwipsRect kOption3Button{2850, 460, 240, 240};
constexpr TwipsRect kCombo1{510, 690, 3375, 315};

} // namespace

QPoint centreOf(QPoint origin, const TwipsRect& rect) {
    return origin + twipsPoint(rect.left + rect.width / 2, rect.top + rect.height / 2);
}

MainWindowPlaces::MainWindowPlaces(const QRect& window)
    : m_menuBarHeight(window.height() - twips(MainWindow::kHeightTwips)) {
    m_client = window.topLeft() + QPoint(0, m_menuBarHeight);
}

QPoint MainWindowPlaces::note(int voice, int column, int row) const {
    const StaffLayout::Rect& container = StaffLayout::kContainer[voiceIndex(voice)];
    const StaffLayout::Rect& picture = StaffLayout::kStaffPicture[voiceIndex(voice)];
    // Across: the middle of the note area, in the strip's twips (the strip starts at the staff
    // picture's left edge inside the container).
    const int x =
        picture.left + StaffLayout::noteAreaLeft(column) + StaffLayout::kNoteAreaWidth / 2;
    // Down: the middle of the row's 60 twips, a whole number of pixels from the note area's top.
    const int y = 60 * row + 30;
    return m_client + twipsPoint(container.left, container.top) +
           QPoint(x / kTwipsPerPixel, twips(picture.top) + y / kTwipsPerPixel);
}

QPoint MainWindowPlaces::voiceSwitch(int voice) const {
    return inVoicePanel(VoicePanelLayout::kCheck[voiceIndex(voice)]);
}

QPoint MainWindowPlaces::instrumentBox(int voice) const {
    return inVoicePanel(VoicePanelLayout::kInstrument[voiceIndex(voice)]);
}

QPoint MainWindowPlaces::inVoicePanel(const StaffLayout::Rect& rect) const {
    const StaffLayout::Rect& panel = VoicePanelLayout::kPanel;
    return centreOf(m_client + twipsPoint(panel.left, panel.top),
                    {rect.left, rect.top, rect.width, rect.height});
}

QPoint MainWindowPlaces::toolbarButton(int index) const {
    return inControlPanel({kToolbarFrameLeft[static_cast<std::size_t>(index - 1)], 180, 465, 255});
}

QPoint MainWindowPlaces::fileNameBox() const {
    return inControlPanel(kText5);
}

QPoint MainWindowPlaces::deviceOption() const {
    return inControlPanel(kOption3Button);
}

QPoint MainWindowPlaces::deviceList() const {
    return inControlPanel(kCombo1);
}

QPoint MainWindowPlaces::unlockSwitch() const {
    return inControlPanel(kOptUnlock);
}

QPoint MainWindowPlaces::editingModuleButton() const {
    return inControlPanel(kRoundButton5);
}

QPoint MainWindowPlaces::lastColumnBox() const {
    return inEditingModule(kText4);
}

QPoint MainWindowPlaces::tempoBox() const {
    return inEditingModule(kText6);
}

QPoint MainWindowPlaces::inControlPanel(const TwipsRect& rect) const {
    return centreOf(m_client, rect);
}

QPoint MainWindowPlaces::inEditingModule(const TwipsRect& rect) const {
    return centreOf(m_client + twipsPoint(kEditingModule.left, kEditingModule.top), rect);
}

} // namespace orvante::e2e
