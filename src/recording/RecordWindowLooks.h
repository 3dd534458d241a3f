#pragma once

#include <QString>

namespace orvante {

// The three faces of the recording window's buttons: raised (RecUP/BtUP), hover (RecNT/BtNT)
// and pressed (RecDN/BtDN).
enum class FaceLook { Raised, Hover, Pressed };

// The looks of the recording window as data: the faces of the Start/Stop button `rec`, the close
// button `BtClose` and the information button `BtnInfo`; whether the labels over them (`Label1`,
// `Label2`, `Image2`) stand pressed, 10 twips right and down; and the tip strip `LBack` with its
// text `LInfo` and hide timer `Timer2`. The widget mirrors it.
//
// `stopShown`: `Label1` reads "Stop Recording". `tipsAllowed`: the main window's Captions switch
// is on and the status label is hidden.
class RecordWindowLooks {
public:
    static constexpr int kPressOffsetTwips = 10;
    static constexpr int kTipHideMs = 5000;

    FaceLook recFace() const { return m_recFace; }
    FaceLook closeFace() const { return m_closeFace; }
    FaceLook infoFace() const { return m_infoFace; }
    bool label1Pressed() const { return m_label1Pressed; }
    bool label2Pressed() const { return m_label2Pressed; }
    bool image2Pressed() const { return m_image2Pressed; }

    bool tipVisible() const { return m_tipVisible; }
    const QString& tipText() const { return m_tipText; }
    bool tipTimerEnabled() const { return m_tipTimerEnabled; }

    void setRecFace(FaceLook face) { m_recFace = face; }

    // The Start/Stop face itself.
    void recDown() { m_recFace = FaceLook::Pressed; }
    void recUp() { m_recFace = FaceLook::Raised; }
    void recMove() { m_recFace = FaceLook::Hover; }
    // Its label.
    void label1Down();
    void label1Up(bool stopShown);
    void label1Move(bool stopShown, bool tipsAllowed);
    // The close face and its "X".
    void closeDown() { m_closeFace = FaceLook::Pressed; }
    void closeUp() { m_closeFace = FaceLook::Raised; }
    void label2Down();
    void label2Up();
    void label2Move(bool tipsAllowed);
    // The information icon over its face.
    void image2Down();
    void image2Up();
    void image2Move(bool tipsAllowed);
    // The pointer over the window's background, the file box and the format list.
    void backgroundMove(bool stopShown, bool tipsAllowed);
    void fileBoxMove(bool tipsAllowed);
    void formatListMove(bool tipsAllowed);

    // Tips: shown only when allowed; the strip stays where it stands in the status strip.
    void showTip(const QString& text, bool tipsAllowed);
    void hideTip();
    // Timer2's tick.
    void tipTimerTick() { hideTip(); }
    // The pointer over the tip text hides it at once.
    void tipTextMove() { hideTip(); }

private:
    FaceLook m_recFace = FaceLook::Raised;
    FaceLook m_closeFace = FaceLook::Raised;
    FaceLook m_infoFace = FaceLook::Raised;
    bool m_label1Pressed = false;
    bool m_label2Pressed = false;
    bool m_image2Pressed = false;
    bool m_tipVisible = false;
    QString m_tipText;
    bool m_tipTimerEnabled = false;
};

namespace RecordTips {
inline QString startStop() {
    return QStringLiteral("Start/Stop Recording Toggle");
}
inline QString close() {
    return QStringLiteral("Close the Recording module");
}
inline QString info() {
    return QStringLiteral("How to use the Recording module");
}
inline QString drag() {
    return QStringLiteral("Hold down mouse button; drag");
}
inline QString fileBox() {
    return QStringLiteral("Enter the  WAV file name");
}
inline QString formatList() {
    return QStringLiteral("Select the Recording format");
}
} // namespace RecordTips

} // namespace orvante
