#pragma once

#include "guidance/CaptionRule.h"
#include "guidance/CaptionTable.h"

// The caption table's cases: controls of the main window with where the window's layout puts
// them, and the caption each shows there. CaptionTableTest checks the rules on them; the main
// window's own test (tests/app/ui/CaptionPlacesTest.cpp) checks that the real window has each
// control at that place.
namespace orvante::test {

// A fresh tip has its start width; a caption's text is given a fixed measured width here.
inline constexpr int kTextWidth = 1000;

struct CaptionCase {
    const char* control;
    int index;
    CaptionGeometry geometry; // window left, top; local left, top; parent top (twips)
    const char* text;
    int left;
    int top;
};

// The places are the main window's own, in whole pixels of 15 twips (CaptionPlacesTest checks
// them against the real window; the drawn column numbers and beat boxes excepted): the control
// panel at 0, 0 (1275 high), the editing module
// at 5790, 570 inside it, the voice panel at 0, 1275, the staff frames at 1350. Expected positions
// are worked out by hand from them with the caption rules. A fresh tip is 585 twips wide (W
// before); W after is 1000 + 40.
inline const CaptionCase kCaptionCases[] = {
    {"Option1", kNoIndex, {180, 465, 180, 465, 0}, "Show File name  ", 180, 865},
    {"OptCD", kNoIndex, {960, 465, 960, 465, 0}, "CD Option  ", 960, 865},
    {"CDTrack", kNoIndex, {1755, 465, 1755, 465, 0}, "CD Track selection ", 1755, 865},
    {"Option4", kNoIndex, {2190, 465, 2190, 465, 0}, "Show Instrument List  ", 2190, 865},
    {"Option3", kNoIndex, {2850, 465, 2850, 465, 0}, "Show Midi Driver List  ", 2850, 865},
    {"Text1",
     kNoIndex,
     {360, 720, 360, 720, 0},
     "Instrument number for selected instrument  ",
     360,
     1120},
    {"Loadfile",
     kNoIndex,
     {390, 480, 390, 480, 0},
     "Get a ORVANTE score file or WAV file  ",
     490,
     780},
    {"Text5",
     kNoIndex,
     {390, 720, 390, 720, 0},
     "File names for score (*.SNG) and recorded music (*.WAV)  ",
     590,
     1120},
    {"Label2",
     kNoIndex,
     {4320, 810, 4320, 810, 0},
     "Shows the number of the note when playing a sequence ",
     4320,
     1210},
    {"Label8",
     kNoIndex,
     {4980, 810, 4980, 810, 0},
     "Shows the name of the note and the pitch ",
     4980,
     1210},
    // Toolbar icons: 300 right, 400 down.
    {"ButPic", 1, {450, 180, 450, 180, 0}, "Get a ORVANTE score file or WAV file  ", 750, 580},
    {"ButPic", 2, {900, 180, 900, 180, 0}, "Play score or wav file  ", 1200, 580},
    {"ButPic",
     3,
     {1440, 180, 1440, 180, 0},
     "Stop playing score, wave file; Stop all sound  ",
     1740,
     580},
    {"ButPic", 4, {1980, 210, 1980, 210, 0}, "Save score to disk  ", 2280, 610},
    {"ButPic", 5, {2430, 120, 2430, 120, 0}, "Clear All notes from All staves ", 2730, 520},
    {"ButPic", 6, {2970, 180, 2970, 180, 0}, "Open the Recording Module", 3270, 580},
    {"ButPic", 7, {3450, 195, 3450, 195, 0}, "End the program ", 3750, 595},
    // Switch icons: W before, the fresh tip's 585.
    {"Image2", 1, {5700, 150, 5700, 150, 0}, "Lock the staves  ", 5515, 550},
    {"Image2", 2, {6210, 150, 6210, 150, 0}, "Unlock the staves  ", 6025, 550},
    {"Image2", 3, {6750, 180, 6750, 180, 0}, "Plays the selected note  ", 6565, 580},
    {"Image2",
     4,
     {7260, 150, 7260, 150, 0},
     "Erase note by clicking it with the mouse  ",
     7075,
     550},
    {"Image2",
     5,
     {7800, 180, 7800, 180, 0},
     "Reset notes by moving mouse over the staff",
     7615,
     580},
    {"Image2", 6, {8340, 210, 8340, 210, 0}, "Captions/No captions (toggle)  ", 8155, 610},
    {"Image2", 7, {8880, 180, 8880, 180, 0}, "Scroll notes while playing composition  ", 8695, 580},
    // Round panel buttons; button 4 (in the editing module) with W after.
    {"BPic1", 1, {4320, 150, 4320, 150, 0}, "Scroll staff all the way to the left  ", 4320, 550},
    {"BPic1", 2, {4620, 180, 4620, 180, 0}, "Scroll staff  X  notes to the left  ", 4620, 580},
    {"BPic1", 3, {4980, 180, 4980, 180, 0}, "Scroll staff  X  notes to the right  ", 4980, 580},
    {"BPic1", 4, {8010, 810, 2220, 240, 570}, "Add  X  new notes to the staff  ", 7370, 1210},
    {"BPic1", 5, {5310, 180, 5310, 180, 0}, "Show the editing module ", 5310, 580},
    // Editing module boxes: W before.
    {"NoteMax",
     kNoIndex,
     {5940, 750, 150, 180, 570},
     "shows the number of notes on the staff  ",
     5755,
     1150},
    {"Text3",
     kNoIndex,
     {6450, 750, 660, 180, 570},
     "Set the first note to be edited  ",
     6265,
     1150},
    {"Text4", kNoIndex, {6960, 750, 1170, 180, 570}, "Set the last note to be edited ", 6775, 1150},
    {"LineX",
     kNoIndex,
     {7530, 750, 1740, 180, 570},
     "New starting position for notes to be cloned or moved ",
     7345,
     1150},
    {"Text7",
     kNoIndex,
     {8310, 750, 2520, 180, 570},
     "Reset beat setting for all notes",
     8125,
     1150},
    {"Text6",
     kNoIndex,
     {8670, 750, 2880, 180, 570},
     "Base tempo setting for all notes ",
     8485,
     1150},
    // Voice panel (window top = top inside the panel + 1275).
    {"Check1", kNoIndex, {150, 1395, 150, 120, 1275}, "Turn Instrument 1 on/off   ", 350, 1795},
    {"Check2", kNoIndex, {150, 2760, 150, 1485, 1275}, "Turn Instrument 2 on/off   ", 350, 3060},
    {"Check3", kNoIndex, {120, 4125, 120, 2850, 1275}, "Turn Instrument 3 on/off   ", 320, 4425},
    {"Check4", kNoIndex, {120, 5475, 120, 4200, 1275}, "Turn Instrument 4 on/off   ", 120, 5775},
    {"Inst", 1, {630, 1365, 630, 90, 1275}, "Select instrument by number  ", 730, 1665},
    {"Inst", 3, {660, 4095, 660, 2820, 1275}, "Select instrument by number  ", 760, 4395},
    {"OctSet",
     kNoIndex,
     {960, 1815, 960, 540, 1275},
     "Set octave from 1 (lowest) to 6 (highest)  ",
     960,
     2115},
    {"Octset2",
     kNoIndex,
     {990, 3165, 990, 1890, 1275},
     "Set octave from 1 (lowest) to 6 (highest)  ",
     990,
     3465},
    {"octSet3",
     kNoIndex,
     {990, 4455, 990, 3180, 1275},
     "Set octave from 1 (lowest) to 6 (highest)  ",
     990,
     4755},
    {"octSet4",
     kNoIndex,
     {960, 5835, 960, 4560, 1275},
     "Set octave from 1 (lowest) to 6 (highest)  ",
     960,
     6135},
    // Editing buttons: below for 1 to 12, above for 13 to 16.
    {"BTI", 1, {150, 2115, 150, 840, 1275}, "Clear the selected notes", 450, 2515},
    {"BTI",
     6,
     {420, 3675, 420, 2400, 1275},
     "Move selection left (-) or right (+) X spaces ",
     720,
     4075},
    {"BTI", 7, {690, 3525, 690, 2250, 1275}, "Copy selection from Staff a to Staff b  ", 990, 3925},
    {"BTI",
     12,
     {930, 5025, 930, 3750, 1275},
     "Copy selection left (-) or right (+) X spaces  ",
     1230,
     5425},
    {"BTI", 13, {150, 6165, 150, 4890, 1275}, "Clear the selected notes", 450, 5765},
    {"BTI",
     16,
     {960, 6375, 960, 5100, 1275},
     "Copy selection left (-) or right (+) X spaces  ",
     1260,
     5975},
    // Staff area. Num(4) names column 5; the strips have scrolled 10 columns (2258.8 twips), so
    // its window left is far from its unscrolled place, which the caption keeps.
    {"Num", 4, {231, 1250, 900, 0, 0}, "Note number  ", 2250, 1475},
    {"TimeX", 5, {231, 2560, 900, 0, 1310}, "Beat setting  ", 2250, 2785},
    {"Picture7", 1, {1320, 1155, -30, -90, 1245}, "Note position guide  ", 1620, 1985},
    {"Picture7", 0, {1320, 2430, -30, -270, 2700}, "Note position guide  ", 1620, 1805},
    {"Picture7", 2, {1320, 3780, -30, -240, 4020}, "Note position guide  ", 1620, 1835},
    {"Picture7", 3, {1320, 5115, -30, -225, 5340}, "Note position guide  ", 1620, 1850},
};

} // namespace orvante::test
