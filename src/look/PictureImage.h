#pragma once

#include "look/ArtPicture.h"

#include <QPixmap>
#include <QWidget>

namespace orvante {

// A picture control: draws its artwork stretched over its whole rectangle, rendered for the
// screen's scaling and cached until the size, scaling or picture changes.
class PictureImage : public QWidget {
    Q_OBJECT
public:
    explicit PictureImage(QWidget* parent = nullptr, ArtPicture picture = {});

    void setPicture(const ArtPicture& picture);
    const ArtPicture& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ArtPicture m_picture;
    QPixmap m_cache;
};

} // namespace orvante
