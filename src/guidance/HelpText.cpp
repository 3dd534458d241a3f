#include "guidance/HelpText.h"

#include "guidance/CopyrightText.h"
#include "guidance/TextLines.h"

#include <QStringList>

namespace orvante {
namespace {

// The list operator returns the list itself, so the section is one chained statement and its
// strings land in the order written. A sentence split over several source lines is still one
// entry.
void addIntroduction(QStringList& t) {
    // The spaces before the title are part of the string and shift it to the right. The count of
    // 16 sound formats stands again in addRecording, and the two must agree.
    t << QStringLiteral("                INTRODUCTION TO VERSION 1.1") << dividingLine()
      << QString()
      << QStringLiteral(
             "ORVANTE is a MIDI composition and recording program. You write a short piece for up "
             "to four instruments by clicking notes onto four staves, play it through a General "
             "MIDI synthesizer and record what you hear into a WAV file.")
      << QString()
      << QStringLiteral(
             "New in version 1.1: a three-dimensional look with simpler graphical controls; the "
             "recording module with its 16 sound formats; recording of any sound that passes "
             "through the sound card (scores, WAV files, MIDI files, CD tracks, and a microphone "
             "or any other sound input); turning CD tracks and MIDI files into WAV files; and "
             "playing CD tracks.")
      << QString() << QStringLiteral("Here are some of the possibilities:")
      << QStringLiteral("  - compose for one to four instruments, chosen from over 120 instrument "
                        "sounds;")
      << QStringLiteral("  - write the score by placing notes on a staff;")
      << QStringLiteral("  - edit the notes, the beat and the tempo right on the staff;")
      << QStringLiteral("  - play the score, or a fragment of it, with other instruments and "
                        "another tempo;")
      << QStringLiteral("  - save the score as an \"SNG\" file;")
      << QStringLiteral("  - record the score as a \"WAV\" file.") << QString();
}

// Sets out the terms that later sections lean on: a note is a ball in a column, and its length
// comes from the beat box under it. addQuickStart gives the arithmetic for that length.
void addStaff(QStringList& t) {
    t << dividingLine() << QString()
      << QStringLiteral(
             "The staff of ORVANTE is simpler than sheet music. A note is a red ball without a "
             "stem or a tail; how long it lasts is not drawn but set by the beat value in the box "
             "under it. There are no bars: a staff line can carry any number of notes, one in "
             "each column.")
      << QString();
}

// The toolbar and option lists run in the same order as the ButPic and Image2 texts of the caption
// table, so an icon that is added or moved needs a change in both places. No dividing line is
// added at the start, so the controls follow the staff text after just a gap.
void addControls(QStringList& t) {
    // The round buttons are numbered by their place beside the toolbar. Number 4, for the editing
    // module, is element 5 of BPic1 in the caption table; element 4 there is the add button, which
    // addAdvanced describes. addEditing and addAdvanced use the numbers given here.
    t << QStringLiteral("Orvante Controls") << QString()
      << QStringLiteral("The toolbar at the top left of the main window, from left to right:")
      << QStringLiteral("  Open File (a file): opens an ORVANTE score (*.sng), or names a WAV or "
                        "MIDI file for Play and Record.")
      << QStringLiteral("  Play (notes): plays the score, the WAV or MIDI file named in the "
                        "file-name box, or the CD track.")
      << QStringLiteral("  Stop Playing (a trumpet with a cross): stops whatever plays and "
                        "silences the notes.")
      << QStringLiteral("  Save File As (a floppy disk): saves the score as an SNG file.")
      << QStringLiteral("  Clear notes (a starburst): removes every note from all four staves and "
                        "sets every beat value back to 4.")
      << QStringLiteral("  RECORD (a CD): opens the recording module.")
      << QStringLiteral("  EXIT (an arrow going out): ends the program.") << QString()
      << QStringLiteral("Below the toolbar, four source options decide what Play plays and what "
                        "the box under them shows:")
      << QStringLiteral("  File: shows the file-name box. The \"File\" button above it opens a "
                        "score or a WAV file.")
      << QStringLiteral("  CD Trk (CD Track): Play plays a track of the audio CD; the number "
                        "beside it, with its arrows, chooses the track.")
      << QStringLiteral("  Instr (Instruments): shows the list of instrument names; choosing one "
                        "shows its number, and Play Note C4 in the Play menu sounds it.")
      << QStringLiteral("  MIDI Drivers: shows the list of MIDI outputs, the built-in "
                        "synthesizer first, then any other MIDI output ports of your computer. "
                        "Choosing one sends the notes there.")
      << QString() << QStringLiteral("The round buttons to the right of the toolbar:")
      << QStringLiteral("  1 scrolls the staves back to the first note;")
      << QStringLiteral("  2 scrolls them to the left by the number of notes in box 4 (X) of the "
                        "editing module;")
      << QStringLiteral("  3 scrolls them to the right by the same number;")
      << QStringLiteral("  4 shows or hides the editing module.") << QString()
      << QStringLiteral("The options, each a small box to the right of its icon:")
      << QStringLiteral("  1 Lock: locks the staves; clicks no longer place or erase notes and "
                        "the beat boxes cannot be changed. Playing a score locks them too.")
      << QStringLiteral("  2 Unlock: unlocks the staves.")
      << QStringLiteral("  3 Test sound: sounds a note while you place it or click it.")
      << QStringLiteral("  4 Erase: a click on a column erases its note.")
      << QStringLiteral("  5 Reset: moving the mouse over a staff, even without clicking, writes "
                        "notes where the pointer passes.")
      << QStringLiteral("  6 Captions: switches the captions on and off.")
      << QStringLiteral("  7 Scroll: the staves follow a playing score a page at a time.")
      << QString()
      << QStringLiteral("Check the Captions option and move the mouse pointer over each control: "
                        "a short caption beside it tells what it does.")
      << QString();
}

// The length rule is a product: beat value 8 at a base tempo of 125 gives 8 * 125 = 1000 ms, 4
// gives 500 ms and 2 gives 250 ms. At the start tempo of 150 the value 8 gives 1200 ms. A smaller
// base tempo plays faster, which is why the text calls 90 fast.
void addQuickStart(QStringList& t) {
    // An empty beat box and a beat value of 0 are different cases: the first stops the score, the
    // second passes the column in about 2 ms. A rest therefore has to keep its beat value, and the
    // advice on rests must stay in step with the caution.
    t << dividingLine() << QStringLiteral("               QUICK  START") << QString()
      << QStringLiteral("Drawing notes on the staff") << QString()
      << QStringLiteral(
             "Click on a staff below a column number to put a note into that column; the height "
             "of the click chooses the note. With Test sound on (as at start) the note sounds "
             "while you hold the mouse button, and its name and MIDI pitch appear in the small "
             "red box of the control panel and, with Captions on, beside the note.")
      << QStringLiteral(
             "To erase a note, check Erase and click its column, or click the very top or bottom "
             "edge of the staff in that column.")
      << QStringLiteral(
             "The box under each note holds its beat value. The length of a note in milliseconds "
             "is its beat value times the base tempo, which is set in the Tempo box of the "
             "editing module (150 at start). A whole note has the value 8: with a base tempo of "
             "125 it lasts about 1000 ms. A half note has the value 4, a quarter note 2. A base "
             "tempo of 125 is slow, 90 is fast.")
      << QStringLiteral(
             "To make a rest, erase the note of a column and keep its beat value: the column "
             "then lasts just as long in silence.")
      << QStringLiteral(
             "Caution: the score stops when playback reaches a column whose beat box is empty, "
             "and a beat value of 0 lets its column pass at once (in about 2 ms), so its notes "
             "are hardly heard.")
      << QString();
}

// The text takes the range to save from box 3, not from the number of columns. With the start
// value of 36 and a score grown to 50 columns, columns 37 to 50 are left out until box 3 is raised
// to 50.
void addSaving(QStringList& t) {
    t << dividingLine() << QString()
      << QStringLiteral("Saving a score on the hard drive as an \"SNG\" file") << QString()
      << QStringLiteral("1. Put notes on staff 1 and, if you like, on the other staves.")
      << QStringLiteral("2. Choose Save As in the File menu, or click the floppy-disk button.")
      << QStringLiteral("3. Type a name ending in \".sng\" into the File Name box and click OK.")
      << QStringLiteral(
             "The columns from 1 up to the last note number in box 3 of the editing module (36 "
             "at start) are saved; after adding columns beyond it, raise that number first.")
      << QStringLiteral(
             "To load a score, click the \"File\" button of the control panel, select the file "
             "and click OK.")
      << QString();
}

// Relies on earlier sections: round button 4 and the Unlock option are explained in addControls,
// and Save As in addSaving. Unlocking comes before the steps that change notes because clicks on
// locked staves do not place or erase any.
void addEditing(QStringList& t) {
    t << dividingLine() << QString() << QStringLiteral("Editing an \"SNG\" music score")
      << QString()
      << QStringLiteral("1. Load the score and open the editing module with round button 4.")
      << QStringLiteral("2. Select Unlock, so that the notes can be changed.")
      << QStringLiteral("3. Move a note by clicking its new place in the same column; with Test "
                        "sound on, the red box of the control panel names the note you click.")
      << QStringLiteral("4. Change beat values in the boxes under the notes, draw new notes or "
                        "erase notes.")
      << QStringLiteral("5. Save the score again with Save As.") << QString();
}

// The two selection numbers are treated differently: the first is left out and the last is
// included. With 4 in box 2 and 9 in box 3 the text promises notes 5 to 9, and with 0 in box 2
// playback begins at note 1.
void addPlaying(QStringList& t) {
    // The start values quoted here describe a fresh window: the built-in synthesizer, instrument 1
    // checked, instrument number 42 and 34 notes. The 34 returns in addAdvanced as column count
    // and page length, and the octave range from 1 to 6 is also in the captions.
    t << dividingLine() << QString() << QStringLiteral("Playing a \"SNG\" score") << QString()
      << QStringLiteral("1. Choose a MIDI driver: select the MIDI Drivers option and pick an "
                        "output from the list (the built-in synthesizer is used at start).")
      << QStringLiteral("2. Check the boxes of the instruments to be played (only instrument 1 "
                        "is checked at start, and nothing plays while it is unchecked) and type "
                        "an instrument number for each (42, cello, at start). The numbers are "
                        "those of the instrument list: select the Instr option to see it.")
      << QStringLiteral("3. Set the octave of each instrument, from 1 (lowest) to 6 (highest).")
      << QStringLiteral("4. Click Play. A new score has 34 notes, as many as the staff shows at "
                        "once.")
      << QStringLiteral(
             "To play a part of a score, type its first and last note numbers into boxes 2 and 3 "
             "of the editing module's \"Notes\" row and click Play: playback starts after the "
             "first number (0 starts at the beginning) and ends with the last.")
      << QString();
}

// Describes two ways for a recording to end: the Stop Recording button, and playback reaching the
// number in box 3. The same box limits saving and playback in the sections above, so one number
// sets the end of all three.
void addRecording(QStringList& t) {
    // Loading the score is step 1 because the WAV name offered in step 3 is taken from the score's
    // name.
    t << dividingLine() << QString()
      << QStringLiteral("Recording a \"WAV\" file from a \"SNG\" score") << QString()
      << QStringLiteral("The recording module offers 16 recording levels, from 8-bit sound at "
                        "8000 samples per second up to 16-bit stereo at 44100 samples per second "
                        "(CD quality).")
      << QStringLiteral("1. Load a score.")
      << QStringLiteral("2. Click Record (the CD button) to open the recording module.")
      << QStringLiteral("3. Enter the name of the WAV file to write, or keep the name offered "
                        "(the score's name ending in WAV).")
      << QStringLiteral("4. Choose the format and click Start Recording: the score plays, and "
                        "everything ORVANTE plays is recorded; with Record Sound Input checked "
                        "in the Record menu, a microphone (or the system's other sound input) "
                        "too, so you can sing or play along with the score.")
      << QStringLiteral("5. Click Stop Recording after the score has ended, or let the recording "
                        "stop by itself: it does when playback reaches the last note number in "
                        "box 3 of the editing module.")
      << QStringLiteral("6. Play the recorded file: open it, or type its name into the file-name "
                        "box, and click Play.")
      << QString();
}

// A worked case for the editing functions: with 5 in box 2, 8 in box 3 and 20 in box 4, Move takes
// the four notes to columns 20 to 23, and Clone puts a copy there. Copy Down does not use box 4;
// it keeps columns 5 to 8 and changes the staff, going from staff 4 round to staff 1.
void addAdvanced(QStringList& t) {
    // The four functions stand in the order of the BTI captions: clear, move, copy to another
    // staff, copy along the staff. The export menu names contain an ellipsis character, so the
    // source has to be read as UTF-8 for it to come out right.
    t << dividingLine() << QStringLiteral("                 ADVANCED  FEATURES") << QString()
      << QStringLiteral(
             "Length of the score: ORVANTE prepares 34 columns at start; box 1 of the editing "
             "module shows how many there are. To add columns, type how many into box 4 (X) and "
             "click the round add button beside it. Add a few at a time.")
      << QStringLiteral(
             "Scrolling: round buttons 1 to 3 scroll the staves home, left and right by the "
             "number in box 4. With the Scroll option checked, the staves follow a playing score "
             "a page of 34 notes at a time.")
      << QStringLiteral(
             "Beat and Tempo: a value typed into the Beat box of the editing module becomes the "
             "beat value of every column from 1 to the last note number in box 3. The Tempo box "
             "holds the base tempo (0 to 499 milliseconds per beat unit; Play raises a value "
             "below 30 to 30).")
      << QStringLiteral("Editing functions:")
      << QStringLiteral("  Clear All (the starburst button) removes every note of every staff and "
                        "sets every beat value back to 4.")
      << QStringLiteral("  Beside each staff, four round buttons work on that staff's notes from "
                        "note a (box 2, \"Set\") to note b (box 3):")
      << QStringLiteral("    Clear erases them;")
      << QStringLiteral("    Move moves them, with their beat values, so that they start at the "
                        "note number in box 4;")
      << QStringLiteral(
             "    Copy Down copies them into the same columns of the next staff (staff 4 "
             "copies into staff 1);")
      << QStringLiteral("    Clone copies them, with their beat values, so that the copy starts "
                        "at the note number in box 4.")
      << QStringLiteral(
             "The notes at the destination are replaced, and there is no undo: save your score "
             "often.")
      << QString()
      << QStringLiteral("Exporting: File > Export MIDI File… writes the score as Play plays it "
                        "(the same notes, beats, instruments, octaves, tempo, voices and "
                        "selection) into a Standard MIDI File. File > Export MusicXML… writes "
                        "it as notation for a notation program: a part per voice, a note or rest "
                        "per column (beat 4 is a quarter note), bars, key and tempo mark. "
                        "File > Render… plays it through the built-in synthesizer into a sound "
                        "file (44,100 Hz stereo): WAV, FLAC, Ogg Vorbis, Opus or MP3, by the "
                        "name's extension, faster than real time; Cancel in its progress window "
                        "stops it. A cancelled or failed export writes no file and leaves a file "
                        "of that name as it was.")
      << QStringLiteral("The same without the window, from a terminal: \"orvante export-midi "
                        "SCORE.sng OUT.mid\", \"orvante export-musicxml SCORE.sng "
                        "OUT.musicxml\" and \"orvante render SCORE.sng OUT.wav\" (or .flac, "
                        ".ogg, .opus, .mp3); "
                        "\"orvante render --help\" lists their options (recording format, tempo, "
                        "voices, instruments, octaves, selection). \"orvante SCORE.sng\" starts "
                        "ORVANTE with that score opened, as the Open dialog would open it.")
      << QString();
}

// The homepage goes into the text as the caller gives it; an empty string would leave nothing
// between the colon and the bracket.
void addClosing(QStringList& t, const QString& homepage) {
    // The call of arg() binds tighter than the list operator, so it fills %1 in this one literal
    // and leaves the strings before it alone.
    t << dividingLine() << QString()
      << QStringLiteral("For further details and questions, visit the ORVANTE homepage: %1 "
                        "(Help > brisal Homepage).")
             .arg(homepage)
      << dividingLine() << CopyrightLine();
}

} // namespace

// Builds the text anew at each call and keeps nothing in between, so the result follows the
// homepage passed in.
QString BuildHelpText(const QString& homepage) {
    QStringList t;
    t << QStringLiteral("                       INSTRUCTIONS FOR USING ORVANTE  V.1.1")
      << QString();
    addIntroduction(t);
    addStaff(t);
    addControls(t);
    addQuickStart(t);
    addSaving(t);
    addEditing(t);
    addPlaying(t);
    addRecording(t);
    addAdvanced(t);
    addClosing(t, homepage);
    return joinTextLines(t);
}

} // namespace orvante
