/*
 * Holds the main window's captions as one list of rows and answers lookups in it by control name,
 * index and trigger. Small builders fill the rows: at and minusWidth make the placing rule,
 * textFirst changes its order, and single or element joins the rule to a name, an index range and
 * a text. The list is built on first use and then stays unchanged, so the lookups can share it and
 * hand out pointers into it.
 */
#include "guidance/CaptionTable.h"

#include <array>
#include <limits>

namespace orvante {
namespace {

// As an upper bound this makes the test index <= lastIndex true for any int, so a row covers the
// columns however many the staff has.
constexpr int kOpenEnd = std::numeric_limits<int>::max();

// The braces fill CaptionRule by position, so the values must follow the order of its members.
// Here false means that the tip's width is not subtracted from the left edge.
CaptionRule at(int left, int top) {
    return CaptionRule{CaptionBase::Window,        left, CaptionBase::Window, top, false,
                       CaptionOrder::PlaceThenText};
}

// Left edge minus W, the tip's width when it is placed (see CaptionOrder).
CaptionRule minusWidth(int left, int top) {
    return CaptionRule{CaptionBase::Window,        left, CaptionBase::Window, top, true,
                       CaptionOrder::PlaceThenText};
}

// The rule comes in by value, so the change touches just this copy. Around minusWidth it makes W
// the width of the new text instead of the width left by the text shown before.
CaptionRule textFirst(CaptionRule rule) {
    rule.order = CaptionOrder::TextThenPlace;
    return rule;
}

// kNoIndex in both bounds is what makes isArray() false, so findCaption skips the range test for
// such a row.
CaptionEntry single(const char* control, const QString& text, CaptionRule rule) {
    return CaptionEntry{QString::fromLatin1(control), kNoIndex, kNoIndex, text, rule,
                        CaptionTrigger::PointerMove};
}

// Both bounds are inclusive: 1 and 4 cover four elements, and equal bounds cover one. first must
// not be kNoIndex, or the row would count as a single control and match whatever index is asked
// for.
CaptionEntry element(const char* control, int first, int last, const QString& text,
                     CaptionRule rule) {
    return CaptionEntry{QString::fromLatin1(control), first, last, text, rule,
                        CaptionTrigger::PointerMove};
}

std::vector<CaptionEntry> buildTable() {
    std::vector<CaptionEntry> t;
    const QString openFile = QStringLiteral("Get a ORVANTE score file or WAV file  ");

    // Control panel.
    t.push_back(single("Option1", QStringLiteral("Show File name  "), at(0, 400)));
    t.push_back(single("OptCD", QStringLiteral("CD Option  "), at(0, 400)));
    t.push_back(single("CDTrack", QStringLiteral("CD Track selection "), at(0, 400)));
    t.push_back(single("Option4", QStringLiteral("Show Instrument List  "), at(0, 400)));
    t.push_back(single("Option3", QStringLiteral("Show Midi Driver List  "), at(0, 400)));
    t.push_back(
        single("Text1", QStringLiteral("Instrument number for selected instrument  "), at(0, 400)));
    t.push_back(single("Loadfile", openFile, textFirst(at(100, 300))));
    t.push_back(single("Text5",
                       QStringLiteral("File names for score (*.SNG) and recorded music (*.WAV)  "),
                       at(200, 400)));
    t.push_back(single("Label2",
                       QStringLiteral("Shows the number of the note when playing a sequence "),
                       at(0, 400)));
    t.push_back(
        single("Label8", QStringLiteral("Shows the name of the note and the pitch "), at(0, 400)));

    // Toolbar icons.
    const std::array<QString, 7> toolbar = {
        openFile,
        QStringLiteral("Play score or wav file  "),
        QStringLiteral("Stop playing score, wave file; Stop all sound  "),
        QStringLiteral("Save score to disk  "),
        QStringLiteral("Clear All notes from All staves "),
        QStringLiteral("Open the Recording Module"),
        QStringLiteral("End the program "),
    };
    // Element indices start at 1 and the array at 0, so ButPic 1 takes toolbar[0] and ButPic 7
    // takes toolbar[6]. The texts must stay in icon order.
    for (int i = 1; i <= 7; ++i) {
        t.push_back(element("ButPic", i, i, toolbar[static_cast<size_t>(i - 1)], at(300, 400)));
    }

    // Option switch icons.
    const std::array<QString, 7> switches = {
        QStringLiteral("Lock the staves  "),
        QStringLiteral("Unlock the staves  "),
        QStringLiteral("Plays the selected note  "),
        QStringLiteral("Erase note by clicking it with the mouse  "),
        QStringLiteral("Reset notes by moving mouse over the staff"),
        QStringLiteral("Captions/No captions (toggle)  "),
        QStringLiteral("Scroll notes while playing composition  "),
    };
    // These rows keep the order PlaceThenText, so W is the width the tip still has from its
    // previous text.
    for (int i = 1; i <= 7; ++i) {
        t.push_back(
            element("Image2", i, i, switches[static_cast<size_t>(i - 1)], minusWidth(400, 400)));
    }

    // Round panel buttons: the text is set first, then the tip is placed.
    t.push_back(element("BPic1", 1, 1, QStringLiteral("Scroll staff all the way to the left  "),
                        textFirst(at(0, 400))));
    t.push_back(element("BPic1", 2, 2, QStringLiteral("Scroll staff  X  notes to the left  "),
                        textFirst(at(0, 400))));
    t.push_back(element("BPic1", 3, 3, QStringLiteral("Scroll staff  X  notes to the right  "),
                        textFirst(at(0, 400))));
    // Button 4 lies in the editing module; its window position already includes the module's.
    t.push_back(element("BPic1", 4, 4, QStringLiteral("Add  X  new notes to the staff  "),
                        textFirst(minusWidth(400, 400))));
    t.push_back(
        element("BPic1", 5, 5, QStringLiteral("Show the editing module "), textFirst(at(0, 400))));

    // Editing module boxes (window positions include the module's own).
    t.push_back(single("NoteMax", QStringLiteral("shows the number of notes on the staff  "),
                       minusWidth(400, 400)));
    t.push_back(
        single("Text3", QStringLiteral("Set the first note to be edited  "), minusWidth(400, 400)));
    t.push_back(
        single("Text4", QStringLiteral("Set the last note to be edited "), minusWidth(400, 400)));
    t.push_back(single("LineX",
                       QStringLiteral("New starting position for notes to be cloned or moved "),
                       minusWidth(400, 400)));
    t.push_back(
        single("Text7", QStringLiteral("Reset beat setting for all notes"), minusWidth(400, 400)));
    t.push_back(
        single("Text6", QStringLiteral("Base tempo setting for all notes "), minusWidth(400, 400)));

    // Voice panel: it lies below the control panel at the window's left edge, so a window
    // position is the position inside the panel with the control panel's height added.
    t.push_back(single("Check1", QStringLiteral("Turn Instrument 1 on/off   "), at(200, 400)));
    t.push_back(single("Check2", QStringLiteral("Turn Instrument 2 on/off   "), at(200, 300)));
    t.push_back(single("Check3", QStringLiteral("Turn Instrument 3 on/off   "), at(200, 300)));
    t.push_back(single("Check4", QStringLiteral("Turn Instrument 4 on/off   "), at(0, 300)));
    t.push_back(
        element("Inst", 1, 4, QStringLiteral("Select instrument by number  "), at(100, 300)));
    const QString octave = QStringLiteral("Set octave from 1 (lowest) to 6 (highest)  ");
    // The lookup compares upper and lower case, so these four spellings must match the control
    // names letter by letter.
    for (const char* name : {"OctSet", "Octset2", "octSet3", "octSet4"}) {
        t.push_back(single(name, octave, at(0, 300)));
    }

    // Editing buttons: four per voice; those of voice 4 put the tip above the button.
    const std::array<QString, 4> editing = {
        QStringLiteral("Clear the selected notes"),
        QStringLiteral("Move selection left (-) or right (+) X spaces "),
        QStringLiteral("Copy selection from Staff a to Staff b  "),
        QStringLiteral("Copy selection left (-) or right (+) X spaces  "),
    };
    // (i - 1) % 4 picks the function within a voice: button 6 gives 1, the move text, and button
    // 13 gives 0, the clear text. Buttons 13 to 16 get the top offset -400 in place of 400.
    for (int i = 1; i <= 16; ++i) {
        t.push_back(element("BTI", i, i, editing[static_cast<size_t>((i - 1) % 4)],
                            at(300, i <= 12 ? 400 : -400)));
    }

    // Staff area. Column numbers and beat boxes are measured inside their scrolling strips, so
    // the tip stands where the column would be unscrolled; guides inside their own staff frame,
    // so all four guide captions appear over voice 1's staff.
    t.push_back(
        element("Num", 0, kOpenEnd, QStringLiteral("Note number  "),
                CaptionRule{CaptionBase::Local, kStaffFrameLeft, CaptionBase::Local,
                            kControlPanelHeight + 200, false, CaptionOrder::PlaceThenText}));
    t.push_back(
        element("TimeX", 1, kOpenEnd, QStringLiteral("Beat setting  "),
                CaptionRule{CaptionBase::Local, kStaffFrameLeft, CaptionBase::ParentLocal,
                            kControlPanelHeight + 200, false, CaptionOrder::PlaceThenText}));
    t.push_back(
        element("Picture7", 0, 3, QStringLiteral("Note position guide  "),
                CaptionRule{CaptionBase::Local, kStaffFrameLeft + 300, CaptionBase::Local,
                            kControlPanelHeight + 800, false, CaptionOrder::PlaceThenText}));

    // The device list names itself when it takes the focus; its top is fixed below the top of
    // the control panel.
    CaptionEntry devices = single("Combo1", QStringLiteral("List MIDI drivers  "),
                                  CaptionRule{CaptionBase::Window, 100, CaptionBase::Fixed, 400,
                                              false, CaptionOrder::PlaceThenText});
    // single() sets PointerMove, so the trigger has to be changed after that call. A lookup of
    // Combo1 with the default trigger then finds no row.
    devices.trigger = CaptionTrigger::Focus;
    t.push_back(devices);
    return t;
}

} // namespace

const std::vector<CaptionEntry>& captionTable() {
    // A static local is initialised once, at the first call, and C++ makes concurrent first calls
    // wait for it. The vector is const and does not grow, so row addresses stay valid until static
    // objects are destroyed at exit.
    static const std::vector<CaptionEntry> table = buildTable();
    return table;
}

// Scans from the top and returns the first row that fits, so row order would decide between
// overlapping ranges of one name. For BPic1 with index 4 the rows for 1, 2 and 3 fail the range
// test and the next one is returned; index 6 runs through to nullptr. The row belongs to the
// table, so the caller must not delete it.
const CaptionEntry* findCaption(QStringView control, int index, CaptionTrigger trigger) {
    for (const CaptionEntry& entry : captionTable()) {
        if (entry.trigger != trigger || entry.control != control) {
            continue;
        }
        if (!entry.isArray() || (index >= entry.firstIndex && index <= entry.lastIndex)) {
            return &entry;
        }
    }
    return nullptr;
}

// The first row with the name decides, whatever its trigger, so rows that share a name must be all
// array rows or all single ones. A name without a row gives false, just as a single control does.
bool isArrayControlName(QStringView control) {
    for (const CaptionEntry& entry : captionTable()) {
        if (entry.control == control) {
            return entry.isArray();
        }
    }
    return false;
}

// The names are fixed here and not read from the table, so a beat box array under another name has
// to be added by hand.
bool takesFocusUnderPointer(QStringView control) {
    return control == u"TimeX" || control == u"TimeX2" || control == u"TimeX3" ||
           control == u"TimeX4";
}

} // namespace orvante
