#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace orvante {

class Artwork;
class PictureButtonFamily;
class VoicePanel;

// The sixteen round editing buttons BTI(1..16) on their frames BTS(1..16) in the voice panel,
// four per voice: clear, move, copy to the next voice, copy. The operation runs when the button
// is released; moving over a voice's backdrop raises every frame.
class EditingButtons : public QObject {
    Q_OBJECT

public:
    using Run = std::function<void(int button)>;

    EditingButtons(Artwork& art, VoicePanel& panel, Run run);

    PictureButtonFamily& family() const { return *m_family; }

private:
    PictureButtonFamily* m_family;
};

} // namespace orvante
