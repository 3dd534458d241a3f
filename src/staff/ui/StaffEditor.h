#pragma once

#include "editing/StaffScroll.h"

#include <QObject>
#include <array>
#include <functional>

class QWidget;

namespace orvante {

class BeatStrip;
class ClefStrip;
class NoteEntry;
class NumberStrip;
class ScoreDocument;
class StaffView;

// The four staves on screen: fills the staff containers (Picture3, Picture4, Picture1, Picture2
// of voices 1..4) with their staff pictures, clef strips, beat strips and, above voice 1, the
// number strip; repaints the columns the score reports as changed; and moves the nine strips as
// the scroll operations say.
class StaffEditor : public QObject {
    Q_OBJECT

public:
    // Hover over a drawn element: (control name, index, left inside its strip in twips, voice).
    using HoverHook = std::function<void(const QString& name, int index, int stripLeft, int voice)>;

    StaffEditor(ScoreDocument& document, NoteEntry& noteEntry,
                const std::array<QWidget*, 4>& containers, QObject* parent = nullptr);
    ~StaffEditor() override;

    StaffView* staffView(int voice) const;
    BeatStrip* beatStrip(int voice) const;
    ClefStrip* clefStrip(int voice) const;
    NumberStrip* numberStrip() const { return m_numbers; }
    QWidget* container(int voice) const;
    const StaffScroll& scroll() const { return m_scroll; }

    void setHoverHook(HoverHook hook);

    // Scroll home, X columns left, X columns right (X from LineX), and lengthen by X columns.
    void ScrollStaffHome();
    void ScrollStaffLeft();
    void ScrollStaffRight();
    void AddColumns();

    // Column labels for the score player: Num(c) red, then Num(c - 1) light green; and Num(c - 1),
    // Num(c), Num(c + 1) light green.
    void MarkPlayingColumn(int c);
    void ClearColumnMarks(int c);
    // Background of the single label Num(label).
    void setColumnMark(int label, bool red);

    // The Lock and Unlock handlers' switch of the four beat strips.
    void setBeatStripsEnabled(bool enabled);
    bool beatStripsEnabled() const { return m_beatStripsEnabled; }

private:
    void applyScroll();
    void onHeadsChanged(int voice, int first, int last);
    void onBeatsChanged(int first, int last);
    void onNoteCountChanged(int oldCount, int newCount);

    ScoreDocument& m_document;
    std::array<QWidget*, 4> m_containers;
    std::array<StaffView*, 4> m_staves{};
    std::array<BeatStrip*, 4> m_beats{};
    std::array<ClefStrip*, 4> m_clefs{};
    NumberStrip* m_numbers = nullptr;
    StaffScroll m_scroll;
    bool m_beatStripsEnabled = true;
};

} // namespace orvante
